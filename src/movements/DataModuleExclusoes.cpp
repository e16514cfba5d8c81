/*
 * Builds and reopens the list of stock movements a user can pick for reverting. The constructor
 * declares the columns of CdsExcluir, flags the movement key and hides the product, lot and module
 * ids. It also maps each shown column to the SQL expression the database sorts it by. Filtrar
 * refreshes the quantity and currency masks from the settings, binds the stock and the date range,
 * adds the product condition when one is given and reopens the list through ReabreLista.
 */
#include "DataModuleExclusoes.h"

#include "DataModuleConexao.h"
#include "TextoSemAcento.h"
#include "uFuncoes.h"

namespace {

// Ends with a space after the stock condition so kFiltroProduto can be appended. BETWEEN includes
// both dates, and a reversed range matches no row. The CASE spells out only the 'SS' and 'EE'
// codes; any other code yields NULL.
const QString kSQLExcluir = QStringLiteral(
    "SELECT m.id_movimentacao_estoque, m.id_produto, m.data , m.quantidade, m.valor, m.documento, m.id_lote, "
    "m.modulo, p.descricao AS descricao_produto, p.codigo AS codigo_produto, p.unidade AS unidade_produto, "
    "l.descricao AS descricao_lote, case m.operacao when 'SS' then 'Saída' when 'EE' then 'Entrada' end as "
    "operacao_extenso FROM movimentacoes_estoques m LEFT OUTER JOIN produtos p ON (m.id_produto = p.id_produto) "
    "LEFT OUTER JOIN lotes l ON (m.id_lote = l.id_lote) WHERE m.data BETWEEN :data_inicial AND :data_final AND "
    "m.id_estoque = :id_estoque ");
const QString kFiltroProduto = QStringLiteral("AND m.id_produto = :id_produto ");
// Unlike the field names used elsewhere, this is the SQL expression of the key. It serves as the
// tie-breaker after the date and in the column mapping.
const QString kChave = QStringLiteral("m.id_movimentacao_estoque");

// Returns the hidden field so the caller can flag the key on it in the same statement.
qm::Field& oculto(qm::ClientDataSet& cds, const QString& nome, qm::FieldType tipo, int tamanho = 0)
{
    qm::Field& campo = cds.addField(qm::Field::data(nome, tipo, tamanho));
    campo.visible = false;
    return campo;
}

} // namespace

TdmExclusoes::TdmExclusoes() : TdmCadastro(dmConexao()->SQLCHA)
{
    using qm::Field;
    using qm::FieldType;
    // Declared in the order of the grid's columns; the keys and the module code stay hidden.
    oculto(CdsExcluir, QStringLiteral("ID_MOVIMENTACAO_ESTOQUE"), FieldType::Integer).flags = qm::ProviderFlags::key();
    oculto(CdsExcluir, QStringLiteral("ID_PRODUTO"), FieldType::Integer);
    // Dates are shown as day/month/year.
    CdsExcluir.addField(Field::data(QStringLiteral("DATA"), FieldType::Date, 0, QStringLiteral("Data")))
        .displayMask = QStringLiteral("dd/mm/yyyy");
    CdsExcluir.addField(
        Field::data(QStringLiteral("CODIGO_PRODUTO"), FieldType::FixedText, 15, QStringLiteral("Cód.Produto")))
        .alignment = Qt::AlignRight;
    CdsExcluir.addField(Field::data(QStringLiteral("DESCRICAO_PRODUTO"), FieldType::Text, 50,
                                    QStringLiteral("Descrição do Produto")));
    CdsExcluir.addField(Field::data(QStringLiteral("UNIDADE_PRODUTO"), FieldType::Text, 3, QStringLiteral("Unid.")));
    CdsExcluir.addField(Field::data(QStringLiteral("OPERACAO_EXTENSO"), FieldType::FixedText, 7, QStringLiteral("Oper.")));
    Field& quantidade =
        CdsExcluir.addField(Field::data(QStringLiteral("QUANTIDADE"), FieldType::Decimal, 0, QStringLiteral("Quantidade")));
    quantidade.scale = 3;
    // Starting mask only: Filtrar replaces it with the one for the configured decimal places
    // before each opening.
    quantidade.displayMask = QStringLiteral(",###,###,##0.000");
    Field& valor =
        CdsExcluir.addField(Field::data(QStringLiteral("VALOR"), FieldType::Decimal, 0, QStringLiteral("Valor Total")));
    // Stored with four places but shown in reais with two.
    valor.scale = 4;
    valor.displayMask = QStringLiteral("R$ ,###,###,##0.00");
    CdsExcluir.addField(Field::data(QStringLiteral("DOCUMENTO"), FieldType::Text, 10, QStringLiteral("Documento")));
    CdsExcluir.addField(Field::data(QStringLiteral("DESCRICAO_LOTE"), FieldType::Text, 15, QStringLiteral("Lote")));
    oculto(CdsExcluir, QStringLiteral("ID_LOTE"), FieldType::Integer);
    oculto(CdsExcluir, QStringLiteral("MODULO"), FieldType::Text, 10);
    // A long period holds many movements: they are read as the grid scrolls, in the order of
    // the date (the statement's own order) or of the column the user chose.
    CdsExcluir.setPackets(kPacoteLista, QStringLiteral("m.data, ") + kChave,
                          {{QStringLiteral("ID_MOVIMENTACAO_ESTOQUE"), kChave},
                           {QStringLiteral("DATA"), QStringLiteral("m.data")},
                           {QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("p.codigo")},
                           {QStringLiteral("DESCRICAO_PRODUTO"), qm::SemAcento(QStringLiteral("p.descricao"))},
                           {QStringLiteral("UNIDADE_PRODUTO"), QStringLiteral("p.unidade")},
                           {QStringLiteral("OPERACAO_EXTENSO"), QStringLiteral("m.operacao")},  // "EE" before "SS"
                           {QStringLiteral("QUANTIDADE"), QStringLiteral("m.quantidade")},
                           {QStringLiteral("VALOR"), QStringLiteral("m.valor")},
                           {QStringLiteral("DOCUMENTO"), QStringLiteral("m.documento")},
                           {QStringLiteral("DESCRICAO_LOTE"), QStringLiteral("l.descricao")}},
                          kChave);
}

void TdmExclusoes::Filtrar(int IdEstoque, const QDate& DataInicial, const QDate& DataFinal,
                           std::optional<int> IdProduto, DBGrid* grid)
{
    // The masks follow the decimal places configured now, which the settings screen may have
    // changed since the last opening.
    QString mascara = CdsExcluir.field(QStringLiteral("QUANTIDADE")).displayMask;
    // MascaraQuantidade and MascaraValor each rewrite the current mask in place; each result is
    // set on its column before the next mask is read.
    MascaraQuantidade(mascara);
    CdsExcluir.setDisplayMask(QStringLiteral("QUANTIDADE"), mascara);
    mascara = CdsExcluir.field(QStringLiteral("VALOR")).displayMask;
    MascaraValor(mascara);
    CdsExcluir.setDisplayMask(QStringLiteral("VALOR"), mascara);

    QString sql = kSQLExcluir;
    QVariantHash parametros{{QStringLiteral("id_estoque"), IdEstoque},
                            {QStringLiteral("data_inicial"), DataInicial},
                            {QStringLiteral("data_final"), DataFinal}};
    // Any given id filters, including 0; only an empty optional lists every product of the stock.
    if (IdProduto) {
        sql += kFiltroProduto;
        parametros.insert(QStringLiteral("id_produto"), *IdProduto);
    }
    ReabreLista(CdsExcluir, grid, sql, parametros);
}

TdmExclusoes* dmExclusoes()
{
    // Lives for the whole run; never destroyed, so the grid never outlives its list at exit.
    static auto* instancia = new TdmExclusoes;
    return instancia;
}
