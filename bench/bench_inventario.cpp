// Closing a stock-take of 10 000 lines (each with a difference: half surpluses, half shortages)
// against posting the same 10 000 movements straight through the engine in one transaction, on
// the embedded engine. Both include their commit; the database is put back between rounds, and
// the rounds take turns so that both see the same machine.
//
//   inventario_fechamento_10000 <median time of the close> ms
//   inventario_movimentos_10000 <median time of the 10 000 engine movements> ms
//   inventario_fechamento_vs_movimentos <median of close / movements over the rounds> ratio (target <= 1.5)

#include "Medidas.h"

#include "Ambiente.h"
#include "DataModuleConexao.h"
#include "DataModuleInventarios.h"
#include "DataModuleMovimentacoesEstoques.h"
#include "DatabaseCreation.h"
#include "uFuncoes.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <vector>

namespace {

// One product per counted line, each with a nonzero difference, so a complete close posts exactly
// kLinhas movements, which the check inside the close round relies on.
constexpr int kLinhas = 10000;
constexpr int kRodadas = 3;
// The starting balance of every product; the largest shortage diferenca gives is 5, so each exit
// leaves at least 95 and no product goes below zero.
constexpr int kSaldo = 100;

using medidas::kMil;
using medidas::naTransacao;

// One stock, 10 000 products without lots, 100 of each at 1,00.
void povoa(qm::Connection& c)
{
    // kMil is put in front of the SELECT and supplies the table n that it reads twice; a.i * 1000
    // + b.i + 1 numbers the products from 1, so a.i = 3 and b.i = 42 give product 3043, and the
    // WHERE keeps only ids up to kLinhas.
    naTransacao(c, [&] {
        c.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (1, 'CENTRAL')"));
        c.execute(QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, unidade, quantidade, custo_medio, "
                                 "consumivel, aplicacao, validade, ativo_inativo) ")
                  + kMil
                  + QStringLiteral("SELECT a.i * 1000 + b.i + 1, LPAD(CAST(a.i * 1000 + b.i + 1 AS VARCHAR(15)), 15, ' '), "
                                   "'PRODUTO ' || (a.i * 1000 + b.i + 1), 'UN', %1, 1, 'S', 'N', 'N', 'A' FROM n a "
                                   "CROSS JOIN n b WHERE a.i * 1000 + b.i < %2")
                        .arg(kSaldo)
                        .arg(kLinhas));
        // One stock row per product in stock 1, reusing id_produto as its own id, with the same
        // balance and cost as the product row.
        c.execute(QStringLiteral("INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto, quantidade, "
                                 "custo_medio, estoque_minimo, estoque_maximo, localizacao) SELECT id_produto, 1, "
                                 "id_produto, %1, 1, 0, 0, '' FROM produtos")
                      .arg(kSaldo));
    });
}

// The difference of each product: +1..+5 for odd products, -1..-5 for even ones.
int diferenca(int idProduto) { return (idProduto % 2 ? 1 : -1) * (1 + idProduto % 5); }

// The balances as povoa left them, no journal, the count open with its readings.
void repoe(qm::Connection& c, int idInventario)
{
    // Both measured paths start from the same state: the whole journal is emptied and both balance
    // tables go back to kSaldo at cost 1.
    naTransacao(c, [&] {
        c.execute(QStringLiteral("DELETE FROM movimentacoes_estoques"));
        c.execute(QStringLiteral("UPDATE estoques_produtos SET quantidade = %1, custo_medio = 1").arg(kSaldo));
        c.execute(QStringLiteral("UPDATE produtos SET quantidade = %1, custo_medio = 1").arg(kSaldo));
        // Reopening the count (situation 'A', the stock marked open, no closing date) lets Fechar
        // run again in the next round.
        c.execute(QStringLiteral("UPDATE inventarios SET situacao = 'A', estoque_aberto = id_estoque, data_fechamento = "
                                 "NULL WHERE id_inventario = %1")
                      .arg(idInventario));
    });
}

// Posts, through the engine, the same difference per product that the count's readings carry, so
// it does the same stock work as the close.
void movimentos(qm::Connection& c)
{
    TdmMovimentacoesEstoques& engine = *dmMovimentacoesEstoques();
    naTransacao(c, [&] {
        // Announces the kLinhas journal identifiers to the generator before the loop, as the bulk
        // postings in bench_ids do.
        BlocoIdentificadores ids(c, QStringLiteral("id_movimentacao_estoque"), kLinhas);
        for (int p = 1; p <= kLinhas; ++p) {
            // Product 3 gives +1 * (1 + 3) = +4 and goes to Entrada; product 4 gives -1 * (1 + 4)
            // = -5 and goes to Saida.
            const int d = diferenca(p);
            if (d > 0) {
                TVOEntrada vo;
                vo.IdEstoque = 1;
                vo.IdProduto = p;
                vo.Quantidade = qm::Decimal(d);
                vo.ValorUnitario = qm::Decimal(1);
                vo.Data = QDate(2024, 6, 1);
                vo.Documento = QStringLiteral("1");
                vo.Modulo = QStringLiteral("INV");
                vo.IdModulo = 1;
                engine.Entrada(vo, c);
            } else {
                TVOSaida vo;
                vo.IdEstoque = 1;
                vo.IdProduto = p;
                // The exit takes a positive quantity, so the sign of the shortage is dropped here.
                vo.Quantidade = qm::Decimal(-d);
                vo.ValorUnitario = qm::Decimal(1);
                vo.Data = QDate(2024, 6, 1);
                vo.Documento = QStringLiteral("1");
                vo.DevolucaoEmprestimo = QStringLiteral("N");
                vo.Modulo = QStringLiteral("INV");
                vo.IdModulo = 1;
                vo.Transferencia = QStringLiteral("N");
                vo.GeraMovimentacao = QStringLiteral("S");
                vo.Baixado = QStringLiteral("N");
                engine.Saida(vo, c);
            }
        }
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ambiente().AMB_CasasDecimaisVALOR = 2;
    ambiente().AMB_REQ_RequisitarProdutoZerado = QStringLiteral("N");
    try {
        QTemporaryDir pasta;
        if (!pasta.isValid())
            throw std::runtime_error("não foi possível criar a pasta temporária");
        qm::createDatabase(pasta.path());
        qm::Connection& c = dmConexao()->SQLCHA;
        c.open({pasta.path() + QStringLiteral("/qm.fdb")});
        povoa(c);
        int inv = 0;
        // The count is opened in its own transaction; its id is kept for the items and for every
        // close.
        naTransacao(c, [&] { inv = DmInventarios()->Abrir(1, 0, QDate(2024, 6, 1), 1); });
        naTransacao(c, [&] {
            // Each reading repeats diferenca in SQL (kSaldo plus or minus 1 + MOD(id, 5)), so
            // reading minus balance is diferenca(p) for every product; the item id reuses
            // id_produto.
            c.execute(QStringLiteral("INSERT INTO itens_inventario (id_item_inventario, id_inventario, id_produto, id_lote, "
                                     "quantidade) SELECT id_produto, %1, id_produto, 0, %2 + IIF(MOD(id_produto, 2) = 1, "
                                     "1, -1) * (1 + MOD(id_produto, 5)) FROM produtos")
                          .arg(inv)
                          .arg(kSaldo));
        });

        std::vector<double> fechamentos, postagens, razoes;
        for (int r = 0; r < kRodadas; ++r) {
            // Each round posts, restores, closes and restores again, so both timings start from
            // povoa's balances with an empty journal and the count open.
            postagens.push_back(medidas::ms([&] { movimentos(c); }));
            repoe(c, inv);
            fechamentos.push_back(medidas::ms([&] {
                naTransacao(c, [&] {
                    const TFechamentoInventario f =
                        DmInventarios()->Fechar(inv, false, QDate(2024, 6, 1), QStringLiteral("BENCH"));
                    // Every line has a difference, so entries plus exits must equal kLinhas;
                    // otherwise the exception reaches main's catch and the run exits with 1.
                    if (f.Entradas + f.Saidas != kLinhas)
                        throw std::runtime_error("o fechamento não lançou todas as diferenças");
                });
            }));
            repoe(c, inv);
            // The ratio is taken within one round, where both halves saw the same load; its median
            // is printed apart from the medians of the two times.
            razoes.push_back(fechamentos.back() / postagens.back());
        }
        medidas::imprime("inventario_fechamento_10000", medidas::mediana(fechamentos), "ms");
        medidas::imprime("inventario_movimentos_10000", medidas::mediana(postagens), "ms");
        medidas::imprime("inventario_fechamento_vs_movimentos", medidas::mediana(razoes), "ratio");
        c.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
