#pragma once

// What the stock and product reports share: the sort suffix of their titles, the product columns,
// the layout variants and the grouping of products by group and subgroup.

#include "RelatorioDefinicao.h"
#include "TextoSemAcento.h"

#include <QDate>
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

// The period line "lbPeriodo" of the reports that have one.
inline QString TextoPeriodo(const QDate& de, const QDate& ate)
{
    return QStringLiteral("Período:") + de.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ")
           + ate.toString(QStringLiteral("dd/MM/yyyy"));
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

// A product grouping of a report query over `produtos p`: the columns to select, the join, the
// start of the ORDER BY and the group band. A product without a group (or, inside its group,
// without a subgroup) is still listed, under a header of its own after the named ones, so the
// totals of a grouped report add up to those of the general one.
struct AgrupamentoProdutos {
    QString colunas;  // ", <key> AS chave_..., <text> AS descricao_... ", after the report's own columns
    QString juncao;   // "LEFT OUTER JOIN ... "
    QString ordem;    // the grouping columns of the ORDER BY, ending in ", "
    GrupoRelatorio grupo(const QString& cabecalho, const QString& rodape = {}) const
    {
        return {campoChave, campoTexto, cabecalho, rodape};
    }
    QString campoChave;
    QString campoTexto;
};

// By product group: "SEM GRUPO" for the products without one.
inline AgrupamentoProdutos PorGrupoProdutos()
{
    return {QStringLiteral(", g.id_grupo_produtos AS chave_grupo, COALESCE(g.descricao, 'SEM GRUPO') AS descricao_grupo "),
            QStringLiteral("LEFT OUTER JOIN grupos_produtos g ON (g.id_grupo_produtos = p.id_grupo_produtos) "),
            qm::SemAcento(QStringLiteral("g.descricao")) + QStringLiteral(" NULLS LAST, g.id_grupo_produtos, "), QStringLiteral("CHAVE_GRUPO"),
            QStringLiteral("DESCRICAO_GRUPO")};
}

// By product subgroup: "SEM SUBGRUPO" for the products without one.
inline AgrupamentoProdutos PorSubgrupoProdutos()
{
    return {QStringLiteral(", s.id_subgrupo_produtos AS chave_subgrupo, "
                           "COALESCE(s.descricao, 'SEM SUBGRUPO') AS descricao_subgrupo "),
            QStringLiteral("LEFT OUTER JOIN subgrupos_produtos s ON (s.id_subgrupo_produtos = p.id_subgrupo_produtos) "),
            qm::SemAcento(QStringLiteral("s.descricao")) + QStringLiteral(" NULLS LAST, s.id_subgrupo_produtos, "), QStringLiteral("CHAVE_SUBGRUPO"),
            QStringLiteral("DESCRICAO_SUBGRUPO")};
}

} // namespace qm::relatorios
