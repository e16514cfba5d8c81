// The requisition screens driven as the stock-keeper drives them (typing, Enter, Tab, clicks,
// the dialogs the list opens) on the embedded database with real movements: what the screens add
// to the data module (modes, keys, the scanner, validations, messages, filters and permissions).

#include "RequisicoesTeste.h"
#include "TelaModal.h"
#include "TelaTeste.h"

#include "BitBtnQ.h"
#include "Cadastros.h"
#include "CheckBoxQ.h"
#include "ComboBoxQ.h"
#include "DataModuleRequisitantes.h"
#include "LabelQ.h"
#include "MemoQ.h"
#include "TelasRequisicoes.h"
#include "uDadosRequisicoes.h"
#include "uFuncoes.h"
#include "uDadosRequisitantes.h"
#include "uManutRequisicoes.h"
#include "uManutRequisitantes.h"
#include "uMotivosRequisicoes.h"
#include "uObsRequisicoes.h"

#include <QMessageBox>
#include <QTest>

using qm::Decimal;
using qm::test::AoAbrir;
using qm::test::dec;
using namespace qm::test;

namespace {

// Drives the requisition screens with real keys, Enter, Tab and clicks against the embedded
// database, then checks stock balances, situations, logs and messages. The fixture sets the
// decimal places and the requisition settings and writes a department. It gives product 1 the
// scanned barcode kBarras, so scanning and typing code 1 reach the same product. The helpers open
// the data screen in a given operation or the list on a given row, or build a requisition through
// the screen. Each test then walks one path: new, continue, approve, deliver, reprove, cancel,
// alter, delete or consult.
const QString kBarras = QStringLiteral("7891000100103");

class TelasRequisicoesTest : public qm::test::TelaTeste {
protected:
    void SetUp() override
    {
        // The base fixture runs first, so the environment and the database exist before the
        // requisition settings are overwritten here.
        TelaTeste::SetUp();
        ambiente().AMB_CasasDecimaisQUANTIDADE = 3;
        ambiente().AMB_CasasDecimaisVALOR = 2;
        // Requisition settings are plain "S"/"N" strings; the scanner test switches the barcode
        // ones per case, and the rest keep these values unless a test changes them.
        ambiente().AMB_REQ_RequisitarProdutoZerado = QStringLiteral("N");
        ambiente().AMB_REQ_FocoCodBar = QStringLiteral("S");
        ambiente().AMB_REQ_GravarItemCodBar = QStringLiteral("N");
        // Department 3 is the one shown for requester 7, as checked against the text "COMPRAS"
        // after the requester code is left.
        db.connection().execute(QStringLiteral("INSERT INTO departamentos (id_departamento, nome, id_local) "
                                               "VALUES (3, 'COMPRAS', NULL)"));
        // The stock balances the tests start from come from this preparation: 100 for kSimples, 10
        // for kNaoConsumivel and a lot L1 of 20 for kComLote, as the later reservations show.
        preparaRequisicoes(db.connection());
        db.connection().execute(QStringLiteral("UPDATE produtos SET codigo_barras = :b WHERE id_produto = 1"),
                                {{"b", kBarras}});
        // The first argument is the stored "deliver only approved" setting, which the delivery
        // test varies; here it is "S".
        gravaConfiguracoes(db.connection(), "S", "N");
    }

    void TearDown() override
    {
        // Both screens are shared instances returned by these functions, so each is hidden before
        // the base teardown.
        fDadosRequisicoes()->hide();
        fManutRequisicoes()->hide();
        TelaTeste::TearDown();
    }


    // Operacao and IdRequisicao are set before opening because the screen reads them then: the
    // title, the enabled fields and the loaded requisition all depend on them.
    TfDadosRequisicoes* abreDados(const QString& operacao, int id = 0)
    {
        fDadosRequisicoes()->Operacao = operacao;
        fDadosRequisicoes()->IdRequisicao = id;
        // The returned pointer is the same shared instance fDadosRequisicoes() gives, so callers
        // may also reach it through that function later.
        return abre(fDadosRequisicoes());
    }

    // Sends the save shortcut to this screen's btnGravar, so tests can save the way the keyboard
    // does instead of clicking.
    static void altG(TfDadosRequisicoes* tela) { TelaTeste::altG(tela, tela->btnGravar); }


    // A requisition made through the screen: the header typed and saved, then each product by
    // its code and quantity with Enter. Returns its key.
    int novaPelaTela(const std::vector<std::pair<QString, QString>>& itens)
    {
        // Requester 7 is typed and Tab leaves the field so its name and department load before the
        // header is saved with Alt+G. The save gives IdRequisicao. Each pair is then entered as
        // code, Enter, quantity, Enter, which reserves the units at once. An empty list saves only
        // the header. The screen is closed before returning, so the caller opens it again in
        // whatever mode it needs.
        TfDadosRequisicoes* f = abreDados(QStringLiteral("Nova"));
        digita(f->edCodigoRequisitante, QStringLiteral("7"));
        tab();
        altG(f);
        for (const auto& [codigo, quantidade] : itens) {
            digita(f->edCodigoProduto, codigo);
            enter(f->edCodigoProduto);
            digita(f->edQuantidade, quantidade);
            enter(f->edQuantidade);
        }
        // The key is read before closing, while the screen still holds the saved requisition.
        const int id = f->IdRequisicao;
        f->btnFechar->click();
        return id;
    }

    QString saldo(int produto)
    {
        // The Decimal is turned to text, so a balance of 95 compares as "95" whatever decimal
        // places are stored.
        return db.scalar(QStringLiteral("SELECT quantidade FROM estoques_produtos WHERE id_produto = :p"),
                         {{"p", produto}})
            .value<Decimal>()
            .toString();
    }
    QString situacao(int r)
    {
        // Trimmed so that a padded situation column still compares to a single letter.
        return db.scalar(QStringLiteral("SELECT situacao FROM requisicoes WHERE id_requisicao = :r"), {{"r", r}})
            .toString()
            .trimmed();
    }
    int conta(const QString& sql) { return db.scalar(sql).toInt(); }

    // The list shown from the menu, with the current row on the requisition `id`.
    TfManutRequisicoes* lista(int id = 0)
    {
        // Walks the list's dataset until the current row has the requested key. If none matches
        // the walk ends at eof and the check on IdAtual fails. With id 0 the cursor stays where
        // opening the list left it.
        TfManutRequisicoes* l = abre(fManutRequisicoes());
        if (id) {
            qm::ClientDataSet& cds = DmRequisicoes()->CdsRequisicoes;
            for (cds.first(); !cds.eof(); cds.next())
                if (cds.asInteger(QStringLiteral("ID_REQUISICAO")) == id)
                    break;
            // The other list buttons act on DmRequisicoes()->IdAtual(), so this check makes sure
            // they target the intended requisition.
            EXPECT_EQ(DmRequisicoes()->IdAtual(), id);
        }
        return l;
    }
};

TEST_F(TelasRequisicoesTest, NewRequisitionByKeyboardReservesEachItemAtOnce)
{
    // A new requisition opens with the next free code, today's date and the cursor on the stock,
    // while every item control waits for the header to be saved.
    TfDadosRequisicoes* f = abreDados(QStringLiteral("Nova"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Inclusão de Requisições"));
    EXPECT_EQ(f->edCodigo->text(), QStringLiteral("1"));  // the next free code
    EXPECT_EQ(f->edData->date(), QDate::currentDate());
    EXPECT_EQ(QApplication::focusWidget(), f->cbEstoque);
    // Items wait for the header.
    EXPECT_FALSE(f->btnIncluirItem->isEnabled());
    EXPECT_TRUE(f->edCodigoProduto->isReadOnly());
    EXPECT_FALSE(f->btnObservacoes->isEnabled());
    EXPECT_FALSE(f->edDataAprovacao->isVisible());

    // Without a requester the header is refused and nothing is written.
    f->btnGravar->click();
    // Gravar with an empty requester only shows this message, and the count below proves no row
    // was written.
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("O campo do requisitante precisa ser preenchido, preencha o "
                                                            "campo do código do requisitante e tente novamente.")});
    EXPECT_EQ(conta("SELECT COUNT(*) FROM requisicoes"), 0);
    mensagens.clear();

    // Leaving the requester field with Tab is what fills the name and department; saving relies on
    // those being loaded.
    digita(f->edCodigoRequisitante, QStringLiteral("7"));
    tab();
    EXPECT_EQ(f->edNomeRequisitante->text(), QStringLiteral("REQUISITANTE 7"));
    EXPECT_EQ(f->edDepartamento->text(), QStringLiteral("COMPRAS"));
    altG(f);  // Alt+G saves
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
    ASSERT_GT(f->IdRequisicao, 0);
    // A fresh header is saved with situation "A", and one log entry names its code, 1.
    EXPECT_EQ(situacao(f->IdRequisicao), QStringLiteral("A"));
    EXPECT_EQ(logs(), QStringList{QStringLiteral("NOVA REQUISIÇÃO GERADA, CÓDIGO:1")});
    // The header is frozen, items come at once, the cursor on the barcode.
    EXPECT_FALSE(f->btnGravar->isEnabled());
    EXPECT_FALSE(f->cbEstoque->isEnabled());
    EXPECT_TRUE(f->edCodigoRequisitante->isReadOnly());
    EXPECT_TRUE(f->btnIncluirItem->isEnabled());
    EXPECT_TRUE(f->btnObservacoes->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigoBarras);

    // Code, Enter, quantity, Enter: the item is in and its units are reserved at once.
    digita(f->edCodigoProduto, QStringLiteral("1"));
    enter(f->edCodigoProduto);
    EXPECT_EQ(QApplication::focusWidget(), f->edQuantidade);
    EXPECT_EQ(f->edDescricaoProduto->text(), QStringLiteral("PRODUTO 1"));
    EXPECT_EQ(f->edQuantidade->valor(), dec("1"));  // a new product proposes 1
    EXPECT_EQ(f->edValorUnitario->valor(), dec("2"));  // its average cost
    // Quantity 5 at the cost of 2: the balance falls from 100 to 95 at once and the total reads 5
    // × 2 = 10,00.
    digita(f->edQuantidade, QStringLiteral("5"));
    enter(f->edQuantidade);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
    EXPECT_EQ(saldo(kSimples), QStringLiteral("95"));
    EXPECT_EQ(grade(f->dbgProdutosRequisicao), QStringList{QStringLiteral("              1")});
    EXPECT_EQ(f->lbTotal->text(), QStringLiteral("Valor Total: R$ 10,00"));
    // The code field is emptied and the cursor goes back to the barcode, ready for the next
    // product.
    EXPECT_TRUE(f->edCodigoProduto->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigoBarras);

    // A non-consumable: no value, the return date asked; without it nothing is reserved.
    digita(f->edCodigoProduto, QStringLiteral("3"));
    enter(f->edCodigoProduto);
    EXPECT_EQ(f->edConsumivel->text(), QStringLiteral("NÃO"));
    EXPECT_TRUE(f->edDataDevolucao->isVisible());
    EXPECT_TRUE(f->edValorUnitario->isReadOnly());
    digita(f->edQuantidade, QStringLiteral("2"));
    enter(f->edQuantidade);
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Para produtos não consumíveis é obrigatório o preenchimento "
                                                            "da data prevista para devolução, preencha a data prevista "
                                                            "para devolução e tente novamente.")});
    // The refusal reserves nothing: kNaoConsumivel stays at 10 and the cursor goes to the missing
    // date.
    EXPECT_EQ(saldo(kNaoConsumivel), QStringLiteral("10"));
    EXPECT_EQ(QApplication::focusWidget(), f->edDataDevolucao);
    mensagens.clear();
    // The date is typed as ddMMyyyy digits, giving 1 March 2030 as the query below reads back.
    digita(f->edDataDevolucao, QStringLiteral("01032030"));
    // Focus goes back to the quantity because Enter there, not on the date, is what adds the item;
    // 2 units take the balance from 10 to 8.
    f->edQuantidade->setFocus();
    enter(f->edQuantidade);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
    EXPECT_EQ(saldo(kNaoConsumivel), QStringLiteral("8"));
    EXPECT_EQ(db.scalar("SELECT data_devolucao FROM produtos_requisicoes WHERE id_produto = 3").toDate(),
              QDate(2030, 3, 1));

    // A lot-controlled product shows its lot; beyond the lot the screen refuses.
    digita(f->edCodigoProduto, QStringLiteral("2"));
    enter(f->edCodigoProduto);
    EXPECT_TRUE(f->cbLote->isVisible());
    EXPECT_EQ(itens(f->cbLote), QStringList{QStringLiteral("L1")});
    EXPECT_EQ(f->edQuantidadeLote->valor(), dec("20"));
    digita(f->edQuantidade, QStringLiteral("21"));
    enter(f->edQuantidade);
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("A quantidade que está saindo deve ser menor ou igual a "
                                                            "quantidade atual do lote.")});
    EXPECT_EQ(saldo(kComLote), QStringLiteral("20"));
    mensagens.clear();

    // Removing an item gives its units back.
    DmRequisicoes()->CdsProdutosRequisicao.first();
    f->btnExcluirItem->click();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
    EXPECT_EQ(saldo(kSimples), QStringLiteral("100"));
    EXPECT_EQ(grade(f->dbgProdutosRequisicao), QStringList{QStringLiteral("              3")});
    EXPECT_EQ(f->lbTotal->text(), QStringLiteral("Valor Total: R$ 0,00"));
}

// Lots are offered earliest valid first, and an expired lot is taken only after the user confirms
// it.
TEST_F(TelasRequisicoesTest, ItemTakesTheEarliestValidLotAndAsksBeforeAnExpiredOne)
{
    // Beside "L1" (valid until 2030): an expired lot and an empty one that would expire before L1.
    const QDate hoje = QDate::currentDate();
    Cadastro cad(db.connection());
    // L0 expired three days ago and holds 5; L2 expires tomorrow but holds 0, so it is not
    // offered. That leaves L0 and L1, with L1 chosen as the earliest lot still valid.
    cad.lote(1001, kEstoque, kComLote, "L0", hoje.addDays(-3), dec("5"));
    cad.lote(1002, kEstoque, kComLote, "L2", hoje.addDays(1), dec("0"));
    // The question's date uses the dd/MM/yyyy format the screen shows, built from the same day L0
    // was given.
    const QString pergunta = QStringLiteral("O lote L0 está vencido desde %1, confirma a saída do produto desse lote ?")
                                 .arg(hoje.addDays(-3).toString(QStringLiteral("dd/MM/yyyy")));
    TfDadosRequisicoes* f = abreDados(QStringLiteral("Nova"));
    digita(f->edCodigoRequisitante, QStringLiteral("7"));
    tab();
    altG(f);

    digita(f->edCodigoProduto, QStringLiteral("2"));
    enter(f->edCodigoProduto);
    EXPECT_EQ(itens(f->cbLote), (QStringList{"L0", "L1"}));
    EXPECT_EQ(f->cbLote->currentText(), QStringLiteral("L1"));
    EXPECT_EQ(f->edQuantidadeLote->valor(), dec("20"));
    // Row 0, the expired L0, is painted red in the lot list.
    EXPECT_EQ(f->cbLote->itemData(0, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));

    // Enter answers the default "Não": L1 stays.
    f->cbLote->setFocus();
    // Key_Up from L1 selects L0, which asks the question. With no answer queued the default No is
    // taken, and the choice returns to L1 with its 20 units.
    QTest::keyClick(f->cbLote, Qt::Key_Up);
    EXPECT_EQ(mensagens.texts(MessageKind::Confirmacao), QStringList{pergunta});
    EXPECT_EQ(f->cbLote->currentText(), QStringLiteral("L1"));
    EXPECT_EQ(f->edQuantidadeLote->valor(), dec("20"));

    // "Sim": the item reserves from the expired lot.
    mensagens.clear();
    // With Yes queued, the same key keeps L0 and shows its 5 units.
    mensagens.answer(QMessageBox::Yes);
    QTest::keyClick(f->cbLote, Qt::Key_Up);
    EXPECT_EQ(f->cbLote->currentText(), QStringLiteral("L0"));
    EXPECT_EQ(f->edQuantidadeLote->valor(), dec("5"));
    digita(f->edQuantidade, QStringLiteral("2"));
    enter(f->edQuantidade);
    // Since the clear the question was shown once, for the Key_Up. L0 then falls from 5 to 3 after
    // the 2 units, while L1 and L2 are unchanged.
    EXPECT_EQ(mensagens.texts(), QStringList{pergunta});
    EXPECT_EQ(coluna("SELECT descricao || '=' || CAST(quantidade AS INTEGER) FROM lotes ORDER BY descricao"),
              (QStringList{"L0=3", "L1=20", "L2=0"}));
    // The item row records the lot it was reserved from, key 1001 given to L0 above.
    EXPECT_EQ(db.scalar("SELECT id_lote FROM produtos_requisicoes").toInt(), 1001);
}

TEST_F(TelasRequisicoesTest, ScannerAddsTheItemWhenTheSettingSaysSo)
{
    // The header alone is saved, so the first reservation for kSimples comes from the scan.
    const int r = novaPelaTela({});
    struct Caso {
        const char* gravarItem;
        const char* saldoDepois;
    };
    // "S": the scan alone adds one unit; "N": scan, quantity, Enter.
    for (const Caso& c : {Caso{"S", "99"}, Caso{"N", "96"}}) {
        SCOPED_TRACE(c.gravarItem);
        ambiente().AMB_REQ_GravarItemCodBar = QString::fromLatin1(c.gravarItem);
        // Continuar reopens the saved requisition with the current setting; the screen reads the
        // setting on opening, which is why the case changes it first.
        TfDadosRequisicoes* f = abreDados(QStringLiteral("Continuar"), r);
        EXPECT_EQ(QApplication::focusWidget(), f->edCodigoBarras);
        digita(f->edCodigoBarras, kBarras);
        enter(f->edCodigoBarras);  // the scanner's Enter
        // Pending events are processed so any work queued by the scanner's Enter has run before
        // the balance is read.
        QCoreApplication::processEvents();
        if (QString::fromLatin1(c.gravarItem) == QLatin1String("N")) {
            EXPECT_EQ(saldo(kSimples), QStringLiteral("99"));  // nothing yet
            EXPECT_EQ(QApplication::focusWidget(), f->edQuantidade);
            digita(f->edQuantidade, QStringLiteral("3"));
            enter(f->edQuantidade);
        }
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
        EXPECT_EQ(saldo(kSimples), QString::fromLatin1(c.saldoDepois));
        EXPECT_EQ(QApplication::focusWidget(), f->edCodigoBarras);
        f->btnFechar->click();
    }
    // The cursor goes to the product code when the setting says "N".
    ambiente().AMB_REQ_FocoCodBar = QStringLiteral("N");
    TfDadosRequisicoes* f = abreDados(QStringLiteral("Continuar"), r);
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigoProduto);
    // F4 switches between the product code and the quantity, in either direction.
    QTest::keyClick(f->edCodigoProduto, Qt::Key_F4);
    EXPECT_EQ(QApplication::focusWidget(), f->edQuantidade);
    QTest::keyClick(f->edQuantidade, Qt::Key_F4);
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigoProduto);
}

TEST_F(TelasRequisicoesTest, ApproveAndDeliverPostTheJournalAndTheLoans)
{
    // Product 1 × 5 is added through novaPelaTela. Product 3 is then added on a continued screen
    // with only its return date typed, so the proposed quantity 1 takes kNaoConsumivel from 10 to
    // 9.
    const int r = novaPelaTela({{QStringLiteral("1"), QStringLiteral("5")}});
    ASSERT_GT(r, 0);
    digita(abreDados(QStringLiteral("Continuar"), r)->edCodigoProduto, QStringLiteral("3"));
    TfDadosRequisicoes* f = fDadosRequisicoes();
    enter(f->edCodigoProduto);
    digita(f->edDataDevolucao, QStringLiteral("01032030"));
    f->edQuantidade->setFocus();
    enter(f->edQuantidade);
    f->btnFechar->click();
    ASSERT_EQ(saldo(kNaoConsumivel), QStringLiteral("9"));

    // Approving shows the approval date but not delivery, allows removing items but not adding
    // them, and keeps the stock locked.
    f = abreDados(QStringLiteral("Aprovar"), r);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Aprovação de Requisição"));
    EXPECT_TRUE(f->edDataAprovacao->isVisible());
    EXPECT_FALSE(f->edDataEntrega->isVisible());
    EXPECT_FALSE(f->btnIncluirItem->isEnabled());
    EXPECT_TRUE(f->btnExcluirItem->isEnabled());
    EXPECT_TRUE(f->cbEstoque->isEnabled() == false);
    // Approval on 2 March 2024 moves the situation to "P", shows its message and closes the
    // screen.
    digita(f->edDataAprovacao, QStringLiteral("02032024"));
    f->btnGravar->click();
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Requisição aprovada com sucesso.")});
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(situacao(r), QStringLiteral("P"));
    mensagens.clear();

    // Delivery shows the kept approval date read-only and proposes today as the delivery date;
    // items can no longer be removed.
    f = abreDados(QStringLiteral("Entregar"), r);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Entrega de Requisição"));
    EXPECT_EQ(f->edDataAprovacao->date(), QDate(2024, 3, 2));  // kept from the approval
    EXPECT_TRUE(f->edDataAprovacao->isReadOnly());
    EXPECT_EQ(f->edDataEntrega->date(), QDate::currentDate());
    EXPECT_FALSE(f->btnExcluirItem->isEnabled());
    altG(f);
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Requisição entregue com sucesso.")});
    EXPECT_EQ(situacao(r), QStringLiteral("E"));
    // One journal row per item, a loan for the non-consumable, the balances as reserved.
    EXPECT_EQ(coluna("SELECT operacao || '/' || modulo || '/' || id_produto FROM movimentacoes_estoques WHERE "
                     "modulo = 'REQUI' ORDER BY id_produto"),
              (QStringList{"SS/REQUI/1", "SS/REQUI/3"}));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM movimentacoes_nao_consumiveis"), 1);
    EXPECT_EQ(saldo(kSimples), QStringLiteral("95"));
    EXPECT_EQ(saldo(kNaoConsumivel), QStringLiteral("9"));
    // The first log entry is the creation; the next two are the approval and the delivery, in that
    // order.
    EXPECT_EQ(logs().mid(1), (QStringList{QStringLiteral("REQUISIÇÃO APROVADA, CÓDIGO:1"),
                                          QStringLiteral("REQUISIÇÃO ENTREGUE, CÓDIGO:1")}));
}

TEST_F(TelasRequisicoesTest, DeliveringAnOpenRequisitionFollowsTheStoredSetting)
{
    // soAprovadas is the stored setting written to the database, situacaoDepois the situation
    // expected after Gravar, and mensagem the single message shown.
    struct Caso {
        const char* soAprovadas;
        const char* situacaoDepois;
        QString mensagem;
    };
    const Caso casos[] = {
        {"S", "A", QStringLiteral("A requisição não está aprovada, somente requisições aprovadas podem ser entregues.")},
        {"N", "E", QStringLiteral("Requisição entregue com sucesso.")}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.soAprovadas);
        // What this workstation loaded at start says the opposite: the stored setting holds.
        ambiente().AMB_REQ_EntregarSoAprovadas = QString::fromLatin1(c.soAprovadas) == "S" ? "N" : "S";
        gravaConfiguracoes(db.connection(), c.soAprovadas, "N");
        const int r = novaPelaTela({{QStringLiteral("1"), QStringLiteral("2")}});
        mensagens.clear();
        TfDadosRequisicoes* f = abreDados(QStringLiteral("Entregar"), r);
        // An open requisition has no approval yet, so on delivery its approval date is editable
        // and proposes today.
        EXPECT_FALSE(f->edDataAprovacao->isReadOnly());
        EXPECT_EQ(f->edDataAprovacao->date(), QDate::currentDate());
        f->btnGravar->click();
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem});
        EXPECT_EQ(situacao(r), QString::fromLatin1(c.situacaoDepois));
        // When delivered straight from open, the approval date is written too, with the proposed
        // date, today.
        if (QString::fromLatin1(c.situacaoDepois) == "E")
            EXPECT_EQ(db.scalar("SELECT data_aprovacao FROM requisicoes WHERE id_requisicao = :r", {{"r", r}}).toDate(),
                      QDate::currentDate());
        f->btnFechar->click();
        mensagens.clear();
    }
}

TEST_F(TelasRequisicoesTest, ReproveAndCancelFromTheListGiveTheReservationsBack)
{
    // Two open requisitions reserve 5 and 7 units: 100 − 5 − 7 = 88 before anything is reproved or
    // cancelled.
    const int r1 = novaPelaTela({{QStringLiteral("1"), QStringLiteral("5")}});
    const int r2 = novaPelaTela({{QStringLiteral("1"), QStringLiteral("7")}});
    ASSERT_EQ(saldo(kSimples), QStringLiteral("88"));

    TfManutRequisicoes* l = lista(r1);
    {
        // The handler is set up before the click that opens the dialog, so it can check the dialog
        // and answer it while it is shown.
        AoAbrir<TfReprovarRequisicoes> dialogo([&](TfReprovarRequisicoes* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Reprovação de Requisições"));
            EXPECT_EQ(d->edDataReprovacao->date(), QDate::currentDate());
            EXPECT_EQ(d->focusWidget(), d->edDataReprovacao);
            digita(d->edMotivo, QStringLiteral("sem verba"));
            clica(d->btnReprovar);
        });
        clica(l->btnReprovar);
        EXPECT_TRUE(dialogo.abriu());
        EXPECT_FALSE(dialogo.ficouAberta());
    }
    // Reproving gives back r1's 5 units (88 → 93) and stores the reason in upper case.
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Requisição reprovada com sucesso.")});
    EXPECT_EQ(situacao(r1), QStringLiteral("R"));
    EXPECT_EQ(saldo(kSimples), QStringLiteral("93"));
    EXPECT_EQ(db.scalar("SELECT motivo_reprovacao FROM requisicoes WHERE id_requisicao = :r", {{"r", r1}}).toString(),
              QStringLiteral("SEM VERBA"));
    mensagens.clear();

    // Reproving it again is refused by the list itself.
    lista(r1);
    // The list refuses from the row's situation alone; the dialog is not opened again.
    clica(l->btnReprovar);
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("A requisição já foi reprovada.")});
    mensagens.clear();

    lista(r2);
    {
        AoAbrir<TfCancelarRequisicoes> dialogo([&](TfCancelarRequisicoes* d) {
            // An empty date is refused and nothing is written.
            digita(d->edDataCancelamento, QString());
            clica(d->btnCancelar);
            EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("A data do cancelamento precisa ser preenchida. "
                                                                    "Preencha a data do cancelamento e tente "
                                                                    "novamente.")});
            mensagens.clear();
            digita(d->edDataCancelamento, QStringLiteral("05032024"));
            digita(d->edMotivo, QStringLiteral("desistiu"));
            clica(d->btnCancelar);
        });
        clica(l->btnCancelar);
        EXPECT_TRUE(dialogo.abriu());
    }
    // Cancelling returns r2's 7 units: 93 → 100.
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Requisição cancelada com sucesso.")});
    EXPECT_EQ(situacao(r2), QStringLiteral("C"));
    EXPECT_EQ(saldo(kSimples), QStringLiteral("100"));
    // Log entries 0 and 1 are the two creations; reprove and cancel follow with the codes 1 and 2.
    EXPECT_EQ(logs().mid(2), (QStringList{QStringLiteral("REPROVAÇÃO DA REQUISIÇÃO, CÓDIGO:1"),
                                          QStringLiteral("REQUISIÇÃO CANCELADA, CÓDIGO:2")}));
    mensagens.clear();

    // The cancelled one, consulted: read-only, its reason behind "Motivo do Cancelamento".
    lista(r2);
    {
        // Consulting opens the data screen with every editing control off and the cursor on
        // Fechar. Motivo is visible because the row is cancelled, and it opens the cancel dialog
        // read-only with the stored reason and date.
        AoAbrir<TfDadosRequisicoes> dados([&](TfDadosRequisicoes* f) {
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Consulta de Requisição"));
            EXPECT_FALSE(f->btnGravar->isEnabled());
            EXPECT_FALSE(f->btnIncluirItem->isEnabled());
            EXPECT_FALSE(f->btnExcluirItem->isEnabled());
            EXPECT_TRUE(f->edCodigoProduto->isReadOnly());
            EXPECT_TRUE(f->edCodigoRequisitante->isReadOnly());
            EXPECT_FALSE(f->cbEstoque->isEnabled());
            EXPECT_EQ(f->focusWidget(), f->btnFechar);
            ASSERT_TRUE(f->btnMotivo->isVisible());
            EXPECT_EQ(f->btnMotivo->text(), QStringLiteral("Motivo do Cancelamento"));
            AoAbrir<TfCancelarRequisicoes> motivo([&](TfCancelarRequisicoes* d) {
                EXPECT_FALSE(d->btnCancelar->isVisible());
                EXPECT_TRUE(d->edMotivo->isReadOnly());
                EXPECT_EQ(d->edMotivo->toPlainText(), QStringLiteral("DESISTIU"));
                EXPECT_EQ(d->edDataCancelamento->date(), QDate(2024, 3, 5));
                clica(d->btnFechar);
            });
            clica(f->btnMotivo);
            EXPECT_TRUE(motivo.abriu());
            clica(f->btnFechar);
        });
        clica(l->btnConsultar);
        EXPECT_TRUE(dados.abriu());
        EXPECT_FALSE(dados.ficouAberta());
    }
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
}

TEST_F(TelasRequisicoesTest, ListFiltersRedCancelledRowsAndKeptSort)
{
    // r1 and r2 each reserve one item; r3 has none. r2 is then marked cancelled and r3 is dated
    // 2020, so the default period starting today shows only r1 and r2.
    const int r1 = novaPelaTela({{QStringLiteral("1"), QStringLiteral("1")}});
    const int r2 = novaPelaTela({{QStringLiteral("1"), QStringLiteral("2")}});
    const int r3 = novaPelaTela({});
    db.connection().execute(QStringLiteral("UPDATE requisicoes SET situacao = 'C' WHERE id_requisicao = :r"),
                            {{"r", r2}});
    db.connection().execute(QStringLiteral("UPDATE requisicoes SET data = :d WHERE id_requisicao = :r"),
                            {{"r", r3}, {"d", QDate(2020, 1, 1)}});

    TfManutRequisicoes* l = lista();
    EXPECT_EQ(l->windowTitle(), QStringLiteral("Requisições"));
    EXPECT_TRUE(l->btnImprimir->isEnabled());
    EXPECT_TRUE(l->btnImprimirSemValor->isEnabled());
    EXPECT_EQ(l->edDataInicial->date(), QDate::currentDate());
    EXPECT_EQ(grade(l->dbgRequisicoes), (QStringList{"1", "2"}));  // r3 is out of the period
    // The cancelled row in red, the open one not.
    auto* modelo = l->dbgRequisicoes->model();
    EXPECT_EQ(modelo->index(1, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_FALSE(modelo->index(0, 0).data(Qt::ForegroundRole).isValid());

    // Sorted by code descending; the sort stays when the list is filtered again.
    emit l->dbgRequisicoes->titleClicked(0);
    emit l->dbgRequisicoes->titleClicked(0);
    ASSERT_EQ(grade(l->dbgRequisicoes), (QStringList{"2", "1"}));
    // Moving the start to 2020 brings r3 in, and unticking cancelled drops r2, leaving 3 then 1 in
    // the kept descending order.
    digita(l->edDataInicial, QStringLiteral("01012020"));
    clica(l->cbCanceladas);
    EXPECT_FALSE(l->cbCanceladas->isChecked());
    clica(l->btnFiltrar);
    EXPECT_EQ(grade(l->dbgRequisicoes), (QStringList{"3", "1"}));

    // Every box unticked: nothing. The quick search ignores boxes, period and requester.
    for (TCheckBoxQ* c : {l->cbAbertas, l->cbAprovadas, l->cbReprovadas, l->cbEntregues})
        clica(c);
    clica(l->btnFiltrar);
    EXPECT_TRUE(grade(l->dbgRequisicoes).isEmpty());
    digita(l->edBuscaCodigo, QStringLiteral("2"));
    clica(l->btnFiltrarCodigo);
    EXPECT_EQ(grade(l->dbgRequisicoes), QStringList{"2"});
    // A code of four digits, shown with its thousands dot once the field is left.
    db.connection().execute("UPDATE requisicoes SET codigo = 1234 WHERE id_requisicao = :r", {{"r", r3}});
    digita(l->edBuscaCodigo, QStringLiteral("1234"));
    clica(l->btnFiltrarCodigo);
    EXPECT_EQ(grade(l->dbgRequisicoes).size(), 1);
    EXPECT_EQ(l->dbgRequisicoes->model()->rowCount(), 1);
    db.connection().execute("UPDATE requisicoes SET codigo = 3 WHERE id_requisicao = :r", {{"r", r3}});
    // Buttons on an empty list say so.
    digita(l->edBuscaCodigo, QStringLiteral("99"));
    clica(l->btnFiltrarCodigo);
    mensagens.clear();
    clica(l->btnAprovar);
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("É necessário selecionar a requisição que deseja aprovar.")});
    mensagens.clear();

    // The requester filter.
    for (TCheckBoxQ* c : {l->cbAbertas, l->cbAprovadas, l->cbReprovadas, l->cbCanceladas, l->cbEntregues})
        clica(c);
    // An unknown requester code is refused as soon as the field is left.
    digita(l->edCodigoRequisitante, QStringLiteral("8"));
    tab();
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Requisitante não cadastrado, tente outro código.")});
    mensagens.clear();
    digita(l->edCodigoRequisitante, QStringLiteral("7"));
    tab();
    clica(l->btnFiltrar);
    // Requester 7 made all three requisitions, so with every box ticked and the period from 2020
    // all three rows appear.
    EXPECT_EQ(grade(l->dbgRequisicoes).size(), 3);
    (void)r1;
}

TEST_F(TelasRequisicoesTest, EachButtonAsksItsPermissionAndTheSituation)
{
    const int r = novaPelaTela({{QStringLiteral("1"), QStringLiteral("1")}});
    // Profile 2 gets, in each case, only the one permission listed there; the earlier profile
    // setting is put back further down.
    ambiente().AMB_IdPerfilUsuario = 2;  // granted only what each case gives
    struct Caso {
        const char* concedida;
        const char* botao;
        bool abre;
    };
    // Each button is paired with one code that lets it open the data screen and one that does not;
    // a refusal shows a message instead.
    const Caso casos[] = {
        {"03.01", "btnNova", true},          {"03.02", "btnNova", false},
        {"03.02", "btnAlterarDados", true},  {"03.03", "btnAlterarDados", false},
        {"03.03", "btnContinuar", true},     {"03.04", "btnContinuar", false},
        {"03.04", "btnAprovar", true},       {"03.05", "btnAprovar", false},
        {"03.05", "btnEntregar", true},      {"03.04", "btnEntregar", false},
        {"03.09", "btnConsultar", true},     {"03.08", "btnConsultar", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.botao) + " com " + c.concedida);
        // Rights are wiped before each case so only the granted code is in force.
        db.connection().execute(QStringLiteral("DELETE FROM permissoes_perfis"));
        // The permission is inserted inside an explicit transaction and committed before the list
        // reads it.
        db.connection().startTransaction();
        rotinasSistema().InsertPermissaoPerfil(2, QString::fromLatin1(c.concedida), QStringLiteral("Requisições"));
        db.connection().commit();
        TfManutRequisicoes* l = lista(r);
        mensagens.clear();
        // If the screen opens it is closed at once, so the next case starts with it shut.
        AoAbrir<TfDadosRequisicoes> dados([](TfDadosRequisicoes* f) { f->btnFechar->click(); });
        clica(l->findChild<TBitBtnQ*>(QString::fromLatin1(c.botao)));
        EXPECT_EQ(dados.abriu(), c.abre);
        // The button opens the screen exactly when there is no message, and shows a message
        // exactly when it does not open.
        EXPECT_EQ(mensagens.isEmpty(), c.abre) << mensagens.texts().join('\n').toStdString();
    }

    // The situation of the row: a delivered requisition cannot be continued nor delivered again.
    ambiente().AMB_IdPerfilUsuario = 1;
    db.connection().execute(QStringLiteral("UPDATE requisicoes SET situacao = 'E' WHERE id_requisicao = :r"),
                            {{"r", r}});
    TfManutRequisicoes* l = lista(r);
    const std::pair<TBitBtnQ*, QString> recusas[] = {
        {l->btnContinuar,
         QStringLiteral("A requisição não está aberta, somente requisições em aberto podem ser continuadas.")},
        {l->btnEntregar, QStringLiteral("A requisição já foi entregue.")},
        {l->btnReprovar,
         QStringLiteral("A requisição já foi entregue. Uma requisição entregue não pode ser reprovada.")}};
    for (const auto& [botao, texto] : recusas) {
        mensagens.clear();
        AoAbrir<TfDadosRequisicoes> dados([](TfDadosRequisicoes* f) { f->btnFechar->click(); });
        clica(botao);
        EXPECT_FALSE(dados.abriu());
        EXPECT_EQ(mensagens.texts(), QStringList{texto});
    }
}

TEST_F(TelasRequisicoesTest, DeleteFromTheListUndoesTheReservation)
{
    // Reserving 4 units leaves 96 before the delete is tried.
    const int r = novaPelaTela({{QStringLiteral("1"), QStringLiteral("4")}});
    ASSERT_EQ(saldo(kSimples), QStringLiteral("96"));
    TfManutRequisicoes* l = lista(r);
    // Answering No to the question keeps everything: the balance stays at 96.
    mensagens.answer(QMessageBox::No);
    clica(l->btnExcluir);
    EXPECT_EQ(mensagens.firstLines(), QStringList{QStringLiteral("Confirma a exclusão desta requisição ?")});
    // The question names the requisition, from its code on.
    EXPECT_TRUE(mensagens.texts().value(0).section(u'\n', 1).startsWith(QStringLiteral("Código: ")))
        << mensagens.texts().value(0).toStdString();
    EXPECT_EQ(saldo(kSimples), QStringLiteral("96"));
    mensagens.clear();
    // With Yes the requisition is deleted, its 4 units return (96 → 100), and the list is left
    // empty.
    mensagens.answer(QMessageBox::Yes);
    clica(l->btnExcluir);
    EXPECT_EQ(mensagens.firstLines(), (QStringList{QStringLiteral("Confirma a exclusão desta requisição ?"),
                                              QStringLiteral("Requisição excluída com sucesso.")}));
    EXPECT_EQ(saldo(kSimples), QStringLiteral("100"));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM requisicoes"), 0);
    EXPECT_TRUE(grade(l->dbgRequisicoes).isEmpty());
}

TEST_F(TelasRequisicoesTest, TheMenuOpensTheList)
{
    // The requisition screens are registered as the program does at start, so the list opens by
    // its name and operation.
    RegistraTelasRequisicoes();
    AoAbrir<TfManutRequisicoes> lista([](TfManutRequisicoes* l) { clica(l->btnFechar); });
    EXPECT_TRUE(registroTelas().abre(QStringLiteral("TfManutRequisicoes"), QStringLiteral("Manutencao")));
    EXPECT_TRUE(lista.abriu());
    EXPECT_FALSE(lista.ficouAberta());
}

// A second requester allowed in the stock, in another department.
void outroRequisitante(qm::Connection& c)
{
    // Department 4 is "VENDAS"; requester 8 belongs to it. Row 50 in estoques_requisitantes allows
    // requester 8 in the test stock, so it can be used on a requisition there.
    c.execute(QStringLiteral("INSERT INTO departamentos (id_departamento, nome, id_local) VALUES (4, 'VENDAS', NULL)"));
    Cadastro(c).requisitante(8, 4);
    c.execute(QStringLiteral("INSERT INTO estoques_requisitantes (id_estoque_requisitante, id_requisitante, id_estoque) "
                             "VALUES (50, 8, :e)"),
              {{"e", kEstoque}});
}

TEST_F(TelasRequisicoesTest, AlterarChangesTheHeaderAndRefusesAnotherRequisitionsCode)
{
    outroRequisitante(db.connection());
    // r1 has product 1 × 5 (balance 95); r2 has only a header.
    const int r1 = novaPelaTela({{QStringLiteral("1"), QStringLiteral("5")}});
    const int r2 = novaPelaTela({});
    ASSERT_GT(r2, r1);
    mensagens.clear();
    // The list keeps its filter between openings: every requisition since 2024, of any requester.
    TfManutRequisicoes* l = lista();
    digita(l->edDataInicial, QStringLiteral("01012024"));
    digita(l->edDataFinal, QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
    digita(l->edCodigoRequisitante, QString());
    for (TCheckBoxQ* c : {l->cbAbertas, l->cbAprovadas, l->cbReprovadas, l->cbCanceladas, l->cbEntregues})
        if (!c->isChecked())
            clica(c);
    clica(l->btnFiltrar);
    ASSERT_EQ(grade(l->dbgRequisicoes), (QStringList{"1", "2"}));
    lista(r1);
    {
        AoAbrir<TfDadosRequisicoes> dados([&](TfDadosRequisicoes* f) {
            // Keystrokes go to the active window, so the test waits for this screen to be active
            // before typing.
            ASSERT_TRUE(QTest::qWaitForWindowActive(f));  // the keys go where the user types
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Alteração de Requisição"));
            // Alteration edits only the header: code, date and requester are open, the stock and
            // every item control stay locked.
            EXPECT_EQ(f->focusWidget(), f->edCodigo);
            EXPECT_FALSE(f->cbEstoque->isEnabled());
            EXPECT_FALSE(f->edData->isReadOnly());
            EXPECT_FALSE(f->edCodigoRequisitante->isReadOnly());
            EXPECT_TRUE(f->edCodigoProduto->isReadOnly());
            EXPECT_FALSE(f->btnIncluirItem->isEnabled());
            EXPECT_FALSE(f->btnExcluirItem->isEnabled());
            EXPECT_EQ(f->edCodigoRequisitante->text(), QStringLiteral("7"));

            // The other requisition's code: refused on leaving and kept for the user to mend; Gravar
            // leaves the field first and so is refused too, nothing written.
            digita(f->edCodigo, QStringLiteral("2"));
            tab();
            const QString pertence =
                QStringLiteral("O código digitado pertence a outra requisição já cadastrada, tente outro código.");
            EXPECT_EQ(mensagens.texts(), QStringList{pertence});
            EXPECT_EQ(f->edCodigo->text(), QStringLiteral("2"));
            EXPECT_EQ(QApplication::focusWidget(), f->edCodigo);
            mensagens.clear();
            altG(f);
            EXPECT_EQ(mensagens.texts(), QStringList{pertence});
            EXPECT_TRUE(f->isVisible());
            EXPECT_EQ(db.scalar("SELECT codigo FROM requisicoes WHERE id_requisicao = :r", {{"r", r1}}).toInt(), 1);
            mensagens.clear();

            // A free code, a new date and requester 8 are typed, each field left with Tab so it is
            // checked and loaded before saving.
            digita(f->edCodigo, QStringLiteral("15"));
            tab();
            digita(f->edData, QStringLiteral("10022024"));
            tab();
            digita(f->edCodigoRequisitante, QStringLiteral("8"));
            tab();
            EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
            EXPECT_EQ(f->edNomeRequisitante->text(), QStringLiteral("REQUISITANTE 8"));
            EXPECT_EQ(f->edDepartamento->text(), QStringLiteral("VENDAS"));
            altG(f);
        });
        clica(l->btnAlterarDados);
        EXPECT_TRUE(dados.abriu());
        EXPECT_FALSE(dados.ficouAberta());
    }
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("A requisição foi alterada com sucesso.")});
    qm::Query q(db.connection(), QStringLiteral("SELECT codigo, data, id_requisitante, id_departamento, situacao, "
                                                "id_estoque FROM requisicoes WHERE id_requisicao = :r"));
    q.bind(QStringLiteral("r"), r1);
    q.open();
    ASSERT_TRUE(q.next());
    // The saved header takes code 15, the typed date, requester 8 and its department 4, while
    // keeping situation "A" and the same stock.
    EXPECT_EQ(q.value(0).toInt(), 15);
    EXPECT_EQ(q.value(1).toDate(), QDate(2024, 2, 10));
    EXPECT_EQ(q.value(2).toInt(), 8);
    EXPECT_EQ(q.value(3).toInt(), 4);
    EXPECT_EQ(q.value(4).toString().trimmed(), QStringLiteral("A"));
    EXPECT_EQ(q.value(5).toInt(), kEstoque);
    q.close();
    // The items and their reservation stay as they were; the list shows the change at once.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM produtos_requisicoes"), 1);
    EXPECT_EQ(saldo(kSimples), QStringLiteral("95"));
    EXPECT_EQ(logs().last(), QStringLiteral("ALTEROU REQUISIÇÃO, CÓDIGO:15"));
    // The list shows the new code at once without being filtered again.
    EXPECT_EQ(grade(l->dbgRequisicoes), (QStringList{"15", "2"}));
    mensagens.clear();

    // Another workstation takes the typed code after the field was left: the code is renumbered
    // on saving and the user told which one it got.
    lista(r1);
    {
        AoAbrir<TfDadosRequisicoes> dados([&](TfDadosRequisicoes* f) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(f));
            // Code 20 is free when the field is left. r2 then takes it directly in the database,
            // so the save finds it in use and renumbers to the next code, 21, with a message
            // before the success one.
            digita(f->edCodigo, QStringLiteral("20"));
            tab();
            EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
            db.connection().execute(QStringLiteral("UPDATE requisicoes SET codigo = 20 WHERE id_requisicao = :r"),
                                    {{"r", r2}});
            altG(f);
        });
        clica(l->btnAlterarDados);
        EXPECT_TRUE(dados.abriu());
        EXPECT_FALSE(dados.ficouAberta());
    }
    EXPECT_EQ(mensagens.texts(),
              (QStringList{QStringLiteral("O código utilizado para gerar a nova requisição já estava sendo utilizado "
                                          "em outra requisição, o sistema gerou automaticamente um novo código, o "
                                          "código:21"),
                           QStringLiteral("A requisição foi alterada com sucesso.")}));
    EXPECT_EQ(db.scalar("SELECT codigo FROM requisicoes WHERE id_requisicao = :r", {{"r", r1}}).toInt(), 21);
    EXPECT_EQ(logs().last(), QStringLiteral("ALTEROU REQUISIÇÃO, CÓDIGO:21"));
}

TEST_F(TelasRequisicoesTest, ObservationsAreWrittenWhileWorkingAndOnlyShownInConsultation)
{
    const int r = novaPelaTela({});
    mensagens.clear();
    // Reads the stored observations of r, re-querying each time it is called.
    auto observacoes = [&] {
        return db.scalar("SELECT observacoes FROM requisicoes WHERE id_requisicao = :r", {{"r", r}}).toString();
    };
    TfManutRequisicoes* l = lista(r);
    {
        // Continuing an open requisition enables Observações; its dialog opens editable and empty
        // with the cursor in the text.
        AoAbrir<TfDadosRequisicoes> dados([&](TfDadosRequisicoes* f) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(f));
            ASSERT_TRUE(f->btnObservacoes->isEnabled());
            AoAbrir<TfObsRequisicoes> obs([&](TfObsRequisicoes* d) {
                ASSERT_TRUE(QTest::qWaitForWindowActive(d));
                EXPECT_EQ(d->windowTitle(), QStringLiteral("Observações da Requisição"));
                EXPECT_EQ(QApplication::focusWidget(), d->edObservacoes);
                EXPECT_FALSE(d->edObservacoes->isReadOnly());
                EXPECT_TRUE(d->edObservacoes->toPlainText().isEmpty());
                // The text is typed as keys, and the save stores it in upper case, as the
                // read-back below shows.
                teclas(d->edObservacoes, QStringLiteral("entregar no bloco b"));
                clica(d->btnGravar);
                EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Observações gravadas com sucesso.")});
                // After saving, the dialog stays open for further changes and is closed only by
                // Fechar.
                EXPECT_TRUE(d->isVisible());  // more may follow
                clica(d->btnFechar);
            });
            clica(f->btnObservacoes);
            EXPECT_TRUE(obs.abriu());
            EXPECT_FALSE(obs.ficouAberta());
            clica(f->btnFechar);
        });
        clica(l->btnContinuar);
        EXPECT_TRUE(dados.abriu());
        EXPECT_FALSE(dados.ficouAberta());
    }
    EXPECT_EQ(observacoes(), QStringLiteral("ENTREGAR NO BLOCO B"));
    mensagens.clear();

    // Consulted: shown, not to be changed.
    lista(r);
    {
        // Consulting opens the observations read-only, with Gravar hidden and the cursor on
        // Fechar.
        AoAbrir<TfDadosRequisicoes> dados([&](TfDadosRequisicoes* f) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(f));
            AoAbrir<TfObsRequisicoes> obs([&](TfObsRequisicoes* d) {
                ASSERT_TRUE(QTest::qWaitForWindowActive(d));
                EXPECT_EQ(d->edObservacoes->toPlainText(), QStringLiteral("ENTREGAR NO BLOCO B"));
                EXPECT_TRUE(d->edObservacoes->isReadOnly());
                EXPECT_TRUE(d->btnGravar->isHidden());
                EXPECT_EQ(QApplication::focusWidget(), d->btnFechar);
                // A typed key does not change the text, and Alt+G saves nothing; afterwards there
                // are no messages and the stored text is the same.
                d->edObservacoes->setFocus();
                teclas(d->edObservacoes, QStringLiteral("x"));
                EXPECT_EQ(d->edObservacoes->toPlainText(), QStringLiteral("ENTREGAR NO BLOCO B"));
                QTest::keyClick(d->windowHandle(), Qt::Key_G, Qt::AltModifier);  // no hidden Gravar
                QCoreApplication::processEvents();
                clica(d->btnFechar);
            });
            clica(f->btnObservacoes);
            EXPECT_TRUE(obs.abriu());
            clica(f->btnFechar);
        });
        clica(l->btnConsultar);
        EXPECT_TRUE(dados.abriu());
    }
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
    EXPECT_EQ(observacoes(), QStringLiteral("ENTREGAR NO BLOCO B"));
}

TEST_F(TelasRequisicoesTest, F5AndF7OnTheRequesterPickOrRegisterOneUntilTheHeaderIsSaved)
{
    // Requester 8 must exist before F5 can select it.
    outroRequisitante(db.connection());
    // The menu's registration of the requesters list, as the program makes it at start.
    registroTelas().registra(QStringLiteral("TfManutRequisitantes"),
                             [](const QString& operacao) { AbreTelaCadastro(fManutRequisitantes(), operacao); });
    TfDadosRequisicoes* f = abreDados(QStringLiteral("Nova"));
    f->edCodigoRequisitante->setFocus();
    {
        // F5 opens the requesters list in "Busca" mode for this screen. Placing the list's dataset
        // on code 8 and selecting fills the requester field with 8.
        AoAbrir<TfManutRequisitantes> busca([](TfManutRequisitantes* l) {
            EXPECT_EQ(l->Operacao, QStringLiteral("Busca"));
            EXPECT_EQ(l->Modulo, QStringLiteral("DadosRequisicoes"));
            ASSERT_TRUE(dmRequisitantes()->CdsRequisitantes.locate(QStringLiteral("CODIGO"), 8));
            clica(l->btnSelecionar);
        });
        QTest::keyClick(f->edCodigoRequisitante, Qt::Key_F5);
        ASSERT_TRUE(busca.abriu());
        EXPECT_FALSE(busca.ficouAberta());
    }
    // Offscreen, nothing gives the screen back the activation a window manager gives it.
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    EXPECT_EQ(f->edCodigoRequisitante->text(), QStringLiteral("8"));
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigoRequisitante);
    // The selected code is only loaded when the field is left, as with typing: Tab fills name and
    // department.
    tab();
    EXPECT_EQ(f->edNomeRequisitante->text(), QStringLiteral("REQUISITANTE 8"));
    EXPECT_EQ(f->edDepartamento->text(), QStringLiteral("VENDAS"));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();

    // A new requester needs a place and a department to be saved in.
    db.connection().execute(QStringLiteral("INSERT INTO locais (id_local, nome) VALUES (1, 'SEDE')"));
    db.connection().execute(QStringLiteral("UPDATE departamentos SET id_local = 1 WHERE id_departamento = 4"));
    // Its stock permission takes the next key from the counter, past the one the fixture wrote.
    GeraNovoId(db.connection(), QStringLiteral("id_estoque_requisitante"));
    {
        // F7 opens a new requester form in "Novo_Fora" mode proposing code 9, the next after 7 and
        // 8. The name is saved in upper case.
        AoAbrir<TfDadosRequisitantes> novo([&](TfDadosRequisitantes* r) {
            EXPECT_EQ(r->Operacao, QStringLiteral("Novo_Fora"));
            EXPECT_EQ(r->edCodigo->text(), QStringLiteral("9"));
            digita(r->edNome, QStringLiteral("carla"));
            clica(r->btnGravar);
            EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
            clica(r->btnFechar);
        });
        f->edCodigoRequisitante->setFocus();
        QTest::keyClick(f->edCodigoRequisitante, Qt::Key_F7);
        ASSERT_TRUE(novo.abriu());
        EXPECT_FALSE(novo.ficouAberta());
    }
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT nome FROM requisitantes WHERE codigo = 9")).toString(),
              QStringLiteral("CARLA"));
    // Registering a new requester does not change the requisition's requester, which stays 8.
    EXPECT_EQ(f->edCodigoRequisitante->text(), QStringLiteral("8"));  // the requisition's requester stays
    mensagens.clear();

    // Once the header is saved the requester is fixed: neither key opens anything.
    f->edCodigoRequisitante->setFocus();
    // Alt+G saves the header with requester 8; after that neither F5 nor F7 on the field opens a
    // screen.
    altG(f);
    ASSERT_GT(f->IdRequisicao, 0);
    for (const Qt::Key tecla : {Qt::Key_F5, Qt::Key_F7}) {
        SCOPED_TRACE(int(tecla));
        AoAbrir<TfManutRequisitantes> busca([](TfManutRequisitantes* l) { clica(l->btnFechar); });
        AoAbrir<TfDadosRequisitantes> novo([](TfDadosRequisitantes* r) { clica(r->btnFechar); });
        f->edCodigoRequisitante->setFocus();
        QTest::keyClick(f->edCodigoRequisitante, tecla);
        // Events are processed so a screen that F5 or F7 might queue would have opened before the
        // checks.
        QCoreApplication::processEvents();
        EXPECT_FALSE(busca.abriu());
        EXPECT_FALSE(novo.abriu());
    }
    // The saved requisition keeps requester 8.
    EXPECT_EQ(db.scalar("SELECT id_requisitante FROM requisicoes WHERE id_requisicao = :r", {{"r", f->IdRequisicao}})
                  .toInt(),
              8);
    // The registration made above is removed so later tests do not find it.
    registroTelas().remove(QStringLiteral("TfManutRequisitantes"));
}

TEST_F(TelasRequisicoesTest, TabGoesThroughTheFieldsInTheirOrder)
{
    TfDadosRequisicoes* f = abreDados(QStringLiteral("Nova"));
    // The unsaved header's Tab chain, from the stock through the requester's buttons to Gravar.
    const QStringList cabecalho{"cbEstoque",        "edCodigo",         "edData",   "edCodigoRequisitante",
                                "btnBRequisitante", "btnNRequisitante", "btnGravar"};
    // ordemTab starts at the given widget and is given the number of Tab presses, one less than
    // the names expected.
    EXPECT_EQ(ordemTab(f->cbEstoque, int(cabecalho.size()) - 1), cabecalho);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();

    // Saved, with a lot-controlled product on show: the item fields in their order.
    digita(f->edCodigoRequisitante, QStringLiteral("7"));
    tab();
    altG(f);
    ASSERT_GT(f->IdRequisicao, 0);
    // Tab after code 2 loads the lot-controlled product, so cbLote is shown and takes its place in
    // the item chain.
    digita(f->edCodigoProduto, QStringLiteral("2"));
    tab();
    ASSERT_FALSE(f->cbLote->isHidden());
    mensagens.clear();
    // The item chain runs from the product code through lot, quantity and value to the grid,
    // Excluir, Observações and Fechar.
    const QStringList produtos{"edCodigoProduto", "edCodigoBarras", "btnBProduto",   "cbLote",
                               "edQuantidade",    "edValorUnitario", "btnIncluirItem", "dbgProdutosRequisicao",
                               "btnExcluirItem",  "btnObservacoes",  "btnFechar"};
    EXPECT_EQ(ordemTab(f->edCodigoProduto, int(produtos.size()) - 1), produtos);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
}

} // namespace

namespace {

// Every grid column a user sees has the caption it was set up with: no raw field name, in
// whatever mode the screen is opened first.
TEST_F(TelasRequisicoesTest, TheItemGridShowsOnlyItsCaptionedColumnsFromTheFirstOpening)
{
    // The captions are read on the first opening, before any other mode has run, from the visible
    // columns only.
    TfDadosRequisicoes* f = abreDados(QStringLiteral("Nova"));
    QStringList titulos;
    const QAbstractItemModel* m = f->dbgProdutosRequisicao->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (!f->dbgProdutosRequisicao->isColumnHidden(c))
            titulos << m->headerData(c, Qt::Horizontal).toString();
    // The screen is hidden before the check, so a failing expectation does not leave it open.
    f->hide();
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Cód.Produto"), QStringLiteral("Descrição do Produto"),
                                    QStringLiteral("Unid."), QStringLiteral("Quantidade"),
                                    QStringLiteral("Valor Unitário"), QStringLiteral("Valor Total"),
                                    QStringLiteral("Lote"), QStringLiteral("Validade"), QStringLiteral("D.Devolução"),
                                    QStringLiteral("Aplicação")}));
}

} // namespace
