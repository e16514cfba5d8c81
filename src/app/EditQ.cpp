#include "EditQ.h"

#include "Mensagens.h"
#include "uFuncoes.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyleOption>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <limits>

namespace qm::controles {

QColor corJanela()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

QColor corDica()
{
    return QApplication::palette().color(QPalette::Active, QPalette::ToolTipBase);
}

void pintaFundo(QWidget* widget, QPalette::ColorRole role, const QColor& cor)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, role, cor);
    palette.setColor(QPalette::Inactive, role, cor);
    widget->setPalette(palette);
}

bool focoApenasSuspenso(const QFocusEvent* event)
{
    return event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}

bool fechaTela(const QWidget* widget)
{
    return widget && widget->objectName() == QLatin1String("btnFechar");
}

bool focoVaiFecharATela(const QFocusEvent* event)
{
    // While a focus-out is delivered the application already names the widget getting the focus.
    return event->reason() == Qt::MouseFocusReason && fechaTela(QApplication::focusWidget());
}

} // namespace qm::controles

using namespace qm::controles;

namespace {

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

constexpr int64_t kPotencias[] = {1, 10, 100, 1000, 10000};

bool digito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A key that types a character into the field, as opposed to editing, moving or shortcut keys.
bool digitaCaractere(const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const QString texto = event->text();
    return !texto.isEmpty() && texto.at(0).isPrint();
}

bool teclaEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Rounds half away from zero to `casas` decimals, as the field shows a typed number.
qm::Decimal arredonda(qm::Decimal valor, int casas)
{
    const int64_t unidade = kPotencias[qm::Decimal::kScale - casas];
    const int64_t raw = valor.raw();
    __int128 quociente = raw / unidade;
    const int64_t resto = raw % unidade;
    if ((resto < 0 ? -resto : resto) * 2 >= unidade)
        quociente += raw < 0 ? -1 : 1;
    const __int128 resultado = quociente * unidade;
    if (resultado > std::numeric_limits<int64_t>::max() || resultado < std::numeric_limits<int64_t>::min())
        return valor;
    return qm::Decimal::fromRaw(int64_t(resultado));
}

// Zero as a numeric field shows it after an unreadable text.
QString zeroDoCampo(int casas, bool moeda, bool porcentagem)
{
    if (moeda)
        return QStringLiteral("0,00");
    QString zero = QStringLiteral("0");
    if (casas > 0)
        zero += QLatin1Char(',') + QString(casas, QLatin1Char('0'));
    if (porcentagem)
        zero += QLatin1Char('%');
    return zero;
}

} // namespace

// Upper case and the typing limit for every way text gets in (keys, paste, drag and drop).
class EditQValidator : public QValidator {
public:
    explicit EditQValidator(TEditQ* edit) : QValidator(edit), edit_(edit) {}

    State validate(QString& input, int& pos) const override
    {
        if (edit_->upperCase_) {
            const QString maiusculas = input.toUpper();
            if (maiusculas != input) {
                input = maiusculas;
                pos = std::min<int>(pos, int(input.size()));
            }
        }
        // Only a change that makes the text longer is held to the limit: a longer text the
        // program wrote (a formatted number) may still be shortened. Typing beyond it is
        // refused; a paste or a drop keeps its first characters, up to the limit.
        const QString& anterior = edit_->textoAnterior_;
        const qsizetype limite = std::max<qsizetype>(edit_->maxLength_, anterior.size());
        if (input.size() > limite) {
            if (!edit_->colando_)
                return Invalid;
            const qsizetype excesso = input.size() - limite;
            const qsizetype fim = std::clamp<qsizetype>(pos, excesso, input.size());
            input.remove(fim - excesso, excesso);
            pos = int(fim - excesso);
            // Nothing of the change is left: refused, which keeps the undo steps as they were.
            if (input == anterior)
                return Invalid;
        }
        return Acceptable;
    }

private:
    TEditQ* edit_;
};

TEditQ::TEditQ(QWidget* parent) : QLineEdit(parent)
{
    setFont(QFont(QStringLiteral("Courier New"), 10));
    resize(width(), kAltura);
    pintaFundo(this, QPalette::Base, corJanela());
    setValidator(new EditQValidator(this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& texto) { textoAnterior_ = texto; });
    // A text the program writes into a field the user is not in (a product's description) is
    // read from its start: Qt puts the cursor, and so the view, at its end, even when the text
    // written is the one the field held. What the user does (keys, a paste, the mouse) and a
    // selection the program makes stay as they are.
    connect(this, &QLineEdit::cursorPositionChanged, this, [this](int, int posicao) {
        if (posicao != 0 && !dentro_ && !hasFocus() && !teclando_ && !colando_ && !hasSelectedText()
            && QGuiApplication::mouseButtons() == Qt::NoButton)
            setCursorPosition(0);
    });
}

QSize TEditQ::sizeHint() const
{
    return {QLineEdit::sizeHint().width(), kAltura};
}

int TEditQ::larguraPara(const QString& texto) const
{
    // As QLineEdit measures its own hint: the text, its inner margins and the cursor, then the
    // style's frame around them.
    QStyleOptionFrame opcao;
    initStyleOption(&opcao);
    const QMargins margens = textMargins();
    const int largura = fontMetrics().horizontalAdvance(texto) + 2 * 2 + margens.left() + margens.right() + 1;
    return style()->sizeFromContents(QStyle::CT_LineEdit, &opcao, QSize(largura, kAltura), this).width();
}

void TEditQ::setCorFoco(const QColor& cor)
{
    corFoco_ = cor;
    if (dentro_)
        pintaFundo(this, QPalette::Base, corFoco_);
}

void TEditQ::setCasaDecimal(int casas)
{
    casaDecimal_ = std::clamp(casas, 0, 4);
}

void TEditQ::setMaxLength(int length)
{
    maxLength_ = std::max(length, 0);
}

qm::Decimal TEditQ::valor() const
{
    return TextoParaValor(text());
}

void TEditQ::setValor(qm::Decimal valor)
{
    setText(formataNumero(valor, casaDecimal_, moeda_, porcentagem_));
}

QDate TEditQ::date() const
{
    return textoParaData(text());
}

void TEditQ::setDate(const QDate& date)
{
    setText(date.isValid() ? date.toString(kFormatoData) : QString());
}

QString TEditQ::mensagemDataInvalida()
{
    return QStringLiteral("Data inválida, digite uma data válida no formato: dd/mm/aaaa");
}

QString TEditQ::mensagemForaDoLimite()
{
    return QStringLiteral("Valor fora do limite");
}

QString TEditQ::formataNumero(qm::Decimal valor, int casas, bool moeda, bool porcentagem)
{
    casas = std::clamp(casas, 0, 4);
    const qm::Decimal arredondado = arredonda(valor, casas);
    const QString numero = arredondado.abs().format(casas, true);
    if (moeda)
        return (arredondado.isNegative() ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + numero;
    QString texto = arredondado.isNegative() ? QLatin1Char('-') + numero : numero;
    if (porcentagem)
        texto += QLatin1Char('%');
    return texto;
}

std::optional<qm::Decimal> TEditQ::converteNumero(const QString& texto, int casas)
{
    return leNumero(texto, casas).valor;
}

TEditQ::NumeroLido TEditQ::leNumero(const QString& texto, int casas)
{
    casas = std::clamp(casas, 0, 4);
    const QString t = texto.trimmed();
    qsizetype i = 0;
    const bool negativo = !t.isEmpty() && t.at(0) == QLatin1Char('-');
    if (negativo)
        ++i;

    QString inteira;
    QString fracao;
    bool virgula = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (digito(c))
            (virgula ? fracao : inteira) += c;
        else if (c == QLatin1Char(',') && !virgula)
            virgula = true;
        else
            return {};
    }
    if (inteira.isEmpty() && fracao.isEmpty())
        return {};

    // Whole units beyond this do not fit a Decimal; refusing early also keeps the sums below in
    // 128 bits.
    constexpr __int128 kMaiorInteiro = std::numeric_limits<int64_t>::max() / qm::Decimal::kFactor;
    const NumeroLido foraDoLimite{.foraDoLimite = true};
    __int128 n = 0;
    for (const QChar c : inteira) {
        n = n * 10 + (c.unicode() - '0');
        if (n > kMaiorInteiro)
            return foraDoLimite;
    }
    for (int k = 0; k < casas; ++k)
        n = n * 10 + (k < fracao.size() ? fracao.at(k).unicode() - '0' : 0);
    if (fracao.size() > casas && fracao.at(casas) >= QLatin1Char('5'))
        n += 1;
    n *= kPotencias[qm::Decimal::kScale - casas];
    if (n > std::numeric_limits<int64_t>::max())
        return foraDoLimite;
    return {.valor = qm::Decimal::fromRaw(int64_t(negativo ? -n : n))};
}

QDate TEditQ::textoParaData(const QString& texto)
{
    const QStringList partes = texto.trimmed().split(QLatin1Char('/'));
    if (partes.size() != 2 && partes.size() != 3)
        return {};

    auto numero = [](const QString& parte, int minimo, int maximo) -> int {
        if (parte.size() < minimo || parte.size() > maximo)
            return -1;
        int valor = 0;
        for (const QChar c : parte) {
            if (!digito(c))
                return -1;
            valor = valor * 10 + (c.unicode() - '0');
        }
        return valor;
    };

    const int dia = numero(partes.at(0), 1, 2);
    const int mes = numero(partes.at(1), 1, 2);
    if (dia < 0 || mes < 0)
        return {};

    const int anoAtual = QDate::currentDate().year();
    int ano = anoAtual;
    if (partes.size() == 3) {
        const QString& parteAno = partes.at(2);
        if (parteAno.size() != 2 && parteAno.size() != 4)
            return {};
        ano = numero(parteAno, 2, 4);
        if (ano < 0)
            return {};
        if (parteAno.size() == 2) {
            // Two digits name the year within fifty years of today.
            const int inicioJanela = anoAtual - 50;
            ano += inicioJanela / 100 * 100;
            if (ano < inicioJanela)
                ano += 100;
        }
    }
    if (!QDate::isValid(ano, mes, dia))
        return {};
    return QDate(ano, mes, dia);
}

void TEditQ::entrada()
{
    pintaFundo(this, QPalette::Base, corFoco_);
    if (isNumeric()) {
        // Down to what can be edited: "R$ 1.234,50" becomes "1234,50", "12,5%" becomes "12,5".
        const QString limpo = SomenteNumeros(text());
        if (limpo != text())
            setText(limpo);
    }
    selectAll();
}

bool TEditQ::saida()
{
    pintaFundo(this, QPalette::Base, corJanela());
    if (isNumeric()) {
        const NumeroLido numero = leNumero(text(), casaDecimal_);
        if (numero.valor) {
            setText(formataNumero(*numero.valor, casaDecimal_, moeda_, porcentagem_));
            return true;
        }
        if (numero.foraDoLimite) {
            // A number too large to keep: said so, and left as typed for the user to correct
            // (a zero in its place would be taken for what he meant).
            mostraDepois(mensagemForaDoLimite());
            return false;
        }
        setText(zeroDoCampo(casaDecimal_, moeda_, porcentagem_));
        return false;
    }
    if (data_ && (dataRequerida_ || !text().isEmpty()) && !textoParaData(text()).isValid()) {
        // A required date falls back on today; one that may stay empty is emptied, so a date
        // nobody typed never reaches a record.
        if (dataRequerida_)
            setText(QDate::currentDate().toString(kFormatoData));
        else
            clear();
        mostraDepois(mensagemDataInvalida());
        return false;
    }
    return true;
}

void TEditQ::mostraDepois(const QString& mensagem)
{
    // Shown once the focus is settled back here: a box opened in the middle of a focus change
    // would let the widget that was getting the focus take part in it.
    QTimer::singleShot(0, this, [mensagem] { MensagemInformacao(mensagem); });
}

void TEditQ::retomaFoco()
{
    // A field that is being hidden or disabled cannot hold the focus; it keeps the value it
    // wrote instead.
    if (isEnabled() && !isHidden() && isVisible())
        setFocus(Qt::OtherFocusReason);
}

void TEditQ::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (dentro_ && focoApenasSuspenso(event)) {
        // Back from a message box or another window: the field never lost the focus.
        return;
    }
    // (A field whose window was closed while it had the focus was never left: entering it again
    // by Tab or click is a new entry.)
    dentro_ = true;
    // The click that brings the focus goes on to place the cursor, which would undo the
    // selection made on entry.
    selecionaNoClique_ = event->reason() == Qt::MouseFocusReason;
    entrada();
    emit entered();
}

void TEditQ::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (selecionaNoClique_) {
        selecionaNoClique_ = false;
        selectAll();
    }
}

void TEditQ::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the selection.
    const QScopedValueRollback<bool> colando(colando_, true);
    QLineEdit::mouseReleaseEvent(event);
}

void TEditQ::contextMenuEvent(QContextMenuEvent* event)
{
    const QScopedValueRollback<bool> colando(colando_, true);
    QLineEdit::contextMenuEvent(event);
}

void TEditQ::dropEvent(QDropEvent* event)
{
    const QScopedValueRollback<bool> colando(colando_, true);
    QLineEdit::dropEvent(event);
}

void TEditQ::focusOutEvent(QFocusEvent* event)
{
    // Qt's own handling first (selection, cursor): taking the focus back below starts a new
    // entry that must not be undone by it.
    QLineEdit::focusOutEvent(event);
    if (!dentro_ || focoApenasSuspenso(event))
        return;
    dentro_ = false;
    selecionaNoClique_ = false;
    if (focoVaiFecharATela(event)) {
        // What the field holds no longer matters, and a refusal would keep the screen open.
        pintaFundo(this, QPalette::Base, corJanela());
        return;
    }
    if (saida()) {
        // What the user typed is shown from its start once he has left it, as any other text.
        setCursorPosition(0);
        emit exited();
    } else {
        retomaFoco();
    }
}

bool TEditQ::filtraTeclaNumerica(QKeyEvent* event)
{
    if (!digitaCaractere(event))
        return false;  // backspace, Enter and the editing keys work as usual

    const bool comDecimais = casaDecimal_ > 0;
    QString aceito;
    for (const QChar c : event->text()) {
        if (digito(c))
            aceito += c;
        else if (comDecimais && (c == QLatin1Char(',') || c == QLatin1Char('.')))
            aceito += QLatin1Char(',');
    }
    if (aceito == event->text())
        return false;
    if (!aceito.isEmpty()) {
        QKeyEvent trocado(event->type(), aceito == QStringLiteral(",") ? int(Qt::Key_Comma) : event->key(),
                          event->modifiers(), aceito, event->isAutoRepeat(), ushort(event->count()));
        QLineEdit::keyPressEvent(&trocado);
    }
    event->accept();
    return true;
}

bool TEditQ::trataTeclaData(QKeyEvent* event)
{
    const bool caractere = digitaCaractere(event);

    bool barraPosta = false;
    if (caractere && (text().size() == 2 || text().size() == 5)) {
        // Day and month are followed by their slash as soon as the next character comes.
        setCursorPosition(int(text().size()));
        insert(QStringLiteral("/"));
        barraPosta = true;
    }

    if ((caractere || event->key() == Qt::Key_Backspace || teclaEnter(event)) && text().size() == 10
        && !textoParaData(text()).isValid()) {
        MensagemInformacao(mensagemDataInvalida());
        clear();
        event->accept();
        return true;
    }

    if (barraPosta && event->text() == QStringLiteral("/")) {
        // The user typed the slash the field has just put in.
        event->accept();
        return true;
    }
    return false;
}

void TEditQ::keyPressEvent(QKeyEvent* event)
{
    const QScopedValueRollback<bool> teclando(teclando_, true);
    if (event->matches(QKeySequence::Paste)) {
        const QScopedValueRollback<bool> colando(colando_, true);
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (isNumeric()) {
        if (filtraTeclaNumerica(event))
            return;
    } else if (data_) {
        if (trataTeclaData(event))
            return;
    }

    if (upperCase_ && digitaCaractere(event)) {
        const QString maiusculas = event->text().toUpper();
        if (maiusculas != event->text()) {
            // Converted here rather than by the validator alone, so typing keeps its undo steps.
            QKeyEvent trocado(event->type(), event->key(), event->modifiers(), maiusculas,
                              event->isAutoRepeat(), ushort(event->count()));
            QLineEdit::keyPressEvent(&trocado);
            event->setAccepted(trocado.isAccepted());
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

TEditQ* NovoEditQ(QWidget* dono, const QString& nome, int tamanho)
{
    auto* campo = new TEditQ(dono);
    campo->setObjectName(nome);
    campo->setMaxLength(tamanho);
    return campo;
}

void SomenteLeitura(TEditQ* campo)
{
    campo->setReadOnly(true);
    campo->setFocusPolicy(Qt::NoFocus);
}
