/*
 * Builds and reopens the list of open loans of non-consumable products for the returns screen. The
 * constructor declares the columns of CdsDevolucoes in grid order, with nothing written back, and
 * sets the loan key. It also maps each shown column to the SQL expression the database sorts it
 * by, and declares the stock list. Filtrar refreshes the quantity masks, appends the optional
 * requester and product conditions to the base statement and reopens the list through ReabreLista.
 * IdAtual then reads the key of the current row, and AbreCdsEstoques reloads the stocks combo on
 * its own.
 */
#include "DataModuleDevolucoes.h"

#include "DataModuleConexao.h"
#include "TextoSemAcento.h"
#include "uFuncoes.h"

namespace {

// The statement ends with its WHERE clause and a trailing space, so Filtrar can append further
// "AND ..." conditions directly. The stock condition is on the joined movement row, so only loans
// whose exit movement belongs to the stock come back. quantidade_a_devolver is computed here: 10
// lent and 4 returned gives 6.
const QString kSQLDevolucoes = QStringLiteral(
    "SELECT m.id_mov_nao_consumivel, m.id_produto, m.id_requisitante, m.data , m.data_devolucao, m.quantidade, "
    "m.quantidade_devolvida, (m.quantidade - m.quantidade_devolvida) AS quantidade_a_devolver, p.descricao AS "
    "descricao_produto, p.codigo AS codigo_produto, p.unidade AS unidade_produto, p.codigo_barras AS "
    "codigo_barras_produto, r.codigo AS codigo_requisitante, r.nome AS nome_requisitante, mov.documento, "
    "mov.id_estoque, mov.id_departamento FROM movimentacoes_nao_consumiveis m LEFT OUTER JOIN produtos p ON "
    "(m.id_produto = p.id_produto) LEFT OUTER JOIN requisitantes r ON (m.id_requisitante = r.id_requisitante) LEFT "
    "OUTER JOIN movimentacoes_estoques mov ON (m.id_movimentacao_estoque = mov.id_movimentacao_estoque) WHERE "
    "m.devolvido = 'N' AND mov.id_estoque = :id_estoque ");

// Field name of the loan key, used both to declare the hidden key column and to read it back in
// IdAtual.
const QString kChave = QStringLiteral("ID_MOV_NAO_CONSUMIVEL");
// The three quantity columns. The mask of the first is the template that Filtrar rewrites and then
// applies to all three.
const QStringList kQuantidades = {QStringLiteral("QUANTIDADE_A_DEVOLVER"), QStringLiteral("QUANTIDADE"),
                                  QStringLiteral("QUANTIDADE_DEVOLVIDA")};

// Returns the added field so the caller can set alignment, scale or visibility in the same
// statement.
qm::Field& campo(qm::ClientDataSet& cds, const QString& nome, qm::FieldType tipo, int tamanho = 0,
                 const QString& titulo = {})
{
    qm::Field& f = cds.addField(qm::Field::data(nome, tipo, tamanho, titulo));
    f.flags = qm::ProviderFlags::none();  // a listing: nothing is written back
    return f;
}

// Hidden columns default to integers, the type of every key here; only the barcode passes a text
// type and a size.
void oculto(qm::ClientDataSet& cds, const QString& nome, qm::FieldType tipo = qm::FieldType::Integer, int tamanho = 0)
{
    campo(cds, nome, tipo, tamanho).visible = false;
}

} // namespace

TdmDevolucoes::TdmDevolucoes() : TdmCadastro(dmConexao()->SQLCHA)
{
    using qm::FieldType;
    // Declared in the grid's column order; the keys and the barcode travel hidden.
    campo(CdsDevolucoes, QStringLiteral("DATA"), FieldType::Date, 0, QStringLiteral("Data"));
    campo(CdsDevolucoes, QStringLiteral("DATA_DEVOLUCAO"), FieldType::Date, 0, QStringLiteral("D.Prev.Dev."));
    campo(CdsDevolucoes, QStringLiteral("CODIGO_PRODUTO"), FieldType::FixedText, 15, QStringLiteral("Cód.Produto"))
        .alignment = Qt::AlignRight;
    campo(CdsDevolucoes, QStringLiteral("DESCRICAO_PRODUTO"), FieldType::Text, 50,
          QStringLiteral("Descrição do Produto"));
    campo(CdsDevolucoes, QStringLiteral("UNIDADE_PRODUTO"), FieldType::Text, 3, QStringLiteral("Unid."));
    campo(CdsDevolucoes, QStringLiteral("QUANTIDADE_A_DEVOLVER"), FieldType::Decimal, 0, QStringLiteral("Quant.A Devolver"))
        .scale = 3;
    campo(CdsDevolucoes, QStringLiteral("QUANTIDADE"), FieldType::Decimal, 0, QStringLiteral("Quant.Total")).scale = 3;
    campo(CdsDevolucoes, QStringLiteral("QUANTIDADE_DEVOLVIDA"), FieldType::Decimal, 0, QStringLiteral("Quant.Devolvida"))
        .scale = 3;
    campo(CdsDevolucoes, QStringLiteral("CODIGO_REQUISITANTE"), FieldType::Integer, 0, QStringLiteral("Cód.Requisitante"));
    campo(CdsDevolucoes, QStringLiteral("NOME_REQUISITANTE"), FieldType::Text, 50, QStringLiteral("Nome do Requisitante"));
    campo(CdsDevolucoes, QStringLiteral("DOCUMENTO"), FieldType::Text, 10, QStringLiteral("Documento"));
    oculto(CdsDevolucoes, kChave);
    oculto(CdsDevolucoes, QStringLiteral("ID_PRODUTO"));
    oculto(CdsDevolucoes, QStringLiteral("ID_REQUISITANTE"));
    oculto(CdsDevolucoes, QStringLiteral("CODIGO_BARRAS_PRODUTO"), FieldType::Text, 14);
    oculto(CdsDevolucoes, QStringLiteral("ID_ESTOQUE"));
    oculto(CdsDevolucoes, QStringLiteral("ID_DEPARTAMENTO"));
    // Must come after oculto, which went through campo and cleared the flags; setting the key flag
    // last makes it the one kept.
    CdsDevolucoes.field(kChave).flags = qm::ProviderFlags::key();
    // Loans pile up over the years: they are read as the grid scrolls, sorted by the database.
    const QString chave = QStringLiteral("m.id_mov_nao_consumivel");
    // The loan key, which is unique per row, is passed as the order. Each pair maps a column to
    // the expression used when the grid sorts by it, with the description and the requester name
    // passed through SemAcento.
    CdsDevolucoes.setPackets(kPacoteLista, chave,
                             {{kChave, chave},
                              {QStringLiteral("DATA"), QStringLiteral("m.data")},
                              {QStringLiteral("DATA_DEVOLUCAO"), QStringLiteral("m.data_devolucao")},
                              {QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("p.codigo")},
                              {QStringLiteral("DESCRICAO_PRODUTO"), qm::SemAcento(QStringLiteral("p.descricao"))},
                              {QStringLiteral("UNIDADE_PRODUTO"), QStringLiteral("p.unidade")},
                              {QStringLiteral("QUANTIDADE_A_DEVOLVER"), QStringLiteral("(m.quantidade - m.quantidade_devolvida)")},
                              {QStringLiteral("QUANTIDADE"), QStringLiteral("m.quantidade")},
                              {QStringLiteral("QUANTIDADE_DEVOLVIDA"), QStringLiteral("m.quantidade_devolvida")},
                              {QStringLiteral("CODIGO_REQUISITANTE"), QStringLiteral("r.codigo")},
                              {QStringLiteral("NOME_REQUISITANTE"), qm::SemAcento(QStringLiteral("r.nome"))},
                              {QStringLiteral("DOCUMENTO"), QStringLiteral("mov.documento")}},
                             chave);

    campo(cdsEstoques, QStringLiteral("ID_ESTOQUE"), FieldType::Integer).visible = false;
    campo(cdsEstoques, QStringLiteral("NOME"), FieldType::Text, 50, QStringLiteral("Nome"));
}

void TdmDevolucoes::Filtrar(int IdEstoque, int IdRequisitante, int IdProduto, DBGrid* grid)
{
    // The mask follows the decimal places configured now, which the settings may have changed.
    QString mascara = CdsDevolucoes.field(kQuantidades.first()).displayMask;
    // MascaraQuantidade rewrites the mask in place from the configured decimal places before it is
    // copied to each quantity column.
    MascaraQuantidade(mascara);
    for (const QString& nome : kQuantidades)
        CdsDevolucoes.setDisplayMask(nome, mascara);
    QString sql = kSQLDevolucoes;
    QVariantHash parametros{{QStringLiteral("id_estoque"), IdEstoque}};
    // Zero or negative ids mean no filter, so a screen passes 0 for all requesters or all
    // products. Each filter adds its condition and its parameter together.
    if (IdRequisitante > 0) {
        sql += QStringLiteral("AND m.id_requisitante = :id_requisitante ");
        parametros.insert(QStringLiteral("id_requisitante"), IdRequisitante);
    }
    if (IdProduto > 0) {
        sql += QStringLiteral("AND m.id_produto = :id_produto ");
        parametros.insert(QStringLiteral("id_produto"), IdProduto);
    }
    ReabreLista(CdsDevolucoes, grid, sql, parametros);
}

void TdmDevolucoes::AbreCdsEstoques()
{
    // Closing first makes the open run the statement again, picking up stocks added or renamed
    // since the last call.
    cdsEstoques.close();
    cdsEstoques.open(Conexao(), QStringLiteral("SELECT * FROM estoques ORDER BY nome"));
}

int TdmDevolucoes::IdAtual() const
{
    // Checked before reading the key, so a closed or empty list yields 0 instead of a read on no
    // row.
    if (!CdsDevolucoes.isActive() || CdsDevolucoes.isEmpty())
        return 0;
    return CdsDevolucoes.asInteger(kChave);
}

TdmDevolucoes* dmDevolucoes()
{
    // Created on the first call and never deleted, so the data module stays alive for the whole
    // run.
    static auto* instancia = new TdmDevolucoes;
    return instancia;
}
