#pragma once

// The registers the purchase-order tests share: one stock, one active supplier and three
// products registered in the stock, with an opening balance posted through the engine (so the
// journal explains every balance):
//   1 plain, 100 units at 2,00;   2 kept in lots, lot "L1" with 20 units at 2,00;
//   3 plain, no balance yet.
// Orders are received with receber_so_aprovados "N" unless a test says otherwise.

#include "../movements/EstoqueTeste.h"

#include "DataModuleMovimentacoesEstoques.h"
#include "DataModulePedidos.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace qm::test {

constexpr int kEstoque = 1;
constexpr int kFornecedor = 5;
constexpr int kSimples = 1;
constexpr int kComLote = 2;
constexpr int kSemSaldo = 3;

inline void preparaPedidos(Connection& c)
{
    Cadastro cadastro(c);
    cadastro.estoque(kEstoque);
    cadastro.fornecedor(kFornecedor);
    cadastro.produto(kSimples);
    cadastro.produto(kComLote, {}, {}, "S");
    cadastro.produto(kSemSaldo);
    for (int p : {kSimples, kComLote, kSemSaldo})
        cadastro.estoqueProduto(kEstoque, p);
    for (const auto& [produto, quantidade] : {std::pair{kSimples, 100}, std::pair{kComLote, 20}}) {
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
    c.execute(QStringLiteral("UPDATE configuracoes_pedidos SET receber_so_aprovados = 'N'"));
}

// A new open order of the shared supplier and stock, dated 2024-02-01; its key.
inline int novoPedido(Connection& c, TDmPedidos& dm, int codigo = 0, const QString& documento = QStringLiteral("NF1"))
{
    TGravacaoPedido g;
    const QString erro = executaNaTransacao(c, [&] {
        TCabecalhoPedido cab;
        cab.IdEstoque = kEstoque;
        cab.Codigo = codigo > 0 ? codigo : dm.NovoCodigo();
        cab.Data = QDate(2024, 2, 1);
        cab.IdFornecedor = kFornecedor;
        cab.Documento = documento;
        g = dm.Gravar(QStringLiteral("Novo"), 0, cab);
    });
    EXPECT_EQ(erro, "");
    return g.IdPedido;
}

// An item as the order screen adds it; the lot-controlled product gets lot "L2" (new, valid until
// 2031-06-30) unless another lot is named.
inline TItemPedido itemPedido(int pedido, int produto, const char* quantidade, const char* valor,
                              const QString& lote = {})
{
    TItemPedido i;
    i.IdPedido = pedido;
    i.IdProduto = produto;
    i.Quantidade = dec(quantidade);
    i.ValorUnitario = dec(valor);
    if (produto == kComLote) {
        i.Lote = lote.isEmpty() ? QStringLiteral("L2") : lote;
        i.Validade = QDate(2031, 6, 30);
    }
    return i;
}

} // namespace qm::test
