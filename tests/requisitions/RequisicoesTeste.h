#pragma once

// The registers and opening balances the requisition tests share: one stock, a requester allowed
// in it, and four products posted in through the engine (so the journal explains every balance):
//   1 plain, 100 units at 2,00;   2 kept in lots, lot "L1" with 20 units;
//   3 non-consumable, 10 units;   4 needs an application, 50 units.

#include "../movements/EstoqueTeste.h"

#include "Ambiente.h"
#include "DataModuleMovimentacoesEstoques.h"
#include "DataModuleRequisicoes.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace qm::test {

constexpr int kEstoque = 1;
constexpr int kRequisitante = 7;
constexpr int kDepartamento = 3;
constexpr int kSimples = 1;
constexpr int kComLote = 2;
constexpr int kNaoConsumivel = 3;
constexpr int kComAplicacao = 4;
constexpr int kAplicacao = 1;

inline void preparaRequisicoes(Connection& c)
{
    Cadastro cadastro(c);
    cadastro.estoque(kEstoque);
    cadastro.requisitante(kRequisitante, kDepartamento);
    cadastro.permissao(kRequisitante, kEstoque);
    cadastro.aplicacao(kAplicacao);
    cadastro.produto(kSimples);
    cadastro.produto(kComLote, {}, {}, "S");
    cadastro.produto(kNaoConsumivel, {}, {}, "N", "N", "A", "N");
    cadastro.produto(kComAplicacao, {}, {}, "N", "S");
    for (int p : {kSimples, kComLote, kNaoConsumivel, kComAplicacao})
        cadastro.estoqueProduto(kEstoque, p);
    const std::pair<int, int> saldos[] = {{kSimples, 100}, {kComLote, 20}, {kNaoConsumivel, 10}, {kComAplicacao, 50}};
    for (const auto& [produto, quantidade] : saldos) {
        TVOEntrada vo;
        vo.IdEstoque = kEstoque;
        vo.IdProduto = produto;
        vo.Quantidade = Decimal(quantidade);
        vo.ValorUnitario = Decimal(2);
        vo.Data = QDate(2024, 1, 2);
        vo.Modulo = QStringLiteral("ENT");
        if (produto == kComLote) {
            vo.Lote = QStringLiteral("L1");
            vo.Validade = QDate(2030, 1, 1);
        }
        const QString erro = executaNaTransacao(c, [&] { dmMovimentacoesEstoques()->Entrada(vo, c); });
        ASSERT_EQ(erro, "");
    }
}

inline void gravaConfiguracoes(Connection& c, const char* entregarSoAprovadas, const char* requisitarZerado)
{
    c.execute(QStringLiteral("UPDATE configuracoes_requisicoes SET entregar_so_aprovadas = :e, "
                             "requisitar_produto_zerado = :z"),
              {{"e", QString::fromLatin1(entregarSoAprovadas)}, {"z", QString::fromLatin1(requisitarZerado)}});
}

} // namespace qm::test
