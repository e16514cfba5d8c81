#pragma once

// What the database can store of a text. Its character set is WIN1252: Latin letters with their
// accents, the usual punctuation and symbols, and nothing else. A character outside it (an emoji,
// a Chinese or Greek letter, the Greek capital that an upper-cased "µ" becomes) cannot be written,
// and the database refuses the whole statement. Every screen that saves checks its text fields
// with TextosGravaveis before it opens its transaction, so the user learns which field holds
// which character, and nothing is written.

#include <QString>

class QWidget;

// Whether the database can store the Unicode character `c`. NUL is refused too: a column would
// keep it, but it cuts the text short in whatever reads it back as a C string.
bool CaractereGravavel(char32_t c);

// The first character of `texto` the database cannot store, and where it begins (in QChars of
// `texto`; a character outside the basic plane takes two). Empty when every one can be stored.
struct CaractereNaoGravavel {
    QString caractere;
    qsizetype posicao = -1;
    bool encontrado() const { return !caractere.isEmpty(); }
    // How a message names it: the character itself, or "NUL" for the one that shows as nothing.
    QString nome() const { return caractere == QString(QChar(0)) ? QStringLiteral("NUL") : caractere; }
};
CaractereNaoGravavel PrimeiroNaoGravavel(const QString& texto);

// Walks the text fields of `tela` (TEditQ and TMemoQ that the user can type into and that show on
// the screen; password fields are left out, since only their hash is stored). On the first one
// holding a character the database cannot store: the information box "O campo "<caption>" contém
// o caractere "<c>", que o sistema não consegue gravar.", the focus back in that field with the
// character selected, and false. The caption is the text of the label whose buddy the field is,
// else the field's accessibleName, else its objectName. True when every field can be stored.
bool TextosGravaveis(QWidget* tela);
