// Reverting movements from the list of one stock: real movements posted through the engine, the
// screen driven as the user drives it, and the database checked afterwards.

#include "EstoqueTeste.h"
#include "TelaTeste.h"

#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "DBGrid.h"
#include "DataModuleExclusoes.h"
#include "DataModuleMovimentacoesEstoques.h"
#include "uExcluirMovimentacoesEstoques.h"

#include <QMessageBox>
#include <QTest>

using qm::Decimal;
using qm::test::Cadastro;
using qm::test::dec;
using qm::test::estadoDoEstoque;
using qm::test::executaNaTransacao;

namespace {

// First line of the confirmation question. The full text has a second line naming the movement, so
// the tests compare only first lines through primeirasLinhas, except where the whole text is
// checked.
const QString kConfirma = QStringLiteral("Confirma a exclusão dessa movimentação ?");
// A refusal from the engine is shown as this prefix followed directly by the engine's text, with
// no space between them; the concurrent-revert test builds its expected text the same way.
const QString kPrefixo = QStringLiteral("Não foi possível excluir a movimentação de estoque. Mensagem:");

// Each test posts real movements through the engine, opens the revert screen, drives its controls,
// and then checks the database, the grid, the message boxes and the log.
class ExcluirMovimentacoesTest : public qm::test::TelaTeste {
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        ambiente().AMB_CasasDecimaisQUANTIDADE = 2;  // as casas_decimais of a new database
        ambiente().AMB_CasasDecimaisVALOR = 2;
        ambiente().AMB_REQ_RequisitarProdutoZerado = QStringLiteral("N");
        cad.estoque(1);
        cad.estoque(2);
        // Department 1 exists so that requisitante(9, 1) in the loan test has a department to
        // point to. Stocks 1 and 2 appear as combo indexes 0 and 1.
        db.connection().execute(QStringLiteral("INSERT INTO departamentos (id_departamento, nome, id_local) "
                                               "VALUES (1, 'COMPRAS', NULL)"));
    }

    void TearDown() override
    {
        // The same form object is reused between tests, so it is hidden here and hidden again in
        // abre before being shown.
        fExcluirMovimentacoesEstoques()->hide();
        TelaTeste::TearDown();
    }

    TfExcluirMovimentacoesEstoques* abre()
    {
        // Hiding before showing makes show() take effect even if the form is still visible, so the
        // form goes through showing on every call.
        TfExcluirMovimentacoesEstoques* f = fExcluirMovimentacoesEstoques();
        f->hide();
        f->show();
        QApplication::setActiveWindow(f);
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros can only be used in
        // functions returning void.
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }

    // ---- real movements, each in a transaction of its own -----------------------------------

    void entrada(int estoque, int produto, const char* quantidade, const QString& documento,
                 const QDate& data = QDate::currentDate(), const QString& lote = {}, const QString& modulo = "ENT",
                 const QString& transferencia = "N")
    {
        // Unit value 2 and validity 2027-01-01 are fixed. Modulo "ENT" is the stock screen's own
        // module; other modules make the movement belong elsewhere, and the screen then refuses to
        // revert it.
        TVOEntrada vo;
        vo.IdEstoque = estoque;
        vo.IdProduto = produto;
        vo.Quantidade = dec(quantidade);
        vo.ValorUnitario = dec("2");
        vo.Data = data;
        vo.Documento = documento;
        vo.Lote = lote;
        vo.Validade = QDate(2027, 1, 1);
        vo.Modulo = modulo;
        vo.Transferencia = transferencia;
        // An empty text means the engine accepted and committed. A failed ASSERT here returns only
        // from this helper, and the test goes on.
        ASSERT_EQ(executaNaTransacao(db.connection(), [&] { dmMovimentacoesEstoques()->Entrada(vo); }), QString());
    }

    // An exit "SAI" without requester; a loan when `devolucao` is valid (then to requester 9).
    void saida(int estoque, int produto, const char* quantidade, const QString& documento, int idLote = 0,
               const QDate& devolucao = {}, const QString& modulo = "SAI", const QString& transferencia = "N")
    {
        TVOSaida vo;
        vo.IdEstoque = estoque;
        vo.IdProduto = produto;
        vo.Quantidade = dec(quantidade);
        // A loan carries no unit value. Requester 9 is the one the loan test registers with
        // permission on stock 1.
        vo.ValorUnitario = devolucao.isValid() ? Decimal() : dec("2");
        vo.Data = QDate::currentDate();
        vo.Documento = documento;
        vo.IdLote = idLote;
        vo.Modulo = modulo;
        vo.GeraMovimentacao = QStringLiteral("S");
        vo.Baixado = QStringLiteral("N");
        vo.Transferencia = transferencia;
        vo.DevolucaoEmprestimo = devolucao.isValid() ? QStringLiteral("S") : QStringLiteral("N");
        vo.DataDevolucao = devolucao;
        if (devolucao.isValid())
            vo.IdRequisitante = 9;
        ASSERT_EQ(executaNaTransacao(db.connection(), [&] { dmMovimentacoesEstoques()->Saida(vo); }), QString());
    }

    int idMovimentacao(const QString& documento, const QString& operacao)
    {
        // The document alone is not unique: in the loan test EMP1 is both the exit "SS" and the
        // return entry. The operation code is therefore part of the lookup.
        return db.scalar(QStringLiteral("SELECT id_movimentacao_estoque FROM movimentacoes_estoques WHERE documento = :d "
                                        "AND operacao = :o"),
                         {{"d", documento}, {"o", operacao}})
            .toInt();
    }

    // ---- what the screen shows --------------------------------------------------------------

    // Each row of the grid as "Oper.|Quantidade|Documento".
    static QStringList linhas(const DBGrid* g)
    {
        // Grid columns 4, 5 and 7 hold operation, quantity and document. The operation is trimmed;
        // quantities come out with the two decimals set in SetUp, for example "10,00".
        QStringList r;
        const QAbstractItemModel* m = g->model();
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->index(i, 4).data().toString().trimmed() + u'|' + m->index(i, 5).data().toString() + u'|' +
                     m->index(i, 7).data().toString();
        return r;
    }

    // Clicks the row of the movement in the grid.
    static void seleciona(TfExcluirMovimentacoesEstoques* f, int id)
    {
        const qm::ClientDataSet& lista = dmExclusoes()->CdsExcluir;
        // The search runs over the dataset behind the grid, because the grid shows no identifier
        // to look for.
        const int campo = lista.fieldIndex(QStringLiteral("ID_MOVIMENTACAO_ESTOQUE"));
        for (int i = 0; i < lista.recordCount(); ++i) {
            if (lista.valueAt(i, campo).toInt() == id) {
                f->dbgExcluir->setCurrentIndex(f->dbgExcluir->model()->index(i, 0));
                // Setting the grid's index must also move the dataset's current record, since the
                // delete button acts on that record, not on the grid row.
                ASSERT_EQ(lista.asInteger(QStringLiteral("ID_MOVIMENTACAO_ESTOQUE")), id);
                return;
            }
        }
        // FAIL() only leaves this helper; the caller's later expectations then report against
        // whatever row was current.
        FAIL() << "movement " << id << " is not listed";
    }

    // Excluir/Reverter answered "Sim".
    void excluiConfirmando(TfExcluirMovimentacoesEstoques* f)
    {
        // The answer is queued before the click because the question is asked inside the click
        // handler.
        mensagens.answer(QMessageBox::Yes);
        f->btnExcluir->click();
    }

    // The texts shown, each by its first line (the question without the movement it names).
    QStringList primeirasLinhas() const
    {
        QStringList r;
        for (const QString& texto : mensagens.texts())
            r << texto.section(u'\n', 0, 0);
        return r;
    }

    QString quantidade(const QString& tabela, const QString& condicao)
    {
        // Decimal's toString drops trailing zeros and keeps the sign, giving "7", "10" or "-8".
        // The condition must pick a single row.
        return db.scalar(QStringLiteral("SELECT quantidade FROM %1 WHERE %2").arg(tabela, condicao))
            .value<Decimal>()
            .toString();
    }

    // GoogleTest builds a fresh fixture for each test, so the generated ids for stock-product rows
    // and permissions restart at 1 in every test.
    Cadastro cad{db.connection()};
};

TEST_F(ExcluirMovimentacoesTest, RevertingALoanAfterAPartialReturnPutsBackWhatIsStillOut)
{
    cad.produto(2, {}, {}, "N", "N", "A", "N");  // non-consumable
    cad.estoqueProduto(1, 2);
    cad.requisitante(9, 1);
    cad.permissao(9, 1);
    entrada(1, 2, "10", "NF1");
    saida(1, 2, "5", "EMP1", 0, QDate(2027, 6, 1));
    // The loan is the only row in this table, so no filter is needed.
    const int emprestimo = db.scalar("SELECT id_mov_nao_consumivel FROM movimentacoes_nao_consumiveis").toInt();
    // Return 2 of the 5 lent. The stock trace is 10 in, 5 out and 2 back, which gives the 7
    // checked below.
    ASSERT_EQ(executaNaTransacao(db.connection(),
                                 [&] { dmMovimentacoesEstoques()->Devolucao(emprestimo, dec("2"), QDate::currentDate()); }),
              QString());
    ASSERT_EQ(quantidade("estoques_produtos", "id_produto = 2"), QStringLiteral("7"));

    TfExcluirMovimentacoesEstoques* f = abre();
    // The return was posted as an entry carrying the loan's document, EMP1.
    EXPECT_EQ(linhas(f->dbgExcluir), (QStringList{"Entrada|10,00|NF1", "Saída|5,00|EMP1", "Entrada|2,00|EMP1"}));
    // Reverting the exit adds 5 and drops the return entry's 2, so 7 + 5 - 2 = 10, which the
    // checks below expect.
    seleciona(f, idMovimentacao("EMP1", "SS"));
    excluiConfirmando(f);

    EXPECT_EQ(primeirasLinhas(), QStringList{kConfirma});
    // 3 were still out; the 2 returned had come back through the return entry, which goes too.
    EXPECT_EQ(quantidade("estoques_produtos", "id_produto = 2"), QStringLiteral("10"));
    EXPECT_EQ(quantidade("produtos", "id_produto = 2"), QStringLiteral("10"));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM movimentacoes_nao_consumiveis").toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM devolucoes").toInt(), 0);
    EXPECT_EQ(linhas(f->dbgExcluir), QStringList{"Entrada|10,00|NF1"});  // filtered again
    EXPECT_EQ(logs(), QStringList{QStringLiteral("EXCLUI/REVERTEU A MOV.ESTOQUE: CÓD.PRODUTO:2, QUANTIDADE:5,00, "
                                                 "OPERACAO:SAÍDA, DOCUMENTO:EMP1")});
}

TEST_F(ExcluirMovimentacoesTest, RevertingAnEntryMayLeaveTheStockAndTheLotNegative)
{
    // Product 3 has validade "S", so it is kept in lots: the entry creates lot L1, and the exit
    // draws from it.
    cad.produto(3, {}, {}, "S");
    cad.estoqueProduto(1, 3);
    entrada(1, 3, "10", "NF1", QDate::currentDate(), "L1");
    const int lote = db.scalar("SELECT id_lote FROM lotes WHERE descricao = 'L1'").toInt();
    saida(1, 3, "8", "S1", lote);

    TfExcluirMovimentacoesEstoques* f = abre();
    // 10 in and 8 out leave 2. Removing the 10-unit entry gives 2 - 10 = -8 in the stock row, the
    // lot and the product total alike.
    seleciona(f, idMovimentacao("NF1", "EE"));
    excluiConfirmando(f);

    EXPECT_EQ(primeirasLinhas(), QStringList{kConfirma});  // no refusal
    EXPECT_EQ(quantidade("estoques_produtos", "id_produto = 3"), QStringLiteral("-8"));
    EXPECT_EQ(quantidade("lotes", "id_produto = 3"), QStringLiteral("-8"));
    EXPECT_EQ(quantidade("produtos", "id_produto = 3"), QStringLiteral("-8"));
    EXPECT_EQ(linhas(f->dbgExcluir), QStringList{"Saída|8,00|S1"});
}

TEST_F(ExcluirMovimentacoesTest, MovementAlreadyRevertedByAnotherWorkstationWritesNothing)
{
    cad.produto(1);
    cad.estoqueProduto(1, 1);
    entrada(1, 1, "5", "NF1");
    entrada(1, 1, "3", "NF2");
    TfExcluirMovimentacoesEstoques* f = abre();
    seleciona(f, idMovimentacao("NF1", "EE"));

    // The other workstation reverts the same movement while this list still shows it.
    auto outra = db.openAnother();
    const int id = idMovimentacao("NF1", "EE");
    ASSERT_EQ(executaNaTransacao(*outra, [&] { dmMovimentacoesEstoques()->Excluir(id, *outra); }), QString());
    // The state is captured after the other revert, so the check below shows that the refused
    // attempt wrote nothing more.
    const QString depois = estadoDoEstoque(db.connection());

    excluiConfirmando(f);
    EXPECT_EQ(primeirasLinhas(),
              (QStringList{kConfirma, kPrefixo + "A movimentação de estoque não foi encontada."}));
    EXPECT_EQ(estadoDoEstoque(db.connection()), depois);
    // Only NF2's 3 remain; NF1's 5 went with the other workstation's revert.
    EXPECT_EQ(quantidade("estoques_produtos", "id_produto = 1"), QStringLiteral("3"));
    EXPECT_TRUE(logs().isEmpty());
}

TEST_F(ExcluirMovimentacoesTest, OnlyTheStockScreensMovementsAreRevertedHere)
{
    cad.produto(1);
    cad.estoqueProduto(1, 1);
    entrada(1, 1, "20", "NF1");
    // PEDID and REQUI are the order and requisition modules; XYZ stands for any other module,
    // whose name is quoted in the refusal.
    entrada(1, 1, "1", "PED1", QDate::currentDate(), {}, "PEDID");
    saida(1, 1, "1", "REQ1", 0, {}, "REQUI");
    entrada(1, 1, "1", "OUT1", QDate::currentDate(), {}, "XYZ");
    const QString antes = estadoDoEstoque(db.connection());
    TfExcluirMovimentacoesEstoques* f = abre();
    const QStringList lista = linhas(f->dbgExcluir);
    ASSERT_EQ(lista.size(), 4);

    struct Caso {
        QString documento, operacao, mensagem;
    };
    const Caso casos[] = {
        {"REQ1", "SS",
         "Essa movimentação de estoque pertence ao módulo de requisições exclua a requisição vinculada a essa "
         "movimentação para excluir a movimentação."},
        {"PED1", "EE",
         "Essa movimentação de estoque pertence ao módulo de pedidos exclua o pedido vinculado essa movimentação para "
         "excluir a movimentação."},
        {"OUT1", "EE",
         "Essa movimentação de estoque pertence ao módulo: XYZ, a exclusão dessa movimentação deve ser feita no "
         "módulo correspondente."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.documento.toStdString());
        mensagens.clear();
        seleciona(f, idMovimentacao(c.documento, c.operacao));
        excluiConfirmando(f);
        EXPECT_EQ(primeirasLinhas(), (QStringList{kConfirma, c.mensagem}));
        // A refusal leaves the grid exactly as it was, all four rows still listed.
        EXPECT_EQ(linhas(f->dbgExcluir), lista);
    }

    // "Não" to the confirmation stops before anything else.
    mensagens.clear();
    seleciona(f, idMovimentacao("NF1", "EE"));
    mensagens.answer(QMessageBox::No);
    f->btnExcluir->click();
    EXPECT_EQ(primeirasLinhas(), QStringList{kConfirma});

    // An empty list: asked first, then told to choose.
    f->edDataInicial->setDate(QDate::currentDate().addDays(1));
    f->btnFiltrar->click();
    ASSERT_TRUE(linhas(f->dbgExcluir).isEmpty());
    mensagens.clear();
    excluiConfirmando(f);
    EXPECT_EQ(mensagens.texts(), (QStringList{kConfirma, "Escolha a movimentação que deseja excluir."}));

    // Nothing in this test reached the engine, so every table is unchanged and no log was written.
    EXPECT_EQ(estadoDoEstoque(db.connection()), antes);
    EXPECT_TRUE(logs().isEmpty());
}

// The question says which movement would be reverted, and Enter (its default answer) keeps it.
TEST_F(ExcluirMovimentacoesTest, ConfirmationNamesTheMovementAndDefaultsToNao)
{
    cad.produto(3, {}, {}, "S");
    cad.estoqueProduto(1, 3);
    entrada(1, 3, "10", "NF1", QDate::currentDate(), "L1");
    // The exit has an empty document, and its description below accordingly has no "Documento"
    // part.
    saida(1, 3, "4", "", db.scalar("SELECT id_lote FROM lotes WHERE descricao = 'L1'").toInt());
    const QString antes = estadoDoEstoque(db.connection());
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    TfExcluirMovimentacoesEstoques* f = abre();

    struct Caso {
        QString operacao, descricao;
    };
    const Caso casos[] = {
        {"EE", "Operação: Entrada, Data: " + hoje + ", Cód.Produto: 3, Produto: PRODUTO 3, Quantidade: 10,00, "
               "Lote: L1, Documento: NF1"},
        {"SS", "Operação: Saída, Data: " + hoje + ", Cód.Produto: 3, Produto: PRODUTO 3, Quantidade: 4,00, "
               "Lote: L1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao.toStdString());
        mensagens.clear();
        seleciona(f, db.scalar(QStringLiteral("SELECT id_movimentacao_estoque FROM movimentacoes_estoques "
                                              "WHERE operacao = :o"),
                               {{"o", c.operacao}})
                         .toInt());
        f->btnExcluir->click();  // no answer given: the box's default button, what Enter presses
        EXPECT_EQ(mensagens.texts(), QStringList{kConfirma + u'\n' + c.descricao});
        // The kind of box is checked as well, which separates a confirmation from a plain notice
        // with the same text.
        EXPECT_EQ(mensagens.last().kind, MessageKind::Confirmacao);
    }
    EXPECT_EQ(estadoDoEstoque(db.connection()), antes);
    EXPECT_EQ(linhas(f->dbgExcluir).size(), 2);
    EXPECT_TRUE(logs().isEmpty());
}

TEST_F(ExcluirMovimentacoesTest, ListFollowsStockDatesAndProduct)
{
    cad.produto(1);
    cad.estoqueProduto(1, 1);
    cad.estoqueProduto(2, 1);
    cad.produto(5);
    cad.estoqueProduto(1, 5);
    entrada(1, 1, "1", "A", QDate(2026, 3, 1));
    entrada(1, 1, "2", "B", QDate(2026, 3, 5));
    entrada(1, 5, "3", "C", QDate(2026, 3, 3));
    entrada(2, 1, "4", "D", QDate(2026, 3, 2));
    // Inactive since: its movements may still be reverted.
    db.connection().execute(QStringLiteral("UPDATE produtos SET ativo_inativo = 'I' WHERE id_produto = 5"));
    TfExcluirMovimentacoesEstoques* f = abre();
    // The start date opens on today, so the March 2026 movements are not listed until the filter
    // changes.
    EXPECT_EQ(f->edDataInicial->date(), QDate::currentDate());
    EXPECT_TRUE(linhas(f->dbgExcluir).isEmpty());

    struct Caso {
        const char* nome;
        int estoque;
        QString inicial, final, codigo;
        QStringList documentos;
    };
    const Caso casos[] = {
        {"o estoque no período", 0, "01/03/2026", "05/03/2026", "", {"A", "C", "B"}},
        {"período menor", 0, "02/03/2026", "05/03/2026", "", {"C", "B"}},
        {"um produto", 0, "01/03/2026", "05/03/2026", "1", {"A", "B"}},
        {"outro estoque", 1, "01/03/2026", "05/03/2026", "", {"D"}},
        {"o produto no outro estoque", 1, "01/03/2026", "05/03/2026", "1", {"D"}},
        {"datas invertidas", 0, "05/03/2026", "01/03/2026", "", {}},
        {"produto não cadastrado", 0, "01/03/2026", "05/03/2026", "99", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        f->cbEstoque->setCurrentIndex(c.estoque);
        f->edDataInicial->setText(c.inicial);
        f->edDataFinal->setText(c.final);
        f->edCodigo->setText(c.codigo);
        f->btnFiltrar->click();
        // grade() counts rows separately from linhas(), so a row count mismatch is reported on its
        // own.
        EXPECT_EQ(grade(f->dbgExcluir).size(), c.documentos.size());
        QStringList documentos;
        for (const QString& linha : linhas(f->dbgExcluir))
            documentos << linha.section(u'|', 2);
        EXPECT_EQ(documentos, c.documentos);
    }

    // The inactive product is found on leaving the code; another stock does not have it.
    f->cbEstoque->setCurrentIndex(0);
    // Typing the code and then moving focus away triggers the product lookup; the inactive product
    // is still found, with no message shown.
    digita(f->edCodigo, "5");
    f->btnFiltrar->setFocus();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
    EXPECT_EQ(f->edDescricao->text(), QStringLiteral("PRODUTO 5"));

    // A sort chosen by a title click survives the next filtering.
    f->edCodigo->clear();
    f->btnFiltrar->click();
    // Column 7 is the document; the second click on the same title reverses the order.
    f->dbgExcluirTitleClick(7);  // DOCUMENTO ascending
    f->dbgExcluirTitleClick(7);  // and descending
    f->btnFiltrar->click();
    QStringList documentos;
    for (const QString& linha : linhas(f->dbgExcluir))
        documentos << linha.section(u'|', 2);
    // The descending order chosen by the clicks outlives the refiltering: C, B, A instead of the
    // date order A, C, B.
    EXPECT_EQ(documentos, (QStringList{"C", "B", "A"}));
}

TEST_F(ExcluirMovimentacoesTest, HalvesOfATransferAreRevertedOneByOne)
{
    cad.produto(1);
    cad.estoqueProduto(1, 1);
    cad.estoqueProduto(2, 1);
    entrada(1, 1, "10", "NF1");
    // A transfer is posted as two movements sharing document TR1, both flagged "S": an exit from
    // stock 1 and an entry into stock 2.
    saida(1, 1, "4", "TR1", 0, {}, "SAI", "S");
    entrada(2, 1, "4", "TR1", QDate::currentDate(), {}, "ENT", "S");

    TfExcluirMovimentacoesEstoques* f = abre();
    f->cbEstoque->setCurrentIndex(1);
    f->btnFiltrar->click();
    // Stock 2 lists only the transfer's entry half, which is the current row when the delete
    // button is clicked.
    ASSERT_EQ(linhas(f->dbgExcluir), QStringList{"Entrada|4,00|TR1"});
    excluiConfirmando(f);

    EXPECT_EQ(primeirasLinhas(), QStringList{kConfirma});
    EXPECT_EQ(quantidade("estoques_produtos", "id_estoque = 2 AND id_produto = 1"), QStringLiteral("0"));
    // Stock 1 keeps 6 (10 - 4) because its exit half is left alone; the query below confirms that
    // this half still exists.
    EXPECT_EQ(quantidade("estoques_produtos", "id_estoque = 1 AND id_produto = 1"), QStringLiteral("6"));
    EXPECT_EQ(coluna("SELECT operacao || '/' || transferencia FROM movimentacoes_estoques WHERE documento = 'TR1'"),
              QStringList{"SS/S"});
    EXPECT_TRUE(linhas(f->dbgExcluir).isEmpty());
}

} // namespace
