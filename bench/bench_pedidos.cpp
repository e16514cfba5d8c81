// Purchase orders: receiving an order of 1 000 items in full beside posting the same 1 000
// entries through the engine in one transaction (same run, rounds taking turns, medians), and
// opening the orders list on 100 000 orders. Embedded database; synchronous writes off for both
// sides alike (the figures compare work, not the disk).
//
//   pedido_recebimento_1000_itens <ms> ms
//   pedido_entradas_motor_1000 <ms> ms
//   pedido_recebimento_vs_entradas <receipt / engine entries> ratio
//   pedido_lista_100000_primeira <ms> ms      (the first opening in the process)
//   pedido_lista_100000 <ms> ms               (Filtrar: every situation, the whole period)
//   pedido_lista_100000_cpu <ms> ms           (the process's CPU time of the same, engine included)
//   pedido_lista_100000_linhas <rows> rows

#include "Ambiente.h"
#include "DataModuleConexao.h"
#include "DataModuleMovimentacoesEstoques.h"
#include "DataModulePedidos.h"
#include "Database.h"
#include "DatabaseCreation.h"
#include "Medidas.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <vector>

namespace {

using medidas::imprime;
using medidas::kMil;
using medidas::mediana;
using medidas::ms;
using medidas::naTransacao;

// Each round's order carries one item for each of the products 1 to kItens, and the engine side
// posts one entry for each of those same products, so both sides handle the same product set.
constexpr int kItens = 1000;
// The list insert keeps outer rows with a.i below kPedidosLista / 1000, so a value that is not a
// multiple of 1000 is rounded down.
constexpr int kPedidosLista = 100000;
// The rounds alternate which side runs first: with 5 rounds, rounds 0, 2 and 4 run the engine
// first and rounds 1 and 3 run the receipt first. The median is the third sorted value.
constexpr int kRodadas = 5;
constexpr int kEstoque = 1;
constexpr int kFornecedor = 1;

// Everything is created in one transaction: stock 1, plus suppliers and products numbered i + 1.
// Each product gets one estoques_produtos row in stock 1 that reuses the product id as its own id,
// so every item has a stock row before either side posts to it.
void povoa(qm::Connection& c)
{
    naTransacao(c, [&] {
        c.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (1, 'ESTOQUE 1')"));
        c.execute(QStringLiteral("INSERT INTO fornecedores (id_fornecedor, codigo, razao, ativo_inativo) ") + kMil
                  + QStringLiteral("SELECT i + 1, i + 1, 'FORNECEDOR ' || (i + 1), 'A' FROM n"));
        c.execute(QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, unidade, quantidade, custo_medio, "
                                 "consumivel, aplicacao, validade, ativo_inativo) ")
                  + kMil
                  + QStringLiteral("SELECT i + 1, LPAD(CAST(i + 1 AS VARCHAR(15)), 15, ' '), 'PRODUTO ' || (i + 1), "
                                   "'UN', 0, 0, 'S', 'N', 'N', 'A' FROM n"));
        c.execute(QStringLiteral(
            "INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto, quantidade, custo_medio, "
            "estoque_minimo, estoque_maximo, localizacao) SELECT id_produto, 1, id_produto, 0, 0, 0, 0, '' "
            "FROM produtos"));
    });
}

// Each entry uses the same quantity 2 and unit value 3 as the order items, so the receipt and the
// engine post equal amounts for each product.
TVOEntrada entrada(int produto)
{
    TVOEntrada vo;
    vo.IdEstoque = kEstoque;
    vo.IdProduto = produto;
    vo.Quantidade = qm::Decimal(2);
    vo.ValorUnitario = qm::Decimal(3);
    vo.Data = QDate(2024, 6, 1);
    vo.Documento = QStringLiteral("NF1");
    vo.IdFornecedor = kFornecedor;
    vo.Modulo = QStringLiteral("ENT");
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
        // This is set once before the rounds, so every receipt in the loop runs under the same
        // configuration.
        c.execute(QStringLiteral("UPDATE configuracoes_pedidos SET receber_so_aprovados = 'N'"));
        TDmPedidos& dm = *DmPedidos();

        std::vector<double> recebimentos, entradas;
        for (int rodada = 0; rodada < kRodadas; ++rodada) {
            // The order is filled outside the measure.
            int pedido = 0;
            // The order header and its items are written and committed in their own transaction
            // before any timing starts. NovoCodigo gives each round's order a fresh code.
            naTransacao(c, [&] {
                TCabecalhoPedido cab;
                cab.IdEstoque = kEstoque;
                cab.Codigo = dm.NovoCodigo();
                cab.Data = QDate(2024, 6, 1);
                cab.IdFornecedor = kFornecedor;
                pedido = dm.Gravar(QStringLiteral("Novo"), 0, cab).IdPedido;
                for (int p = 1; p <= kItens; ++p) {
                    TItemPedido item;
                    item.IdPedido = pedido;
                    item.IdProduto = p;
                    item.Quantidade = qm::Decimal(2);
                    item.ValorUnitario = qm::Decimal(3);
                    dm.IncluirItem(item);
                }
            });
            // Each measured side is a whole transaction, so the commit is inside the figure on
            // both sides alike.
            auto recebe = [&] {
                recebimentos.push_back(ms([&] {
                    naTransacao(c, [&] {
                        dm.Receber(pedido, QDate(2024, 6, 1), QDate(2024, 6, 2), QStringLiteral("NF1"), false);
                    });
                }));
            };
            auto motor = [&] {
                entradas.push_back(ms([&] {
                    naTransacao(c, [&] {
                        for (int p = 1; p <= kItens; ++p)
                            dmMovimentacoesEstoques()->Entrada(entrada(p), c);
                    });
                }));
            };
            // Taking turns keeps either side from always running after the other one has already
            // touched the same product rows.
            if (rodada % 2) {
                recebe();
                motor();
            } else {
                motor();
                recebe();
            }
        }
        // A ratio above 1 means the receipt costs more than posting the same entries directly. For
        // example, 120 ms against 80 ms prints 1.5.
        const double recebimento = mediana(recebimentos), motor = mediana(entradas);
        imprime("pedido_recebimento_1000_itens", recebimento, "ms");
        imprime("pedido_entradas_motor_1000", motor, "ms");
        imprime("pedido_recebimento_vs_entradas", recebimento / motor, "ratio");

        // The list orders start at id 1000000 and take one of 365 dates from 2023-01-01. For
        // example, a.i = 2 and b.i = 5 give day 19, which is 2023-01-20. The supplier is MOD(a.i *
        // 31 + b.i, 1000) + 1. The situation is one letter of 'APRCE'; for example, b.i = 7 picks
        // position 3, 'R'.
        naTransacao(c, [&] {
            c.execute(QStringLiteral("INSERT INTO pedidos (id_pedido, codigo, data, id_estoque, id_fornecedor, documento, "
                                     "situacao, total) ")
                      + kMil
                      + QStringLiteral("SELECT 1000000 + a.i * 1000 + b.i, 1000000 + a.i * 1000 + b.i, "
                                       "DATEADD(MOD(a.i * 7 + b.i, 365) DAY TO DATE '2023-01-01'), 1, "
                                       "MOD(a.i * 31 + b.i, 1000) + 1, 'NF' || b.i, SUBSTRING('APRCE' FROM MOD(b.i, 5) "
                                       "+ 1 FOR 1), 12.5 FROM n a CROSS JOIN n b WHERE a.i < %1")
                            .arg(kPedidosLista / 1000));
        });
        // The filter covers the whole of 2023, so every generated list order falls inside it,
        // while the round orders dated 2024-06-01 fall outside.
        TFiltroPedidos filtro;
        filtro.DataInicial = QDate(2023, 1, 1);
        filtro.DataFinal = QDate(2023, 12, 31);
        medidas::medeRodadas("pedido_lista_100000", kRodadas, [&] { dm.Filtrar(filtro); });
        // This counts the rows left in CdsPedidos by the last Filtrar round.
        imprime("pedido_lista_100000_linhas", dm.CdsPedidos.recordCount(), "rows");
        c.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
