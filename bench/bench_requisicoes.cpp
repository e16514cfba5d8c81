// Requisitions: delivering a requisition of 1 000 items beside posting the same 1 000 exits
// through the engine in one transaction (same run, rounds taking turns, medians), and opening the
// requisitions list on 100 000 requisitions. Embedded database; synchronous writes off for both
// sides alike (the figures compare work, not the disk).
//
//   requisicao_entrega_1000_itens <ms> ms
//   requisicao_saidas_motor_1000 <ms> ms
//   requisicao_entrega_vs_saidas <delivery / engine exits> ratio
//   requisicao_lista_100000 <ms> ms          (Filtrar: every situation, the whole period)
//   requisicao_lista_100000_cpu <ms> ms      (the process's CPU time of the same, engine included)
//   requisicao_lista_100000_linhas <rows> rows

#include "Ambiente.h"
#include "DataModuleConexao.h"
#include "DataModuleMovimentacoesEstoques.h"
#include "DataModuleRequisicoes.h"
#include "Database.h"
#include "DatabaseCreation.h"
#include "Medidas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <exception>
#include <functional>
#include <vector>

namespace {

// Each round's requisition has one item per product id from 1 to kItens, and the engine side posts
// one exit for each of those same products.
constexpr int kItens = 1000;
// The list rows come from kRequisicoesLista / 1000 outer rows of n crossed with n, 100 here.
constexpr int kRequisicoesLista = 100000;
// With 5 rounds the engine goes first in rounds 0, 2 and 4 and the delivery in rounds 1 and 3.
constexpr int kRodadas = 5;
// Both ids must match the rows povoa inserts; estoques_requisitantes links only requisitante 1 to
// stock 1.
constexpr int kRequisitante = 1;
constexpr int kEstoque = 1;

using medidas::imprime;
using medidas::kMil;
using medidas::mediana;
using medidas::ms;
using medidas::naTransacao;

// Every product starts with 100 000 000 units, globally and in stock 1, so the rounds cannot run
// it out: 5 rounds each take 2 units by delivery and 2 by the engine, 20 units in all.
void povoa(qm::Connection& c)
{
    naTransacao(c, [&] {
        c.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (1, 'ESTOQUE 1')"));
        c.execute(QStringLiteral("INSERT INTO departamentos (id_departamento, nome) VALUES (1, 'DEPARTAMENTO')"));
        c.execute(QStringLiteral(
            "INSERT INTO requisitantes (id_requisitante, codigo, nome, id_departamento, ativo_inativo) ") + kMil +
            QStringLiteral("SELECT i + 1, i + 1, 'REQUISITANTE ' || (i + 1), 1, 'A' FROM n"));
        c.execute(QStringLiteral("INSERT INTO estoques_requisitantes (id_estoque_requisitante, id_requisitante, "
                                 "id_estoque) VALUES (1, 1, 1)"));
        c.execute(QStringLiteral(
            "INSERT INTO produtos (id_produto, codigo, descricao, unidade, quantidade, custo_medio, consumivel, "
            "aplicacao, validade, ativo_inativo) ") + kMil + QStringLiteral("SELECT i + 1, LPAD(CAST(i + 1 AS VARCHAR(15)), 15, ' '), "
            "'PRODUTO ' || (i + 1), 'UN', 100000000, 1, 'S', 'N', 'N', 'A' FROM n"));
        // One estoques_produtos row per product, its id equal to the product's id.
        c.execute(QStringLiteral(
            "INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto, quantidade, custo_medio, "
            "estoque_minimo, estoque_maximo, localizacao) SELECT id_produto, 1, id_produto, 100000000, 1, 0, 0, '' "
            "FROM produtos"));
    });
}

// Quantity 2, unit value 3 and the date match the requisition items below, so each engine exit
// moves what the delivery moves for that product.
TVOSaida saida(int produto, const QString& modulo)
{
    TVOSaida vo;
    vo.IdEstoque = kEstoque;
    vo.IdProduto = produto;
    vo.Quantidade = qm::Decimal(2);
    vo.ValorUnitario = qm::Decimal(3);
    vo.Data = QDate(2024, 6, 1);
    vo.Documento = QStringLiteral("1");
    vo.IdRequisitante = kRequisitante;
    vo.DevolucaoEmprestimo = QStringLiteral("N");
    vo.Modulo = modulo;
    vo.Transferencia = QStringLiteral("N");
    vo.GeraMovimentacao = QStringLiteral("S");
    vo.Baixado = QStringLiteral("N");
    return vo;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ambiente().AMB_CasasDecimaisVALOR = 2;
    try {
        QTemporaryDir pasta;
        qm::createDatabase(pasta.path());
        qm::ConnectionParams parametros{pasta.path() + QStringLiteral("/qm.fdb")};
        parametros.forcedWrites = 0;
        qm::Connection& c = dmConexao()->SQLCHA;
        c.open(parametros);
        povoa(c);
        // The same data module serves every round and the list at the end.
        TDmRequisicoes& dm = *DmRequisicoes();

        std::vector<double> entregas, saidas;
        for (int rodada = 0; rodada < kRodadas; ++rodada) {
            // The requisition is filled outside the measure.
            int requisicao = 0;
            // Creating the requisition, its items and its approval are committed in their own
            // transaction before the timer starts, so each entry in entregas holds only Entregar
            // and its commit.
            naTransacao(c, [&] {
                requisicao = dm.Gravar(QStringLiteral("Nova"), 0, kEstoque, dm.NovoCodigo(), QDate(2024, 6, 1),
                                       kRequisitante, 1)
                                 .IdRequisicao;
                for (int p = 1; p <= kItens; ++p) {
                    TItemRequisicao item;
                    item.IdRequisicao = requisicao;
                    item.IdProduto = p;
                    item.Quantidade = qm::Decimal(2);
                    item.ValorUnitario = qm::Decimal(3);
                    dm.IncluirItem(item);
                }
                dm.Aprovar(requisicao, QDate(2024, 6, 1));
            });
            auto entrega = [&] {
                entregas.push_back(ms([&] {
                    // The delivery and its commit are timed together, as the engine side's 1 000
                    // exits and their single commit are.
                    naTransacao(c, [&] { dm.Entregar(requisicao, QDate(2024, 6, 1), QDate(2024, 6, 2)); });
                }));
            };
            auto motor = [&] {
                saidas.push_back(ms([&] {
                    naTransacao(c, [&] {
                        for (int p = 1; p <= kItens; ++p)
                            dmMovimentacoesEstoques()->Saida(saida(p, QStringLiteral("SAI")), c);
                    });
                }));
            };
            // Odd rounds deliver first and even rounds post first, so neither side always runs
            // after the other.
            if (rodada % 2) {
                entrega();
                motor();
            } else {
                motor();
                entrega();
            }
        }
        // A ratio above 1 means the delivery took longer than the same exits posted straight
        // through the engine.
        const double entrega = mediana(entregas), motor = mediana(saidas);
        imprime("requisicao_entrega_1000_itens", entrega, "ms");
        imprime("requisicao_saidas_motor_1000", motor, "ms");
        imprime("requisicao_entrega_vs_saidas", entrega / motor, "ratio");

        // Inserted only after the rounds, so the delivery and exit figures run without these rows;
        // e.g. a.i = 2, b.i = 5 gives id 1002005, date 2023-01-01 plus MOD(19, 365) days,
        // requisitante MOD(67, 1000) + 1 = 68 and situation letter MOD(5, 5) + 1 = 1 of 'APRCE'.
        naTransacao(c, [&] {
            c.execute(QStringLiteral(
                "INSERT INTO requisicoes (id_requisicao, codigo, data, id_estoque, id_requisitante, id_departamento, "
                "situacao, total) ") + kMil + QStringLiteral("SELECT 1000000 + a.i * 1000 + b.i, 1000000 + a.i * 1000 + b.i, "
                "DATEADD(MOD(a.i * 7 + b.i, 365) DAY TO DATE '2023-01-01'), 1, MOD(a.i * 31 + b.i, 1000) + 1, 1, "
                "SUBSTRING('APRCE' FROM MOD(b.i, 5) + 1 FOR 1), 12.5 FROM n a CROSS JOIN n b WHERE a.i < %1")
                          .arg(kRequisicoesLista / 1000));
        });
        // The offsets 0 to 364 days from 2023-01-01 all fall in this range, while the rounds'
        // requisitions, dated 2024-06-01, fall outside it.
        TFiltroRequisicoes filtro;
        filtro.DataInicial = QDate(2023, 1, 1);
        filtro.DataFinal = QDate(2023, 12, 31);
        medidas::medeRodadas("requisicao_lista_100000", kRodadas, [&] { dm.Filtrar(filtro); });
        // The count is that of the last Filtrar round, still loaded in CdsRequisicoes.
        imprime("requisicao_lista_100000_linhas", dm.CdsRequisicoes.recordCount(), "rows");
        c.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
