// The requisition workflow on the embedded database with real movements: reservations lower the
// balances at once, delivery writes the journal and the loans without deducting again, reproval,
// cancellation and deletion give back exactly what was taken, the settings are those stored in
// the database, and every refusal leaves nothing behind.

#include "RequisicoesTeste.h"

#include <QDate>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using qm::Decimal;
using qm::test::dec;
using qm::test::executaNaTransacao;
using namespace qm::test;

namespace {

class Requisicoes : public ::testing::Test {
protected:
    Requisicoes()
    {
        // Fixture defaults for the environment fields: two decimal places for values, no
        // requisition beyond the stock, and delivery only of approved requisitions. Several tests
        // later set these fields to the opposite of what is stored in the database, to show that
        // the stored setting is the one applied.
        ambiente().AMB_CasasDecimaisVALOR = 2;
        ambiente().AMB_REQ_RequisitarProdutoZerado = QStringLiteral("N");
        ambiente().AMB_REQ_EntregarSoAprovadas = QStringLiteral("S");
        // The snapshot is taken only after the database has been prepared, so `inicial` already
        // holds the opening balances and journal. Tests that undo everything compare against it.
        preparaRequisicoes(c());
        inicial = estado();
    }

    qm::Connection& c() { return db.connection(); }
    QString executa(const std::function<void()>& f) { return executaNaTransacao(c(), f); }

    // Saves a new requisition header in its own transaction and returns its id. A `codigo` of zero
    // or less uses `NovoCodigo()`. A positive value is proposed as it is, and `Gravar` may still
    // renumber it. A failed save is reported through the expectation and leaves `g` default-built.
    int nova(int codigo = 0)
    {
        TGravacaoRequisicao g;
        const QString erro = executa([&] {
            // The fixed date, requester and department are what the list and movement expectations
            // rely on, such as requester 7 and department 3 in the journal rows.
            g = dm.Gravar("Nova", 0, kEstoque, codigo > 0 ? codigo : dm.NovoCodigo(), QDate(2024, 2, 1), kRequisitante,
                          kDepartamento);
        });
        EXPECT_EQ(erro, "");
        return g.IdRequisicao;
    }

    // Builds an item with a default unit value of 3, so for example 5 units are worth 15. Each
    // special product also gets the attribute it needs: a lot, a return date for the lent product,
    // or an application. Tests that check refusals clear these afterwards.
    static TItemRequisicao item(int requisicao, int produto, const char* quantidade, const char* valor = "3")
    {
        TItemRequisicao i;
        i.IdRequisicao = requisicao;
        i.IdProduto = produto;
        i.Quantidade = dec(quantidade);
        i.ValorUnitario = dec(valor);
        if (produto == kComLote)
            i.IdLote = lote();
        // The return date given here is the `data_devolucao` that the loan row is expected to
        // carry after delivery.
        if (produto == kNaoConsumivel)
            i.DataDevolucao = QDate(2024, 3, 1);
        if (produto == kComAplicacao)
            i.IdAplicacao = kAplicacao;
        return i;
    }
    static int lote() { return 1; }  // the first lot the engine created

    // Returns the error text, which is empty on success. `*id` is written only after `IncluirItem`
    // returns, so a refusal leaves the caller's variable as it was.
    QString inclui(const TItemRequisicao& i, int* id = nullptr)
    {
        return executa([&] {
            const int novo = dm.IncluirItem(i);
            if (id)
                *id = novo;
        });
    }

    // A requisition with one item of each product: 5 plain, 3 of the lot, 2 lent, 4 with an
    // application.
    int requisicaoCompleta()
    {
        // Reserves 5, 3, 2 and 4 units, each at 3. The requisition total is therefore 15 + 9 + 6 +
        // 12 = 42, and the lot drops from 20 to 17.
        const int r = nova();
        for (const auto& i : {item(r, kSimples, "5"), item(r, kComLote, "3"), item(r, kNaoConsumivel, "2"),
                              item(r, kComAplicacao, "4")})
            EXPECT_EQ(inclui(i), "");
        return r;
    }

    // Each step uses fixed dates so that later checks can tell them apart: approval 2/2, delivery
    // 2/3 and 2/4, reproval 2/5, cancellation 2/6. For `Entregar`, the tests show that the first
    // date becomes the approval date when the requisition is still open, and the second becomes
    // the delivery date.
    QString aprova(int r) { return executa([&] { dm.Aprovar(r, QDate(2024, 2, 2)); }); }
    QString entrega(int r) { return executa([&] { dm.Entregar(r, QDate(2024, 2, 3), QDate(2024, 2, 4)); }); }
    QString reprova(int r) { return executa([&] { dm.Reprovar(r, QDate(2024, 2, 5), "FALTOU VERBA"); }); }
    QString cancela(int r) { return executa([&] { dm.Cancelar(r, QDate(2024, 2, 6), "DESISTIU"); }); }
    QString exclui(int r) { return executa([&] { dm.Excluir(r); }); }

    QVariant valor(const QString& sql, const QVariantHash& p = {}) { return db.scalar(sql, p); }
    // Reads a scalar and converts it to `Decimal`. Comparisons therefore use the decimal type
    // instead of a string or double form.
    Decimal decimal(const QString& sql, const QVariantHash& p = {}) { return valor(sql, p).value<Decimal>(); }
    // "stock row / lot / product" of a product, e.g. "95/-/95".
    QString saldos(int produto)
    {
        // Reads the same product at three levels. If the product has no lot row, the variant is
        // invalid and prints as "-". For example, reserving 3 of the lot product from 20 gives
        // "17/17/17".
        const QVariantHash p{{"p", produto}};
        const QString estoque = decimal("SELECT quantidade FROM estoques_produtos WHERE id_produto = :p", p).toString();
        const QVariant l = valor("SELECT quantidade FROM lotes WHERE id_produto = :p", p);
        const QString total = decimal("SELECT quantidade FROM produtos WHERE id_produto = :p", p).toString();
        return estoque + "/" + (l.isValid() ? l.value<Decimal>().toString() : QStringLiteral("-")) + "/" + total;
    }
    QString situacao(int r)
    {
        const QVariant s = valor("SELECT situacao FROM requisicoes WHERE id_requisicao = :r", {{"r", r}});
        // A missing row means the requisition was deleted, so callers can compare against
        // "excluída". The value is trimmed in case the column is fixed-width.
        return s.isValid() ? s.toString().trimmed() : QStringLiteral("excluída");
    }
    int contagem(const QString& sql, const QVariantHash& p = {}) { return valor(sql, p).toInt(); }
    int linhasDaEntrega(int r)
    {
        // Counts only the journal rows written for this requisition's delivery. Opening entries
        // and returns from other modules are not counted.
        return contagem("SELECT COUNT(*) FROM movimentacoes_estoques WHERE modulo = 'REQUI' AND id_modulo = :r",
                        {{"r", r}});
    }
    // Balances, journal, loans and the requisition tables: equal before and after means that an
    // operation left nothing behind.
    QString estado()
    {
        // Appends every column of every row of both requisition tables to the stock state. Two
        // snapshots are equal only if no balance, journal row, loan, header or item changed. Rows
        // are ordered by id so that the row order cannot make equal states differ.
        QString s = estadoDoEstoque(c());
        for (const char* sql : {"SELECT * FROM requisicoes ORDER BY id_requisicao",
                                "SELECT * FROM produtos_requisicoes ORDER BY id_produto_requisicao"}) {
            qm::Query q(c(), sql);
            q.open();
            while (q.next())
                for (int i = 0; i < int(q.columns().size()); ++i)
                    s += q.value(i).toString() + "|";
            s += "\n";
        }
        return s;
    }

    // `db` is declared before `dm` because members are built in declaration order. `dm` takes
    // `db.connection()` in its initializer, so the database must already exist at that point.
    TestDatabase db;
    TDmRequisicoes dm{db.connection()};
    QString inicial;
};

// ---------------------------------------------------------------------------------------------
// Reservation, approval, delivery

TEST_F(Requisicoes, ReservaAprovaEEntregaComDiarioEEmprestimo)
{
    // Runs the full path: reserve on insert, approve, then deliver. The test then checks that
    // balances move only at reservation time, and that delivery adds journal and loan rows.
    const int r = requisicaoCompleta();
    // Reserved at once, at every level; nothing in the journal yet.
    EXPECT_EQ(saldos(kSimples), "95/-/95");
    EXPECT_EQ(saldos(kComLote), "17/17/17");
    EXPECT_EQ(saldos(kNaoConsumivel), "8/-/8");
    EXPECT_EQ(saldos(kComAplicacao), "46/-/46");
    // At this point the reservation has lowered every balance, but no journal row exists yet. The
    // journal is written only on delivery.
    EXPECT_EQ(linhasDaEntrega(r), 0);
    EXPECT_EQ(decimal("SELECT total FROM requisicoes WHERE id_requisicao = :r", {{"r", r}}), dec("42"));
    // Each of the four items is already marked `baixado`, meaning deducted, from the moment it was
    // included, before any approval.
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM produtos_requisicoes WHERE baixado = 'S'"), 4);

    // `ASSERT` is used because a failed approval or delivery would make every following check
    // meaningless.
    ASSERT_EQ(aprova(r), "");
    EXPECT_EQ(situacao(r), "P");
    ASSERT_EQ(entrega(r), "");
    EXPECT_EQ(situacao(r), "E");
    // The approval keeps its own date; the delivery date is the one given.
    EXPECT_EQ(valor("SELECT data_aprovacao FROM requisicoes WHERE id_requisicao = :r", {{"r", r}}).toDate(),
              QDate(2024, 2, 2));
    EXPECT_EQ(valor("SELECT data_entrega FROM requisicoes WHERE id_requisicao = :r", {{"r", r}}).toDate(),
              QDate(2024, 2, 4));

    // Delivery deducts nothing again.
    EXPECT_EQ(saldos(kSimples), "95/-/95");
    EXPECT_EQ(saldos(kComLote), "17/17/17");
    EXPECT_EQ(saldos(kNaoConsumivel), "8/-/8");
    // One exit per item, valued at the item's unit value, with the code as document.
    qm::Query q(c(), "SELECT id_produto, operacao, quantidade, valor, documento, id_requisitante, id_departamento, "
                     "id_lote, id_aplicacao, devolucao_emprestimo, data FROM movimentacoes_estoques "
                     "WHERE modulo = 'REQUI' AND id_modulo = :r ORDER BY id_produto");
    q.bind("r", r);
    q.open();
    QStringList linhas;
    while (q.next()) {
        QStringList l;
        // Formats all eleven selected columns. Nulls print as "-", decimals use their own
        // `toString`, and everything else is trimmed. This gives rows like "2 SS 3 9 <code> 7 3 1
        // - N 2024-02-04" for the lot item.
        for (int i = 0; i < 11; ++i) {
            const QVariant v = q.value(i);
            l << (!v.isValid() ? QStringLiteral("-")
                  : v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toString()
                                                            : v.toString().trimmed());
        }
        linhas << l.join(' ');
    }
    const QString codigo = valor("SELECT codigo FROM requisicoes WHERE id_requisicao = :r", {{"r", r}}).toString();
    // Rows are ordered by product id. The value column is quantity × 3 (15, 9, 6, 12). The lot id
    // appears only on product 2 and the application only on product 4. Only the lent product 3 has
    // the return flag set, and every row carries the delivery date rather than the approval date.
    EXPECT_EQ(linhas, QStringList({"1 SS 5 15 " + codigo + " 7 3 - - N 2024-02-04",
                                   "2 SS 3 9 " + codigo + " 7 3 1 - N 2024-02-04",
                                   "3 SS 2 6 " + codigo + " 7 3 - - S 2024-02-04",
                                   "4 SS 4 12 " + codigo + " 7 3 - 1 N 2024-02-04"}));
    // The lent item became a loan to the requester.
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM movimentacoes_nao_consumiveis WHERE id_produto = 3 AND quantidade = 2 "
                       "AND id_requisitante = 7 AND data_devolucao = '2024-03-01' AND devolvido = 'N'"),
              1);
    // Exactly one loan exists. Only the non-consumable item produces a loan row.
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM movimentacoes_nao_consumiveis"), 1);
}

TEST_F(Requisicoes, ConfiguracaoDeEntregarSoAprovadasVemDoBanco)
{
    // The environment field says the opposite of the database each time: the stored setting holds.
    struct Caso {
        const char* banco;
        const char* ambiente;
        const char* resultado;
    };
    // In the first case the database requires approval, so delivering an open requisition is
    // refused. In the second, delivery from the open state is allowed.
    const Caso casos[] = {
        {"S", "N", "A requisição não está aprovada, somente requisições aprovadas podem ser entregues."},
        {"N", "S", ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.banco);
        // As used here, the first setting passed to `gravaConfiguracoes` is "deliver only
        // approved" and the second is "requisition beyond stock".
        gravaConfiguracoes(c(), caso.banco, "N");
        ambiente().AMB_REQ_EntregarSoAprovadas = QString::fromLatin1(caso.ambiente);
        const int r = nova();
        ASSERT_EQ(inclui(item(r, kSimples, "1")), "");
        const QString antes = estado();
        EXPECT_EQ(entrega(r), caso.resultado);
        // A non-empty expected text means a refusal. A refusal must leave the whole state
        // unchanged and the requisition still open ("A").
        if (*caso.resultado) {
            EXPECT_EQ(estado(), antes);
            EXPECT_EQ(situacao(r), "A");
        } else {
            // Delivered straight from open: approved on the same step, with the date given.
            EXPECT_EQ(situacao(r), "E");
            // Since the requisition was never approved, the first date given to `Entregar` (2/3)
            // becomes the approval date.
            EXPECT_EQ(valor("SELECT data_aprovacao FROM requisicoes WHERE id_requisicao = :r", {{"r", r}}).toDate(),
                      QDate(2024, 2, 3));
            EXPECT_EQ(linhasDaEntrega(r), 1);
        }
    }
}

TEST_F(Requisicoes, ReservaAlemDoEstoqueSoComAConfiguracaoDoBanco)
{
    // Another workstation reserved units after this one read the balance: the reservation finds
    // the stock row short. Refused unless the stored setting lets products go below zero.
    struct Caso {
        const char* banco;
        const char* ambiente;
        const char* resultado;
        const char* saldos;
    };
    // With the stored setting "N", taking 120 of 100 is refused and the balance stays at 100. With
    // "S", it is accepted and goes to 100 − 120 = −20 at both the stock and product levels.
    const Caso casos[] = {
        {"N", "S", "A quantidade que está saindo deve ser menor ou igual a quantidade atual em estoque.", "100/-/100"},
        {"S", "N", "", "-20/-/-20"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.banco);
        // Delivery-only-approved is fixed at "S" here; only the second setting varies between the
        // cases.
        gravaConfiguracoes(c(), "S", caso.banco);
        ambiente().AMB_REQ_RequisitarProdutoZerado = QString::fromLatin1(caso.ambiente);
        const int r = nova();
        const QString antes = estado();
        EXPECT_EQ(inclui(item(r, kSimples, "120")), caso.resultado);
        EXPECT_EQ(saldos(kSimples), caso.saldos);
        if (*caso.resultado)
            EXPECT_EQ(estado(), antes);
        // Deleting the requisition gives back anything reserved. This way the next case starts
        // again from a balance of 100.
        ASSERT_EQ(exclui(r), "");
    }
    // Exactly the whole balance is not beyond it.
    gravaConfiguracoes(c(), "S", "N");
    // Reserving exactly the remaining 100 is allowed and leaves a balance of 0. The limit is "less
    // than or equal", not "less than".
    EXPECT_EQ(inclui(item(nova(), kSimples, "100")), "");
    EXPECT_EQ(saldos(kSimples), "0/-/0");
}

TEST_F(Requisicoes, RecusasDaReservaNaoDeixamNada)
{
    const int r = nova();
    // An open requisition with no items can be neither approved nor delivered. The snapshot is
    // taken after these two refusals, so it also shows they changed nothing.
    ASSERT_EQ(aprova(r), "Não existe nenhum item na requisição, para aprovar uma requisição é necesário ter pelo "
                         "menos um item.");
    ASSERT_EQ(entrega(r), "Não existe nenhum item na requisição, para entregar uma requisição é necesário ter pelo "
                          "menos um item.");
    const QString antes = estado();
    struct Caso {
        const char* nome;
        TItemRequisicao item;
        const char* recusa;
    };
    // Starts from a valid lot item or application item and then clears the one required attribute,
    // so that each refusal tests only that attribute.
    TItemRequisicao semLote = item(r, kComLote, "1");
    semLote.IdLote = 0;
    TItemRequisicao semAplicacao = item(r, kComAplicacao, "1");
    semAplicacao.IdAplicacao = 0;
    // Each case must be refused with its exact text and leave the state as it was, including
    // `requisicao` ids 0 and 999 that do not exist. The lot case asks for 21 of a lot holding 20.
    const Caso casos[] = {
        {"requisição zero", item(0, kSimples, "1"),
         "Requisição não encontrada. Tente novamente, caso o problema persista entre em contato com o suporte técnico."},
        {"requisição que não existe", item(999, kSimples, "1"),
         "Requisição não encontrada. Tente novamente, caso o problema persista entre em contato com o suporte técnico."},
        {"lote além do saldo", item(r, kComLote, "21"),
         "A quantidade que está saindo deve sermenor ou igual a quantidade total no lote."},
        {"sem lote", semLote, "Lote não encontrado."},
        {"sem aplicação", semAplicacao, "A aplicação precisa ser preenchida."},
        {"quantidade zero", item(r, kSimples, "0"), "A quantidade que está saindo do estoque deve ser maior que 0."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(inclui(caso.item), caso.recusa);
        EXPECT_EQ(estado(), antes);
    }
}

// ---------------------------------------------------------------------------------------------
// Giving reservations back

TEST_F(Requisicoes, ExcluirItemDevolveAReservaUmaVezSo)
{
    // Reserves 5 plain units and 3 lot units, keeping the ids of both items so they can be deleted
    // individually.
    const int r = nova();
    int simples = 0, doLote = 0;
    ASSERT_EQ(inclui(item(r, kSimples, "5"), &simples), "");
    ASSERT_EQ(inclui(item(r, kComLote, "3"), &doLote), "");
    // Deleting the lot item returns its 3 units (back to 20) and reduces the total to 15, the
    // plain item's 5 × 3.
    ASSERT_EQ(executa([&] { dm.ExcluirItem(doLote); }), "");
    EXPECT_EQ(saldos(kComLote), "20/20/20");
    EXPECT_EQ(decimal("SELECT total FROM requisicoes WHERE id_requisicao = :r", {{"r", r}}), dec("15"));
    // Deleting the same item again is refused, and the balance remains 20, so the reservation is
    // returned only once. Id 0 is rejected separately as "not selected".
    EXPECT_EQ(executa([&] { dm.ExcluirItem(doLote); }),
              "Item da requisição não encontrado, o item pode ter sido excluído por outro usuário.");
    EXPECT_EQ(executa([&] { dm.ExcluirItem(0); }), "Item não selecionado. Selecione o item que deseja excluir.");
    EXPECT_EQ(saldos(kComLote), "20/20/20");
    EXPECT_EQ(saldos(kSimples), "95/-/95");

    // Once the requisition has moved on, its items stay as they are.
    ASSERT_EQ(aprova(r), "");
    EXPECT_EQ(executa([&] { dm.ExcluirItem(simples); }),
              "A requisição não está em aberto, somente requisições em aberto podem ser continuadas.");
    EXPECT_EQ(inclui(item(r, kSimples, "1")),
              "A requisição não está em aberto, somente requisições em aberto podem ser continuadas.");
    EXPECT_EQ(saldos(kSimples), "95/-/95");
}

TEST_F(Requisicoes, ReprovarECancelarDevolvemAsReservasUmaVez)
{
    // Each sequence runs on a requisition with every kind of item; the reservations come back
    // once, the items stay, and the refusals are the workflow's.
    struct Passo {
        const char* acao;
        const char* resultado;
    };
    struct Caso {
        const char* nome;
        std::vector<Passo> passos;
        const char* situacaoFinal;
    };
    // Each case is a sequence of steps and the situation expected at the end. Every sequence is
    // meant to give back the four reservations exactly once, whichever step releases them.
    // Repeated or invalid steps are refused with the workflow's texts.
    const Caso casos[] = {
        {"reprovar aberta, reprovar de novo, cancelar",
         {{"reprovar", ""}, {"reprovar", "A requisição já foi reprovada."}, {"cancelar", ""}}, "C"},
        {"aprovar, reprovar, aprovar",
         {{"aprovar", ""},
          {"reprovar", ""},
          {"aprovar", "A requisição foi reprovada, uma requisição reprovada não pode ser aprovada."},
          {"entregar", "A requisição foi reprovada, uma requisição reprovada não pode ser aprovada."}},
         "R"},
        {"cancelar aberta, cancelar de novo",
         {{"cancelar", ""},
          {"cancelar", "A requisição já está cancelada."},
          {"reprovar", "A requisição está cancelada, uma requisição cancelada não pode ser reprovada."},
          {"aprovar", "A requisição está cancelada, uma requisição cancelada não pode ser aprovada."},
          {"entregar", "A requisição está cancelada, uma requisição cancelada não pode ser entregue."}},
         "C"},
        {"aprovar, cancelar", {{"aprovar", ""}, {"aprovar", "A requisição já foi aprovada."}, {"cancelar", ""}}, "C"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A fresh requisition is built for each case, so no case inherits reservations released by
        // another.
        const int r = requisicaoCompleta();
        for (const Passo& passo : caso.passos) {
            SCOPED_TRACE(passo.acao);
            const QString acao = QString::fromLatin1(passo.acao);
            // Dispatches by name. Any name that is not reprovar, cancelar or aprovar falls through
            // to `entrega`.
            const QString resultado = acao == "reprovar" ? reprova(r)
                : acao == "cancelar"                     ? cancela(r)
                : acao == "aprovar"                      ? aprova(r)
                                                         : entrega(r);
            EXPECT_EQ(resultado, QString::fromUtf8(passo.resultado));
        }
        EXPECT_EQ(situacao(r), caso.situacaoFinal);
        // All four products are back at their opening balances, with the lot back at 20, whatever
        // mix of steps led here.
        EXPECT_EQ(saldos(kSimples), "100/-/100");
        EXPECT_EQ(saldos(kComLote), "20/20/20");
        EXPECT_EQ(saldos(kNaoConsumivel), "10/-/10");
        EXPECT_EQ(saldos(kComAplicacao), "50/-/50");
        // Reproval and cancellation keep the item rows, and no delivery journal row is ever
        // written in these sequences.
        EXPECT_EQ(contagem("SELECT COUNT(*) FROM produtos_requisicoes WHERE id_requisicao = :r", {{"r", r}}), 4);
        EXPECT_EQ(linhasDaEntrega(r), 0);
    }
    // Each operation has its own wording for an id of 0 or an id that does not exist. The expected
    // texts differ on purpose.
    EXPECT_EQ(cancela(0), "Requisição não selecionada.");
    EXPECT_EQ(cancela(999), "Requisição não encontrada.");
    EXPECT_EQ(reprova(999), "A requisição não foi encontrada, verifique se a requisição não foi excluída.");
    EXPECT_EQ(aprova(999), "A requisição não foi encontrada.");
}

TEST_F(Requisicoes, CancelarEntregueComEmprestimoParcialmenteDevolvido)
{
    // After delivery, the test checks that delivering, reproving or approving again are all
    // refused. The four journal exits of the delivery are in place.
    const int r = requisicaoCompleta();
    ASSERT_EQ(aprova(r), "");
    ASSERT_EQ(entrega(r), "");
    EXPECT_EQ(entrega(r), "A requisição já foi entregue.");
    EXPECT_EQ(reprova(r), "A requisição já foi entregue. Uma requisição entregue não pode ser reprovada.");
    EXPECT_EQ(aprova(r), "A requisição já foi entregue, uma requisição entregue já foi aprovada.");
    EXPECT_EQ(linhasDaEntrega(r), 4);

    // One of the two lent units comes back.
    const int emprestimo = valor("SELECT id_mov_nao_consumivel FROM movimentacoes_nao_consumiveis").toInt();
    // Returning 1 of the 2 lent units raises the non-consumable product from 8 to 9 before the
    // cancellation.
    ASSERT_EQ(executa([&] { dmMovimentacoesEstoques()->Devolucao(emprestimo, dec("1"), QDate(2024, 2, 10), c()); }),
              "");
    EXPECT_EQ(saldos(kNaoConsumivel), "9/-/9");

    // The cancellation must undo both the remaining loan and the partial return. The product ends
    // at 10, not 11, so the returned unit is not counted twice.
    ASSERT_EQ(cancela(r), "");
    EXPECT_EQ(situacao(r), "C");
    // Everything is back, once: the journal holds only the opening entries again, the loan and
    // its return are gone.
    EXPECT_EQ(saldos(kSimples), "100/-/100");
    EXPECT_EQ(saldos(kComLote), "20/20/20");
    EXPECT_EQ(saldos(kNaoConsumivel), "10/-/10");
    EXPECT_EQ(saldos(kComAplicacao), "50/-/50");
    // Only the four opening journal entries remain, and the loan and return tables are empty.
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM movimentacoes_estoques"), 4);
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM movimentacoes_nao_consumiveis"), 0);
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM devolucoes"), 0);
    EXPECT_EQ(valor("SELECT motivo_cancelamento FROM requisicoes WHERE id_requisicao = :r", {{"r", r}}).toString(),
              "DESISTIU");
    EXPECT_EQ(cancela(r), "A requisição já está cancelada.");
}

TEST_F(Requisicoes, ExcluirEmCadaSituacaoDesfazOQueFoiFeito)
{
    struct Caso {
        const char* situacao;
        // Each step is a call that must succeed, in order, to bring a requisition into the
        // situation named by `situacao`.
        std::vector<std::function<QString(int)>> passos;
    };
    auto ap = [this](int r) { return aprova(r); };
    auto en = [this](int r) { return entrega(r); };
    auto rp = [this](int r) { return reprova(r); };
    auto cn = [this](int r) { return cancela(r); };
    // Covers deleting from every situation. "C" appears twice: once cancelled while open, and once
    // cancelled after delivery, which also has journal and loan rows to undo.
    const Caso casos[] = {
        {"A", {}},
        {"P", {ap}},
        {"R", {rp}},
        {"C", {cn}},
        {"E", {ap, en}},
        {"C", {ap, en, cn}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.situacao);
        const int r = requisicaoCompleta();
        for (const auto& passo : caso.passos)
            ASSERT_EQ(passo(r), "");
        ASSERT_EQ(situacao(r), caso.situacao);
        ASSERT_EQ(exclui(r), "");
        EXPECT_EQ(situacao(r), "excluída");
        // After deletion the complete state, including both requisition tables, must equal the
        // fixture's opening snapshot.
        EXPECT_EQ(estado(), inicial);
    }
    EXPECT_EQ(exclui(0), "Requisição não selecionada.");
    EXPECT_EQ(exclui(999), "Requisição não encontrada.");
}

// ---------------------------------------------------------------------------------------------
// Header, observations, lists

TEST_F(Requisicoes, GravarPropoeOProximoCodigoERenumeraOCodigoTomado)
{
    // With no requisitions the first proposed code is 1. After code 5 is saved, the proposal is 5
    // + 1 = 6, meaning the highest code plus one.
    EXPECT_EQ(dm.NovoCodigo(), 1);
    const int primeira = nova(5);
    EXPECT_EQ(dm.NovoCodigo(), 6);
    EXPECT_TRUE(dm.CodigoExiste(5, 0));
    // `CodigoExiste` leaves out the given requisition id, so a requisition's own code does not
    // count as taken.
    EXPECT_FALSE(dm.CodigoExiste(5, primeira));

    // The code was taken meanwhile: the highest plus one, and the screen is told.
    TGravacaoRequisicao g;
    // Code 5 is already used, so the save takes the highest code (5) plus one, which is 6, and
    // sets `CodigoSubstituido`.
    ASSERT_EQ(executa([&] { g = dm.Gravar("Nova", 0, kEstoque, 5, QDate(2024, 2, 1), kRequisitante, kDepartamento); }),
              "");
    EXPECT_EQ(g.Codigo, 6);
    EXPECT_TRUE(g.CodigoSubstituido);
    const auto dados = dm.LeRequisicao(g.IdRequisicao);
    ASSERT_TRUE(dados);
    EXPECT_EQ(dados->Codigo, 6);
    EXPECT_EQ(dados->Situacao, "A");
    EXPECT_EQ(dados->IdDepartamento, kDepartamento);
    EXPECT_EQ(dados->NomeRequisitante, "REQUISITANTE 7");

    // Changing the header keeps its own code; taking another's renumbers it.
    ASSERT_EQ(executa([&] { g = dm.Gravar("Alterar", primeira, kEstoque, 5, QDate(2024, 2, 9), kRequisitante, 0); }), "");
    EXPECT_EQ(g.Codigo, 5);
    EXPECT_FALSE(g.CodigoSubstituido);
    EXPECT_EQ(dm.LeRequisicao(primeira)->Data, QDate(2024, 2, 9));
    ASSERT_EQ(executa([&] { g = dm.Gravar("Alterar", primeira, kEstoque, 6, QDate(2024, 2, 9), kRequisitante, 0); }), "");
    EXPECT_EQ(g.Codigo, 7);
    EXPECT_TRUE(g.CodigoSubstituido);

    ASSERT_EQ(cancela(primeira), "");
    // A cancelled requisition's header can no longer be changed. An unknown id gets "not found".
    EXPECT_EQ(executa([&] { dm.Gravar("Alterar", primeira, kEstoque, 7, QDate(2024, 2, 9), kRequisitante, 0); }),
              "A requisição não está aberta, somente requisições em aberto podem ser alteradas.");
    EXPECT_EQ(executa([&] { dm.Gravar("Alterar", 999, kEstoque, 7, QDate(2024, 2, 9), kRequisitante, 0); }),
              "Requisição não encontrada.");
    // Outside a transaction nothing is written.
    EXPECT_THROW(dm.Gravar("Nova", 0, kEstoque, 9, QDate(2024, 2, 1), kRequisitante, kDepartamento), qm::DbError);
    // `LeRequisicao` of an id that does not exist converts to false.
    EXPECT_FALSE(dm.LeRequisicao(999));
}

TEST_F(Requisicoes, ObservacoesMotivosEListas)
{
    const int r = requisicaoCompleta();
    // The observation text is read back exactly as it was saved.
    ASSERT_EQ(executa([&] { dm.GravarObservacoes(r, "ENTREGAR NA PORTARIA"); }), "");
    EXPECT_EQ(dm.LeObservacoes(r), "ENTREGAR NA PORTARIA");
    EXPECT_EQ(executa([&] { dm.GravarObservacoes(999, "X"); }), "Requisição não encontrada.");
    ASSERT_EQ(reprova(r), "");
    // The reason and date given at reproval are kept and returned together. The cancellation that
    // follows is stored in its own pair.
    EXPECT_EQ(dm.LeReprovacao(r), std::make_pair(QDate(2024, 2, 5), QStringLiteral("FALTOU VERBA")));
    ASSERT_EQ(cancela(r), "");
    EXPECT_EQ(dm.LeCancelamento(r), std::make_pair(QDate(2024, 2, 6), QStringLiteral("DESISTIU")));

    // A second requisition, of another day, still open.
    const int outra = nova();
    // Writes the date directly, without going through `dm`, so that the period filters can
    // separate the two requisitions.
    c().execute("UPDATE requisicoes SET data = '2024-03-01' WHERE id_requisicao = :r", {{"r", outra}});

    TFiltroRequisicoes filtro;
    filtro.DataInicial = QDate(2024, 1, 1);
    filtro.DataFinal = QDate(2024, 12, 31);
    // With only the dates set on a default filter, both the cancelled and the open requisition are
    // expected.
    dm.Filtrar(filtro);
    EXPECT_EQ(dm.CdsRequisicoes.recordCount(), 2);
    ASSERT_TRUE(dm.CdsRequisicoes.locate("ID_REQUISICAO", r));
    EXPECT_EQ(dm.SituacaoAtual(), "C");
    EXPECT_EQ(dm.CdsRequisicoes.asString("SITUACAO_EXTENSO"), "Cancelada");
    EXPECT_EQ(dm.CdsRequisicoes.asString("NOME_REQUISITANTE"), "REQUISITANTE 7");
    EXPECT_EQ(dm.CdsRequisicoes.asInteger("CODIGO_REQUISITANTE"), 7);
    EXPECT_EQ(dm.CdsRequisicoes.asDecimal("TOTAL"), dec("42"));
    EXPECT_EQ(dm.CdsRequisicoes.field("TOTAL").title(), "Valor Total");
    EXPECT_EQ(dm.CdsRequisicoes.field("DATA").title(), "D.Emissão");
    EXPECT_FALSE(dm.CdsRequisicoes.field("ID_REQUISICAO").visible);
    QStringList colunas;
    // Collects the names of the visible columns in display order. The id column is expected to be
    // hidden and the situation to appear in words.
    for (int i = 0; i < dm.CdsRequisicoes.visibleFieldCount(); ++i)
        colunas << dm.CdsRequisicoes.field(dm.CdsRequisicoes.visibleFieldIndex(i)).name;
    EXPECT_EQ(colunas, QStringList({"CODIGO", "DATA", "DATA_APROVACAO", "DATA_ENTREGA", "SITUACAO_EXTENSO",
                                    "CODIGO_REQUISITANTE", "NOME_REQUISITANTE", "TOTAL"}));

    struct Caso {
        const char* nome;
        bool abertas, canceladas;
        QDate inicio, fim;
        int requisitante;
        int linhas;
    };
    // Only `abertas` and `canceladas` vary, because every other situation is switched off below.
    // "período de fevereiro" finds only `r`, since `outra` was moved to March, and requester 8 has
    // none.
    const Caso casos[] = {
        {"só canceladas", false, true, QDate(2024, 1, 1), QDate(2024, 12, 31), 0, 1},
        {"nenhuma situação", false, false, QDate(2024, 1, 1), QDate(2024, 12, 31), 0, 0},
        {"período de fevereiro", true, true, QDate(2024, 2, 1), QDate(2024, 2, 29), 0, 1},
        {"o requisitante", true, true, QDate(2024, 1, 1), QDate(2024, 12, 31), kRequisitante, 2},
        {"outro requisitante", true, true, QDate(2024, 1, 1), QDate(2024, 12, 31), 8, 0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TFiltroRequisicoes f;
        f.Abertas = caso.abertas;
        f.Aprovadas = f.Reprovadas = f.Entregues = false;
        f.Canceladas = caso.canceladas;
        f.DataInicial = caso.inicio;
        f.DataFinal = caso.fim;
        f.IdRequisitante = caso.requisitante;
        dm.Filtrar(f);
        EXPECT_EQ(dm.CdsRequisicoes.recordCount(), caso.linhas);
    }
    // The last filter returned nothing, so there is no current requisition and `IdAtual` gives 0.
    EXPECT_EQ(dm.IdAtual(), 0);

    // The quick search ignores situations, dates and (unless given) the requester.
    const int codigo = dm.LeRequisicao(outra)->Codigo;
    // Filtering by code finds `outra` alone and makes it current. Adding requester 8 excludes it.
    dm.FiltrarCodigo(codigo);
    ASSERT_EQ(dm.CdsRequisicoes.recordCount(), 1);
    EXPECT_EQ(dm.IdAtual(), outra);
    dm.FiltrarCodigo(codigo, 8);
    EXPECT_EQ(dm.CdsRequisicoes.recordCount(), 0);

    // The items in the order they were added, with their product, lot and application.
    dm.AbreCdsProdutosRequisicao(r);
    ASSERT_EQ(dm.CdsProdutosRequisicao.recordCount(), 4);
    // Record numbers start at 1 and follow insertion order, so record 2 is the lot item (3 × 3 =
    // 9) and record 4 is the application item.
    dm.CdsProdutosRequisicao.setRecNo(2);
    EXPECT_EQ(dm.CdsProdutosRequisicao.asString("LOTE"), "L1");
    EXPECT_EQ(dm.CdsProdutosRequisicao.asDate("VALIDADE"), QDate(2030, 1, 1));
    EXPECT_EQ(dm.CdsProdutosRequisicao.asDecimal("VALOR_TOTAL"), dec("9"));
    // The product code is compared as text right-aligned with leading spaces, so the expected
    // string keeps that padding.
    EXPECT_EQ(dm.CdsProdutosRequisicao.asString("CODIGO_PRODUTO"), "              2");
    dm.CdsProdutosRequisicao.setRecNo(4);
    EXPECT_EQ(dm.CdsProdutosRequisicao.asString("APLICACAO"), "APLICACAO 1");
    EXPECT_EQ(dm.CdsProdutosRequisicao.field("VALOR_UNITARIO").title(), "Valor Unitário");
    EXPECT_EQ(dm.CdsProdutosRequisicao.field("DATA_DEVOLUCAO").title(), "D.Devolução");
    dm.AbreCdsProdutosRequisicao(outra);
    EXPECT_EQ(dm.CdsProdutosRequisicao.recordCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Two workstations on the same requisition

TEST_F(Requisicoes, MudancaQueEsperaOutraEstacaoReverificaASituacao)
{
    // The other workstation is half-way through a change of the requisition (its transaction
    // open); this one starts a change of the same requisition, must wait for it, and then act on
    // what the other committed: refuse with the workflow's text, or do only what is left to do.
    using Acao = std::function<void(TDmRequisicoes&, int requisicao, int item)>;
    // Each action runs on whichever data module it is given, so the same lambda can serve either
    // workstation. `requisicao` and `item` are ignored where they are not needed.
    const Acao entregar = [](TDmRequisicoes& d, int r, int) { d.Entregar(r, QDate(2024, 2, 3), QDate(2024, 2, 4)); };
    const Acao cancelar = [](TDmRequisicoes& d, int r, int) { d.Cancelar(r, QDate(2024, 2, 6), "DESISTIU"); };
    const Acao reprovar = [](TDmRequisicoes& d, int r, int) { d.Reprovar(r, QDate(2024, 2, 5), "NAO"); };
    const Acao aprovar = [](TDmRequisicoes& d, int r, int) { d.Aprovar(r, QDate(2024, 2, 2)); };
    const Acao incluir = [](TDmRequisicoes& d, int r, int) { d.IncluirItem(item(r, kSimples, "1")); };
    const Acao excluirItem = [](TDmRequisicoes& d, int, int i) { d.ExcluirItem(i); };
    // The release itself, as the workflow's operations call it: the item row guards it alone.
    const Acao removerItem = [](TDmRequisicoes& d, int, int i) { d.ExcluirCancelarItem("Excluir", i, kEstoque); };
    const Acao liberarItem = [](TDmRequisicoes& d, int, int i) { d.ExcluirCancelarItem("Cancelar", i, kEstoque); };
    // Both propose code 50; the one that saves second must end with the next one.
    const Acao novaCom50 = [](TDmRequisicoes& d, int, int) {
        d.Gravar("Nova", 0, kEstoque, 50, QDate(2024, 2, 1), kRequisitante, kDepartamento);
    };
    const Acao novaCom50Renumerada = [](TDmRequisicoes& d, int, int) {
        const TGravacaoRequisicao g = d.Gravar("Nova", 0, kEstoque, 50, QDate(2024, 2, 1), kRequisitante, kDepartamento);
        // Throwing turns a save with any code other than 51, or one not flagged as replaced, into
        // a non-empty result. The case expects an empty one.
        if (g.Codigo != 51 || !g.CodigoSubstituido)
            throw qm::DbError(QStringLiteral("gravada com o código %1").arg(g.Codigo));
    };
    struct Caso {
        const char* nome;
        bool aprovada;  // the requisition is approved before the two begin
        Acao outra;
        Acao esta;
        const char* resultado;
        const char* esperaEm;  // the table whose lock this one waits for
        const char* saldoSimples;
        int linhasDaEntrega;
    };
    // `saldoSimples` and `linhasDaEntrega` describe what is left after both workstations have
    // finished. For example, when both deliver, the delivery happens once: 95 and 4 journal rows.
    const Caso casos[] = {
        {"entregar a que a outra cancela", true, cancelar, entregar,
         "A requisição está cancelada, uma requisição cancelada não pode ser entregue.", "requisicoes", "100/-/100", 0},
        {"entregar a que a outra entrega", true, entregar, entregar, "A requisição já foi entregue.", "requisicoes",
         "95/-/95", 4},
        {"cancelar a que a outra reprova: a reserva volta uma vez", true, reprovar, cancelar, "", "requisicoes",
         "100/-/100", 0},
        {"cancelar a que a outra cancela", true, cancelar, cancelar, "A requisição já está cancelada.", "requisicoes",
         "100/-/100", 0},
        {"reprovar a que a outra cancela", true, cancelar, reprovar,
         "A requisição está cancelada, uma requisição cancelada não pode ser reprovada.", "requisicoes", "100/-/100", 0},
        {"aprovar a que a outra cancela", false, cancelar, aprovar,
         "A requisição está cancelada, uma requisição cancelada não pode ser aprovada.", "requisicoes", "100/-/100", 0},
        {"incluir item na que a outra reprova", false, reprovar, incluir,
         "A requisição não está em aberto, somente requisições em aberto podem ser continuadas.", "requisicoes",
         "100/-/100", 0},
        {"excluir item da que a outra aprova", false, aprovar, excluirItem,
         "A requisição não está em aberto, somente requisições em aberto podem ser continuadas.", "requisicoes",
         "95/-/95", 0},
        {"excluir o item que a outra exclui", false, excluirItem, excluirItem,
         "Item da requisição não encontrado, o item pode ter sido excluído por outro usuário.", "requisicoes",
         "100/-/100", 0},
        {"liberar o item que a outra remove", false, removerItem, liberarItem,
         "Item da requisição não encontrado, o item pode ter sido excluído por outro usuário.", "produtos_requisicoes",
         "100/-/100", 0},
        {"duas requisições novas com o mesmo código", false, novaCom50, novaCom50Renumerada, "",
         "controle", "95/-/95", 0},
    };
    // `outra` plays the other workstation. `observador` is a third connection that reads the
    // monitoring tables without joining either transaction.
    auto outra = db.openAnother();
    TDmRequisicoes dmOutra(*outra);
    auto observador = db.openAnother();
    auto anexo = [](qm::Connection& k) {
        // Firebird's attachment id of a connection, used to find the statements that this
        // workstation is running. It returns −1 if nothing is read.
        qm::Query q(k, "SELECT CURRENT_CONNECTION FROM rdb$database");
        return q.first() ? q.value(0).toLongLong() : -1;
    };
    const long long esta = anexo(c());
    // Waits (bounded) until a locking read of `tabela` by this workstation is running: the other
    // one holds the row.
    auto esperaNa = [&](const char* tabela) {
        // Polls up to 400 times at 25 ms, about 10 seconds, for an active (`mon$state = 1`)
        // locking read from this workstation on the given table. If the wait never starts, the
        // function returns false instead of hanging.
        for (int i = 0; i < 400; ++i) {
            qm::Query q(*observador, "SELECT COUNT(*) FROM mon$statements WHERE mon$state = 1 AND mon$attachment_id = :a "
                                     "AND mon$sql_text CONTAINING :t AND mon$sql_text CONTAINING 'WITH LOCK'");
            q.bind("a", esta);
            // The trailing space after the table name keeps "FROM requisicoes" from matching a
            // longer table name that starts the same way.
            q.bind("t", QStringLiteral("FROM %1 ").arg(QString::fromLatin1(tabela)));
            if (q.first() && q.value(0).toInt() > 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    };

    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const int r = nova();
        int itemSimples = 0;
        // The id of the plain item is kept, because the item-deleting and releasing actions work
        // on it.
        ASSERT_EQ(inclui(item(r, kSimples, "5"), &itemSimples), "");
        for (const auto& i : {item(r, kComLote, "3"), item(r, kNaoConsumivel, "2"), item(r, kComAplicacao, "4")})
            ASSERT_EQ(inclui(i), "");
        if (caso.aprovada)
            ASSERT_EQ(aprova(r), "");

        // The other workstation performs its change inside an open transaction and so still holds
        // the rows it locked.
        outra->startTransaction();
        ASSERT_NO_THROW(caso.outra(dmOutra, r, itemSimples));
        // This starting text shows up as the result if the thread never got to assign one.
        QString resultado = "não terminou";
        // This workstation runs in its own thread because its locking read blocks until the other
        // workstation commits.
        std::thread estaEstacao([&] { resultado = executa([&] { caso.esta(dm, r, itemSimples); }); });
        // Committing only after this workstation is seen waiting ensures that it re-reads the
        // committed situation rather than starting after the other one has finished.
        EXPECT_TRUE(esperaNa(caso.esperaEm));
        outra->commit();
        estaEstacao.join();

        EXPECT_EQ(resultado, QString::fromUtf8(caso.resultado));
        EXPECT_EQ(saldos(kSimples), caso.saldoSimples);
        EXPECT_EQ(linhasDaEntrega(r), caso.linhasDaEntrega);
        // A loan exists only in the case where a delivery took place, which is the only case with
        // journal rows.
        EXPECT_EQ(contagem("SELECT COUNT(*) FROM movimentacoes_nao_consumiveis"), caso.linhasDaEntrega ? 1 : 0);
        // The rest of the requisition's reservations were kept or given back together.
        const QString situacaoFinal = situacao(r);
        // Open, approved and delivered requisitions keep the lot's 3 units reserved. In any other
        // situation all reservations must have been returned together.
        const bool reservada = situacaoFinal == "A" || situacaoFinal == "P" || situacaoFinal == "E";
        EXPECT_EQ(saldos(kComLote), reservada ? "17/17/17" : "20/20/20");
        // Cleanup for the next case. The direct deletes also remove the requisitions that
        // `novaCom50` created on the other connection, which have no items. The state must then
        // equal the opening snapshot.
        EXPECT_EQ(exclui(r), "");
        c().execute("DELETE FROM requisicoes");
        c().execute("DELETE FROM produtos_requisicoes");
        ASSERT_EQ(estado(), inicial);
    }
}

TEST_F(Requisicoes, CancelarEntregaComDoisEmprestimosDoMesmoProdutoEnquantoOutraEstacaoDevolve)
{
    // A return holds its loan, then takes the product. Cancelling a delivery with two loans of one
    // product must not hold that product (after reverting the first loan) while it waits for the
    // second loan, or each workstation waits for the other.
    const int r = nova();
    // Two items of the same non-consumable product, 2 and 3 units, become two separate loans on
    // delivery.
    ASSERT_EQ(inclui(item(r, kNaoConsumivel, "2")), "");
    ASSERT_EQ(inclui(item(r, kNaoConsumivel, "3")), "");
    ASSERT_EQ(aprova(r), "");
    ASSERT_EQ(entrega(r), "");
    // The loan with the highest id is taken as the second loan, the one the cancellation reaches
    // after the first.
    const int segundo = valor("SELECT MAX(id_mov_nao_consumivel) FROM movimentacoes_nao_consumiveis").toInt();

    // The other workstation, half-way through returning the second loan: the loan is locked.
    auto outra = db.openAnother();
    outra->startTransaction();
    {
        // The other workstation locks the second loan's row and keeps its transaction open, as a
        // return in progress would.
        qm::Query q(*outra, "SELECT quantidade FROM movimentacoes_nao_consumiveis WHERE id_mov_nao_consumivel = :id "
                            "FOR UPDATE WITH LOCK");
        q.bind("id", segundo);
        ASSERT_TRUE(q.first());
    }
    auto observador = db.openAnother();
    const long long esta = [&] {
        qm::Query q(c(), "SELECT CURRENT_CONNECTION FROM rdb$database");
        return q.first() ? q.value(0).toLongLong() : -1;
    }();
    QString resultado = "não terminou";
    // The cancellation runs in its own thread because it will block on the locked loan.
    std::thread cancelamento([&] { resultado = cancela(r); });

    bool esperando = false;
    // Waits, for at most about 10 seconds, until this connection has an active statement on the
    // loans table, meaning the cancellation is stuck on the second loan.
    for (int i = 0; i < 400 && !esperando; ++i) {
        qm::Query q(*observador, "SELECT COUNT(*) FROM mon$statements WHERE mon$state = 1 AND mon$attachment_id = :a "
                                 "AND mon$sql_text CONTAINING 'FROM movimentacoes_nao_consumiveis'");
        q.bind("a", esta);
        esperando = q.first() && q.value(0).toInt() > 0;
        if (!esperando)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_TRUE(esperando);

    // The return goes on to the product: free, since the cancellation has taken no product yet.
    QString erroDaOutra;
    try {
        // The return now locks the product. If the cancellation were still holding the product
        // from reverting the first loan, this statement would wait or fail, and the error text
        // would be caught.
        qm::Query q(*outra, "SELECT quantidade FROM produtos WHERE id_produto = :p FOR UPDATE WITH LOCK");
        q.bind("p", kNaoConsumivel);
        EXPECT_TRUE(q.first());
        q.close();
        // The commit releases the loan, so the cancellation can continue and finish. The thread is
        // joined only after this.
        outra->commit();
    } catch (const qm::DbError& e) {
        erroDaOutra = e.message();
        outra->rollback();
    }
    cancelamento.join();
    EXPECT_EQ(erroDaOutra, "");
    EXPECT_EQ(resultado, "");
    // Both loans were reverted, 2 + 3 units, which brings the product back from 5 to 10 and leaves
    // no loan rows.
    EXPECT_EQ(saldos(kNaoConsumivel), "10/-/10");
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM movimentacoes_nao_consumiveis"), 0);
}

} // namespace
