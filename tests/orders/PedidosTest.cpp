// The purchase-order workflow on the embedded database with real entries: receiving posts one
// entry per item (balances, average costs, lots, journal), full and partial receipts end the
// order once, items change only while not received, cancellation and deletion take the entries
// back out, and every refusal leaves nothing behind. Changes that meet another workstation's
// open change wait for it and then judge the order as it committed it.

#include "PedidosTeste.h"

#include "Ambiente.h"

#include <QDate>

#include <chrono>
#include <functional>
#include <thread>

using qm::Decimal;
using namespace qm::test;

namespace {

// Fixture for the order tests. Its members are built in declaration order: `db` first, then `dm`
// on `db`'s connection, then `inicial`. So by the time the constructor body runs, `c()` and `dm`
// are usable, and `preparaPedidos` can seed stocks, products and supplier. The last step snapshots
// that seeded state.
class Pedidos : public ::testing::Test {
public:
    Pedidos()
    {
        // Sets two decimal places for values in the environment before any data is prepared. The
        // rounding expectations below (for example 0,01495 printing as 0,01) start from this
        // setting.
        ambiente().AMB_CasasDecimaisVALOR = 2;
        preparaPedidos(c());
        // Snapshot of the freshly prepared database. The two-workstation test asserts after every
        // case that all its cleanup brings the state back to exactly this text.
        inicial = estado();
    }

    qm::Connection& c() { return db.connection(); }
    // Runs `f` through `executaNaTransacao` and returns its text. An empty string means success;
    // anything else is the refusal message. The tests compare `estado()` before and after a
    // non-empty result to show the refusal wrote nothing.
    QString executa(const std::function<void()>& f) { return executaNaTransacao(c(), f); }

    // Creates an order through `novoPedido` with the given code. `novo(7)` in the save test takes
    // code 7 and makes 8 the next free code.
    int novo(int codigo = 0) { return novoPedido(c(), dm, codigo); }
    QString inclui(const TItemPedido& i, int* id = nullptr)
    {
        // The lambda captures by reference, so the new item's key reaches `*id` only when
        // `IncluirItem` returns. On a refusal, `*id` keeps whatever the caller put there.
        return executa([&] {
            const int novoId = dm.IncluirItem(i);
            if (id)
                *id = novoId;
        });
    }
    // An order of 10 plain at 3,00 and 5 of the lot product (new lot L2) at 4,00.
    int pedidoCom2Itens(int* itemSimples = nullptr, int* itemLote = nullptr)
    {
        // Uses EXPECT rather than ASSERT because the helper returns a value; a failed insert is
        // reported and the order is still returned. Total: 10 × 3 + 5 × 4 = 50, the figure the
        // first test checks.
        const int p = novo();
        EXPECT_EQ(inclui(itemPedido(p, kSimples, "10", "3"), itemSimples), "");
        EXPECT_EQ(inclui(itemPedido(p, kComLote, "5", "4"), itemLote), "");
        return p;
    }
    QString recebe(int p, const QString& documento = QStringLiteral("NF77"))
    {
        // Full receipt (partial flag false). The first date is written as the approval date when
        // the order was never approved, and the second as `data_recebimento`, as the tests below
        // read them back.
        return executa([&] { dm.Receber(p, QDate(2024, 2, 3), QDate(2024, 2, 4), documento, false); });
    }
    QString recebeParte(int p, const std::vector<int>& itens, bool* completo = nullptr)
    {
        return executa([&] {
            // Partial receipt of the listed item keys with document NF88. `Completo` is true only
            // when this call receives the last pending item, so callers can tell a finishing
            // receipt from an intermediate one.
            const TRecebimentoPedido r = dm.Receber(p, QDate(2024, 2, 3), QDate(2024, 2, 4), "NF88", true, itens);
            if (completo)
                *completo = r.Completo;
        });
    }
    // Fixed dates and reasons, so `LeReprovacao` and `LeCancelamento` can later be compared
    // against exact pairs such as (2024-02-05, "CARO DEMAIS").
    QString aprova(int p) { return executa([&] { dm.Aprovar(p, QDate(2024, 2, 2)); }); }
    QString reprova(int p) { return executa([&] { dm.Reprovar(p, QDate(2024, 2, 5), "CARO DEMAIS"); }); }
    QString cancela(int p) { return executa([&] { dm.Cancelar(p, "DESISTIU", QDate(2024, 2, 6)); }); }
    QString exclui(int p) { return executa([&] { dm.Excluir(p); }); }

    // `situacao` relies on the value coming back invalid when no row matches, to tell a deleted
    // order apart from an empty column.
    QVariant valor(const QString& sql, const QVariantHash& p = {}) { return db.scalar(sql, p); }
    Decimal decimal(const QString& sql, const QVariantHash& p = {}) { return valor(sql, p).value<Decimal>(); }
    int contagem(const QString& sql, const QVariantHash& p = {}) { return valor(sql, p).toInt(); }
    // "stock row/product" of a product, e.g. "110/110".
    QString saldos(int produto)
    {
        // Puts the `estoques_produtos` balance beside the `produtos` balance, so a single string
        // catches a receipt or reversal that updated only one of them; "110/110" is 100 prepared
        // plus 10 received.
        const QVariantHash p{{"p", produto}};
        return decimal("SELECT quantidade FROM estoques_produtos WHERE id_produto = :p", p).toString() + "/"
            + decimal("SELECT quantidade FROM produtos WHERE id_produto = :p", p).toString();
    }
    QString situacao(int p)
    {
        const QVariant s = valor("SELECT situacao FROM pedidos WHERE id_pedido = :p", {{"p", p}});
        // The situation column comes back padded, so it is trimmed to compare one-letter codes. A
        // missing row is reported as "excluído" rather than as an empty string.
        return s.isValid() ? s.toString().trimmed() : QStringLiteral("excluído");
    }
    int entradas(int p)
    {
        // Stock entries belonging to an order are found by module 'PEDID' and the order's key in
        // `id_modulo`. A count of 0 after cancel or delete shows they were removed, not just
        // reversed.
        return contagem("SELECT COUNT(*) FROM movimentacoes_estoques WHERE modulo = 'PEDID' AND id_modulo = :p",
                        {{"p", p}});
    }
    QString recebidos(int p)
    {
        // Concatenates each item's received flag in insertion order: "SNS" means the first and
        // third items are received and the second is not.
        QString s;
        qm::Query q(c(), "SELECT recebido FROM produtos_pedidos WHERE id_pedido = :p ORDER BY id_produto_pedido");
        q.bind("p", p);
        q.open();
        while (q.next())
            s += q.value(0).toString();
        return s;
    }
    // Balances, journal and the order tables: equal before and after means that an operation left
    // nothing behind.
    QString estado()
    {
        // Stock balances and journal come from `estadoDoEstoque`. Every row of the two order
        // tables is then dumped in key order, columns joined by "|" with one line per table, so
        // any changed, added or removed row alters the text.
        QString s = estadoDoEstoque(c());
        for (const char* sql : {"SELECT * FROM pedidos ORDER BY id_pedido",
                                "SELECT * FROM produtos_pedidos ORDER BY id_produto_pedido"}) {
            qm::Query q(c(), sql);
            q.open();
            while (q.next())
                for (int i = 0; i < int(q.columns().size()); ++i)
                    s += q.value(i).toString() + "|";
            s += "\n";
        }
        return s;
    }

    // `db` must stay declared before `dm`: `dm` is built from `db.connection()` in its
    // initializer, and reordering the fields would hand it an unconstructed database.
    TestDatabase db;
    TDmPedidos dm{db.connection()};
    QString inicial;
};

// ---------------------------------------------------------------------------------------------
// Creating, receiving

TEST_F(Pedidos, CriaAprovaERecebeTudoComEntradasLotesECustos)
{
    const int p = pedidoCom2Itens();
    // A new order starts with situation "A". Approval moves it to "P", and a full receipt to "E".
    EXPECT_EQ(situacao(p), "A");
    EXPECT_EQ(decimal("SELECT total FROM pedidos WHERE id_pedido = :p", {{"p", p}}), dec("50"));
    // The stored header total and the value `RetornaValorTotal` computes must agree.
    EXPECT_EQ(dm.RetornaValorTotal(p), dec("50"));
    // The new lot exists at once, empty, with the validity typed.
    EXPECT_EQ(decimal("SELECT quantidade FROM lotes WHERE descricao = 'L2'"), Decimal(0));
    EXPECT_EQ(valor("SELECT validade FROM lotes WHERE descricao = 'L2'").toDate(), QDate(2031, 6, 30));

    // ASSERT here because the receipt checks below would be meaningless on an unapproved order.
    ASSERT_EQ(aprova(p), "");
    EXPECT_EQ(situacao(p), "P");
    ASSERT_EQ(recebe(p), "");

    EXPECT_EQ(situacao(p), "E");
    // Both items are flagged received by the one full receipt.
    EXPECT_EQ(recebidos(p), "SS");
    // The approved order keeps its approval date; the receipt writes its own date and the document.
    EXPECT_EQ(valor("SELECT data_aprovacao FROM pedidos WHERE id_pedido = :p", {{"p", p}}).toDate(), QDate(2024, 2, 2));
    EXPECT_EQ(valor("SELECT data_recebimento FROM pedidos WHERE id_pedido = :p", {{"p", p}}).toDate(), QDate(2024, 2, 4));
    EXPECT_EQ(valor("SELECT documento FROM pedidos WHERE id_pedido = :p", {{"p", p}}).toString().trimmed(), "NF77");

    // The simple product goes from 100 to 110 and the lot product from 20 to 25, in both the stock
    // row and the product.
    EXPECT_EQ(saldos(kSimples), "110/110");
    EXPECT_EQ(saldos(kComLote), "25/25");
    EXPECT_EQ(decimal("SELECT quantidade FROM lotes WHERE descricao = 'L2'"), dec("5"));
    // (100 x 2 + 10 x 3) / 110 and (20 x 2 + 5 x 4) / 25.
    EXPECT_EQ(decimal("SELECT custo_medio FROM estoques_produtos WHERE id_produto = 1").rounded(4), dec("2,09"));
    EXPECT_EQ(decimal("SELECT custo_medio FROM estoques_produtos WHERE id_produto = 2").rounded(4), dec("2,4"));

    // One entry per item: dated with the order's date, the receipt's document, the supplier.
    qm::Query q(c(), "SELECT operacao, data, documento, id_fornecedor, quantidade, valor FROM movimentacoes_estoques "
                     "WHERE modulo = 'PEDID' AND id_modulo = :p ORDER BY id_produto");
    q.bind("p", p);
    q.open();
    int linhas = 0;
    while (q.next()) {
        ++linhas;
        EXPECT_EQ(q.value(0).toString().trimmed(), "EE");
        EXPECT_EQ(q.value(1).toDate(), QDate(2024, 2, 1));
        EXPECT_EQ(q.value(2).toString().trimmed(), "NF77");
        EXPECT_EQ(q.value(3).toInt(), kFornecedor);
    }
    // Two entries for two items: one per item, none for the header.
    EXPECT_EQ(linhas, 2);
}

TEST_F(Pedidos, TotalEhASomaDasLinhasArredondadasUmaVez)
{
    // 1,3 x 0,0115 = 0,01495 per line: each line prints 0,01, so the order's total is 0,03 (the
    // sum of the exact products, 0,04485, would round to 0,04 and disagree with its lines).
    const int p = novo();
    // Three identical lines of 1,3 × 0,0115, each rounded on its own.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(inclui(itemPedido(p, kSimples, "1,3", "0,0115")), "");
    // The computed total and the stored total must both show the sum of the rounded lines.
    EXPECT_EQ(dm.RetornaValorTotal(p), dec("0,03"));
    EXPECT_EQ(decimal("SELECT total FROM pedidos WHERE id_pedido = :p", {{"p", p}}), dec("0,03"));
    // With four places configured the lines keep them: 3 x 0,0150.
    c().execute("UPDATE casas_decimais SET valor = 4");
    ASSERT_EQ(inclui(itemPedido(p, kSimples, "1", "0")), "");
    EXPECT_EQ(decimal("SELECT total FROM pedidos WHERE id_pedido = :p", {{"p", p}}), dec("0,045"));
}

TEST_F(Pedidos, DoisRecebimentosParciaisCompletamOPedido)
{
    int simples = 0, lote = 0;
    // Keeps both item keys so partial receipts can select them.
    const int p = pedidoCom2Itens(&simples, &lote);
    int terceiro = 0;
    // A third item of a product with no starting balance, 4 at 1,5, so its balance after receipt
    // is exactly 4.
    ASSERT_EQ(inclui(itemPedido(p, kSemSaldo, "4", "1,5"), &terceiro), "");

    bool completo = true;
    // First partial receipt: simple and third items. The order stays "A", and two entries are
    // posted.
    ASSERT_EQ(recebeParte(p, {simples, terceiro}, &completo), "");
    EXPECT_FALSE(completo);
    EXPECT_EQ(situacao(p), "A");
    EXPECT_EQ(recebidos(p), "SNS");
    EXPECT_EQ(entradas(p), 2);
    // Nothing of the header is written until the last item arrives.
    EXPECT_TRUE(valor("SELECT data_recebimento FROM pedidos WHERE id_pedido = :p", {{"p", p}}).isNull());
    // The header still carries the document the order was created with, not NF88.
    EXPECT_EQ(valor("SELECT documento FROM pedidos WHERE id_pedido = :p", {{"p", p}}).toString().trimmed(), "NF1");

    // Selecting a received item again posts nothing more for it.
    ASSERT_EQ(recebeParte(p, {simples, lote}, &completo), "");
    // Only the lot item was pending, so this receipt completes the order and posts one entry: 3 in
    // total, with the simple product still at 110.
    EXPECT_TRUE(completo);
    EXPECT_EQ(situacao(p), "E");
    EXPECT_EQ(entradas(p), 3);
    EXPECT_EQ(saldos(kSimples), "110/110");
    EXPECT_EQ(saldos(kSemSaldo), "4/4");
    // The order was never approved, so completing the receipt writes the receipt's first date
    // (2024-02-03) as its approval date.
    EXPECT_EQ(valor("SELECT data_aprovacao FROM pedidos WHERE id_pedido = :p", {{"p", p}}).toDate(), QDate(2024, 2, 3));
    EXPECT_EQ(valor("SELECT documento FROM pedidos WHERE id_pedido = :p", {{"p", p}}).toString().trimmed(), "NF88");
}

TEST_F(Pedidos, RecusasDoRecebimentoNaoDeixamNada)
{
    // One refused receipt per case. `parcial` selects partial mode, and `selecionaTudo` passes
    // every item of the order as the selection.
    struct Caso {
        const char* nome;
        std::function<int(Pedidos&)> prepara;  // the order to receive
        bool parcial;
        bool selecionaTudo;
        const char* recusa;
    };
    // Adds the lot product twice with its lot cleared. The full-receipt refusal therefore lists
    // code 2 twice ("2, 2"), while the partial one names the product once.
    auto semLote = [](Pedidos& t) {
        const int p = t.novo();
        EXPECT_EQ(t.inclui(itemPedido(p, kSimples, "1", "1")), "");
        TItemPedido i = itemPedido(p, kComLote, "2", "1");
        i.Lote.clear();
        EXPECT_EQ(t.inclui(i), "");
        EXPECT_EQ(t.inclui(i), "");
        return p;
    };
    const Caso casos[] = {
        {"sem itens", [](Pedidos& t) { return t.novo(); }, false, false,
         "Não existe nenhum item no pedido de compra, para receber um pedido é necesário ter pelo menos um item."},
        {"só aprovados", [](Pedidos& t) {
             // Turns on approved-only receipts. The loop turns it back off after every case so
             // later cases are not refused for this reason.
             t.c().execute("UPDATE configuracoes_pedidos SET receber_so_aprovados = 'S'");
             return t.pedidoCom2Itens();
         }, false, false, "O pedido não está aprovado. Somente pedidos de compra aprovados podem ser recebidos."},
        {"item de lote sem lote", semLote, false, false,
         "Para o(s) produto(s) de código:2, 2 é necessário preencher o lote e validade. Faça a alteração desses itens "
         "e tente novamente."},
        {"item de lote sem lote, parcial", semLote, true, true,
         "O produto de código:2 precisa que o lote esteja preenchido, preencha o lote e tente novamente."},
        {"parcial sem seleção", [](Pedidos& t) { return t.pedidoCom2Itens(); }, true, false,
         "Nenhum produto foi selecionado para ser recebido."},
        {"reprovado", [](Pedidos& t) {
             const int p = t.pedidoCom2Itens();
             EXPECT_EQ(t.reprova(p), "");
             return p;
         }, false, false, "O pedido de compra está reprovado, pedidos de compra reprovados não podem ser recebidos."},
        {"cancelado", [](Pedidos& t) {
             const int p = t.pedidoCom2Itens();
             EXPECT_EQ(t.cancela(p), "");
             return p;
         }, false, false, "O pedido de compra está cancelado, um pedido de compra cancelado não pode ser recebido."},
        {"recebido", [](Pedidos& t) {
             const int p = t.pedidoCom2Itens();
             EXPECT_EQ(t.recebe(p), "");
             return p;
         }, false, false, "O pedido de compra já foi recebido."},
        {"excluído", [](Pedidos& t) {
             const int p = t.pedidoCom2Itens();
             EXPECT_EQ(t.exclui(p), "");
             return p;
         }, false, false, "O pedido de compra não foi encontrado."},
        // The engine refuses the second product; the first one's entry goes with the rollback.
        {"produto inativo", [](Pedidos& t) {
             const int p = t.pedidoCom2Itens();
             // Deactivates the second product after its item was added, so the receipt fails only
             // when it reaches that item.
             t.c().execute("UPDATE produtos SET ativo_inativo = 'I' WHERE id_produto = 2");
             return p;
         }, false, false, "O produto está inativo."},
    };
    // Cases share one database and each creates fresh orders, so each case is compared with its
    // own snapshot rather than with `inicial`.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const int p = caso.prepara(*this);
        std::vector<int> itens;
        // Only the partial case without lots selects items. "parcial sem seleção" passes an empty
        // list on purpose to reach the no-selection refusal.
        if (caso.selecionaTudo) {
            qm::Query q(c(), "SELECT id_produto_pedido FROM produtos_pedidos WHERE id_pedido = :p");
            q.bind("p", p);
            q.open();
            while (q.next())
                itens.push_back(q.value(0).toInt());
        }
        // Taken after `prepara`, so the preparation's own writes (new orders, approvals, receipts)
        // are not counted against the refusal.
        const QString antes = estado();
        const QString erro = executa([&] {
            dm.Receber(p, QDate(2024, 2, 3), QDate(2024, 2, 4), "NF9", caso.parcial, itens);
        });
        EXPECT_EQ(erro, QString::fromUtf8(caso.recusa));
        EXPECT_EQ(estado(), antes);
        // Restores the configuration and reactivates every product after each case, whichever case
        // changed them.
        c().execute("UPDATE configuracoes_pedidos SET receber_so_aprovados = 'N'");
        c().execute("UPDATE produtos SET ativo_inativo = 'A'");
    }
}

// ---------------------------------------------------------------------------------------------
// Items

TEST_F(Pedidos, DividirMantemOTotalEOLoteDoItem)
{
    const int p = novo();
    int item = 0;
    // 10 of the lot product at 2,5 in lot L5: total 25.
    ASSERT_EQ(inclui(itemPedido(p, kComLote, "10", "2,5", "L5"), &item), "");
    const Decimal total = dm.RetornaValorTotal(p);

    const QDate validade(2032, 1, 1);
    // The stored quantity decides, not what a dialog thought it was.
    EXPECT_EQ(executa([&] { dm.DividirItem(item, dec("10"), "L6", validade); }),
              "A nova quantidade deve ser menor que a quantidade atual.");
    EXPECT_EQ(executa([&] { dm.DividirItem(item, dec("0"), "L6", validade); }),
              "A nova quantidade deve ser maior que 0.");
    EXPECT_EQ(executa([&] { dm.DividirItem(item, dec("4"), "L6", QDate()); }),
              "A data da validade do lote precisa ser preenchido.");
    int novoItem = 0;
    // Splitting off 4 leaves 6 on the original item. Both keep 2,5 each, so 6 × 2,5 + 4 × 2,5 =
    // 25, the unchanged total checked next.
    ASSERT_EQ(executa([&] { novoItem = dm.DividirItem(item, dec("4"), "L6", validade); }), "");

    EXPECT_EQ(decimal("SELECT total FROM pedidos WHERE id_pedido = :p", {{"p", p}}), total);
    EXPECT_EQ(decimal("SELECT quantidade FROM produtos_pedidos WHERE id_produto_pedido = :i", {{"i", item}}), dec("6"));
    EXPECT_EQ(decimal("SELECT quantidade FROM produtos_pedidos WHERE id_produto_pedido = :i", {{"i", novoItem}}),
              dec("4"));
    EXPECT_EQ(decimal("SELECT valor FROM produtos_pedidos WHERE id_produto_pedido = :i", {{"i", novoItem}}), dec("2,5"));
    EXPECT_EQ(valor("SELECT l.descricao FROM produtos_pedidos pp JOIN lotes l ON l.id_lote = pp.id_lote "
                    "WHERE pp.id_produto_pedido = :i", {{"i", item}}).toString().trimmed(), "L5");
    EXPECT_EQ(valor("SELECT l.descricao FROM produtos_pedidos pp JOIN lotes l ON l.id_lote = pp.id_lote "
                    "WHERE pp.id_produto_pedido = :i", {{"i", novoItem}}).toString().trimmed(), "L6");
    // The split creates a second unreceived item; it does not receive anything.
    EXPECT_EQ(recebidos(p), "NN");

    // Received in full, each part enters its own lot.
    ASSERT_EQ(recebe(p), "");
    EXPECT_EQ(decimal("SELECT quantidade FROM lotes WHERE descricao = 'L5'"), dec("6"));
    EXPECT_EQ(decimal("SELECT quantidade FROM lotes WHERE descricao = 'L6'"), dec("4"));
}

TEST_F(Pedidos, ItensSoMudamEnquantoNaoRecebidos)
{
    int simples = 0, lote = 0;
    const int p = pedidoCom2Itens(&simples, &lote);
    // Receives only the simple item, so it becomes the received item the refusals below target.
    // The lot item stays open.
    ASSERT_EQ(recebeParte(p, {simples}), "");
    // Snapshot after the partial receipt; every refusal in the table must leave exactly this.
    const QString antes = estado();

    struct Caso {
        const char* nome;
        std::function<void()> acao;
        const char* recusa;
    };
    const Caso casos[] = {
        {"excluir recebido", [&] { dm.ExcluirItem(simples); },
         "Esse produto já foi recebido, não é possível excluir um produto já recebido."},
        {"alterar recebido", [&] { dm.AlterarItem(simples, dec("3"), dec("1"), {}, {}); },
         "Esse produto já foi recebido, não é possível alterar um produto já recebido."},
        {"dividir recebido", [&] { dm.DividirItem(simples, dec("3"), {}, {}); },
         "Esse produto já foi recebido, não é possível dividir um produto já recebido."},
        {"valor negativo ao alterar", [&] { dm.AlterarItem(lote, dec("3"), dec("-1"), "L2", {}); },
         "O valor unitário não pode ser negativo."},
        {"quantidade zero ao alterar", [&] { dm.AlterarItem(lote, dec("0"), dec("1"), "L2", {}); },
         "A quantidade deve ser maior que 0."},
        {"valor negativo ao incluir", [&] { dm.IncluirItem(itemPedido(p, kSemSaldo, "1", "-0,01")); },
         "O valor unitário não pode ser negativo."},
        {"quantidade zero ao incluir", [&] { dm.IncluirItem(itemPedido(p, kSemSaldo, "0", "1")); },
         "A quantidade que está sendo pedida deve ser maior que 0, preencha o campo da quantidade e tente novamente."},
        {"item sem chave", [&] { dm.ExcluirItem(0); }, "Item não selecionado. Selecione o item que deseja excluir."},
        {"item que não existe", [&] { dm.ExcluirItem(9999); },
         "Item do pedido de compra não encontrado, o item pode ter sido excluído por outro usuário."},
    };
    // Each action runs in its own transaction through `executa`, and both the message and the
    // untouched state are checked.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(executa(caso.acao), QString::fromUtf8(caso.recusa));
        EXPECT_EQ(estado(), antes);
    }

    // The item not received may still change, and the total follows.
    ASSERT_EQ(executa([&] { dm.AlterarItem(lote, dec("8"), dec("4,5"), "L7", QDate(2033, 3, 3)); }), "");
    EXPECT_EQ(decimal("SELECT total FROM pedidos WHERE id_pedido = :p", {{"p", p}}), dec("66"));
    // Once approved, the item list is closed to additions but items may still be altered for
    // the receipt.
    ASSERT_EQ(aprova(p), "");
    EXPECT_EQ(executa([&] { dm.IncluirItem(itemPedido(p, kSemSaldo, "1", "1")); }),
              "O pedido de compra não está em aberto, somente pedidos de compra em aberto podem ser continuados.");
    // No validity is passed, yet the alteration is accepted after approval; L7 already exists from
    // the previous change.
    EXPECT_EQ(executa([&] { dm.AlterarItem(lote, dec("9"), dec("4,5"), "L7", {}); }), "");
}

// ---------------------------------------------------------------------------------------------
// Approval, reproval, cancellation, deletion

TEST_F(Pedidos, AprovacaoEReprovacaoPorSituacao)
{
    const int vazio = novo();
    // An order without items cannot be approved and keeps situation "A".
    EXPECT_EQ(aprova(vazio), "Não existe nenhum item no pedido, para aprovar um pedido é necesário ter pelo menos um item.");
    EXPECT_EQ(situacao(vazio), "A");

    const int p = pedidoCom2Itens();
    ASSERT_EQ(aprova(p), "");
    EXPECT_EQ(aprova(p), "O pedido de compra já foi aprovado.");
    // An approved order may still be reproved, moving it to "R".
    ASSERT_EQ(reprova(p), "");
    EXPECT_EQ(situacao(p), "R");
    EXPECT_EQ(dm.LeReprovacao(p), std::make_pair(QDate(2024, 2, 5), QStringLiteral("CARO DEMAIS")));
    EXPECT_EQ(reprova(p), "O pedido de compra já foi reprovado.");
    EXPECT_EQ(aprova(p), "O pedido de compra foi reprovado, um pedido de compra reprovado não pode ser aprovado.");

    // Partly received: no reproval, checked under the order's lock.
    int simples = 0;
    const int parcial = pedidoCom2Itens(&simples);
    // After a partial receipt, the reproval is refused and the order stays "A", because one item
    // is already in stock.
    ASSERT_EQ(recebeParte(parcial, {simples}), "");
    EXPECT_EQ(reprova(parcial),
              "Esse pedido já foi parcialmente recebido, um pedido parcialmente recebido não pode ser reprovado.");
    EXPECT_EQ(situacao(parcial), "A");

    const int recebido = pedidoCom2Itens();
    ASSERT_EQ(recebe(recebido), "");
    // A received order refuses both reproval and a second approval, each with its own text.
    EXPECT_EQ(reprova(recebido), "O pedido de compra já foi recebido. Um pedido de compra recebido não pode ser reprovado.");
    EXPECT_EQ(aprova(recebido), "O pedido de compra já foi recebido.");
}

TEST_F(Pedidos, CancelarEExcluirRevertemAsEntradas)
{
    const int p = pedidoCom2Itens();
    ASSERT_EQ(recebe(p), "");
    // Cancelling a received order takes both entries back out, restoring 100 and 20, and sets "C".
    ASSERT_EQ(cancela(p), "");
    EXPECT_EQ(situacao(p), "C");
    EXPECT_EQ(saldos(kSimples), "100/100");
    EXPECT_EQ(saldos(kComLote), "20/20");
    EXPECT_EQ(entradas(p), 0);
    EXPECT_EQ(recebidos(p), "SS");  // the items keep their mark
    EXPECT_EQ(dm.LeCancelamento(p), std::make_pair(QDate(2024, 2, 6), QStringLiteral("DESISTIU")));
    EXPECT_EQ(cancela(p), "O pedido já está cancelado.");
    EXPECT_EQ(aprova(p), "O pedido de compra está cancelado, um pedido de compra cancelado não pode ser aprovado.");

    // A reproved order can be cancelled too.
    const int reprovado = pedidoCom2Itens();
    ASSERT_EQ(reprova(reprovado), "");
    EXPECT_EQ(cancela(reprovado), "");

    // Deleting a received order: entries, items and order go, the lot it created stays.
    const int r = pedidoCom2Itens();
    ASSERT_EQ(recebe(r), "");
    EXPECT_EQ(saldos(kSimples), "110/110");
    // Deleting a received order reverses its entries and removes its items and header. The lot L2
    // it created is kept.
    ASSERT_EQ(exclui(r), "");
    EXPECT_EQ(situacao(r), "excluído");
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM produtos_pedidos WHERE id_pedido = :p", {{"p", r}}), 0);
    EXPECT_EQ(entradas(r), 0);
    EXPECT_EQ(saldos(kSimples), "100/100");
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM lotes WHERE descricao = 'L2'"), 1);
    // A second delete finds no order, and key 0 is refused before any lookup for both delete and
    // cancel.
    EXPECT_EQ(exclui(r), "Pedido não encontrado.");
    EXPECT_EQ(exclui(0), "Pedido não selecionado.");
    EXPECT_EQ(cancela(0), "Pedido não selecionado.");
}

TEST_F(Pedidos, GravarRenumeraOCodigoTomadoESoAlteraAberto)
{
    const int primeiro = novo(7);
    // Code 7 is taken, so the next free code is 8.
    EXPECT_EQ(dm.NovoCodigo(), 8);
    TGravacaoPedido g;
    TCabecalhoPedido cab;
    cab.IdEstoque = kEstoque;
    cab.Codigo = 7;
    cab.Data = QDate(2024, 3, 1);
    cab.IdFornecedor = kFornecedor;
    cab.Documento = "DOC";
    // Saving a new order with the taken code 7 renumbers it to 8 and reports the substitution. The
    // new header starts with total 0.
    ASSERT_EQ(executa([&] { g = dm.Gravar("Novo", 0, cab); }), "");
    EXPECT_TRUE(g.CodigoSubstituido);
    EXPECT_EQ(g.Codigo, 8);
    EXPECT_EQ(valor("SELECT total FROM pedidos WHERE id_pedido = :p", {{"p", g.IdPedido}}).value<Decimal>(), Decimal(0));

    // Keeping its own number is no clash.
    cab.Codigo = 8;
    cab.PrazoRecebimento = QDate(2024, 3, 20);
    // Altering an order while keeping its own code 8 is not a clash, so no substitution is
    // reported.
    ASSERT_EQ(executa([&] { g = dm.Gravar("Alterar", g.IdPedido, cab); }), "");
    EXPECT_FALSE(g.CodigoSubstituido);
    const auto lido = dm.LePedido(g.IdPedido);
    ASSERT_TRUE(lido.has_value());
    EXPECT_EQ(lido->PrazoRecebimento, QDate(2024, 3, 20));
    // The supplier's name comes back joined from the supplier record prepared for `kFornecedor`.
    EXPECT_EQ(lido->RazaoFornecedor, "FORNECEDOR 5");
    EXPECT_EQ(lido->IdEstoque, kEstoque);

    ASSERT_EQ(inclui(itemPedido(primeiro, kSimples, "1", "1")), "");
    // Once approved, the first order can no longer be saved through "Alterar".
    ASSERT_EQ(aprova(primeiro), "");
    cab.Codigo = 7;
    EXPECT_EQ(executa([&] { dm.Gravar("Alterar", primeiro, cab); }),
              "O pedido de compra não está aberto, somente pedidos de compra podem ser alterados.");
}

TEST_F(Pedidos, ListasFiltramPorSituacaoPeriodoFornecedorCodigoEDocumento)
{
    // The fourth argument is the document later searched by `FiltrarDocumento`.
    const int aberto = novoPedido(c(), dm, 1, "A-1");
    const int cancelado = novoPedido(c(), dm, 2, "C-2");
    ASSERT_EQ(cancela(cancelado), "");
    // Walks `CdsPedidos` with 1-based record numbers, joining each code with its padded situation
    // text. Sorting makes the result independent of the list's own order.
    auto codigos = [&] {
        QStringList s;
        for (int i = 0; i < dm.CdsPedidos.recordCount(); ++i) {
            dm.CdsPedidos.setRecNo(i + 1);
            s << QString::number(dm.CdsPedidos.asInteger("CODIGO")) + dm.CdsPedidos.asString("SITUACAO_EXTENSO");
        }
        s.sort();
        return s.join(",");
    };
    TFiltroPedidos f;
    f.DataInicial = QDate(2024, 1, 1);
    f.DataFinal = QDate(2024, 12, 31);
    // With the default situation flags and a one-year period, both the open and the cancelled
    // order are listed.
    dm.Filtrar(f);
    EXPECT_EQ(codigos(), "1Aberto   ,2Cancelado");
    f.Cancelados = false;
    dm.Filtrar(f);
    EXPECT_EQ(codigos(), "1Aberto   ");
    f = TFiltroPedidos{};
    // All situation flags off: no order qualifies, whatever the period.
    f.Abertos = f.Aprovados = f.Reprovados = f.Cancelados = f.Recebidos = false;
    f.DataInicial = QDate(2024, 1, 1);
    f.DataFinal = QDate(2024, 12, 31);
    dm.Filtrar(f);
    EXPECT_EQ(codigos(), "");
    f = TFiltroPedidos{};
    // A period starting 2024-02-02 excludes both orders, which are dated earlier.
    f.DataInicial = QDate(2024, 2, 2);
    f.DataFinal = QDate(2024, 12, 31);
    dm.Filtrar(f);
    EXPECT_EQ(codigos(), "");
    f.DataInicial = QDate(2024, 1, 1);
    f.PorFornecedor = true;
    f.IdFornecedor = 0;  // a code that is not registered
    dm.Filtrar(f);
    EXPECT_EQ(codigos(), "");
    f.IdFornecedor = kFornecedor;
    dm.Filtrar(f);
    EXPECT_EQ(codigos(), "1Aberto   ,2Cancelado");

    // Filtering by code also positions the current record, which `IdAtual` and `SituacaoAtual`
    // read.
    dm.FiltrarCodigo(2);
    EXPECT_EQ(codigos(), "2Cancelado");
    EXPECT_EQ(dm.IdAtual(), cancelado);
    EXPECT_EQ(dm.SituacaoAtual(), "C");
    dm.FiltrarDocumento("A-1");
    EXPECT_EQ(codigos(), "1Aberto   ");
    EXPECT_EQ(dm.IdAtual(), aberto);

    ASSERT_EQ(inclui(itemPedido(aberto, kComLote, "2", "1,25")), "");
    // Loads the items of one order. `VALOR_TOTAL` is quantity times unit value: 2 × 1,25 = 2,5.
    dm.AbreCdsProdutosPedido(aberto);
    ASSERT_EQ(dm.CdsProdutosPedido.recordCount(), 1);
    EXPECT_EQ(dm.CdsProdutosPedido.asString("RECEBIDO"), "N");
    EXPECT_EQ(dm.CdsProdutosPedido.asString("LOTE").trimmed(), "L2");
    EXPECT_EQ(dm.CdsProdutosPedido.value("VALOR_TOTAL").value<Decimal>(), dec("2,5"));

    // Observations are written in a transaction and read back unchanged.
    ASSERT_EQ(executa([&] { dm.GravarObservacoes(aberto, "ENTREGAR NA PORTARIA"); }), "");
    EXPECT_EQ(dm.LeObservacoes(aberto), "ENTREGAR NA PORTARIA");
}

// ---------------------------------------------------------------------------------------------
// Two workstations

TEST_F(Pedidos, MudancaQueEsperaOutraEstacaoReverificaASituacao)
{
    // The other workstation is half-way through a change of the order (its transaction open);
    // this one starts a change of the same order, must wait for it, and then act on what the
    // other committed: refuse with the workflow's text, or do only what is left to do.
    using Acao = std::function<void(TDmPedidos&, int pedido, int item)>;
    // Each action gets a data module, the order and the simple item, so one table of cases can
    // drive either workstation with any pair of actions.
    const Acao receber = [](TDmPedidos& d, int p, int) { d.Receber(p, QDate(2024, 2, 3), QDate(2024, 2, 4), "NF", false); };
    const Acao receberItem = [](TDmPedidos& d, int p, int i) {
        d.Receber(p, QDate(2024, 2, 3), QDate(2024, 2, 4), "NF", true, {i});
    };
    const Acao cancelar = [](TDmPedidos& d, int p, int) { d.Cancelar(p, "NAO", QDate(2024, 2, 6)); };
    const Acao reprovar = [](TDmPedidos& d, int p, int) { d.Reprovar(p, QDate(2024, 2, 5), "NAO"); };
    const Acao excluirItem = [](TDmPedidos& d, int, int i) { d.ExcluirItem(i); };
    const Acao dividirItem = [](TDmPedidos& d, int, int i) { d.DividirItem(i, Decimal(3), {}, {}); };
    // Accepts code 50, or 51 only when the save reports it was renumbered. Anything else throws,
    // which `ASSERT_NO_THROW` or `executa` then reports.
    const Acao novoCom50 = [](TDmPedidos& d, int, int) {
        TCabecalhoPedido cab;
        cab.IdEstoque = kEstoque;
        cab.Codigo = 50;
        cab.Data = QDate(2024, 2, 1);
        cab.IdFornecedor = kFornecedor;
        const TGravacaoPedido g = d.Gravar("Novo", 0, cab);
        if (g.Codigo != 50 && (g.Codigo != 51 || !g.CodigoSubstituido))
            throw qm::DbError(QStringLiteral("gravado com o código %1").arg(g.Codigo));
    };
    struct Caso {
        const char* nome;
        Acao outra;
        Acao esta;
        const char* resultado;
        // `esperaEm` names the table whose row lock this station should be blocked on while the
        // other holds its transaction open. Code allocation locks `controle`; everything else
        // locks `pedidos`.
        const char* esperaEm;  // the table whose lock this one waits for
        const char* saldoSimples;
        int entradas;
    };
    const Caso casos[] = {
        {"receber o que a outra recebe", receber, receber, "O pedido de compra já foi recebido.", "pedidos", "110/110", 2},
        {"receber o item que a outra recebe: nada em dobro", receberItem, receberItem, "", "pedidos", "110/110", 1},
        {"receber o que a outra cancela", cancelar, receber,
         "O pedido de compra está cancelado, um pedido de compra cancelado não pode ser recebido.", "pedidos",
         "100/100", 0},
        {"cancelar o que a outra recebe: as entradas voltam", receber, cancelar, "", "pedidos", "100/100", 0},
        {"reprovar o que a outra recebe em parte", receberItem, reprovar,
         "Esse pedido já foi parcialmente recebido, um pedido parcialmente recebido não pode ser reprovado.", "pedidos",
         "110/110", 1},
        {"excluir o item que a outra recebe", receberItem, excluirItem,
         "Esse produto já foi recebido, não é possível excluir um produto já recebido.", "pedidos", "110/110", 1},
        {"dividir o item que a outra recebe", receberItem, dividirItem,
         "Esse produto já foi recebido, não é possível dividir um produto já recebido.", "pedidos", "110/110", 1},
        {"dois pedidos novos com o mesmo código", novoCom50, novoCom50, "", "controle", "100/100", 0},
    };
    // Second connection for the other workstation, with its own data module, so its uncommitted
    // changes and locks are separate from `dm`'s.
    auto outra = db.openAnother();
    TDmPedidos dmOutra(*outra);
    // Third connection used only to watch the monitoring tables, outside both transactions under
    // test.
    auto observador = db.openAnother();
    // Firebird's `CURRENT_CONNECTION` gives the attachment id that `mon$statements` rows carry; -1
    // when no row is read.
    auto anexo = [](qm::Connection& k) {
        qm::Query q(k, "SELECT CURRENT_CONNECTION FROM rdb$database");
        return q.first() ? q.value(0).toLongLong() : -1;
    };
    const long long esta = anexo(c());
    // Polls up to 400 × 25 ms = 10 s for an active statement (`mon$state = 1`) of this station
    // that selects WITH LOCK from the table. The trailing space in "FROM %1 " keeps a longer table
    // name starting with the same word from matching.
    auto esperaNa = [&](const char* tabela) {
        for (int i = 0; i < 400; ++i) {
            qm::Query q(*observador, "SELECT COUNT(*) FROM mon$statements WHERE mon$state = 1 AND mon$attachment_id = :a "
                                     "AND mon$sql_text CONTAINING :t AND mon$sql_text CONTAINING 'WITH LOCK'");
            q.bind("a", esta);
            q.bind("t", QStringLiteral("FROM %1 ").arg(QString::fromLatin1(tabela)));
            if (q.first() && q.value(0).toInt() > 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    };

    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        int simples = 0;
        const int p = pedidoCom2Itens(&simples);

        // The other station's action runs inside an explicit transaction that is left open, so its
        // row locks are held until the commit below.
        outra->startTransaction();
        ASSERT_NO_THROW(caso.outra(dmOutra, p, simples));
        QString resultado = "não terminou";
        // This station runs in a thread because it is expected to block on those locks;
        // `resultado` is read only after `join`.
        std::thread estaEstacao([&] { resultado = executa([&] { caso.esta(dm, p, simples); }); });
        // Proves the action really waited for the lock. Without it, a case could pass by running
        // before the other station's change existed.
        EXPECT_TRUE(esperaNa(caso.esperaEm));
        // Committing releases the locks. This station then re-reads the order as committed and
        // either refuses or does only what is left.
        outra->commit();
        estaEstacao.join();

        EXPECT_EQ(resultado, QString::fromUtf8(caso.resultado));
        EXPECT_EQ(saldos(kSimples), caso.saldoSimples);
        EXPECT_EQ(entradas(p), caso.entradas);
        // `COUNT(DISTINCT codigo) - COUNT(*)` is 0 only when no two orders share a code, which is
        // what the two simultaneous new orders must keep.
        EXPECT_EQ(contagem("SELECT COUNT(DISTINCT codigo) - COUNT(*) FROM pedidos"), 0);
        // Deleting the order reverses any entries still posted. The raw deletes then remove the
        // orders created by `novoCom50`, any items left, and every lot except L1, so the next case
        // starts from `inicial`.
        ASSERT_EQ(exclui(p), "");
        c().execute("DELETE FROM pedidos");
        c().execute("DELETE FROM produtos_pedidos");
        c().execute("DELETE FROM lotes WHERE descricao <> 'L1'");
        // ASSERT stops the loop when cleanup leaves anything behind, since later cases would be
        // judged on a different starting state.
        ASSERT_EQ(estado(), inicial);
    }
}

} // namespace
