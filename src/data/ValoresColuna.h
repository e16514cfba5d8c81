#pragma once

// Column values as the data modules read and bind them: a null reads as 0 or empty, and 0 or an
// invalid date binds as null (identifiers are positive, so 0 means "none").

#include "Decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>

// A numeric column as read; a null balance, cost or total counts as 0.
inline qm::Decimal decimalDe(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return {};
    if (valor.userType() == qMetaTypeId<qm::Decimal>())
        return valor.value<qm::Decimal>();
    return qm::Decimal(valor.toLongLong());
}

inline int inteiroDe(const QVariant& valor)
{
    return valor.isValid() && !valor.isNull() ? valor.toInt() : 0;
}

inline QString textoDe(const QVariant& valor)
{
    return valor.isValid() && !valor.isNull() ? valor.toString().trimmed() : QString();
}

inline QVariant idOuNulo(int id)
{
    return id > 0 ? QVariant(id) : QVariant();
}

inline QVariant dataOuNula(const QDate& data)
{
    return data.isValid() ? QVariant(data) : QVariant();
}

inline QVariant decimal(qm::Decimal valor)
{
    return QVariant::fromValue(valor);
}
