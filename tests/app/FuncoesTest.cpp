// The shared routines: pure conversions, EAN codes, message boxes, and the routines that read
// or write the database (counters, code queries, display masks).

#include "DataModuleFuncoes.h"
#include "RecordingPresenter.h"
#include "TestDatabase.h"
#include "uFuncoes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <vector>

// Prints a QString in quotes when a googletest comparison fails.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace qm {
// Declared in namespace qm so googletest finds it by argument lookup for Decimal; prints the
// value's text.
void PrintTo(const Decimal& d, std::ostream* os) { *os << d.toString().toStdString(); }
} // namespace qm

namespace {

using qm::Decimal;
using qm::test::RecordingPresenter;
using qm::test::TestDatabase;

// Twelve spaces: a three-character code right-aligned in the 15-character column.
const QString kDoze = QString(12, QLatin1Char(' '));

// ---------------------------------------------------------------------------------------------
// Text and number conversions

struct TextCase {
    QString input;
    QString expected;
};

// The code is trimmed first, so surrounding spaces don't count toward the width. "AB-1" has four
// characters and gets 11 spaces. A blank input gives an empty result, not 15 spaces.
TEST(FormataCodigoProduto, RightAlignsTrimmedCodeIn15Characters)
{
    const TextCase cases[] = {
        {"123", kDoze + "123"},
        {"  123  ", kDoze + "123"},
        {"AB-1", QString(11, ' ') + "AB-1"},
        {"123456789012345", "123456789012345"},
        {"1234567890123456", "1234567890123456"},  // longer than the column: as it is
        {"", ""},
        {"    ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormataCodigoProduto(c.input), c.expected) << "input: " << c.input.toStdString();
}

// Only ASCII digits, ',' and '-' survive, in their original positions. Digits of other scripts
// such as Arabic-Indic are dropped.
TEST(SomenteNumeros, KeepsDigitsCommaAndMinusInOrder)
{
    const TextCase cases[] = {
        {"R$ 1.234,56", "1234,56"},
        {"a-b,c9 x", "-,9"},
        {"3-", "3-"},
        {"abc", ""},
        {"", ""},
        {QString::fromUtf8("١٢٣"), ""},  // digits of other scripts are not typed numbers
    };
    for (const auto& c : cases)
        EXPECT_EQ(SomenteNumeros(c.input), c.expected) << "input: " << c.input.toStdString();
}

// '.' is dropped as a group separator and ',' is the decimal point. A '-' is accepted once and
// only at the start. Beyond four places the value rounds half to even: 12,34565 keeps 6 (even) and
// gives 12,3456, while 12,34575 turns 7 (odd) into 8. Any malformed text or an out-of-range value
// gives the zero Decimal().
TEST(TextoParaValor, ReadsTypedNumbersAndGivesZeroForTheRest)
{
    struct Case {
        QString input;
        Decimal expected;
    };
    const Case cases[] = {
        {"R$ 1.234,56", Decimal::fromScaled(123456, 2)},
        {"1.234,5", Decimal::fromScaled(12345, 1)},
        {"-3", Decimal(-3)},
        {"R$ -10,25", Decimal::fromScaled(-1025, 2)},
        {"0,5", Decimal::fromScaled(5, 1)},
        {",5", Decimal::fromScaled(5, 1)},
        {"1.234.567,891", Decimal::fromScaled(1234567891, 3)},
        {"12,34565", Decimal::fromScaled(123456, 4)},  // fifth place rounds half to even
        {"12,34575", Decimal::fromScaled(123458, 4)},
        {"  7  ", Decimal(7)},
        {"1,2,3", Decimal()},
        {"3-", Decimal()},
        {"1-2", Decimal()},
        {"--3", Decimal()},
        {"-", Decimal()},
        {",", Decimal()},
        {"abc", Decimal()},
        {"", Decimal()},
        {"99999999999999999999", Decimal()},  // beyond the fixed-point range
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextoParaValor(c.input), c.expected) << "input: " << c.input.toStdString();
}

// A width narrower than the number leaves the number whole; width 0 still gives "0".
TEST(CompletaZeros, PadsWithZerosToTheWidth)
{
    struct Case {
        int number;
        int width;
        QString expected;
    };
    const Case cases[] = {
        {5, 3, "005"},
        {123, 2, "123"},
        {123, 3, "123"},
        {0, 0, "0"},
        {7, 11, "00000000007"},
        {1215752190, 11, "01215752190"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompletaZeros(c.number, c.width), c.expected) << c.number << " / " << c.width;
}

// The first two expectations are the standard MD5 test vectors, here in upper-case hexadecimal.
TEST(GeraMD5, DigestsTheAsciiTextInUpperCaseHex)
{
    const TextCase cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"ADMIN123", "3F7CAA3D471688B704B73E9A77B1107F"},
        // Characters outside ASCII count as "?": "ção" digests as "??o", "Maçã" as "Ma??"
        // (one "?" per character, also for a character beyond 16 bits).
        {QString::fromUtf8("ção"), "662B3A1BD28EF3429920C92CF807F13F"},
        {QString::fromUtf8("Maçã"), "B2E813D7D581B53B47C779F3CA21CFD9"},
        {QString::fromUtf8("a😀"), "771D1F0F5E79495265522D3392FFBADB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GeraMD5(c.input), c.expected) << "input: " << c.input.toStdString();
}

// ---------------------------------------------------------------------------------------------
// EAN codes

TEST(DigitoVerificadorEAN, ComputesTheEan13CheckDigit)
{
    // Only exactly 12 ASCII digits give a digit; anything else gives an empty string. Worked
    // example for 400638133393 with weights 1,3 from the left: 4+0+3+1+3+9 = 20, (0+6+8+3+3+3)×3 =
    // 69, total 89, and (10 − 89 mod 10) mod 10 = 1.
    const TextCase cases[] = {
        {"789100031550", "7"},
        {"400638133393", "1"},
        {"000000000000", "0"},
        {"200000000001", "5"},
        {"12345678901", ""},     // 11 digits
        {"1234567890123", ""},   // 13 digits
        {"12345678901A", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DigitoVerificadorEAN(c.input), c.expected) << "input: " << c.input.toStdString();
}

// Surrounding spaces are tolerated. Only 8 or 13 digits are accepted, and the last one must match
// the check. EAN-8 example for 96385074, weights 3,1 from the left: 27+6+9+8+15+0+21 = 86, so the
// check digit is 4.
TEST(CodigoBarrasValido, AcceptsEan13AndEan8WithTheirCheckDigit)
{
    struct Case {
        QString code;
        bool valid;
    };
    const Case cases[] = {
        {"7891000315507", true},
        {"4006381333931", true},
        {" 4006381333931 ", true},
        {"0000000000000", true},
        {"96385074", true},        // EAN-8
        {"7891000315508", false},  // wrong check digit
        {"4006381333930", false},
        {"96385075", false},
        {"789100031550", false},   // 12 digits
        {"78910003155070", false}, // 14 digits
        {"9638507", false},
        {"78910003155A7", false},
        {"9638507A", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodigoBarrasValido(c.code), c.valid) << "code: " << c.code.toStdString();
}

// Each code must have 13 characters, start with '2', keep its middle 11 digits within the bound
// checked below, and end in the check digit of its first 12 digits.
TEST(GeraCodigoBarras, MakesValidInternalEan13Codes)
{
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString code = GeraCodigoBarras();
        ASSERT_EQ(code.size(), 13) << code.toStdString();
        EXPECT_TRUE(code.startsWith('2')) << code.toStdString();
        EXPECT_LE(code.mid(1, 11).toLongLong(), 1215752190LL) << code.toStdString();
        EXPECT_TRUE(CodigoBarrasValido(code)) << code.toStdString();
        EXPECT_EQ(code.right(1), DigitoVerificadorEAN(code.left(12))) << code.toStdString();
        seen.insert(code);
    }
    // More than 190 distinct codes out of 200 rules out a fixed or short repeating sequence.
    EXPECT_GT(seen.size(), 190);  // random, not a fixed sequence
}

// ---------------------------------------------------------------------------------------------
// Message boxes

TEST(Mensagens, EveryBoxGoesThroughThePresenterInPlace)
{
    // The recording presenter replaces the real boxes for the duration of the test. answer queues
    // the reply that the next confirmation returns.
    RecordingPresenter presenter;
    presenter.answer(QMessageBox::No);

    MensagemInformacao("informação");
    MensagemErro("erro");
    MensagemAviso("aviso");
    EXPECT_EQ(MensagemConfirmacao("primeira?"), QMessageBox::No);
    // With the queue used up, the confirmation answers Yes.
    EXPECT_EQ(MensagemConfirmacao("segunda?"), QMessageBox::Yes);  // the queue is empty: "Sim"

    // All five calls are recorded, in call order, each with its kind and text.
    ASSERT_EQ(presenter.count(), 5);
    const MessageKind kinds[] = {MessageKind::Informacao, MessageKind::Erro, MessageKind::Aviso,
                                 MessageKind::Confirmacao, MessageKind::Confirmacao};
    const QStringList texts = {"informação", "erro", "aviso", "primeira?", "segunda?"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(presenter.messages()[i].kind, kinds[i]) << i;
        EXPECT_EQ(presenter.messages()[i].text, texts[i]) << i;
    }
}

// What a shown box looked like; filled while the box is open, which is then closed by `close`.
struct SeenBox {
    bool seen = false;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
    // Starts true, so a box that was never seen cannot pass the no-parent check by default.
    bool hasParent = true;
    QPoint centreOffset;
};

// Runs `show` (which opens a modal box of the program's presenter), reads the box once it is on
// the screen and closes it with `close`.
SeenBox watchBox(const std::function<void()>& show, const std::function<void(QMessageBox*)>& close)
{
    // The timer polls every 5 ms. The modal box's own event loop runs it while show() is blocked
    // in that box. The first time it sees a visible modal QMessageBox, it stops itself, so the box
    // is read and close is called only once.
    SeenBox seen;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        timer.stop();
        seen.seen = true;
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        seen.text = box->text();
        seen.format = box->textFormat();
        for (QAbstractButton* b : box->buttons())
            seen.buttons.append(b->text());
        seen.buttons.sort();
        seen.hasParent = box->parentWidget() != nullptr;
        // Distance between the centre of the box's frame and the centre of its screen's free area;
        // the tests allow 2 pixels either way.
        seen.centreOffset = box->frameGeometry().center() - box->screen()->availableGeometry().center();
        close(box);
    });
    timer.start();
    show();
    return seen;
}

void pressOk(QMessageBox* box) { box->button(QMessageBox::Ok)->click(); }

TEST(Mensagens, ProgramBoxesCarryTheirTitlesIconsAndOkButton)
{
    // With no presenter, the routines show real QMessageBox windows, which watchBox reads.
    setMessagePresenter(nullptr);
    struct Case {
        std::function<void(const QString&)> routine;
        QString title;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {MensagemInformacao, "Informação", QMessageBox::Information},
        {MensagemErro, "Erro", QMessageBox::Critical},
        {MensagemAviso, "Informação", QMessageBox::Warning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // The text holds a '\r' and markup, to show how both are displayed.
        const SeenBox box = watchBox([&] { c.routine("Primeira linha\rSegunda <b>linha</b>"); }, pressOk);
        ASSERT_TRUE(box.seen);
        EXPECT_EQ(box.title, c.title);
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.buttons, QStringList{"OK"});
        // "\r" breaks the line; markup in a message (a database's, say) shows as typed.
        EXPECT_EQ(box.text, "Primeira linha\nSegunda <b>linha</b>");
        EXPECT_EQ(box.format, Qt::PlainText);
        EXPECT_FALSE(box.hasParent);
        EXPECT_LE(std::abs(box.centreOffset.x()), 2);
        EXPECT_LE(std::abs(box.centreOffset.y()), 2);
    }
}

TEST(Mensagens, ProgramConfirmationAsksSimOrNao)
{
    setMessagePresenter(nullptr);
    // press builds a closer that clicks whichever button carries the given caption; the captions
    // are the Portuguese "Sim" and "Não".
    auto press = [](const QString& caption) {
        return [caption](QMessageBox* box) {
            for (QAbstractButton* b : box->buttons())
                if (b->text() == caption)
                    b->click();
        };
    };
    // Esc counts as No, as the cases below expect.
    auto escape = [](QMessageBox* box) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &key);
    };
    struct Case {
        std::function<void(QMessageBox*)> close;
        QMessageBox::StandardButton expected;
        const char* how;
    };
    const Case cases[] = {
        {press("Sim"), QMessageBox::Yes, "Sim"},
        {press("Não"), QMessageBox::No, "Não"},
        {escape, QMessageBox::No, "Esc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
        const SeenBox box = watchBox([&] { answer = MensagemConfirmacao("Deseja continuar?"); }, c.close);
        ASSERT_TRUE(box.seen);
        EXPECT_EQ(box.title, "Confirme");
        EXPECT_EQ(box.icon, QMessageBox::Question);
        EXPECT_EQ(box.text, "Deseja continuar?");
        // watchBox sorts the captions, so "Não" comes before "Sim".
        EXPECT_EQ(box.buttons, (QStringList{"Não", "Sim"}));
        EXPECT_EQ(answer, c.expected);
    }
}

TEST(Mensagens, EnterAnswersTheConfirmationsDefault)
{
    setMessagePresenter(nullptr);
    auto enter = [](QMessageBox* box) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(box, &key);
    };
    // The second argument picks the default button, and Enter returns whichever one was chosen.
    for (const QMessageBox::StandardButton padrao : {QMessageBox::Yes, QMessageBox::No}) {
        SCOPED_TRACE(padrao == QMessageBox::Yes ? "Sim" : "Não");
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
        const SeenBox box = watchBox([&] { answer = MensagemConfirmacao("Deseja continuar?", padrao); }, enter);
        ASSERT_TRUE(box.seen);
        EXPECT_EQ(answer, padrao);
    }
}

TEST(TraduzDialogos, SetsBrazilianNumbersDatesAndQtTranslation)
{
    // The default locale is saved and restored before any skip, so later tests always run under
    // the locale they started with.
    const QLocale previous;
    TraduzDialogos();
    const QLocale locale;
    EXPECT_EQ(locale.decimalPoint(), ",");
    EXPECT_EQ(locale.groupSeparator(), ".");
    EXPECT_EQ(locale.toString(QDate(2016, 10, 26), QLocale::ShortFormat), "26/10/2016");
    // Qt's Portuguese translation file may be absent from the system, so the button-caption checks
    // run only when it is found.
    const bool translationInstalled =
        QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_pt_BR.qm");
    QLocale::setDefault(previous);
    if (!translationInstalled)
        GTEST_SKIP() << "qtbase_pt_BR.qm is not installed";
    // Qt's standard buttons, as its own dialogs show them.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Sim");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), "&Não");
}

// ---------------------------------------------------------------------------------------------
// Routines on the database

class FuncoesDb : public ::testing::Test {
protected:
    QVariant valorDoContador(const QString& campo)
    {
        // Gives an invalid QVariant when the counter has no row, which the first test relies on.
        return db.scalar("SELECT valor FROM controle WHERE campo = :campo", {{"campo", campo}});
    }

    TestDatabase db;
    RecordingPresenter presenter;
};

TEST_F(FuncoesDb, NewCounterStartsAtOneAndCountsUp)
{
    // The counter has no row before the first draw; the first call creates it at 1.
    EXPECT_FALSE(valorDoContador("ID_TESTE").isValid());
    EXPECT_EQ(GeraNovoId("id_teste"), 1);
    EXPECT_EQ(valorDoContador("ID_TESTE").toInt(), 1);
    EXPECT_EQ(GeraNovoId("id_teste"), 2);
    EXPECT_EQ(GeraNovoId("id_teste"), 3);
    EXPECT_EQ(valorDoContador("ID_TESTE").toInt(), 3);
    EXPECT_TRUE(presenter.isEmpty());
}

TEST_F(FuncoesDb, CounterNameIsFoldedToUpperCaseAndTrimmed)
{
    // Spaces are trimmed and case is folded, so all three spellings draw from one ID_LOTE row.
    EXPECT_EQ(GeraNovoId(" id_lote "), 1);
    EXPECT_EQ(GeraNovoId("ID_LOTE"), 2);
    EXPECT_EQ(GeraNovoId("Id_Lote"), 3);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM controle WHERE UPPER(TRIM(campo)) = 'ID_LOTE'").toInt(), 1);
    EXPECT_EQ(valorDoContador("ID_LOTE").toInt(), 3);
}

TEST_F(FuncoesDb, ExistingCounterContinuesFromItsValue)
{
    // The new database's administrator profile took key 1.
    EXPECT_EQ(GeraNovoId("id_perfil"), 2);

    // A counter row kept at 0 is carried on, not created a second time.
    db.connection().execute("INSERT INTO controle (campo, valor) VALUES ('ID_ZERO', 0)");
    // A counter row stored at 0 continues from there: the next draw returns 1.
    EXPECT_EQ(GeraNovoId("id_zero"), 1);
    EXPECT_EQ(GeraNovoId("id_zero"), 2);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM controle WHERE campo = 'ID_ZERO'").toInt(), 1);
}

// The identifier is committed apart from the caller's transaction. Rolling that transaction back
// removes the inserted row but leaves the counter advanced.
TEST_F(FuncoesDb, IdentifierSurvivesTheCallersRollback)
{
    qm::Connection& conn = db.connection();
    conn.startTransaction();
    const int id = GeraNovoId("id_requisitante");
    conn.execute("INSERT INTO requisitantes (id_requisitante, codigo, nome) VALUES (:id, 1, 'X')", {{"id", id}});
    conn.rollback();

    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM requisitantes").toInt(), 0);
    // Committed on its own: another workstation already sees the counter moved on.
    auto other = db.openAnother();
    qm::Query q(*other, "SELECT valor FROM controle WHERE campo = 'ID_REQUISITANTE'");
    ASSERT_TRUE(q.first());
    EXPECT_EQ(q.value(0).toInt(), id);
    q.close();
    EXPECT_EQ(GeraNovoId("id_requisitante"), id + 1);
}

// The caller's open transaction and its pending insert survive the draw and are committed by the
// caller.
TEST_F(FuncoesDb, CallersTransactionIsLeftOpenAndUntouched)
{
    qm::Connection& conn = db.connection();
    conn.startTransaction();
    conn.execute("INSERT INTO requisitantes (id_requisitante, codigo, nome) VALUES (1, 1, 'X')");
    EXPECT_EQ(GeraNovoId("id_requisitante"), 1);
    EXPECT_TRUE(conn.inTransaction());
    conn.commit();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM requisitantes").toInt(), 1);
}

// GeraNovoId must throw DbError. The message must begin with the upper-cased, trimmed name
// followed by a newline, and then carry the database's reason after it.
void expectFailureFor(const QString& campo, const QString& nome)
{
    try {
        GeraNovoId(campo);
        ADD_FAILURE() << "GeraNovoId(" << campo.toStdString() << ") returned a value";
    } catch (const qm::DbError& e) {
        const QString prefix = "Não foi possível gerar o novo ID para o campo: " + nome + "\n";
        EXPECT_TRUE(e.message().startsWith(prefix)) << e.message().toStdString();
        EXPECT_GT(e.message().size(), prefix.size()) << "the database's reason is missing";
    }
}

TEST_F(FuncoesDb, FailureThrowsWithTheCounterNameAndLeavesTheCounterAsItWas)
{
    // A counter already at the largest int can't advance; the failure must leave it unchanged.
    db.connection().execute("INSERT INTO controle (campo, valor) VALUES ('ID_CHEIO', 2147483647)");
    expectFailureFor(" id_cheio ", "ID_CHEIO");
    EXPECT_EQ(valorDoContador("ID_CHEIO").toInt(), 2147483647);

    // 43 characters, wider than the column, so the insert of a new counter fails and no row is
    // left behind.
    const QString longo = "id_" + QString(40, 'x');  // wider than controle.campo
    expectFailureFor(longo, longo.toUpper());
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM controle WHERE campo STARTING WITH 'ID_XX'").toInt(), 0);

    // The failure is thrown to the caller without a box, and the connection keeps working for
    // other counters.
    EXPECT_TRUE(presenter.isEmpty()) << "the caller's failure box reports it";
    EXPECT_EQ(GeraNovoId("id_teste"), 1) << "the connection stays usable";
}

TEST_F(FuncoesDb, FailureWithoutTheCounterTable)
{
    db.connection().execute("DROP TABLE controle");
    expectFailureFor("id_produto", "ID_PRODUTO");
    EXPECT_TRUE(presenter.isEmpty());
}

// Screen postings, each drawing one identifier of two counters in a committed transaction: once
// the blocks have grown, a posting costs hardly more than its own commit.
TEST_F(FuncoesDb, ScreenPostingsRarelyCommitForTheirIdentifiers)
{
    // Each posting draws from two counters inside one transaction. The first 200 postings let the
    // blocks grow; after that, 640 postings may add at most 64 reservation commits in all (1.1 ×
    // 640 = 704).
    qm::Connection& conn = db.connection();
    int movimento = 0, linhaLog = 0;
    auto posta = [&] {
        conn.startTransaction();
        movimento = GeraNovoId("id_movimentacao_estoque");
        linhaLog = GeraNovoId("id_log");
        conn.execute("INSERT INTO locais (id_local, nome) VALUES (:id, 'X' || :id)", {{"id", movimento}});
        conn.commit();
    };
    for (int i = 0; i < 200; ++i)
        posta();
    const quint64 antes = conn.commits();
    constexpr int kPostagens = 640;
    for (int i = 0; i < kPostagens; ++i)
        posta();
    EXPECT_LE(double(conn.commits() - antes) / kPostagens, 1.1);

    // 200 + 640 = 840 postings, so consecutive identifiers on one workstation end at 840.
    EXPECT_EQ(movimento, 200 + kPostagens) << "one workstation's identifiers follow each other";
    EXPECT_EQ(linhaLog, 200 + kPostagens);
    // Blocks are reserved ahead of use, so the stored counter is at least the last identifier
    // handed out.
    EXPECT_GE(valorDoContador("ID_MOVIMENTACAO_ESTOQUE").toInt(), movimento);
    EXPECT_GE(valorDoContador("ID_LOG").toInt(), linhaLog);
}

// A workstation that draws a few identifiers and ends leaves at most as many unused as it drew.
TEST_F(FuncoesDb, AQuietWorkstationWastesFewIdentifiers)
{
    // Each size gets its own counter. Blocks grow 1, 2, 4 and so on, so at most as many
    // identifiers are left unused as were drawn, capped at 63. For example, 10 draws take blocks
    // 1+2+4+8 = 15, leaving 5 unused.
    int campo = 0;
    for (int quantos : {1, 2, 3, 10, 100, 1000}) {
        SCOPED_TRACE(quantos);
        const QString nome = QStringLiteral("ID_QUIETO%1").arg(++campo);
        for (int i = 1; i <= quantos; ++i)
            ASSERT_EQ(GeraNovoId(nome), i);
        const int contador = valorDoContador(nome).toInt();
        EXPECT_GE(contador, quantos);
        EXPECT_LE(contador - quantos, std::min(quantos, 63));
    }
}

// Bulk work that announces how many identifiers it will draw reserves them at once: the
// identifiers the workstation still held first, then one block for exactly the rest.
TEST_F(FuncoesDb, AnnouncedBulkWorkReservesItsIdentifiersAtOnce)
{
    qm::Connection& conn = db.connection();
    for (int i = 1; i <= 5; ++i)  // blocks of 1, 2 and 4: 6 and 7 are still held
        ASSERT_EQ(GeraNovoId("id_movimentacao_estoque"), i);

    const quint64 antes = conn.commits();
    conn.startTransaction();
    std::vector<int> ids;
    {
        // Names the same counter with spaces and lower case. Six and seven are served first, then
        // one block of exactly 998 covers 8 to 1005.
        BlocoIdentificadores bloco(conn, " id_movimentacao_estoque ", 1000);
        for (int i = 0; i < 1000; ++i)
            ids.push_back(GeraNovoId(conn, "ID_MOVIMENTACAO_ESTOQUE"));
    }
    conn.commit();
    // Two commits: the one reservation and the work's own commit.
    EXPECT_EQ(conn.commits() - antes, 2u) << "one reservation and the work's own commit";
    EXPECT_EQ(ids.front(), 6);
    EXPECT_EQ(ids.back(), 1005);
    EXPECT_EQ(valorDoContador("ID_MOVIMENTACAO_ESTOQUE").toInt(), 1005) << "nothing reserved beyond the work";

    // Afterwards the ordinary blocks take over again.
    EXPECT_EQ(GeraNovoId("id_movimentacao_estoque"), 1006);
    // The next ordinary block reserves at most 64 past 1006.
    EXPECT_LE(valorDoContador("ID_MOVIMENTACAO_ESTOQUE").toInt(), 1006 + 64);
}

// Work that draws fewer identifiers than it announced leaves the rest to the calls that follow,
// and announcements inside others add up.
TEST_F(FuncoesDb, UnusedPartOfAnAnnouncementServesLaterCalls)
{
    qm::Connection& conn = db.connection();
    {
        // Nested announcements add up: 100 + 50 reserves 150 at once, and the inner one's unused
        // part stays available to the outer.
        BlocoIdentificadores fora(conn, "id_lote", 100);
        {
            BlocoIdentificadores dentro(conn, "id_lote", 50);
            EXPECT_EQ(GeraNovoId(conn, "id_lote"), 1);
        }
        EXPECT_EQ(valorDoContador("ID_LOTE").toInt(), 150);
        for (int i = 2; i <= 10; ++i)
            ASSERT_EQ(GeraNovoId(conn, "id_lote"), i);
    }
    const quint64 antes = conn.commits();
    for (int i = 11; i <= 150; ++i)
        ASSERT_EQ(GeraNovoId(conn, "id_lote"), i);
    // Draws 11 to 150 come from the reservation without a single commit.
    EXPECT_EQ(conn.commits(), antes) << "served from what was reserved";
    EXPECT_EQ(GeraNovoId(conn, "id_lote"), 151);
}

// Reserved identifiers belong to one attachment: a connection opened again (the watchdog's
// reconnect, a restored file, a test's next database) never serves what it held before, even
// when it is another connection object in the same memory.
TEST_F(FuncoesDb, ReservedIdentifiersNeverOutliveTheirAttachment)
{
    // The copy is taken before any draw, so the other database has no ID_TESTE counter of its own.
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString outroBanco = pasta.path() + "/qm.fdb";
    ASSERT_TRUE(QFile::copy(db.path(), outroBanco));

    std::optional<qm::Connection> conn;
    conn.emplace();
    conn->open({db.path()});
    EXPECT_EQ(GeraNovoId(*conn, "id_teste"), 1);
    // Blocks of 1 and 2 leave the stored counter at 3, with 3 still held.
    EXPECT_EQ(GeraNovoId(*conn, "id_teste"), 2);  // 3 is held
    // Destroying and re-creating the connection inside the same optional can reuse its memory,
    // which is the case the heading describes.
    conn.reset();

    conn.emplace();
    conn->open({outroBanco});
    EXPECT_EQ(GeraNovoId(*conn, "id_teste"), 1) << "the other database's counter is its own";
    conn->close();

    conn->open({db.path()});
    // The held 3 is given up, so the draw takes a fresh block from the stored 3 and returns 4.
    EXPECT_EQ(GeraNovoId(*conn, "id_teste"), 4) << "what was held before the reconnect is given up";
    EXPECT_EQ(valorDoContador("ID_TESTE").toInt(), 4);
}

// A block is cut short at the greatest integer; past it the generator fails as before.
TEST_F(FuncoesDb, BlocksStopAtTheGreatestIdentifier)
{
    // The counter starts 5 below the largest int. The blocks give −4 (block of 1), −3 and −2
    // (block of 2), then −1 and the largest itself, from a block of 4 cut to 2.
    constexpr int kMaior = std::numeric_limits<int>::max();
    db.connection().execute("INSERT INTO controle (campo, valor) VALUES ('ID_QUASE', :valor)", {{"valor", kMaior - 5}});
    // Blocks of 1 and 2, then one of 4 cut to the 2 that are left.
    for (int esperado : {kMaior - 4, kMaior - 3, kMaior - 2, kMaior - 1, kMaior})
        ASSERT_EQ(GeraNovoId("id_quase"), esperado);
    EXPECT_EQ(valorDoContador("ID_QUASE").toInt(), kMaior);
    expectFailureFor("id_quase", "ID_QUASE");
    EXPECT_EQ(valorDoContador("ID_QUASE").toInt(), kMaior);
}

class CodigosDb : public FuncoesDb {
protected:
    // Three requisitantes: keys 1, 2 and 3 with codes 10, 0 and 20.
    void SetUp() override
    {
        // Key, code: code 0 is a row whose code was left empty.
        for (auto [id, codigo] : {std::pair{1, 10}, {2, 0}, {3, 20}})
            db.connection().execute(
                "INSERT INTO requisitantes (id_requisitante, codigo, nome) VALUES (:id, :codigo, 'R')",
                {{"id", id}, {"codigo", codigo}});
    }
};

TEST_F(CodigosDb, CodigoExisteLooksAtOtherRowsOnly)
{
    struct Case {
        int codigo;
        int chave;
        bool existe;
    };
    // chave is the row being edited, so its own code doesn't count as taken.
    const Case cases[] = {
        {10, 0, true},   // a new row (key 0) may not take code 10
        {10, 1, false},  // the row that has it may keep it
        {10, 3, true},
        {20, 1, true},
        {99, 0, false},
        {0, 0, false},   // code 0 is never taken, although a row has it
        {0, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodigoExiste("requisitantes", c.codigo, "id_requisitante", c.chave), c.existe)
            << "codigo " << c.codigo << ", chave " << c.chave;
}

TEST_F(CodigosDb, MaiorValorIsTheGreatestPlusOne)
{
    // Greatest value plus one: codes up to 20 give 21, keys up to 3 give 4, and an empty table
    // gives 1.
    EXPECT_EQ(MaiorValor("requisitantes", "codigo"), 21);
    EXPECT_EQ(MaiorValor("requisitantes", "id_requisitante"), 4);
    EXPECT_EQ(MaiorValor("pedidos", "codigo"), 1);  // empty table
}

TEST_F(CodigosDb, RetornaCampoPorCodigoReadsTheRowOfTheCode)
{
    // Code 0 is looked up like any other and finds key 2; an unknown code gives −1.
    EXPECT_EQ(RetornaCampoPorCodigo("requisitantes", "id_requisitante", 20), 3);
    EXPECT_EQ(RetornaCampoPorCodigo("requisitantes", "id_requisitante", 0), 2);
    EXPECT_EQ(RetornaCampoPorCodigo("requisitantes", "id_requisitante", 99), -1);
}

TEST_F(CodigosDb, DatabaseErrorsReachTheCallerAndTheScratchDatasetIsClosed)
{
    EXPECT_THROW(MaiorValor("tabela_inexistente", "codigo"), qm::DbError);
    EXPECT_THROW(CodigoExiste("requisitantes", 1, "coluna_inexistente", 0), qm::DbError);
    EXPECT_THROW(RetornaCampoPorCodigo("requisitantes", "coluna_inexistente", 1), qm::DbError);
    // The shared dataset is closed again after both the failing and the succeeding calls.
    EXPECT_FALSE(dmFuncoes()->SQLDataSet.isOpen());
    EXPECT_TRUE(CodigoExiste("requisitantes", 20, "id_requisitante", 0));
    EXPECT_FALSE(dmFuncoes()->SQLDataSet.isOpen());
    EXPECT_TRUE(presenter.isEmpty());
}

TEST_F(CodigosDb, NamesThatAreNotPlainIdentifiersAreRefused)
{
    // Every one of these names must be refused with DbError. The row count afterwards shows that
    // none of the texts ran against the table.
    const QString bad[] = {
        "requisitantes WHERE 1 = 1 OR codigo",
        "requisitantes; DELETE FROM requisitantes",
        "requisitantes--",
        "\"requisitantes\"",
        "1requisitantes",
        "requisitantes ",
        "requisitantes\n",
        QString::fromUtf8("requisiçoes"),
        "",
    };
    for (const QString& name : bad) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_THROW(CodigoExiste(name, 10, "id_requisitante", 0), qm::DbError);
        EXPECT_THROW(CodigoExiste("requisitantes", 10, name, 0), qm::DbError);
        EXPECT_THROW(MaiorValor(name, "codigo"), qm::DbError);
        EXPECT_THROW(MaiorValor("requisitantes", name), qm::DbError);
        EXPECT_THROW(RetornaCampoPorCodigo(name, "codigo", 10), qm::DbError);
        EXPECT_THROW(RetornaCampoPorCodigo("requisitantes", name, 10), qm::DbError);
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM requisitantes").toInt(), 3);
}

TEST_F(FuncoesDb, MasksFollowTheConfiguredDecimalPlaces)
{
    struct Case {
        int casas;
        QString quantidade;  // MascaraQuantidade
        QString valor;       // MascaraValor
        QString formato;     // FormatoQuantidade
    };
    const QString antes = "antes";
    // Quantity masks exist for 0 to 3 places, value masks for 2 to 4, and formats for 0 to 3. Any
    // other setting leaves the string as it was passed.
    const Case cases[] = {
        {0, ",###,###,##0", antes, "%2.0n"},
        {1, ",###,###,##0.0", antes, "%2.1n"},
        {2, ",###,###,##0.00", "R$ ,###,###,##0.00", "%2.2n"},
        {3, ",###,###,##0.000", "R$ ,###,###,##0.000", "%2.3n"},
        {4, antes, "R$ ,###,###,##0.0000", antes},
        {5, antes, antes, antes},
        {-1, antes, antes, antes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.casas);
        // Read at every call: the setting changes between calls.
        db.connection().execute("UPDATE casas_decimais SET quantidade = :n, valor = :n", {{"n", c.casas}});
        QString quantidade = antes, valor = antes, formato = antes;
        MascaraQuantidade(quantidade);
        MascaraValor(valor);
        FormatoQuantidade(formato);
        EXPECT_EQ(quantidade, c.quantidade);
        EXPECT_EQ(valor, c.valor);
        EXPECT_EQ(formato, c.formato);
    }
}

TEST_F(FuncoesDb, MasksStayWhenTheSettingIsMissing)
{
    // First the places are NULL, then the settings row is deleted; in both cases the strings
    // passed in stay as they were.
    db.connection().execute("UPDATE casas_decimais SET quantidade = NULL, valor = NULL");
    QString quantidade = "q", valor = "v", formato = "f";
    MascaraQuantidade(quantidade);
    MascaraValor(valor);
    FormatoQuantidade(formato);
    db.connection().execute("DELETE FROM casas_decimais");
    MascaraQuantidade(quantidade);
    MascaraValor(valor);
    FormatoQuantidade(formato);
    EXPECT_EQ(quantidade, "q");
    EXPECT_EQ(valor, "v");
    EXPECT_EQ(formato, "f");
}

} // namespace
