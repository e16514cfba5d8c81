#pragma once

// The edit field every screen is built from: a QLineEdit in Courier New 10 that turns cream while
// it has the focus, plus numeric, money, percentage and date modes that filter what is typed,
// clean the text on entry, format it on exit and refuse an invalid date.

#include "Decimal.h"

#include <QColor>
#include <QDate>
#include <QLineEdit>
#include <QPalette>

#include <optional>

class QFocusEvent;
class QKeyEvent;
class QContextMenuEvent;
class QDropEvent;
class QMouseEvent;

namespace qm::controles {

// Colours shared by the input controls. "Window colour" is the background of an idle entry
// field (the palette's Base), the information-tip colour marks a focused button or list.
inline const QColor kCorCreme{0xFF, 0xFB, 0xF0};
QColor corJanela();
QColor corDica();

// Paints `role` of `widget` in `cor` for the active and inactive states (a disabled control
// keeps the palette's disabled look).
void pintaFundo(QWidget* widget, QPalette::ColorRole role, const QColor& cor);

// Whether a focus-out only means that the window lost activation (a message box, another
// program) or a popup opened: the control keeps the focus of its window and nothing is left.
bool focoApenasSuspenso(const QFocusEvent* event);

// Whether `widget` is the button that closes its screen (every screen names it "btnFechar").
bool fechaTela(const QWidget* widget);
// Whether a focus-out comes from a click on the button that closes the screen. Closing never
// runs the check of the field being left: a refusal would take the focus back and the click,
// and the screen could not be closed while the field held something it refuses.
bool focoVaiFecharATela(const QFocusEvent* event);

// Height every control is created with.
inline constexpr int kAltura = 25;

} // namespace qm::controles

class TEditQ : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QColor CorFoco READ CorFoco WRITE setCorFoco)
    Q_PROPERTY(Qt::Alignment Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(bool Numero READ Numero WRITE setNumero)
    Q_PROPERTY(int CasaDecimal READ CasaDecimal WRITE setCasaDecimal)
    Q_PROPERTY(bool Moeda READ Moeda WRITE setMoeda)
    Q_PROPERTY(bool Porcentagem READ Porcentagem WRITE setPorcentagem)
    Q_PROPERTY(bool Data READ Data WRITE setData)
    Q_PROPERTY(bool DataRequerida READ DataRequerida WRITE setDataRequerida)
    Q_PROPERTY(bool upperCase READ upperCase WRITE setUpperCase)
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)

public:
    explicit TEditQ(QWidget* parent = nullptr);

    QColor CorFoco() const { return corFoco_; }
    void setCorFoco(const QColor& cor);
    bool Numero() const { return numero_; }
    void setNumero(bool numero) { numero_ = numero; }
    int CasaDecimal() const { return casaDecimal_; }
    // 0 to 4; anything else is brought into that range.
    void setCasaDecimal(int casas);
    bool Moeda() const { return moeda_; }
    void setMoeda(bool moeda) { moeda_ = moeda; }
    bool Porcentagem() const { return porcentagem_; }
    void setPorcentagem(bool porcentagem) { porcentagem_ = porcentagem; }
    bool Data() const { return data_; }
    void setData(bool data) { data_ = data; }
    // A required date field that is left without a valid date gets today's date; one that is not
    // required may stay empty, and is emptied when what it holds is no date.
    bool DataRequerida() const { return dataRequerida_; }
    void setDataRequerida(bool requerida) { dataRequerida_ = requerida; }

    // What is typed or pasted turns into upper case.
    bool upperCase() const { return upperCase_; }
    void setUpperCase(bool upper) { upperCase_ = upper; }

    // The most characters the user may type or paste (a longer paste keeps its first
    // characters). Unlike QLineEdit's own limit it never cuts a text the program writes:
    // "123.456" stays whole in a six-digit numeric field.
    int maxLength() const { return maxLength_; }
    void setMaxLength(int length);

    // A field in one of the numeric modes (Numero, Moeda or Porcentagem).
    bool isNumeric() const { return numero_ || moeda_ || porcentagem_; }

    // The number in the field, whatever formatting it shows (0 for an empty or unreadable text).
    qm::Decimal valor() const;
    // Writes `valor` as the field shows a number after it is left.
    void setValor(qm::Decimal valor);
    // The date in the field; a null date when it is empty or not a date.
    QDate date() const;
    // Writes the date as "dd/mm/yyyy" (a null date empties the field).
    void setDate(const QDate& date);

    // A number as leaving a numeric field writes it: thousands dots and `casas` decimals, with
    // "R$ " in front for money or "%" after it for a percentage.
    static QString formataNumero(qm::Decimal valor, int casas, bool moeda, bool porcentagem);
    // A typed number ("-1234,567"; "," before the decimals, no thousands dots) rounded half away
    // from zero to `casas` decimals; nullopt when the text is not such a number.
    static std::optional<qm::Decimal> converteNumero(const QString& texto, int casas);
    // A typed date: day/month/year with "/", one or two digits for day and month, a year of four
    // digits or of two (taken within fifty years of today), or day/month of the current year.
    // A null date when the text is none of these or not a day of the calendar.
    static QDate textoParaData(const QString& texto);

    static QString mensagemDataInvalida();
    // Said when a number is too large for the system to keep.
    static QString mensagemForaDoLimite();

signals:
    // The field got the focus and prepared itself (colour, clean text, selection).
    void entered();
    // The focus left the field for good and the field formatted itself. Not emitted when the
    // field takes the focus back because of what it held.
    void exited();

public:
    QSize sizeHint() const override;
    // The width that shows `texto` whole in this field, frame and margins included.
    int larguraPara(const QString& texto) const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class EditQValidator;

    // A typed number: its value, or why there is none (unreadable, or beyond what a Decimal holds).
    struct NumeroLido {
        std::optional<qm::Decimal> valor;
        bool foraDoLimite = false;
    };
    static NumeroLido leNumero(const QString& texto, int casas);
    // Shows an information message once the focus has settled.
    void mostraDepois(const QString& mensagem);

    void entrada();
    // False when the text could not be accepted and the field must keep the focus.
    bool saida();
    bool filtraTeclaNumerica(QKeyEvent* event);
    bool trataTeclaData(QKeyEvent* event);
    void retomaFoco();

    QColor corFoco_ = qm::controles::kCorCreme;
    bool numero_ = false;
    int casaDecimal_ = 0;
    bool moeda_ = false;
    bool porcentagem_ = false;
    bool data_ = false;
    bool dataRequerida_ = true;
    bool upperCase_ = false;
    int maxLength_ = 32767;
    // The field holds the focus of its window: entered and not yet left. Window activation
    // changes do not count as entering or leaving.
    bool dentro_ = false;
    // The focus came with a mouse press that has yet to reach the field.
    bool selecionaNoClique_ = false;
    // The text before the change the validator is looking at.
    QString textoAnterior_;
    // A paste or a drop is being made (keys, context menu, middle button, mouse).
    bool colando_ = false;
    // A key is being handled.
    bool teclando_ = false;
};

// A new field named `nome` taking at most `tamanho` characters.
TEditQ* NovoEditQ(QWidget* dono, const QString& nome, int tamanho);
// A field that only shows: read-only and out of the tab order.
void SomenteLeitura(TEditQ* campo);
