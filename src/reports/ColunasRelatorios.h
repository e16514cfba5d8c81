#pragma once

// What the stock and product reports share: the sort suffix of their titles, the product columns
// and the layout variants.

#include "RelatorioDefinicao.h"

#include <QString>

namespace qm::relatorios {

// Layout I is the full one (landscape where the subject has unit costs), II the narrower one.
enum class Layout { I, II };

// "codigo" sorts by the product code; anything else by the description.
inline bool PorCodigo(const QString& ordem) { return ordem.compare(QLatin1String("codigo"), Qt::CaseInsensitive) == 0; }

inline QString SufixoOrdem(bool porCodigo)
{
    return porCodigo ? QStringLiteral("(Ordenado por Código)") : QStringLiteral("(Ordenado por Descrição)");
}

namespace colunas {

inline ColunaRelatorio Codigo(const QString& campo = QStringLiteral("CODIGO"), double largura = 30)
{
    return {campo, QStringLiteral("Cód.Produto"), largura, Qt::AlignRight, FormatoColuna::Texto};
}
inline ColunaRelatorio Descricao(double largura, const QString& campo = QStringLiteral("DESCRICAO"))
{
    return {campo, QStringLiteral("Descrição do Produto"), largura, Qt::AlignLeft, FormatoColuna::Texto};
}
inline ColunaRelatorio Unidade(const QString& campo = QStringLiteral("UNIDADE"))
{
    return {campo, QStringLiteral("Unid."), 14, Qt::AlignHCenter, FormatoColuna::Texto};
}
inline ColunaRelatorio Quantidade(const QString& campo, const QString& titulo, double largura = 30)
{
    return {campo, titulo, largura, Qt::AlignRight, FormatoColuna::Quantidade};
}
inline ColunaRelatorio Valor(const QString& campo, const QString& titulo, double largura = 35)
{
    return {campo, titulo, largura, Qt::AlignRight, FormatoColuna::Valor};
}
inline ColunaRelatorio Texto(const QString& campo, const QString& titulo, double largura)
{
    return {campo, titulo, largura, Qt::AlignLeft, FormatoColuna::Texto};
}

} // namespace colunas

} // namespace qm::relatorios
