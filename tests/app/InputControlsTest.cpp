// The input controls every screen is built from, driven as a user would: real widgets in an
// active window, key events as the keyboard sends them, focus moved between fields.
#include "BitBtnQ.h"
#include "CheckBoxQ.h"
#include "ComboBoxQ.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "MemoQ.h"
#include "RecordingPresenter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QTest>
#include <QVBoxLayout>

using qm::Decimal;
using qm::test::RecordingPresenter;

namespace {

// Exercises the project's edit, memo, button, combo box, label and check box controls as real Qt
// widgets in an active dialog, checking text, selection, focus, palette colours, message texts and
// signal counts. Input arrives as key press/release pairs sent synchronously, and focus moves with
// setFocus. In the ControlesTest fixture, a dialog holds the field under test and a neighbour
// field that has the focus at the start. entra focuses a widget and drains the event queue, and
// sai does the same for the neighbour, so anything a field queues on leaving has run before the
// next assertion. Table-driven tests reuse one field: each case is applied with configura and the
// field is cleared first.
const QString kDataInvalida = QStringLiteral("Data inválida, digite uma data válida no formato: dd/mm/aaaa");

// The day-month-year form with zero padding, which is what a required date field falls back to
// when its content is refused.
QString hoje()
{
    return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// Keys as the keyboard delivers them: press and release, with the character typed.
void tecla(QWidget* widget, int key, const QString& texto = {})
{
    // sendEvent delivers the event directly, so the widget has fully handled both press and
    // release when this returns. No modifier is ever set.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, texto);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, texto);
    QApplication::sendEvent(widget, &release);
}

// Enter, Tab, Backspace and Delete get the control character a keyboard would send with them. Any
// other key uses its own code as the character, which fits keys such as Qt::Key_1, whose code is
// '1'.
void tecla(QWidget* widget, Qt::Key key)
{
    switch (key) {
    case Qt::Key_Backspace: tecla(widget, key, QStringLiteral("\b")); break;
    case Qt::Key_Return: tecla(widget, key, QStringLiteral("\r")); break;
    case Qt::Key_Tab: tecla(widget, key, QStringLiteral("\t")); break;
    case Qt::Key_Delete: tecla(widget, key, QStringLiteral("\x7f")); break;
    default: tecla(widget, int(key), QString(QChar(key)));
    }
}

// Example: 'ç' becomes 'Ç' (0xC7), which is Qt::Key_Ccedilla, and the event carries the lower-case
// 'ç' as its text.
void digita(QWidget* widget, const QString& texto)
{
    // Qt's key codes of Latin-1 characters are their upper-case code points.
    for (const QChar c : texto)
        tecla(widget, c.toUpper().unicode(), QString(c));
}

// Shows the window and waits for it to become the active one.
bool ativa(QWidget& janela)
{
    // Activation is asynchronous, so the loop polls up to 100 times, each time processing events
    // for at most 50 ms. Callers assert on the result, because focus tests are meaningless in an
    // inactive window.
    janela.show();
    janela.activateWindow();
    for (int i = 0; i < 100 && !janela.isActiveWindow(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return janela.isActiveWindow();
}

// Counts the emissions of a signal.
struct Contador {
    // Number of emissions seen since construction.
    int vezes = 0;
    // The lambda captures this, which is why copying is deleted. The emitter is the connection's
    // context, so the connection also ends if the object is destroyed first.
    template <typename Objeto, typename Sinal>
    Contador(Objeto* objeto, Sinal sinal)
        : conexao(QObject::connect(objeto, sinal, objeto, [this] { ++vezes; }))
    {
    }
    // Disconnecting here keeps a widget that outlives the counter from calling into a destroyed
    // object.
    ~Contador() { QObject::disconnect(conexao); }
    Contador(const Contador&) = delete;
    Contador& operator=(const Contador&) = delete;

private:
    // Kept only so the destructor can undo this exact connection.
    QMetaObject::Connection conexao;
};

// A small active dialog holding the field under test and a plain neighbour to move the focus to.
class ControlesTest : public ::testing::Test {
protected:
    // The neighbour takes the focus at the end, so every test starts with the field unfocused, and
    // entering it is a real focus-in with its side effects.
    void SetUp() override
    {
        janela.setLayout(new QVBoxLayout);
        campo = adiciona(new TEditQ);
        campo->setObjectName(QStringLiteral("edCampo"));
        vizinho = adiciona(new TEditQ);
        vizinho->setObjectName(QStringLiteral("edVizinho"));
        // A failed ASSERT in SetUp stops the test before its body runs, so no test runs in an
        // inactive window.
        ASSERT_TRUE(ativa(janela));
        vizinho->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(vizinho->hasFocus());
    }

    // Adding the widget to the layout reparents it to janela, which then owns and deletes it. The
    // typed pointer is returned so callers keep the concrete type.
    template <typename W>
    W* adiciona(W* widget)
    {
        janela.layout()->addWidget(widget);
        return widget;
    }

    // TabFocusReason reproduces moving between fields with Tab. processEvents lets anything posted
    // by the focus change run before the caller checks state.
    static void entra(QWidget* widget)
    {
        widget->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }

    // Tabs away from the field and lets whatever the field queued (its message box) run.
    void sai() { entra(vizinho); }

    // Enters the field, types, leaves it.
    void digitaESai(const QString& texto)
    {
        entra(campo);
        digita(campo, texto);
        sai();
    }

    // The palette is read rather than the screen, so the checks hold even when nothing is painted.
    static QColor fundo(const QWidget* widget, QPalette::ColorRole role)
    {
        return fundo(widget, QPalette::Active, role);
    }
    static QColor fundo(const QWidget* widget, QPalette::ColorGroup grupo, QPalette::ColorRole role)
    {
        return widget->palette().color(grupo, role);
    }

    // Declared before janela, so it is destroyed after the dialog and its fields. Tests read the
    // messages the controls would have shown from it.
    RecordingPresenter mensagens;
    QDialog janela;
    TEditQ* campo = nullptr;
    TEditQ* vizinho = nullptr;
};

// Designated initializers leave every unnamed flag false and casas at zero, so {} is a plain text
// field.
struct Modo {
    bool numero = false;
    bool moeda = false;
    bool porcentagem = false;
    bool data = false;
    bool upper = false;
    int casas = 0;
};

// Every property is set, so a case's Modo fully replaces whatever the previous case left on the
// reused field.
void configura(TEditQ* campo, const Modo& modo)
{
    campo->setNumero(modo.numero);
    campo->setCasaDecimal(modo.casas);
    campo->setMoeda(modo.moeda);
    campo->setPorcentagem(modo.porcentagem);
    campo->setData(modo.data);
    campo->setUpperCase(modo.upper);
}

// ---------------------------------------------------------------------------------------------
// What typing leaves in the field, per kind of field.

TEST_F(ControlesTest, FiltraOQueEDigitadoConformeOTipoDoCampo)
{
    // Each case states what typing alone leaves in the field while it still has the focus, before
    // any formatting on leaving.
    struct Caso {
        const char* nome;
        Modo modo;
        QString digitado;
        QString esperado;
    };
    const Caso casos[] = {
        {"ponto vira vírgula com decimais", {.numero = true, .casas = 2}, "12.5", "12,5"},
        {"vírgula aceita com decimais", {.numero = true, .casas = 2}, "0,75", "0,75"},
        {"letras, sinais e espaços descartados", {.numero = true, .casas = 2}, "a1 b-2+3%", "123"},
        {"sinal de menos não entra", {.numero = true, .casas = 3}, "-5", "5"},
        {"sem decimais recusa vírgula e ponto", {.numero = true, .casas = 0}, "1,2.3", "123"},
        {"moeda filtra como número", {.moeda = true, .casas = 2}, "R$10.5", "10,5"},
        {"porcentagem filtra como número", {.porcentagem = true, .casas = 1}, "12.5%", "12,5"},
        {"texto aceita tudo", {}, "abc-1.2,3%", "abc-1.2,3%"},
        {"maiúsculas", {.upper = true}, "açúcar x1", QStringLiteral("AÇÚCAR X1")},
        {"data aceita o que se digita", {.data = true}, "1a", "1a"},
    };
    // sai after each case leaves the field, so the next case's entra is a fresh entry with clear()
    // having emptied it.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        configura(campo, caso.modo);
        campo->clear();
        entra(campo);
        digita(campo, caso.digitado);
        EXPECT_EQ(campo->text(), caso.esperado);
        sai();
    }
}

TEST_F(ControlesTest, CampoNumericoAceitaBackspaceEEnter)
{
    // Checks that the numeric filter does not swallow editing keys: Backspace removes the last
    // digit and Return still reaches QLineEdit and emits returnPressed once.
    configura(campo, {.numero = true, .casas = 2});
    Contador enter(campo, &QLineEdit::returnPressed);
    entra(campo);
    digita(campo, "123");
    tecla(campo, Qt::Key_Backspace);
    EXPECT_EQ(campo->text(), "12");
    tecla(campo, Qt::Key_Return);
    EXPECT_EQ(enter.vezes, 1);
}

// ---------------------------------------------------------------------------------------------
// Entering and leaving numeric fields.

TEST_F(ControlesTest, AoSairFormataONumeroConformeOTipo)
{
    struct Caso {
        Modo modo;
        QString digitado;
        QString esperado;
    };
    // Leaving formats with '.' between thousands and ',' before the decimals, padded to casas.
    // Example: "1234,5" with 2 casas gives "1.234,50", and "2,345" rounds half away from zero to
    // "2,35". Fourteen nines with 0 casas are still within range.
    const Caso casos[] = {
        {{.numero = true, .casas = 2}, "12.5", "12,50"},
        {{.numero = true, .casas = 2}, "1234,5", "1.234,50"},
        {{.numero = true, .casas = 0}, "1234567", "1.234.567"},
        {{.numero = true, .casas = 2}, ",5", "0,50"},
        {{.numero = true, .casas = 2}, "5,", "5,00"},
        {{.numero = true, .casas = 2}, "007", "7,00"},
        // More decimals than the field shows: half away from zero, as the value is displayed.
        {{.numero = true, .casas = 2}, "2,345", "2,35"},
        {{.numero = true, .casas = 2}, "2,344999", "2,34"},
        {{.numero = true, .casas = 3}, "0,0005", "0,001"},
        {{.numero = true, .casas = 4}, "1,23456", "1,2346"},
        {{.numero = true, .casas = 0}, "99999999999999", "99.999.999.999.999"},
        {{.moeda = true, .casas = 2}, "1234,5", "R$ 1.234,50"},
        {{.moeda = true, .casas = 3}, "0,1", "R$ 0,100"},
        {{.moeda = true, .casas = 0}, "1500", "R$ 1.500"},
        {{.porcentagem = true, .casas = 2}, "12,5", "12,50%"},
        {{.porcentagem = true, .casas = 0}, "7", "7%"},
        {{.porcentagem = true, .casas = 1}, "1000", "1.000,0%"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.digitado.toStdString());
        configura(campo, caso.modo);
        campo->clear();
        digitaESai(caso.digitado);
        EXPECT_EQ(campo->text(), caso.esperado);
        // Formatting must not hold the focus: the neighbour gets it in every case.
        EXPECT_TRUE(vizinho->hasFocus());
    }
    // Valid numbers produce no message.
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(ControlesTest, AoEntrarLimpaAFormatacaoESelecionaTudo)
{
    struct Caso {
        Modo modo;
        QString escrito;
        QString limpo;
        QString aoSair;
    };
    // On entry the currency prefix, thousands separators and percent sign are removed but the sign
    // is kept. Example: "-R$ 5,00" becomes "-5,00", fully selected. Leaving restores the same
    // formatted text.
    const Caso casos[] = {
        {{.moeda = true, .casas = 2}, "R$ 1.234,50", "1234,50", "R$ 1.234,50"},
        {{.moeda = true, .casas = 2}, "-R$ 5,00", "-5,00", "-R$ 5,00"},
        {{.porcentagem = true, .casas = 2}, "12,50%", "12,50", "12,50%"},
        {{.numero = true, .casas = 0}, "1.234.567", "1234567", "1.234.567"},
        {{.numero = true, .casas = 2}, "-1.234,50", "-1234,50", "-1.234,50"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.escrito.toStdString());
        configura(campo, caso.modo);
        campo->setText(caso.escrito);
        entra(campo);
        EXPECT_EQ(campo->text(), caso.limpo);
        EXPECT_EQ(campo->selectedText(), caso.limpo);
        sai();
        EXPECT_EQ(campo->text(), caso.aoSair);
    }
}

TEST_F(ControlesTest, TextoQueDigitarSubstituiOValorSelecionadoNaEntrada)
{
    // setText on an unfocused field is shown as written. Entering selects all of "10,00", so
    // typing "25" replaces it, and valor() reads the number back without the prefix.
    configura(campo, {.moeda = true, .casas = 2});
    campo->setText("R$ 10,00");
    digitaESai("25");
    EXPECT_EQ(campo->text(), "R$ 25,00");
    EXPECT_EQ(campo->valor(), Decimal(25));
}

TEST_F(ControlesTest, NumeroIlegivelViraZeroEOFocoVoltaAoCampo)
{
    struct Caso {
        Modo modo;
        QString digitado;
        QString aoVoltar;   // the zero written, as the field shows it once it has the focus again
        QString segundaSaida;
    };
    // Empty or unreadable input (",", "1,2,3") becomes zero and the focus comes back. aoVoltar is
    // that zero in unformatted form, selected. Leaving again, now with a readable zero, formats it
    // and succeeds.
    const Caso casos[] = {
        {{.moeda = true, .casas = 2}, "", "0,00", "R$ 0,00"},
        {{.moeda = true, .casas = 0}, "", "0,00", "R$ 0"},
        {{.numero = true, .casas = 0}, "", "0", "0"},
        {{.numero = true, .casas = 1}, ",", "0,0", "0,0"},
        {{.numero = true, .casas = 2}, "1,2,3", "0,00", "0,00"},
        {{.numero = true, .casas = 4}, "", "0,0000", "0,0000"},
        {{.porcentagem = true, .casas = 0}, "", "0", "0%"},
        {{.porcentagem = true, .casas = 3}, "", "0,000", "0,000%"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.digitado.toStdString());
        configura(campo, caso.modo);
        campo->clear();
        digitaESai(caso.digitado);
        EXPECT_TRUE(campo->hasFocus());
        EXPECT_EQ(campo->text(), caso.aoVoltar);
        EXPECT_EQ(campo->selectedText(), caso.aoVoltar);
        // The field is shown with its focus colour again. The neighbour keeps the window colour
        // because the focus bounced back before it was painted as focused.
        EXPECT_EQ(fundo(campo, QPalette::Base), campo->CorFoco());
        EXPECT_EQ(fundo(vizinho, QPalette::Base), qm::controles::corJanela())
            << "the neighbour never had the focus";

        sai();
        EXPECT_TRUE(vizinho->hasFocus());
        EXPECT_EQ(campo->text(), caso.segundaSaida);
    }
    // Falling back to zero is silent: no case leaves a message.
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(ControlesTest, NumeroAlemDoLimiteEAvisadoEFicaParaCorrecao)
{
    struct Caso {
        Modo modo;
        QString digitado;
        QString corrigido;
        QString aoSair;
    };
    // Sixteen nines with 0 casas are out of range, while fourteen nines were accepted in the
    // formatting test. Each case gets exactly one "Valor fora do limite" notice.
    const Caso casos[] = {
        {{.numero = true, .casas = 0}, "9999999999999999", "12", "12"},
        {{.numero = true, .casas = 3}, "99999999999999999", "5", "5,000"},
        {{.moeda = true, .casas = 2}, "922337203685478", "350", "R$ 350,00"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.digitado.toStdString());
        mensagens.clear();
        configura(campo, caso.modo);
        campo->clear();
        // Counted per case: the refused exit must not emit exited, and only the corrected exit
        // emits it once.
        Contador saidas(campo, &TEditQ::exited);
        digitaESai(caso.digitado);
        EXPECT_EQ(mensagens.texts(MessageKind::Informacao), QStringList{"Valor fora do limite"});
        EXPECT_TRUE(campo->hasFocus());
        // The refused text is kept and selected, so typing the correction replaces it entirely.
        EXPECT_EQ(campo->text(), caso.digitado);  // nothing typed is lost
        EXPECT_EQ(campo->selectedText(), caso.digitado);
        EXPECT_EQ(saidas.vezes, 0);

        digita(campo, caso.corrigido);
        sai();
        EXPECT_TRUE(vizinho->hasFocus());
        EXPECT_EQ(campo->text(), caso.aoSair);
        EXPECT_EQ(saidas.vezes, 1);
        // The corrected exit adds no second message to the one the refusal produced.
        EXPECT_EQ(mensagens.count(), 1);
    }
}

TEST_F(ControlesTest, CliqueQueEntraNoCampoSelecionaTudo)
{
    struct Caso {
        Modo modo;
        QString escrito;
        QString digitado;
        QString aoSair;
    };
    // The neighbour has the focus before each click, so the click is what enters the field, and
    // entering by mouse must select all just as Tab does.
    const Caso casos[] = {
        {{.moeda = true, .casas = 2}, "R$ 0,00", "350", "R$ 350,00"},
        {{.numero = true, .casas = 2}, "0,00", "5", "5,00"},
        {{.upper = true}, "ABC", "x", "X"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.escrito.toStdString());
        configura(campo, caso.modo);
        campo->setText(caso.escrito);
        ASSERT_TRUE(vizinho->hasFocus());
        QTest::mouseClick(campo, Qt::LeftButton, {}, campo->rect().center());
        ASSERT_TRUE(campo->hasFocus());
        EXPECT_EQ(campo->selectedText(), campo->text());
        digita(campo, caso.digitado);
        sai();
        EXPECT_EQ(campo->text(), caso.aoSair);
    }

    // Once in the field, a click places the cursor as usual.
    configura(campo, {});
    campo->setText("ABCDEF");
    QTest::mouseClick(campo, Qt::LeftButton, {}, campo->rect().center());
    QTest::mouseClick(campo, Qt::LeftButton, {}, campo->rect().center());
    EXPECT_FALSE(campo->hasSelectedText());
}

TEST_F(ControlesTest, SaidaSoEAnunciadaQuandoOFocoRealmenteSai)
{
    // Leaving an empty currency field bounces back with zero, so no exit happens and exited stays
    // at zero. The second sai leaves the field, which now holds a readable zero, and exited is
    // emitted exactly once.
    configura(campo, {.moeda = true, .casas = 2});
    Contador saidas(campo, &TEditQ::exited);
    digitaESai("");
    EXPECT_EQ(saidas.vezes, 0);
    sai();
    EXPECT_EQ(saidas.vezes, 1);
}

TEST_F(ControlesTest, ValorLidoIgnoraAFormatacao)
{
    configura(campo, {.moeda = true, .casas = 2});
    // fromScaled(-123456, 2) is -1234.56, written as "-R$ 1.234,56", with the minus sign before
    // the prefix. valor() must parse it back to the same Decimal.
    campo->setValor(Decimal::fromScaled(-123456, 2));
    EXPECT_EQ(campo->text(), "-R$ 1.234,56");
    EXPECT_EQ(campo->valor(), Decimal::fromScaled(-123456, 2));

    // configura switches the same field to a percentage with 1 decimal: 12.5 is written "12,5%".
    configura(campo, {.porcentagem = true, .casas = 1});
    campo->setValor(Decimal::fromScaled(125, 1));
    EXPECT_EQ(campo->text(), "12,5%");
    EXPECT_EQ(campo->valor(), Decimal::fromScaled(125, 1));
}

// A text longer than the field is shown from its start: the program's (a product's description)
// and the user's once he has left the field; while he types, the cursor stays where he is.
TEST_F(ControlesTest, TextoLongoApareceDesdeOComeco)
{
    // setText moves the cursor to 0, so the start of the text is what shows.
    const QString longo = QStringLiteral("FURADEIRA DE IMPACTO PROFISSIONAL 800W COM MALETA");
    campo->setText(longo);
    EXPECT_EQ(campo->cursorPosition(), 0);

    entra(campo);
    campo->end(false);
    digita(campo, "X");
    // While typing, the cursor follows the text: after one character at the end it sits at length
    // + 1.
    EXPECT_EQ(campo->cursorPosition(), longo.size() + 1);
    sai();
    EXPECT_EQ(campo->text(), longo + "X");
    // Leaving sends the cursor back to 0.
    EXPECT_EQ(campo->cursorPosition(), 0);
}

// ---------------------------------------------------------------------------------------------
// Date fields.

TEST_F(ControlesTest, DigitarOitoAlgarismosPoeAsBarrasDaData)
{
    // Eight digits typed become "dd/MM/yyyy": the slashes are inserted as the digits arrive, and
    // the cursor ends after the last digit (10). date() parses the result.
    configura(campo, {.data = true});
    entra(campo);
    digita(campo, "25122016");
    EXPECT_EQ(campo->text(), "25/12/2016");
    EXPECT_EQ(campo->cursorPosition(), 10);
    EXPECT_EQ(campo->date(), QDate(2016, 12, 25));
}

TEST_F(ControlesTest, AjudaDaDataNaoAgeEmBackspaceNemDelete)
{
    // "251" shows "25/1". Two Backspaces remove the '1' and then the slash, and no slash is put
    // back at "25". A third Backspace leaves "2".
    configura(campo, {.data = true});
    entra(campo);
    digita(campo, "251");
    EXPECT_EQ(campo->text(), "25/1");
    tecla(campo, Qt::Key_Backspace);
    tecla(campo, Qt::Key_Backspace);
    EXPECT_EQ(campo->text(), "25");
    tecla(campo, Qt::Key_Backspace);
    EXPECT_EQ(campo->text(), "2");

    // Delete at position 0 only removes the '2'. The helper does not rearrange the remaining
    // "5/12".
    campo->setText("25/12");
    campo->setCursorPosition(0);
    tecla(campo, Qt::Key_Delete);
    EXPECT_EQ(campo->text(), "5/12");
}

TEST_F(ControlesTest, BarraDigitadaNaoFicaDobrada)
{
    // Slashes typed by the user must not be added on top of the ones the field inserts.
    configura(campo, {.data = true});
    entra(campo);
    digita(campo, "01/02/2016");
    EXPECT_EQ(campo->text(), "01/02/2016");
}

TEST_F(ControlesTest, TeclaComDataInvalidaCompletaMostraMensagemEEsvaziaOCampo)
{
    // Completing "31/02/2016" is not yet checked, so no message appears. The next key on a full
    // but impossible date produces the invalid-date notice and empties the field while keeping the
    // focus.
    configura(campo, {.data = true});
    entra(campo);
    digita(campo, "31022016");
    EXPECT_EQ(campo->text(), "31/02/2016");
    EXPECT_TRUE(mensagens.isEmpty());

    tecla(campo, Qt::Key_1);
    EXPECT_EQ(mensagens.texts(MessageKind::Informacao), QStringList{kDataInvalida});
    EXPECT_EQ(campo->text(), "");
    EXPECT_TRUE(campo->hasFocus());
}

TEST_F(ControlesTest, TeclaComDataValidaCompletaSegueNormal)
{
    configura(campo, {.data = true});
    // With maxLength 10, the extra key after a valid full date is simply dropped: no message and
    // no change.
    campo->setMaxLength(10);
    entra(campo);
    digita(campo, "29022016");
    tecla(campo, Qt::Key_1);
    EXPECT_EQ(campo->text(), "29/02/2016");
    // Entering again selects the date, so typing replaces it.
    sai();
    entra(campo);
    digita(campo, "01032016");
    EXPECT_EQ(campo->text(), "01/03/2016");
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(ControlesTest, SairComDataInvalidaAvisaEMantemOFoco)
{
    // A required date falls back on today; one that may stay empty is emptied.
    struct Caso {
        const char* nome;
        bool requerida;
        QString digitado;
        QString aoVoltar;
    };
    // Leaving with an impossible, empty or incomplete date shows the notice once and keeps the
    // focus. A required field is refilled with hoje(); a field that may stay empty is cleared.
    const Caso casos[] = {
        {"31 de fevereiro", true, "31022016", hoje()},
        {"31 de fevereiro, não requerida", false, "31022016", ""},
        {"vazia e requerida", true, "", hoje()},
        {"incompleta", false, "120", ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        mensagens.clear();
        configura(campo, {.data = true});
        campo->setDataRequerida(caso.requerida);
        campo->clear();
        digitaESai(caso.digitado);
        EXPECT_EQ(mensagens.texts(MessageKind::Informacao), QStringList{kDataInvalida});
        EXPECT_EQ(campo->text(), caso.aoVoltar);
        EXPECT_TRUE(campo->hasFocus());
        // The refilled or emptied content is accepted on the next exit, with no second message.
        sai();
        EXPECT_TRUE(vizinho->hasFocus());
        EXPECT_EQ(mensagens.count(), 1);
    }
}

TEST_F(ControlesTest, CampoQueIaReceberOFocoNaoEntraNemSai)
{
    // Leaving a bad date towards another empty date field: only the field left complains, the
    // other one is neither entered nor validated.
    configura(campo, {.data = true});
    // A fresh field is required by default, yet it must not be filled or validated, because the
    // focus never reaches it.
    auto* outraData = adiciona(new TEditQ);
    configura(outraData, {.data = true});
    Contador entradas(outraData, &TEditQ::entered);
    entra(campo);
    digita(campo, "31022016");
    entra(outraData);
    // Only one message is recorded, from the field being left.
    EXPECT_EQ(mensagens.texts(), QStringList{kDataInvalida});
    EXPECT_TRUE(campo->hasFocus());
    EXPECT_EQ(outraData->text(), "");
    EXPECT_EQ(entradas.vezes, 0);
}

// Without the fixture's presenter, the real message box appears. It takes activation from the
// dialog, which is what could otherwise trigger focus side effects on the fields.
TEST(DataComCaixaDeMensagem, CaixaDeVerdadeNaoMexeNosCamposVizinhos)
{
    // With the program's own message box: it takes the activation from the window while it is
    // open, and the fields must come out of it as they went in.
    QDialog dialogo;
    dialogo.setLayout(new QVBoxLayout);
    auto* data = new TEditQ;
    auto* outraData = new TEditQ;
    data->setData(true);
    outraData->setData(true);
    dialogo.layout()->addWidget(data);
    dialogo.layout()->addWidget(outraData);
    Contador entradasDaOutra(outraData, &TEditQ::entered);
    ASSERT_TRUE(ativa(dialogo));

    QStringList caixas;
    QTimer fechaCaixas;
    // Polls every 10 ms for the modal box, records its text and accepts it, so the test never
    // blocks on it.
    QObject::connect(&fechaCaixas, &QTimer::timeout, [&] {
        if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            caixas << caixa->text();
            caixa->accept();
        }
    });
    fechaCaixas.start(10);

    data->setFocus(Qt::TabFocusReason);
    digita(data, "31022016");
    outraData->setFocus(Qt::TabFocusReason);
    // Waits until the box has been seen, then waits for the dialog to become active again before
    // checking the fields.
    for (int i = 0; i < 100 && caixas.isEmpty(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(ativa(dialogo));

    EXPECT_EQ(caixas, QStringList{kDataInvalida});
    EXPECT_TRUE(data->hasFocus());
    // The field is required by default, so after the refusal it holds today's date.
    EXPECT_EQ(data->text(), hoje());
    EXPECT_EQ(outraData->text(), "");
    EXPECT_EQ(entradasDaOutra.vezes, 0);
}

TEST_F(ControlesTest, DataNaoRequeridaPodeFicarVazia)
{
    // Empty is valid for a date that is not required: the exit succeeds silently and date() is
    // null.
    configura(campo, {.data = true});
    campo->setDataRequerida(false);
    digitaESai("");
    EXPECT_EQ(campo->text(), "");
    EXPECT_TRUE(campo->date().isNull());
    EXPECT_TRUE(vizinho->hasFocus());
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(ControlesTest, DataValidaFicaComoFoiEscrita)
{
    // A valid date is not rewritten with zero padding on leaving; only its meaning is checked.
    configura(campo, {.data = true});
    campo->setText("1/2/2016");
    entra(campo);
    sai();
    EXPECT_EQ(campo->text(), "1/2/2016");
    EXPECT_EQ(campo->date(), QDate(2016, 2, 1));
    EXPECT_TRUE(vizinho->hasFocus());
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST(TextoParaData, LeAsFormasDeDataDigitadas)
{
    // The current year fills in a date typed without one.
    const int ano = QDate::currentDate().year();
    // textoParaData trims spaces and accepts '/' only. A two- or four-digit year is accepted, or
    // no year at all. Impossible calendar dates, a year of 0000, a three-digit year or day, other
    // separators and trailing slashes all give a null QDate.
    const struct {
        QString texto;
        QDate data;
    } casos[] = {
        {"25/12/2016", QDate(2016, 12, 25)},
        {" 1/2/2016 ", QDate(2016, 2, 1)},
        {"29/02/2016", QDate(2016, 2, 29)},
        {"01/02/16", QDate(2016, 2, 1)},
        {"01/02", QDate(ano, 2, 1)},
        {"29/02/2015", QDate()},
        {"31/04/2016", QDate()},
        {"00/01/2016", QDate()},
        {"01/13/2016", QDate()},
        {"01/02/201", QDate()},
        {"01/02/0000", QDate()},
        {"001/02/2016", QDate()},
        {"01-02-2016", QDate()},
        {"01/02/2016/", QDate()},
        {"aa/bb/cccc", QDate()},
        {"", QDate()},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(TEditQ::textoParaData(caso.texto), caso.data) << caso.texto.toStdString();
}

TEST(TextoParaData, AnoDeDoisAlgarismosFicaACinquentaAnosDeHoje)
{
    // Two-digit years map into the window from 50 years before the current year to 49 years after
    // it. Example: with current year Y, "01/01/" followed by (Y - 50) % 100 reads as year Y - 50.
    const int ano = QDate::currentDate().year();
    const auto doisAlgarismos = [](int a) { return QStringLiteral("01/01/%1").arg(a % 100, 2, 10, QLatin1Char('0')); };
    EXPECT_EQ(TEditQ::textoParaData(doisAlgarismos(ano - 50)).year(), ano - 50);
    EXPECT_EQ(TEditQ::textoParaData(doisAlgarismos(ano + 49)).year(), ano + 49);
}

// ---------------------------------------------------------------------------------------------
// Upper case and maximum length.

TEST_F(ControlesTest, MaiusculasTambemNoQueEColado)
{
    // Text inserted by the program, as when pasting, is upper-cased as well as typed text.
    campo->setUpperCase(true);
    entra(campo);
    digita(campo, "abc");
    campo->insert("def");
    EXPECT_EQ(campo->text(), "ABCDEF");
    // Typing keeps its undo steps.
    digita(campo, "g");
    campo->undo();
    EXPECT_EQ(campo->text(), "ABCDEF");
}

TEST_F(ControlesTest, TamanhoMaximoLimitaDigitacaoEColagem)
{
    // With a limit of 5, "abcdefg" keeps "abcde". Inserting "xy" at position 2 into a full field
    // is refused entirely. Backspace there removes 'b', giving "acde" with the cursor at 1, so 'z'
    // gives "azcde".
    campo->setMaxLength(5);
    entra(campo);
    digita(campo, "abcdefg");
    EXPECT_EQ(campo->text(), "abcde");
    campo->setCursorPosition(2);
    campo->insert("xy");
    EXPECT_EQ(campo->text(), "abcde");
    tecla(campo, Qt::Key_Backspace);
    digita(campo, "z");
    EXPECT_EQ(campo->text(), "azcde");
}

TEST_F(ControlesTest, ColagemAlemDoLimiteFicaComOsPrimeirosCaracteres)
{
    struct Caso {
        const char* nome;
        Modo modo;
        QString escrito;
        QString colado;
        QString esperado;
    };
    // A Ctrl+V paste beyond the limit keeps the leading characters. When the entry selection is
    // replaced by the paste, the result is upper-cased if the field is, and the selected "0" in
    // the number field gives way to "12345".
    const Caso casos[] = {
        {"campo vazio", {}, "", "abcdefgh", "abcde"},
        {"sobre o texto selecionado na entrada", {.upper = true}, "XY", "abcdefgh", "ABCDE"},
        {"número", {.numero = true, .casas = 0}, "0", "1234567", "12345"},
    };
    campo->setMaxLength(5);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        configura(campo, caso.modo);
        campo->setText(caso.escrito);
        entra(campo);
        // The clipboard is shared by the whole process, so each case sets its own text just before
        // pasting.
        QApplication::clipboard()->setText(caso.colado);
        QTest::keyClick(campo, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(campo->text(), caso.esperado);
        sai();
    }
}

TEST_F(ControlesTest, TamanhoMaximoNaoCortaONumeroFormatado)
{
    configura(campo, {.numero = true, .casas = 0});
    // The limit counts the unformatted value. The seventh typed digit is dropped, yet the
    // formatted "123.456" has 7 characters and is left whole.
    campo->setMaxLength(6);
    digitaESai("1234567");
    EXPECT_EQ(campo->text(), "123.456");
    entra(campo);
    EXPECT_EQ(campo->text(), "123456");
    campo->setCursorPosition(6);
    digita(campo, "7");
    EXPECT_EQ(campo->text(), "123456");

    // A longer value the program wrote can be shortened, and the field then holds to its limit.
    campo->setText("12345678");
    campo->setCursorPosition(8);
    tecla(campo, Qt::Key_Backspace);
    EXPECT_EQ(campo->text(), "1234567");
    digita(campo, "9");
    EXPECT_EQ(campo->text(), "1234567");
}

TEST_F(ControlesTest, VirgulaNoLimiteNaoEntra)
{
    configura(campo, {.numero = true, .casas = 2});
    // At the limit of 3, the decimal point after "123" is refused like a digit, and so is the '4'
    // after it.
    campo->setMaxLength(3);
    entra(campo);
    digita(campo, "123.4");
    EXPECT_EQ(campo->text(), "123");
}

// ---------------------------------------------------------------------------------------------
// Colours, fonts and sizes.

TEST_F(ControlesTest, CampoFicaCremeComFocoECorDeJanelaDepois)
{
    // The default focus colour. The field is shown in the window colour until it has the focus.
    const QColor creme(0xFF, 0xFB, 0xF0);
    EXPECT_EQ(campo->CorFoco(), creme);
    EXPECT_EQ(fundo(campo, QPalette::Base), qm::controles::corJanela());
    entra(campo);
    EXPECT_EQ(fundo(campo, QPalette::Base), creme);
    sai();
    EXPECT_EQ(fundo(campo, QPalette::Base), qm::controles::corJanela());

    campo->setCorFoco(Qt::yellow);
    entra(campo);
    EXPECT_EQ(fundo(campo, QPalette::Base), QColor(Qt::yellow));
    // Changing the focus colour while the field is focused takes effect at once.
    campo->setCorFoco(Qt::cyan);
    EXPECT_EQ(fundo(campo, QPalette::Base), QColor(Qt::cyan));
}

TEST_F(ControlesTest, JanelaInativaNaoContaComoSaida)
{
    // What a message box or another program does to the field: the window loses and regains
    // activation, and the field keeps what is being typed, its colour and the focus.
    configura(campo, {.moeda = true, .casas = 2});
    // Activating another window and coming back must not count as leaving and entering: entered
    // stays at 1 and exited at 0.
    Contador entradas(campo, &TEditQ::entered);
    Contador saidas(campo, &TEditQ::exited);
    entra(campo);
    digita(campo, "5");

    QWidget outra;
    ASSERT_TRUE(ativa(outra));
    EXPECT_EQ(campo->text(), "5");
    EXPECT_EQ(fundo(campo, QPalette::Base), campo->CorFoco());
    // The focus colour is also set in the Inactive group, so the field keeps its colour while the
    // window is in the background.
    EXPECT_EQ(fundo(campo, QPalette::Inactive, QPalette::Base), campo->CorFoco());

    ASSERT_TRUE(ativa(janela));
    EXPECT_TRUE(campo->hasFocus());
    EXPECT_EQ(campo->text(), "5");
    EXPECT_EQ(entradas.vezes, 1);
    EXPECT_EQ(saidas.vezes, 0);
}

TEST_F(ControlesTest, BotaoEListaComFundoDeDicaComFoco)
{
    // A button and a combo box have no Base role to paint. Their Button role switches to the tip
    // colour while focused and back to the window colour afterwards.
    auto* botao = adiciona(new TBitBtnQ("Gravar"));
    auto* lista = adiciona(new TComboBoxQ);
    lista->addItems({"ATIVO", "INATIVO"});
    const struct {
        QWidget* controle;
        QPalette::ColorRole papel;
    } casos[] = {{botao, QPalette::Button}, {lista, QPalette::Button}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.controle->metaObject()->className());
        EXPECT_EQ(fundo(caso.controle, caso.papel), qm::controles::corJanela());
        entra(caso.controle);
        ASSERT_TRUE(caso.controle->hasFocus());
        EXPECT_EQ(fundo(caso.controle, caso.papel), qm::controles::corDica());
        sai();
        EXPECT_EQ(fundo(caso.controle, caso.papel), qm::controles::corJanela());
    }
}

TEST_F(ControlesTest, MemoCremeComFoco)
{
    // The memo follows the edit's scheme: the same default focus colour, and the window colour
    // once it has lost the focus.
    auto* memo = adiciona(new TMemoQ);
    entra(memo);
    EXPECT_EQ(fundo(memo, QPalette::Base), memo->CorFoco());
    EXPECT_EQ(memo->CorFoco(), QColor(0xFF, 0xFB, 0xF0));
    sai();
    EXPECT_EQ(fundo(memo, QPalette::Base), qm::controles::corJanela());
}

TEST(Controles, FonteEAlturaDeCadaControle)
{
    // The controls are built on their own, never shown, so the font, point size, boldness and the
    // fixed height of 25 come from the controls themselves.
    TEditQ edit;
    TMemoQ memo;
    TBitBtnQ botao;
    TComboBoxQ lista;
    TLabelQ rotulo;
    TCheckBoxQ caixa;
    const struct {
        QWidget* controle;
        const char* familia;
        int pontos;
        bool negrito;
    } casos[] = {
        {&edit, "Courier New", 10, false}, {&memo, "Courier New", 10, false},
        {&botao, "Arial", 8, true},        {&lista, "Arial", 9, true},
        {&rotulo, "Arial", 9, true},       {&caixa, "Arial", 9, true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.controle->metaObject()->className());
        const QFont fonte = caso.controle->font();
        EXPECT_EQ(fonte.family(), caso.familia);
        EXPECT_EQ(fonte.pointSize(), caso.pontos);
        EXPECT_EQ(fonte.bold(), caso.negrito);
        EXPECT_EQ(caso.controle->height(), 25);
    }
    // Also checks the edit's defaults: a height hint of 25, left alignment, text rather than
    // number, 0 decimals and a required date.
    EXPECT_EQ(edit.sizeHint().height(), 25);
    EXPECT_EQ(edit.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_FALSE(edit.Numero());
    EXPECT_EQ(edit.CasaDecimal(), 0);
    EXPECT_TRUE(edit.DataRequerida());
}

TEST(Controles, PropriedadesComOsNomesDasTelas)
{
    TEditQ edit;
    // setProperty returns true only for a declared property, so each name used by the screens must
    // exist.
    EXPECT_TRUE(edit.setProperty("Numero", true));
    EXPECT_TRUE(edit.setProperty("CasaDecimal", 7));
    EXPECT_TRUE(edit.setProperty("Alignment", QVariant::fromValue(Qt::Alignment(Qt::AlignRight))));
    EXPECT_TRUE(edit.Numero());
    // A decimal count of 7 is stored as 4, the largest the field keeps.
    EXPECT_EQ(edit.CasaDecimal(), 4);
    EXPECT_EQ(edit.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

// ---------------------------------------------------------------------------------------------
// Buttons and Enter.

TEST(Botao, EnterNoCampoNaoApertaBotaoEEnterNoBotaoAperta)
{
    // The buttons are in the dialog when it is shown, as on every screen: that is when a dialog
    // picks a default button for Enter.
    QDialog dialogo;
    // The button is in the dialog before ativa shows it, so the dialog's default-button choice
    // applies. Return in the edit must neither click the button nor close the dialog, while Return
    // on the focused button clicks it once.
    dialogo.setLayout(new QVBoxLayout);
    auto* edit = new TEditQ;
    auto* botao = new TBitBtnQ("Gravar");
    dialogo.layout()->addWidget(edit);
    dialogo.layout()->addWidget(botao);
    Contador cliques(botao, &QPushButton::clicked);
    ASSERT_TRUE(ativa(dialogo));

    edit->setFocus(Qt::TabFocusReason);
    tecla(edit, Qt::Key_Return);
    EXPECT_EQ(cliques.vezes, 0);
    EXPECT_TRUE(dialogo.isVisible());

    botao->setFocus(Qt::TabFocusReason);
    tecla(botao, Qt::Key_Return);
    EXPECT_EQ(cliques.vezes, 1);
}

// A button with a shortcut shows it: the letter underlined in its caption and the keys in its
// tip; the shortcut still presses it once. A button without one stays as it was.
TEST(Botao, AtalhoDoBotaoApareceNoCaptionENaDica)
{
    // Gravar gets '&' before its G and "(Alt+G)" added to a tip made from its caption. Confirmar
    // has no X to underline, so only its existing tip gets "(Alt+X)". Fechar, with no shortcut, is
    // left untouched.
    QDialog dialogo;
    dialogo.setLayout(new QVBoxLayout);
    auto* gravar = new TBitBtnQ("Gravar");
    gravar->setShortcut(QKeySequence(Qt::ALT | Qt::Key_G));
    auto* fechar = new TBitBtnQ("Fechar");
    auto* comDica = new TBitBtnQ("Confirmar");
    comDica->setToolTip("Grava a escolha");
    comDica->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    for (QWidget* w : {static_cast<QWidget*>(gravar), static_cast<QWidget*>(fechar), static_cast<QWidget*>(comDica)})
        dialogo.layout()->addWidget(w);
    Contador cliques(gravar, &QPushButton::clicked);
    ASSERT_TRUE(ativa(dialogo));

    EXPECT_EQ(gravar->text(), QStringLiteral("&Gravar"));
    EXPECT_EQ(gravar->toolTip(), QStringLiteral("Gravar (Alt+G)"));
    EXPECT_EQ(fechar->text(), QStringLiteral("Fechar"));
    EXPECT_EQ(fechar->toolTip(), QString());
    EXPECT_EQ(comDica->text(), QStringLiteral("Confirmar"));  // no X in the caption: the tip says it
    EXPECT_EQ(comDica->toolTip(), QStringLiteral("Grava a escolha (Alt+X)"));

    // The key goes to the window so the shortcut system dispatches it. qWaitFor waits until the
    // button is drawn released before the click is counted.
    QTest::keyClick(dialogo.windowHandle(), Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !gravar->isDown(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(cliques.vezes, 1);

    // Shown again (a screen is kept and shown many times): said once.
    dialogo.hide();
    dialogo.show();
    EXPECT_EQ(gravar->text(), QStringLiteral("&Gravar"));
    EXPECT_EQ(gravar->toolTip(), QStringLiteral("Gravar (Alt+G)"));
}

TEST_F(ControlesTest, CliqueEmFecharNaoPassaPelaVerificacaoDoCampo)
{
    // The field holds what it refuses; only the screen's "Fechar" takes the click without it.
    auto* fechar = adiciona(new TBitBtnQ(QStringLiteral("Fechar")));
    fechar->setObjectName(QStringLiteral("btnFechar"));
    auto* gravar = adiciona(new TBitBtnQ(QStringLiteral("Gravar")));
    gravar->setObjectName(QStringLiteral("btnGravar"));
    // Lets the newly added buttons be laid out and shown, so the mouse clicks below land on
    // visible widgets.
    QCoreApplication::processEvents();  // the buttons show up
    struct Caso {
        TBitBtnQ* botao;
        bool verifica;
    };
    // Fechar's click goes through with no check of the field. Gravar's click is refused because
    // leaving the field with an impossible date shows the notice and keeps the focus.
    const Caso casos[] = {{fechar, false}, {gravar, true}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.botao->objectName().toStdString());
        mensagens.clear();
        configura(campo, {.data = true});
        campo->clear();
        Contador saidas(campo, &TEditQ::exited);
        Contador cliques(caso.botao, &QPushButton::clicked);
        entra(campo);
        digita(campo, "31022016");
        QTest::mouseClick(caso.botao, Qt::LeftButton);
        QCoreApplication::processEvents();
        if (caso.verifica) {
            // The refusal keeps the cursor, and the click that would have taken it away does nothing.
            EXPECT_EQ(mensagens.texts(), QStringList{kDataInvalida});
            EXPECT_TRUE(campo->hasFocus());
            EXPECT_EQ(cliques.vezes, 0);
        } else {
            EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
            EXPECT_TRUE(caso.botao->hasFocus());
            EXPECT_EQ(cliques.vezes, 1);
        }
        // In both cases the field never emits exited: once because the exit is refused, and once
        // because Fechar's click skips the field's exit.
        EXPECT_EQ(saidas.vezes, 0);
        sai();
    }
}

// ---------------------------------------------------------------------------------------------
// Memo.

TEST_F(ControlesTest, MemoMaiusculasTamanhoETab)
{
    // The limit of 6 counts the newline: "AB" plus Return plus "cdefg" keeps "AB\nCDE". The paste
    // is cut to "COLADO" and upper-cased.
    auto* memo = adiciona(new TMemoQ);
    memo->setUpperCase(true);
    memo->setMaxLength(6);
    entra(memo);
    digita(memo, "ab");
    tecla(memo, Qt::Key_Return);
    digita(memo, "cdefg");
    EXPECT_EQ(memo->toPlainText(), "AB\nCDE");

    memo->clear();
    QApplication::clipboard()->setText("colado demais");
    memo->paste();
    EXPECT_EQ(memo->toPlainText(), "COLADO");

    // Tab moves the focus on instead of inserting a tab into the memo.
    tecla(memo, Qt::Key_Tab);
    EXPECT_FALSE(memo->hasFocus());
}

} // namespace
