/*
 * Implements the shared register data-module operations on one scratch query and one connection.
 * Comando resets and binds the query, and Executa, PrimeiroValor and Existe run through it, so
 * each call replaces the previous statement. ReabreLista captures the grid's sort before closing
 * the list and applies it again after reopening. TextoVinculos counts the pointing rows through
 * PrimeiroValor and hands the counts to MontaTextoVinculos.
 */
#include "DataModuleCadastro.h"

#include "DBGrid.h"
#include "GridSorting.h"

TdmCadastro::TdmCadastro(qm::Connection& conexao) : SQLDataSet(conexao), conexao_(conexao) {}

TdmCadastro::~TdmCadastro() = default;

bool TdmCadastro::ModoInclusao(const QString& Operacao)
{
    return Operacao == QLatin1String("Novo") || Operacao == QLatin1String("Novo_Fora")
        || Operacao == QLatin1String("Nova") || Operacao == QLatin1String("Nova_Fora");
}

bool TdmCadastro::ModoFora(const QString& Operacao)
{
    return Operacao == QLatin1String("Novo_Fora") || Operacao == QLatin1String("Nova_Fora");
}

qm::Query& TdmCadastro::Comando(const QString& sql, const QVariantHash& parametros)
{
    SQLDataSet.close();
    SQLDataSet.setSql(sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        SQLDataSet.bind(it.key(), it.value());
    return SQLDataSet;
}

int TdmCadastro::Executa(const QString& sql, const QVariantHash& parametros)
{
    return Comando(sql, parametros).exec();
}

QVariant TdmCadastro::PrimeiroValor(const QString& sql, const QVariantHash& parametros)
{
    qm::Query& q = Comando(sql, parametros);
    QVariant valor;
    // The query is closed on failure too, before the error is rethrown, so the next Comando never
    // finds the scratch statement left open.
    try {
        if (q.first())
            valor = q.value(0);
    } catch (...) {
        q.close();
        throw;
    }
    q.close();
    return valor;
}

bool TdmCadastro::Existe(const QString& sql, const QVariantHash& parametros)
{
    qm::Query& q = Comando(sql, parametros);
    bool achou = false;
    try {
        achou = q.first();
    } catch (...) {
        q.close();
        throw;
    }
    q.close();
    return achou;
}

void TdmCadastro::ReabreLista(qm::ClientDataSet& cds, DBGrid* grid, const QString& sql, const QVariantHash& parametros)
{
    int coluna = 0;
    Qt::SortOrder ordem = Qt::AscendingOrder;
    // A grid bound to another dataset counts as no grid, and the list keeps the statement's order.
    const bool ordenada = grid && grid->dataSet() == &cds;
    if (ordenada) {
        coluna = ColunaOrdenada(*grid);
        ordem = OrdemColuna(cds, coluna);
    }
    cds.close();
    // A list read in packets must get its order while closed, so the first packet already arrives
    // sorted. Without a grid, the default order index is chosen.
    const bool pacotes = cds.packetRecords() > 0;
    if (pacotes) {
        // Closed, the sort only sets the index the first packet is read in.
        if (ordenada)
            OrdenaGrid(cds, *grid, coluna, ordem);
        else
            cds.setActiveIndex(qm::ClientDataSet::kDefaultOrder);
    }
    try {
        cds.open(conexao_, sql, parametros);
    } catch (const qm::DbError& e) {
        // A filter value the column cannot hold (a barcode longer than the column, a character
        // outside its character set) matches no row: the list opens empty, as for any other
        // value that matches nothing. With every parameter null no row matches either.
        if (!e.valueDoesNotFit() || parametros.isEmpty())
            throw;
        // Retry with every parameter null, e.g. {nome: "%…%"} becomes {nome: null}. A comparison
        // with null matches no row, so the list opens empty.
        QVariantHash nulos;
        for (auto it = parametros.begin(); it != parametros.end(); ++it)
            nulos.insert(it.key(), QVariant());
        cds.open(conexao_, sql, nulos);
    }
    // A list read whole is sorted in memory after opening.
    if (ordenada && !pacotes)
        OrdenaGrid(cds, *grid, coluna, ordem);
    cds.first();
}

QString MontaTextoVinculos(const std::vector<std::pair<int, TVinculo>>& contagens)
{
    QString texto;
    for (const auto& [quantidade, vinculo] : contagens) {
        // Zero counts are left out, so a record nothing points at gives an empty text.
        if (quantidade <= 0)
            continue;
        if (!texto.isEmpty())
            texto += QStringLiteral(", ");
        // E.g. counts 1 and 3 with nouns " fornecedor" and " produtos" give "1 fornecedor, 3
        // produtos". The nouns carry their own leading blank.
        texto += QString::number(quantidade) + (quantidade == 1 ? vinculo.singular : vinculo.plural);
    }
    return texto;
}

QString TdmCadastro::TextoVinculos(const QString& colunaChave, int id, const std::vector<TVinculo>& vinculos)
{
    std::vector<std::pair<int, TVinculo>> contagens;
    contagens.reserve(vinculos.size());
    for (const TVinculo& v : vinculos) {
        // A link without its own column is counted by the key column, whose name also names the
        // bound parameter.
        const QString coluna = v.coluna.isEmpty() ? colunaChave : v.coluna;
        const QVariant quantidade = PrimeiroValor(
            QStringLiteral("SELECT COUNT(%1) AS quantidade FROM %2 WHERE %1 = :%1").arg(coluna, v.tabela),
            {{coluna, id}});
        contagens.emplace_back(quantidade.toInt(), v);
    }
    return MontaTextoVinculos(contagens);
}

void TdmCadastro::AbreCombo(qm::ClientDataSet& cds, const QString& sql, const QString& campoChave,
                            const QString& campoTexto, bool RegistroEmBranco, const QVariantHash& parametros)
{
    cds.close();
    cds.open(conexao_, sql, parametros);
    // The blank row is inserted at the top and the change log merged, so it is held in memory and
    // not as a pending change.
    if (RegistroEmBranco) {
        cds.first();
        cds.insert();
        cds.setValue(campoChave, -1);
        cds.setValue(campoTexto, QString());
        cds.post();
        cds.mergeChangeLog();
    }
    cds.first();
}
