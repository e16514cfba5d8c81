// Several workstations working the same purchase orders at the same time, on a real Firebird
// server started here on 127.0.0.1, each workstation a process of its own (this executable again,
// running only the worker below): they create orders, add, alter, split and delete items,
// approve, receive in full and in part, reprove, cancel and delete the same few orders.
// Afterwards every balance is what the journal says, every received item has exactly one entry
// (none after a cancellation or deletion), an order is "E" exactly when all its items arrived,
// no two orders share a number, and no workstation met an error other than the workflow's and
// the engine's own refusals: they waited for each other.

#include "PedidosTeste.h"
#include "EstacoesDeTrabalho.h"

#include "Ambiente.h"
#include "DataModuleConexao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QSet>

#include <random>
#include <vector>

using qm::Decimal;
using namespace qm::test;

namespace {

// Runs a stress test in which kEstacoes child processes share one Firebird server and drive the
// order data module through random operations, then checks that the database is consistent. The
// parent fixture builds kPedidos orders of three items each on a local file and closes its
// connection so the server can own the file. It then starts the server and hands it to
// estacoes::executa, which runs the registered EstacaoDeTrabalho in each child. Each child wraps
// every operation in executaNaTransacao and sorts the outcome into done, expected refusal or
// failure. When all children have ended, the parent reconnects through the server and compares
// balances, journal entries, order totals and order codes.
constexpr int kEstacoes = 3;
constexpr int kOperacoesPorEstacao = 200;
constexpr int kPedidos = 20;
constexpr int kLimiteEstacaoMs = 120000;  // a workstation stops after this long
constexpr int kEsperaEstacaoMs = 240000;  // and is killed if it has not ended after this long

// What a workstation may be told when another one got there first.
bool recusaEsperada(const QString& mensagem)
{
    // Matching is by the whole text. Any refusal not listed here exactly, even one differing by a
    // character, falls through to ADD_FAILURE in the worker loop, so this set must follow the
    // module's messages word for word.
    static const QSet<QString> recusas = {
        QStringLiteral("Pedido não encontrado."),
        QStringLiteral("Pedido de compra não encontrado. Tente novamente, caso o problema persista entre em contato "
                       "com o suporte técnico."),
        QStringLiteral("O pedido de compra não foi encontrado."),
        QStringLiteral("O pedido de compra não foi encontrado, verifique se o pedido de compra não foi excluído."),
        QStringLiteral("O pedido de compra não está em aberto, somente pedidos de compra em aberto podem ser "
                       "continuados."),
        QStringLiteral("Item do pedido de compra não encontrado, o item pode ter sido excluído por outro usuário."),
        QStringLiteral("Esse produto já foi recebido, não é possível excluir um produto já recebido."),
        QStringLiteral("Esse produto já foi recebido, não é possível alterar um produto já recebido."),
        QStringLiteral("Esse produto já foi recebido, não é possível dividir um produto já recebido."),
        QStringLiteral("A nova quantidade deve ser menor que a quantidade atual."),
        QStringLiteral("O pedido de compra já foi recebido."),
        QStringLiteral("O pedido de compra está cancelado, um pedido de compra cancelado não pode ser alterado."),
        QStringLiteral("O pedido de compra está reprovado, um pedido de compra reprovado não pode ser alterado."),
        QStringLiteral("O pedido de compra está cancelado, um pedido de compra cancelado não pode ser aprovado."),
        QStringLiteral("O pedido de compra já foi aprovado."),
        QStringLiteral("O pedido de compra foi reprovado, um pedido de compra reprovado não pode ser aprovado."),
        QStringLiteral("Não existe nenhum item no pedido, para aprovar um pedido é necesário ter pelo menos um item."),
        QStringLiteral("O pedido de compra está cancelado, um pedido de compra cancelado não pode ser recebido."),
        QStringLiteral("O pedido de compra está reprovado, pedidos de compra reprovados não podem ser recebidos."),
        QStringLiteral("Não existe nenhum item no pedido de compra, para receber um pedido é necesário ter pelo menos "
                       "um item."),
        QStringLiteral("O pedido de compra já foi reprovado."),
        QStringLiteral("O pedido de compra está cancelado, um pedido de compra cancelado não pode ser reprovado."),
        QStringLiteral("O pedido de compra já foi recebido. Um pedido de compra recebido não pode ser reprovado."),
        QStringLiteral("Esse pedido já foi parcialmente recebido, um pedido parcialmente recebido não pode ser "
                       "reprovado."),
        QStringLiteral("O pedido já está cancelado."),
    };
    return recusas.contains(mensagem);
}

// ---------------------------------------------------------------------------------------------
// One workstation (runs in a child process)

class EstacaoDeTrabalho : public ::testing::Test {
public:
    // Runs only in a child process. It opens the connection given by estacoes::abre, then repeats
    // a random operation on a random order until kOperacoesPorEstacao iterations or
    // kLimiteEstacaoMs have passed, and finally prints its tallies.
    void TestBody() override
    {
        ambiente().AMB_CasasDecimaisVALOR = 2;
        qm::Connection& c = dmConexao()->SQLCHA;
        estacoes::abre(c);
        TDmPedidos& dm = *DmPedidos();

        // Seeded from estacoes::semente() so each workstation can draw its own sequence. ate(n) is
        // the draw modulo n and needs n above zero; algum calls it only on a non-empty list.
        std::mt19937 sorteio(estacoes::semente());
        auto ate = [&](int n) { return int(sorteio() % unsigned(n)); };
        // A random row of a query's first column, 0 when it has none.
        auto algum = [&](const QString& sql, const QVariantHash& p) {
            std::vector<int> ids;
            qm::Query q(c, sql);
            for (auto it = p.begin(); it != p.end(); ++it)
                q.bind(it.key(), it.value());
            q.open();
            while (q.next())
                ids.push_back(q.value(0).toInt());
            // When the query finds no rows the result is 0. With p = 0 the item query finds
            // nothing, so item is then 0 as well.
            return ids.empty() ? 0 : ids[size_t(ate(int(ids.size())))];
        };
        // One of three lot names, L1 to L3, so items of the same product from different
        // workstations meet in the same lots.
        auto lote = [&] { return QStringLiteral("L%1").arg(1 + ate(3)); };

        // feitas counts completed operations and recusas expected refusals. Iterations skipped by
        // continue count in neither. nomes is indexed by tipo, and so is porTipo.
        int feitas = 0, recusas = 0;
        const char* const nomes[] = {"novo",    "incluir",  "excluir item", "alterar item", "dividir item", "aprovar",
                                     "receber", "parcial",  "reprovar",     "cancelar",     "excluir"};
        std::vector<int> porTipo(std::size(nomes), 0);
        QElapsedTimer relogio;
        relogio.start();
        // Both limits are checked only before an iteration, so an operation already running is not
        // cut short by kLimiteEstacaoMs.
        for (int i = 0; i < kOperacoesPorEstacao && relogio.elapsed() < kLimiteEstacaoMs; ++i) {
            // Order and item are drawn afresh each time and may be altered or gone by the time the
            // operation runs, because other workstations act on the same rows.
            const int p = algum("SELECT id_pedido FROM pedidos", {});
            const int item = algum("SELECT id_produto_pedido FROM produtos_pedidos WHERE id_pedido = :p", {{"p", p}});
            // A draw from 0 to 99 picks the operation by range: out of 100 draws, 8 are new orders
            // and 30 new items. Deleting, altering and splitting an item get 5 each. Then come 9
            // approvals, 12 full receipts and 14 partial receipts, 3 reprovals, 5 cancellations
            // and 4 deletions.
            const int acao = ate(100);
            std::function<void()> operacao;
            int tipo = 0;
            if (acao < 8) {
                // The number proposed when the screen opened, saved a moment later.
                TCabecalhoPedido cab;
                cab.IdEstoque = kEstoque;
                // NovoCodigo runs now but Gravar runs only later inside the transaction, so two
                // workstations can hold the same proposed code. The duplicate-codigo query at the
                // end of the parent test checks what was actually saved.
                cab.Codigo = dm.NovoCodigo();
                cab.Data = QDate(2024, 5, 1);
                cab.IdFornecedor = kFornecedor;
                cab.Documento = QStringLiteral("NF");
                operacao = [&dm, cab] { dm.Gravar(QStringLiteral("Novo"), 0, cab); };
                tipo = 0;
            } else if (acao < 38) {
                TItemPedido novo;
                novo.IdPedido = p;
                // Products 1 to 3. Only the one equal to kComLote gets a lot and an expiry date.
                novo.IdProduto = 1 + ate(3);
                novo.Quantidade = Decimal(1 + ate(9));
                novo.ValorUnitario = Decimal(1 + ate(5));
                if (novo.IdProduto == kComLote) {
                    novo.Lote = lote();
                    novo.Validade = QDate(2031, 1, 1);
                }
                operacao = [&dm, novo] { dm.IncluirItem(novo); };
                tipo = 1;
            } else if (acao < 43) {
                // With no item to act on, the iteration is skipped uncounted but still uses up one
                // of the kOperacoesPorEstacao turns.
                if (item == 0)
                    continue;
                operacao = [&dm, item] { dm.ExcluirItem(item); };
                tipo = 2;
            } else if (acao < 48) {
                if (item == 0)
                    continue;
                const QString l = lote();
                const Decimal quantidade(1 + ate(9));
                operacao = [&dm, item, l, quantidade] {
                    // Sets quantity 1 to 9 and unit value 2, and passes lot l with its date for
                    // every product, not only kComLote.
                    dm.AlterarItem(item, quantidade, Decimal(2), l, QDate(2031, 1, 1));
                };
                tipo = 3;
            } else if (acao < 53) {
                if (item == 0)
                    continue;
                const QString l = lote();
                // Splits a quantity of 1 off the item into lot l.
                operacao = [&dm, item, l] { dm.DividirItem(item, Decimal(1), l, QDate(2031, 1, 1)); };
                tipo = 4;
            } else if (acao < 62) {
                operacao = [&dm, p] { dm.Aprovar(p, QDate(2024, 5, 2)); };
                tipo = 5;
            } else if (acao < 74) {
                operacao = [&dm, p] { dm.Receber(p, QDate(2024, 5, 2), QDate(2024, 5, 3), QStringLiteral("NF1"), false); };
                tipo = 6;
            } else if (acao < 88) {
                // Drawn from the same list as item, so it may be the very same id. The partial
                // receipt is given both ids.
                const int outro = algum("SELECT id_produto_pedido FROM produtos_pedidos WHERE id_pedido = :p", {{"p", p}});
                operacao = [&dm, p, item, outro] {
                    dm.Receber(p, QDate(2024, 5, 2), QDate(2024, 5, 3), QStringLiteral("NF2"), true, {item, outro});
                };
                // Checked only after the lambda is built, which merely captures values, so nothing
                // runs for an order without items.
                if (item == 0)
                    continue;
                tipo = 7;
            } else if (acao < 91) {
                operacao = [&dm, p] { dm.Reprovar(p, QDate(2024, 5, 4), QStringLiteral("REPROVADO")); };
                tipo = 8;
            } else if (acao < 96) {
                operacao = [&dm, p] { dm.Cancelar(p, QStringLiteral("CANCELADO"), QDate(2024, 5, 5)); };
                tipo = 9;
            } else {
                operacao = [&dm, p] { dm.Excluir(p); };
                tipo = 10;
            }
            // executaNaTransacao returns an empty string when the operation completed and the
            // refusal text otherwise. Only completed operations add to the tally for their tipo.
            const QString recusa = executaNaTransacao(c, operacao);
            if (recusa.isEmpty()) {
                ++feitas;
                ++porTipo[size_t(tipo)];
            } else if (recusaEsperada(recusa)) {
                ++recusas;
            } else {
                ADD_FAILURE() << "operação " << i << " (" << nomes[tipo] << ", pedido " << p << "): "
                              << recusa.toStdString();
            }
        }
        c.close();
        // The first number printed is feitas, and the parent test requires it to be above zero for
        // each workstation. The per-kind counts go on the following line.
        printf("QM_RESULTADO %d %d\n", feitas, recusas);
        for (size_t t = 0; t < porTipo.size(); ++t)
            printf("%s %d ", nomes[t], porTipo[t]);
        printf("\n");
        // Flushed so the lines are written out before the child process ends.
        fflush(stdout);
    }
};

// The worker exists only in a process started with the database to work on.
[[maybe_unused]] const bool estacaoRegistrada = estacoes::registra<EstacaoDeTrabalho>(__FILE__, __LINE__);

// ---------------------------------------------------------------------------------------------

class MultiplasEstacoesPedidos : public ::testing::Test {
protected:
    // Sets the same two decimal places the children set, so values are read the same way on both
    // sides.
    MultiplasEstacoesPedidos() { ambiente().AMB_CasasDecimaisVALOR = 2; }
    // Closes the shared connection before stopping the server. The members are destroyed after
    // this body, servidor first because it is declared last.
    ~MultiplasEstacoesPedidos() override
    {
        dmConexao()->SQLCHA.close();
        servidor.para();
    }

    // The database file: built directly, then served to the children by servidor and reopened
    // through it for the checks.
    TestDatabase db;
    ServidorFirebird servidor;
};

TEST_F(MultiplasEstacoesPedidos, EstacoesSimultaneasRecebemCadaItemUmaVez)
{
    qm::Connection& c = db.connection();
    preparaPedidos(c);
    {
        // dm lives only in this block, so it is gone before the connection is closed below.
        TDmPedidos dm(c);
        for (int i = 0; i < kPedidos; ++i) {
            const int p = novoPedido(c, dm);
            // Each order gets one item of each product kind, quantity 3 at value 2, for a total of
            // 18 per order.
            for (int produto : {kSimples, kComLote, kSemSaldo})
                ASSERT_EQ(executaNaTransacao(c, [&] { dm.IncluirItem(itemPedido(p, produto, "3", "2")); }), "");
        }
    }
    c.close();  // the server takes the file over

    QString erro;
    ASSERT_TRUE(servidor.inicia(&erro)) << erro.toStdString();
    // An empty result for a workstation counts as zero completed operations and fails the check.
    for (const std::vector<int>& feitasERecusas : estacoes::executa(servidor, db.path(), kEstacoes, 3000, kEsperaEstacaoMs))
        EXPECT_GT(feitasERecusas.empty() ? 0 : feitasERecusas[0], 0);

    // From here on the file is reached only through the server, as SYSDBA with the server's
    // password.
    c.open({servidor.endereco(db.path()), QStringLiteral("SYSDBA"), servidor.senha()});

    // Balances: what the journal says.
    const QString consultas[] = {
        QStringLiteral("SELECT ep.id_produto, ep.quantidade, (SELECT COALESCE(SUM(CASE m.operacao WHEN 'EE' THEN "
                       "m.quantidade ELSE -m.quantidade END), 0) FROM movimentacoes_estoques m WHERE m.id_estoque = "
                       "ep.id_estoque AND m.id_produto = ep.id_produto) FROM estoques_produtos ep"),
        QStringLiteral("SELECT l.id_lote, l.quantidade, (SELECT COALESCE(SUM(CASE m.operacao WHEN 'EE' THEN "
                       "m.quantidade ELSE -m.quantidade END), 0) FROM movimentacoes_estoques m WHERE m.id_lote = "
                       "l.id_lote) FROM lotes l"),
        QStringLiteral("SELECT p.id_produto, p.quantidade, (SELECT SUM(ep.quantidade) FROM estoques_produtos ep "
                       "WHERE ep.id_produto = p.id_produto) FROM produtos p"),
    };
    // Each query yields an id, the stored quantity and the recomputed one. An 'EE' movement adds
    // and any other subtracts, so entries of 3 and 2 and an exit of 1 give 4. Requiring at least
    // one row keeps an empty table from passing unnoticed.
    for (const QString& sql : consultas) {
        SCOPED_TRACE(sql.toStdString());
        qm::Query q(c, sql);
        q.open();
        int linhas = 0;
        while (q.next()) {
            ++linhas;
            EXPECT_EQ(q.value(1).value<Decimal>(), q.value(2).value<Decimal>()) << "linha " << q.value(0).toInt();
        }
        EXPECT_GT(linhas, 0);
    }

    // Each order not cancelled has one entry per received item, of the item's quantity; a
    // cancelled one has none; an "E" one has every item received; the stored total is its items'.
    qm::Query q(c, "SELECT p.id_pedido, p.situacao, (SELECT COUNT(*) FROM produtos_pedidos pp WHERE pp.id_pedido = "
                   "p.id_pedido), (SELECT COUNT(*) FROM produtos_pedidos pp WHERE pp.id_pedido = p.id_pedido AND "
                   "pp.recebido = 'S'), (SELECT COUNT(*) FROM movimentacoes_estoques m WHERE m.modulo = 'PEDID' AND "
                   "m.id_modulo = p.id_pedido), (SELECT COALESCE(SUM(pp.quantidade), 0) FROM produtos_pedidos pp "
                   "WHERE pp.id_pedido = p.id_pedido AND pp.recebido = 'S'), (SELECT COALESCE(SUM(m.quantidade), 0) "
                   "FROM movimentacoes_estoques m WHERE m.modulo = 'PEDID' AND m.id_modulo = p.id_pedido), p.total, "
                   "(SELECT COALESCE(SUM(pp.quantidade * pp.valor), 0) FROM produtos_pedidos pp WHERE pp.id_pedido = "
                   "p.id_pedido) FROM pedidos p");
    // Columns: 0 id, 1 situacao, 2 item count, 3 received items, 4 journal entries, 5 received
    // quantity, 6 journal quantity, 7 stored total, 8 sum of quantity times value.
    q.open();
    QMap<QString, int> situacoes;
    while (q.next()) {
        // Trimmed before being compared with "C" and "E" and used as a key for the tally.
        const QString situacao = q.value(1).toString().trimmed();
        SCOPED_TRACE(QStringLiteral("pedido %1 (%2)").arg(q.value(0).toInt()).arg(situacao).toStdString());
        ++situacoes[situacao];
        const bool cancelado = situacao == QLatin1String("C");
        // A cancelled order must have no entries and a default Decimal as its journal quantity.
        // Any other order must have one entry, and the matching quantity, per received item.
        EXPECT_EQ(q.value(4).toInt(), cancelado ? 0 : q.value(3).toInt());
        EXPECT_EQ(q.value(6).value<Decimal>(), cancelado ? Decimal() : q.value(5).value<Decimal>());
        if (situacao == QLatin1String("E"))
            EXPECT_EQ(q.value(3).toInt(), q.value(2).toInt());
        // For an order just as the fixture built it, three items of 3 × 2 give a stored total of
        // 18.
        EXPECT_EQ(q.value(7).value<Decimal>(), q.value(8).value<Decimal>());
    }
    q.close();
    // Deleted orders left no entries behind.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM movimentacoes_estoques m WHERE m.modulo = 'PEDID' AND NOT EXISTS "
                        "(SELECT 1 FROM pedidos p WHERE p.id_pedido = m.id_modulo)")
                  .toInt(),
              0);
    // Orders created at the same moment on several workstations got different numbers.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM (SELECT codigo FROM pedidos GROUP BY codigo HAVING COUNT(*) > 1)").toInt(),
              0);
    // The per-situation counts only go to the log, showing how far the orders got; nothing is
    // asserted on them.
    for (auto it = situacoes.begin(); it != situacoes.end(); ++it)
        printf("situação %s: %d\n", qPrintable(it.key()), it.value());
    c.close();
    servidor.para();
}

} // namespace
