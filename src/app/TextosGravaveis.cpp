#include "TextosGravaveis.h"

#include "EditQ.h"
#include "MemoQ.h"
#include "Mensagens.h"

#include <QLabel>
#include <QTextCursor>

#include <algorithm>
#include <iterator>

namespace {

// WIN1252 holds Unicode's first 256 characters except 0x80-0x9F, where it puts instead the
// characters below (the euro sign, typographic quotes and dashes, the ellipsis, the trade mark,
// and the letters Š, Œ, Ž, Ÿ with their small forms) and leaves five positions unassigned.
constexpr char32_t kWin1252Extras[] = {
    0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x017D, 0x2018,
    0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178,
};

// The caption the user knows the field by.
QString nomeDoCampo(QWidget* tela, QWidget* campo)
{
    const auto rotulos = tela->findChildren<QLabel*>();
    for (QLabel* rotulo : rotulos) {
        if (rotulo->buddy() != campo)
            continue;
        QString texto = rotulo->text();
        texto.remove(QLatin1Char('&'));
        texto = texto.trimmed();
        if (texto.endsWith(QLatin1Char(':')))
            texto.chop(1);
        return texto.trimmed();
    }
    if (!campo->accessibleName().isEmpty())
        return campo->accessibleName();
    return campo->objectName();
}

// Whether the user can type into the field and sees it: a hidden field (the reason of an active
// record, the texts of a header in picture mode) is not written.
bool campoEditavel(QWidget* tela, QWidget* campo)
{
    return campo->isVisibleTo(tela) && campo->isEnabled();
}

bool recusa(QWidget* tela, QWidget* campo, const CaractereNaoGravavel& c)
{
    MensagemInformacao(QStringLiteral("O campo \"%1\" contém o caractere \"%2\", que o sistema não consegue gravar.")
                           .arg(nomeDoCampo(tela, campo), c.nome()));
    campo->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(campo)) {
        edit->setSelection(int(c.posicao), int(c.caractere.size()));
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(campo)) {
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(int(c.posicao));
        cursor.setPosition(int(c.posicao + c.caractere.size()), QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
    }
    return false;
}

} // namespace

bool CaractereGravavel(char32_t c)
{
    if (c == 0)
        return false;
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    return std::find(std::begin(kWin1252Extras), std::end(kWin1252Extras), c) != std::end(kWin1252Extras);
}

CaractereNaoGravavel PrimeiroNaoGravavel(const QString& texto)
{
    for (qsizetype i = 0; i < texto.size();) {
        const QChar ch = texto.at(i);
        const bool par = ch.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate();
        const char32_t c = par ? QChar::surrogateToUcs4(ch, texto.at(i + 1)) : ch.unicode();
        const qsizetype tamanho = par ? 2 : 1;
        if (!CaractereGravavel(c))
            return {texto.mid(i, tamanho), i};
        i += tamanho;
    }
    return {};
}

bool TextosGravaveis(QWidget* tela)
{
    const auto campos = tela->findChildren<QWidget*>();
    for (QWidget* campo : campos) {
        if (auto* edit = qobject_cast<TEditQ*>(campo)) {
            if (edit->isReadOnly() || edit->echoMode() != QLineEdit::Normal || !campoEditavel(tela, edit))
                continue;
            const CaractereNaoGravavel c = PrimeiroNaoGravavel(edit->text());
            if (c.encontrado())
                return recusa(tela, edit, c);
        } else if (auto* memo = qobject_cast<TMemoQ*>(campo)) {
            if (memo->isReadOnly() || !campoEditavel(tela, memo))
                continue;
            const CaractereNaoGravavel c = PrimeiroNaoGravavel(memo->toPlainText());
            if (c.encontrado())
                return recusa(tela, memo, c);
        }
    }
    return true;
}
