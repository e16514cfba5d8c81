#pragma once

// A report as data: what the report engine (MotorRelatorio.h) needs to run a query and lay its
// rows out on A4 pages. A family of reports builds one definition per variant instead of
// drawing pages itself:
//
//   DefinicaoRelatorio d;
//   d.sql = "SELECT codigo, descricao, quantidade FROM produtos WHERE quantidade > 0 ORDER BY codigo";
//   d.titulo = "Relatório de Itens nos Estoques(Ordenado por Código)";
//   d.colunas = {{"CODIGO", "Cód.Produto", 30}, {"DESCRICAO", "Descrição do Produto", 120},
//                {"QUANTIDADE", "Quantidade", 35, Qt::AlignRight, FormatoColuna::Quantidade}};
//   d.mensagemVazio = "Nenhum produto com quantidade em estoque maior que 0 em estoque";
//   ProduzRelatorio(d);

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>
#include <QtCore/qnamespace.h>

#include <functional>
#include <vector>

namespace qm::relatorios {

// How a column shows its values.
enum class FormatoColuna {
    Texto,       // as it comes, blanks around it trimmed
    Quantidade,  // display mask of MascaraQuantidade (configured decimal places)
    Valor,       // display mask of MascaraValor (currency, configured decimal places)
    Data,        // dd/mm/yyyy
};

struct ColunaRelatorio {
    QString campo;   // column of the query, any case
    QString titulo;  // caption over the column
    double largura = 20;  // millimetres
    Qt::Alignment alinhamento = Qt::AlignLeft;
    FormatoColuna formato = FormatoColuna::Texto;
    QString mascara;  // a display mask of its own ("R$ ,###,###,##0.00"); empty: the format's
};

// How a total line prints its sum: as money with the report's decimals ("R$ 1.234,50"), or as a
// quantity in the configured quantity format (FormatoQuantidade: "1.234,500").
enum class FormatoTotal { Moeda, Quantidade };

// A total line: `texto` + the sum of the report's campoTotal (or of `campoSoma`) over the rows
// (of the group it closes, or of the whole report) whose `campoFiltro` holds `valorFiltro`
// (blanks around it ignored); over every row when campoFiltro is empty.
struct TotalRelatorio {
    QString texto;
    QString campoFiltro;
    QString valorFiltro;
    QString campoSoma;  // the field summed; empty: the report's campoTotal
    FormatoTotal formato = FormatoTotal::Moeda;
    // Printed only when some row of the band passes the filter (a line about something the band
    // may not hold at all).
    bool somenteSeHouver = false;
    // Printed only when this field holds the same value on every row of the band (a sum of
    // quantities means something only in one unit); empty: always.
    QString campoUniforme;
};

// A line under the title: `texto` followed by the value of `campo` on the report's first row
// (nothing after it when campo is empty). Dates print as dd/mm/yyyy.
struct SubtituloRelatorio {
    QString texto;
    QString campo;
};

// A group band: rows with the same `campoChave` (consecutive, so the query orders by it) are
// printed under a header "cabecalho + value of campoTexto" and, when `rodape` is set, closed by a
// footer "rodape + sum of the report's campoTotal" with two decimals as money.
struct GrupoRelatorio {
    QString campoChave;
    QString campoTexto;
    QString cabecalho;  // "Estoque: "
    QString rodape;     // "Valor Total do Estoque: "; empty: no footer
    // Footer lines of their own (several totals, each over some of the group's rows); when set,
    // they take the place of `rodape`.
    std::vector<TotalRelatorio> totais;
};

// A field computed from each row of the query before it is laid out; the columns and totals
// name it like any field of the query. `calcula` gets the values of `origens`, in that order.
struct CampoCalculado {
    QString campo;
    QStringList origens;
    std::function<QVariant(const std::vector<QVariant>& origens)> calcula;
};

// One caption and its value in the header block of a document, `x` millimetres from the left
// margin; the value follows the caption.
struct CampoBloco {
    QString rotulo;
    QString valor;
    double x = 0;
};
using LinhaBloco = std::vector<CampoBloco>;

struct DefinicaoRelatorio {
    QString sql;
    QVariantHash parametros;
    QString titulo;   // "lbTitulo"
    QString periodo;  // "lbPeriodo"; empty when the report has no period
    bool paisagem = false;
    std::vector<ColunaRelatorio> colunas;
    std::vector<GrupoRelatorio> grupos;  // outermost first
    QString campoTotal;  // the money column summed by group footers and the summary
    QString textoTotal;  // summary band: this text + the sum; empty: no summary
    // Summary lines of their own (several totals, each over some of the rows); when set, they
    // take the place of `textoTotal`.
    std::vector<TotalRelatorio> totais;
    int casasTotais = 2;    // decimals of the totals printed in texts (money)
    QString mensagemVazio;  // information box when the query brings no row
    QString subtitulo;      // a line under the title and period ("Estoque: CENTRAL"); empty: none
    std::vector<SubtituloRelatorio> subtitulos;  // more lines under it, read from the first row
    std::vector<CampoCalculado> calculados;

    // ---- documents (one order, one requisition) ----
    // The header block: lines of captions and values on the first page, between the title and the
    // column captions.
    std::vector<LinhaBloco> bloco;
    // Printed after the rows under "Observações:", wrapped to the width; empty: no such band.
    QString observacoes;
    // A signature line at the end with this name under it.
    bool assinatura = false;
    QString nomeAssinatura;
    // The document is printed even when the query brings no row (its header block says enough).
    bool imprimeSemLinhas = false;
};

} // namespace qm::relatorios
