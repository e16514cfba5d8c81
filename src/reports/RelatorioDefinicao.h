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
#include <QVariantHash>
#include <QtCore/qnamespace.h>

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
};

// A group band: rows with the same `campoChave` (consecutive, so the query orders by it) are
// printed under a header "cabecalho + value of campoTexto" and, when `rodape` is set, closed by a
// footer "rodape + sum of the report's campoTotal" with two decimals as money.
struct GrupoRelatorio {
    QString campoChave;
    QString campoTexto;
    QString cabecalho;  // "Estoque: "
    QString rodape;     // "Valor Total do Estoque: "; empty: no footer
};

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
    QString mensagemVazio;  // information box when the query brings no row
};

} // namespace qm::relatorios
