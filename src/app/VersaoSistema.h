#pragma once

// A version of the program, "major.minor.patch-ddmmyyyy" ("5.3.0-26102016"): compared by its
// numbers, then by its build date. One rule for the schema check at start and the update check.

#include <QDate>
#include <QString>

#include <compare>
#include <optional>

struct VersaoSistema {
    int maior = 0;
    int menor = 0;
    int correcao = 0;
    QDate data;

    // Numbers first, then the build date.
    std::strong_ordering operator<=>(const VersaoSistema& outra) const;
    bool operator==(const VersaoSistema& outra) const = default;
};

// The version a text holds (blanks around it ignored); nothing when it is not of that form or its
// date is no day of the calendar.
std::optional<VersaoSistema> LeVersao(const QString& texto);
