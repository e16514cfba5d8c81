/*
 * Register and searches of products. CdsProdutos lists every product; CdsBuscaProdutos lists the
 * active products that have a row in one stock, together with that stock's quantity. Both lists
 * are read in packets ordered by the grid's sort column. Gravar writes the produtos row and one
 * estoques_produtos row per stock with direct statements, and on insert it first checks that the
 * stocks match the registered ones. Delete removes the stock and batch rows by statement and the
 * product row through the list. Every lookup closes its query on both the normal and the failing
 * path.
 */
#include "DataModuleProdutos.h"

#include "DataModuleConexao.h"
#include "TextoSemAcento.h"
#include "MensagensCadastros.h"
#include "uFuncoes.h"

#include <algorithm>

namespace {

const QString kSQLProdutos = QStringLiteral(
    "SELECT id_produto,  codigo, codigo_barras, referencia, descricao, unidade, quantidade, ativo_inativo FROM produtos ");
const QString kSQLVazio = QStringLiteral(
    "SELECT id_produto,  codigo, codigo_barras, referencia, descricao, unidade, quantidade, ativo_inativo FROM produtos "
    "WHERE id_produto = -1");
// One stream over produtos, so the database walks the index of the sort column and stops after
// a packet; the quantity in the stock comes from the product's row there.
const QString kSQLBuscaProdutos = QStringLiteral(
    "SELECT p.id_produto, p.codigo, p.codigo_barras, p.referencia, p.descricao, p.unidade, (SELECT e.quantidade FROM "
    "estoques_produtos e WHERE e.id_produto = p.id_produto AND e.id_estoque = :id_estoque) AS quantidade FROM "
    "produtos p WHERE p.ativo_inativo = 'A' AND EXISTS (SELECT 1 FROM estoques_produtos e WHERE e.id_produto = "
    "p.id_produto AND e.id_estoque = :id_estoque) ");
// The WHERE on e.id_estoque keeps only products that have a row in the given stock. ProdutoEstoque
// reads the columns by position, 0 being id_produto and 10 custo_medio, so this select list and
// those reads have to change together.
const QString kSQLProdutoEstoque = QStringLiteral(
    "SELECT p.id_produto, p.codigo, p.codigo_barras, p.descricao, p.ativo_inativo, p.validade, p.unidade,\n"
    "p.consumivel, p.aplicacao, e.quantidade, e.custo_medio\n"
    "FROM produtos p\n"
    "LEFT OUTER JOIN estoques_produtos e ON (p.id_produto = e.id_produto)\n"
    "WHERE e.id_estoque = :id_estoque\n");

const QString kChave = QStringLiteral("ID_PRODUTO");
const QString kTabela = QStringLiteral("produtos");

// Delete uses this text for two cases: a row it cannot find in the list and a delete that fails to
// apply.
const QString kErroExclusao = QStringLiteral("tente novamente caso o problema persista entre em contato com o suporte "
                                             "técnico.");

QVariant decimal(const qm::Decimal& valor) { return QVariant::fromValue(valor); }

// An empty quantity or cost counts as 0.
qm::Decimal decimalDe(const QVariant& valor)
{
    return valor.isValid() && valor.canConvert<qm::Decimal>() ? valor.value<qm::Decimal>() : qm::Decimal();
}

// Keys of 0 or less are written as SQL null; IdGrupoProdutos -1, meaning no group, binds null,
// while 7 binds 7.
QVariant chaveOuNulo(int chave) { return chave > 0 ? QVariant(chave) : QVariant(); }

// Flags are stored as "S" or "N"; RetornaProduto reads a flag as set only when it is exactly "S".
QString simNao(bool sim) { return sim ? QStringLiteral("S") : QStringLiteral("N"); }

// The declared fields of a product list; `quantidade` titles the quantity column.
void declaraCampos(qm::ClientDataSet& cds, const QString& quantidade, bool comAtivoInativo)
{
    // The key is hidden and flagged as key; Delete applies the list by key, and it uses this flag
    // to do so.
    qm::Field& id = cds.addField(qm::Field::data(kChave, qm::FieldType::Integer));
    id.flags = qm::ProviderFlags::key();
    id.visible = false;
    // Each code lookup in this file passes the typed text through FormataCodigoProduto before
    // comparing it with this column.
    cds.addField(qm::Field::data(QStringLiteral("CODIGO"), qm::FieldType::FixedText, 15, QStringLiteral("Código")));
    cds.addField(qm::Field::data(QStringLiteral("CODIGO_BARRAS"), qm::FieldType::Text, 14, QStringLiteral("Cód.Barras")));
    cds.addField(qm::Field::data(QStringLiteral("REFERENCIA"), qm::FieldType::Text, 20, QStringLiteral("Referência")));
    cds.addField(
        qm::Field::data(QStringLiteral("DESCRICAO"), qm::FieldType::Text, 50, QStringLiteral("Descrição do Produto")));
    cds.addField(qm::Field::data(QStringLiteral("UNIDADE"), qm::FieldType::Text, 3, QStringLiteral("Unidade")));
    // Quantities keep three decimals. Filtrar and FiltrarBusca set the mask that decides how they
    // are shown.
    qm::Field& qtd = cds.addField(qm::Field::data(QStringLiteral("QUANTIDADE"), qm::FieldType::Decimal, 0, quantidade));
    qtd.scale = 3;
    // Only CdsProdutos gets this hidden field; the search statement already keeps only active
    // products.
    if (comAtivoInativo)
        cds.addField(qm::Field::data(QStringLiteral("ATIVO_INATIVO"), qm::FieldType::FixedText, 1)).visible = false;
}

// The condition of a filter kind and its parameter, after the list's own statement.
std::pair<QString, QVariantHash> condicaoFiltro(TFiltroProdutos tipo, const QString& filtro, const QString& juncao)
{
    // Code, reference and barcode match exactly, and the description is the fallback case. juncao
    // is "WHERE " for the full list and "AND p." for the search, so Referencia "AB1" in the search
    // gives "AND p.referencia = :referencia" with the value "AB1".
    switch (tipo) {
    case TFiltroProdutos::Codigo:
        return {juncao + QStringLiteral("codigo = :codigo"), {{QStringLiteral("codigo"), FormataCodigoProduto(filtro)}}};
    case TFiltroProdutos::Referencia:
        return {juncao + QStringLiteral("referencia = :referencia"), {{QStringLiteral("referencia"), filtro}}};
    case TFiltroProdutos::CodigoBarras:
        return {juncao + QStringLiteral("codigo_barras =  :codigo_barras"), {{QStringLiteral("codigo_barras"), filtro}}};
    case TFiltroProdutos::Descricao:
        break;
    }
    // The % on both sides turn the match into a "contains": "sextavado" finds "Parafuso
    // sextavado". Only the column goes through SemAcento.
    return {juncao + qm::SemAcento(QStringLiteral("descricao")) + QStringLiteral(" LIKE :descricao"),
            {{QStringLiteral("descricao"), QStringLiteral("%") + filtro + QStringLiteral("%")}}};
}

// What the database sorts each column of a product list by (the indexes of produtos serve them);
// `quantidade` is the expression of the quantity column.
QHash<QString, QString> ordemProdutos(const QString& p, const QString& quantidade)
{
    // Every field the lists declare has an entry here, so any grid column can be sorted on. p is
    // empty for the plain statement and "p." for the aliased search statement.
    return {{kChave, p + QStringLiteral("id_produto")},
            {QStringLiteral("CODIGO"), p + QStringLiteral("codigo")},
            {QStringLiteral("CODIGO_BARRAS"), p + QStringLiteral("codigo_barras")},
            {QStringLiteral("REFERENCIA"), p + QStringLiteral("referencia")},
            {QStringLiteral("DESCRICAO"), qm::SemAcento(p + QStringLiteral("descricao"))},
            {QStringLiteral("UNIDADE"), p + QStringLiteral("unidade")},
            {QStringLiteral("QUANTIDADE"), quantidade},
            {QStringLiteral("ATIVO_INATIVO"), p + QStringLiteral("ativo_inativo")}};
}

} // namespace

TDmProdutos::TDmProdutos() : TdmCadastroLista(dmConexao()->SQLCHA)
{
    // The two lists have the same columns; they differ in the title of the quantity column and in
    // whether the hidden ATIVO_INATIVO field exists.
    declaraCampos(CdsProdutos, QStringLiteral("Quantidade Total"), true);
    declaraCampos(CdsBuscaProdutos, QStringLiteral("Quantidade"), false);
    // Catalogues reach a million products: the lists read what the grid shows.
    CdsProdutos.setPackets(kPacoteLista, QStringLiteral("id_produto"),
                           ordemProdutos(QString(), QStringLiteral("quantidade")));
    // The quantity in the stock is a subquery: sorted by its place in the select list.
    CdsBuscaProdutos.setPackets(kPacoteLista, QStringLiteral("p.id_produto"),
                                ordemProdutos(QStringLiteral("p."), QStringLiteral("7")));

    // The subgroup combo has a hidden key and a description, filled by
    // AbreCdsComboSubgruposProdutos.
    CdsComboSubgruposProdutos.addField(qm::Field::data(QStringLiteral("ID_SUBGRUPO_PRODUTOS"), qm::FieldType::Integer))
        .visible = false;
    CdsComboSubgruposProdutos.addField(
        qm::Field::data(QStringLiteral("DESCRICAO"), qm::FieldType::Text, 50, QStringLiteral("Descrição")));
}

// ConfereEstoques raises this text when the stocks on the screen are no longer the registered
// ones.
QString TDmProdutos::MensagemEstoquesDiferentes()
{
    return QStringLiteral(
        "O número de estoques cadastrados é diferentente do número de estoques que estavam no cadastro do produto, "
        "provavelmente algum estoque foi incluído ou excluído durante o cadastramento do produto, saia do módulo de "
        "produtos e entre novamente para que os dados sejam atualizados.");
}

// ---- lookups ---------------------------------------------------------------------------------

std::optional<TProdutoEstoque> TDmProdutos::ProdutoEstoque(const QString& condicao, const QVariantHash& parametros)
{
    // condicao is appended to kSQLProdutoEstoque, so it must start with AND. The query is closed
    // on both the normal and the failing path, so an exception does not leave it open.
    qm::Query& q = Comando(kSQLProdutoEstoque + condicao, parametros);
    std::optional<TProdutoEstoque> produto;
    try {
        // Only the first row is read.
        if (q.first()) {
            TProdutoEstoque p;
            p.IdProduto = q.value(0).toInt();
            p.Codigo = q.value(1).toString();
            p.CodigoBarras = q.value(2).toString();
            p.Descricao = q.value(3).toString();
            p.AtivoInativo = q.value(4).toString();
            p.Validade = q.value(5).toString();
            p.Unidade = q.value(6).toString();
            p.Consumivel = q.value(7).toString();
            p.Aplicacao = q.value(8).toString();
            p.Quantidade = decimalDe(q.value(9));
            p.CustoMedio = decimalDe(q.value(10));
            produto = p;
        }
    } catch (...) {
        q.close();
        throw;
    }
    q.close();
    return produto;
}

std::optional<TProdutoEstoque> TDmProdutos::SqlProdutoCodigo(int IdEstoque, const QString& Codigo)
{
    // When the code is empty after formatting, nullopt is returned and no query runs; a blank
    // field looks nothing up.
    const QString codigo = FormataCodigoProduto(Codigo);
    if (codigo.isEmpty())
        return std::nullopt;
    // Both lookups bind :id_estoque, so the product is only found if it has a row in that stock.
    return ProdutoEstoque(QStringLiteral("AND p.codigo = :codigo"),
                          {{QStringLiteral("id_estoque"), IdEstoque}, {QStringLiteral("codigo"), codigo}});
}

std::optional<TProdutoEstoque> TDmProdutos::SqlProdutoCodigoBarras(int IdEstoque, const QString& CodigoBarras)
{
    // Barcodes are compared as typed, without formatting; an empty one returns nullopt without a
    // query.
    if (CodigoBarras.isEmpty())
        return std::nullopt;
    return ProdutoEstoque(QStringLiteral("AND p.codigo_barras = :codigo_barras"),
                          {{QStringLiteral("id_estoque"), IdEstoque}, {QStringLiteral("codigo_barras"), CodigoBarras}});
}

QString TDmProdutos::UltimoCodigo()
{
    // This is the code of the row with the highest id_produto, which need not be the highest code.
    return PrimeiroValor(QStringLiteral("SELECT FIRST 1 codigo FROM produtos ORDER BY id_produto DESC")).toString();
}

bool TDmProdutos::TemValidade(int IdProduto)
{
    // Any stored value other than "S" gives false.
    return PrimeiroValor(QStringLiteral("SELECT validade FROM produtos WHERE id_produto = :id_produto "),
                         {{QStringLiteral("id_produto"), IdProduto}})
               .toString()
        == QLatin1String("S");
}

// ---- lists -----------------------------------------------------------------------------------

void TDmProdutos::Filtrar(bool Todos, TFiltroProdutos Tipo, const QString& Filtro, DBGrid* grid)
{
    // The mask follows the decimal places configured now, which another screen may have changed.
    QString mascara = CdsProdutos.field(QStringLiteral("QUANTIDADE")).displayMask;
    MascaraQuantidade(mascara);
    CdsProdutos.setDisplayMask(QStringLiteral("QUANTIDADE"), mascara);
    if (Todos) {
        ReabreLista(CdsProdutos, grid, kSQLProdutos);
        return;
    }
    // Code "12" gives "WHERE codigo = :codigo", with the parameter set to
    // FormataCodigoProduto("12").
    const auto [condicao, parametros] = condicaoFiltro(Tipo, Filtro, QStringLiteral("WHERE "));
    ReabreLista(CdsProdutos, grid, kSQLProdutos + condicao, parametros);
}

void TDmProdutos::FiltrarBusca(int IdEstoque, bool Todos, TFiltroProdutos Tipo, const QString& Filtro, DBGrid* grid)
{
    QString mascara = CdsBuscaProdutos.field(QStringLiteral("QUANTIDADE")).displayMask;
    MascaraQuantidade(mascara);
    CdsBuscaProdutos.setDisplayMask(QStringLiteral("QUANTIDADE"), mascara);
    const QVariantHash estoque{{QStringLiteral("id_estoque"), IdEstoque}};
    if (Todos) {
        // The base statement uses :id_estoque twice, in the quantity subquery and in EXISTS, so
        // this one parameter serves both places.
        ReabreLista(CdsBuscaProdutos, grid, kSQLBuscaProdutos, estoque);
        return;
    }
    auto [condicao, parametros] = condicaoFiltro(Tipo, Filtro, QStringLiteral("AND p."));
    // The stock parameter is merged in, so the base statement still gets a value when a filter
    // condition is appended.
    parametros.insert(estoque);
    ReabreLista(CdsBuscaProdutos, grid, kSQLBuscaProdutos + condicao, parametros);
}

// ---- the register ----------------------------------------------------------------------------

bool TDmProdutos::CodigoProdutoExiste(int IdProduto, const QString& Codigo)
{
    // The code is formatted the same way Gravar formats it, so two texts that format alike count
    // as the same code. The product itself is left out, so a change that keeps its own code
    // passes.
    return Existe(QStringLiteral("SELECT id_produto FROM produtos WHERE codigo = :codigo AND id_produto <> :id_produto"),
                  {{QStringLiteral("codigo"), FormataCodigoProduto(Codigo)}, {QStringLiteral("id_produto"), IdProduto}});
}

bool TDmProdutos::ProdutoMovimentado(int IdProduto)
{
    const QVariantHash id{{QStringLiteral("id_produto"), IdProduto}};
    // The loop stops at the first table that references the product, so the order only changes how
    // many counts run.
    for (const QString& tabela : {QStringLiteral("movimentacoes_estoques"), QStringLiteral("produtos_pedidos"),
                                  QStringLiteral("produtos_requisicoes")}) {
        const QVariant total = PrimeiroValor(
            QStringLiteral("SELECT COUNT(id_produto) AS total FROM %1 WHERE id_produto = :id_produto ").arg(tabela), id);
        if (total.toInt() > 0)
            return true;
    }
    return false;
}

QString TDmProdutos::PreExclusao(int IdProduto)
{
    // Three linked tables, each with a singular and a plural label.
    return TextoVinculos(
        QStringLiteral("id_produto"), IdProduto,
        {{QStringLiteral("movimentacoes_estoques"), QStringLiteral(" movimentação de estoque"),
          QStringLiteral(" movimentações de estoque")},
         {QStringLiteral("produtos_pedidos"), QStringLiteral(" item de pedido de compra"),
          QStringLiteral(" itens de pedidos de compra")},
         {QStringLiteral("produtos_requisicoes"), QStringLiteral(" item de requisição"),
          QStringLiteral(" itens de requisições")}});
}

bool TDmProdutos::Delete(int IdProduto)
{
    // Positioning runs before the DELETE statements, with kErroExclusao as its error.
    PosicionaLista(CdsProdutos, kChave, IdProduto, kErroExclusao);
    const QVariantHash id{{QStringLiteral("id_produto"), IdProduto}};
    // The product's rows in estoques_produtos and lotes are removed by statement first; its
    // produtos row goes afterwards through the list.
    Executa(QStringLiteral("DELETE FROM estoques_produtos WHERE id_produto = :id_produto"), id);
    Executa(QStringLiteral("DELETE FROM lotes WHERE id_produto = :id_produto"), id);
    // The list is written by key only: the row goes whatever another workstation changed in it.
    CdsProdutos.deleteCurrent();
    int falhas = 0;
    try {
        // An exception while applying counts as one failure, so both ways of failing end in the
        // same cancel and the same error.
        falhas = CdsProdutos.applyUpdates(Conexao(), kTabela, qm::UpdateMode::ByKey);
    } catch (const std::exception&) {
        falhas = 1;
    }
    if (falhas > 0) {
        // cancelUpdates brings the deleted row back into the list. The two DELETE statements that
        // already ran are not undone here.
        CdsProdutos.cancelUpdates();
        throw qm::DbError(kErroExclusao);
    }
    return true;
}

std::vector<TEstoqueProduto> TDmProdutos::Estoques()
{
    std::vector<TEstoqueProduto> estoques;
    // Stocks come in name order. Only the identifier and the name are filled; the other fields
    // keep their defaults.
    qm::Query& q = Comando(QStringLiteral("SELECT id_estoque, nome FROM estoques ORDER BY nome"));
    try {
        q.open();
        while (q.next()) {
            TEstoqueProduto e;
            e.IdEstoque = q.value(0).toInt();
            e.Nome = q.value(1).toString();
            estoques.push_back(e);
        }
    } catch (...) {
        q.close();
        throw;
    }
    q.close();
    return estoques;
}

std::optional<TDadosProduto> TDmProdutos::RetornaProduto(int IdProduto)
{
    // The columns are read by name, so the order of the columns in produtos does not matter here.
    qm::Query& q = Comando(QStringLiteral("SELECT * FROM produtos WHERE id_produto = :id_produto"),
                           {{QStringLiteral("id_produto"), IdProduto}});
    std::optional<TDadosProduto> produto;
    try {
        if (q.first()) {
            TDadosProduto p;
            p.IdProduto = IdProduto;
            p.Codigo = q.value(QStringLiteral("CODIGO")).toString();
            p.Descricao = q.value(QStringLiteral("DESCRICAO")).toString();
            p.Unidade = q.value(QStringLiteral("UNIDADE")).toString();
            p.CodigoBarras = q.value(QStringLiteral("CODIGO_BARRAS")).toString();
            p.Referencia = q.value(QStringLiteral("REFERENCIA")).toString();
            const QVariant grupo = q.value(QStringLiteral("ID_GRUPO_PRODUTOS"));
            // An invalid group or subgroup value becomes -1, which chaveOuNulo writes back as
            // null.
            p.IdGrupoProdutos = grupo.isValid() ? grupo.toInt() : -1;
            const QVariant subgrupo = q.value(QStringLiteral("ID_SUBGRUPO_PRODUTOS"));
            p.IdSubgrupoProdutos = subgrupo.isValid() ? subgrupo.toInt() : -1;
            p.Quantidade = decimalDe(q.value(QStringLiteral("QUANTIDADE")));
            p.CustoMedio = decimalDe(q.value(QStringLiteral("CUSTO_MEDIO")));
            p.Consumivel = q.value(QStringLiteral("CONSUMIVEL")).toString() == QLatin1String("S");
            p.Aplicacao = q.value(QStringLiteral("APLICACAO")).toString() == QLatin1String("S");
            p.Validade = q.value(QStringLiteral("VALIDADE")).toString() == QLatin1String("S");
            p.Observacoes = q.value(QStringLiteral("OBSERVACOES")).toString();
            // Any stored value other than "A" reads as inactive.
            p.Ativo = q.value(QStringLiteral("ATIVO_INATIVO")).toString() == QLatin1String("A");
            p.MotivoInatividade = q.value(QStringLiteral("MOTIVO_INATIVIDADE")).toString();
            produto = p;
        }
    } catch (...) {
        q.close();
        throw;
    }
    q.close();
    return produto;
}

std::optional<TEstoqueProduto> TDmProdutos::RetornaEstoqueProduto(int IdProduto, int IdEstoque)
{
    // Reads the row of one product in one stock; nullopt when the product has no row there.
    qm::Query& q = Comando(QStringLiteral("SELECT * FROM estoques_produtos WHERE id_produto = :id_produto AND "
                                          "id_estoque = :id_estoque"),
                           {{QStringLiteral("id_produto"), IdProduto}, {QStringLiteral("id_estoque"), IdEstoque}});
    std::optional<TEstoqueProduto> estoque;
    try {
        if (q.first()) {
            TEstoqueProduto e;
            // IdEstoque is copied from the argument; Nome is left empty.
            e.IdEstoque = IdEstoque;
            e.Localizacao = q.value(QStringLiteral("LOCALIZACAO")).toString();
            e.CustoMedio = decimalDe(q.value(QStringLiteral("CUSTO_MEDIO")));
            e.EstoqueMinimo = decimalDe(q.value(QStringLiteral("ESTOQUE_MINIMO")));
            e.EstoqueMaximo = decimalDe(q.value(QStringLiteral("ESTOQUE_MAXIMO")));
            e.Quantidade = decimalDe(q.value(QStringLiteral("QUANTIDADE")));
            estoque = e;
        }
    } catch (...) {
        q.close();
        throw;
    }
    q.close();
    return estoque;
}

// Raises MensagemEstoquesDiferentes unless the screen's stocks and the registered stocks are the
// same set of identifiers.
void TDmProdutos::ConfereEstoques(const std::vector<TEstoqueProduto>& Estoques)
{
    // The rows on the screen were built from the stocks registered when it opened; a stock
    // added and another removed since would leave the count alike, so the identifiers are
    // what is compared.
    std::vector<int> registrados;
    {
        qm::Query& e = Comando(QStringLiteral("SELECT id_estoque FROM estoques"));
        try {
            e.open();
            while (e.next())
                registrados.push_back(e.value(0).toInt());
        } catch (...) {
            e.close();
            throw;
        }
        e.close();
    }
    std::vector<int> naTela;
    naTela.reserve(Estoques.size());
    for (const TEstoqueProduto& e : Estoques)
        naTela.push_back(e.IdEstoque);
    // After sorting, the order no longer matters. Registered {3,5,8} against screen {8,3,5}
    // passes; screen {3,5,9} or {3,3,5,8} fails.
    std::sort(registrados.begin(), registrados.end());
    std::sort(naTela.begin(), naTela.end());
    if (registrados != naTela)
        throw qm::DbError(MensagemEstoquesDiferentes());
}

int TDmProdutos::Gravar(TDadosProduto& Produto, const std::vector<TEstoqueProduto>& Estoques, const QString& Operacao,
                        bool EstoquesConferidos)
{
    // The formatted code is written back into Produto, so the caller sees the value that was
    // stored.
    Produto.Codigo = FormataCodigoProduto(Produto.Codigo);
    if (Produto.Codigo.isEmpty())
        throw qm::DbError(qm::cadastros::MensagemCodigoVazio());
    if (Produto.Descricao.trimmed().isEmpty())
        throw qm::DbError(qm::cadastros::MensagemDescricaoProdutoVazia());

    // Validation has already run by this point; an operation that is neither an insert nor
    // "Alterar" writes nothing and returns the id as given.
    const bool inclusao = ModoInclusao(Operacao);
    if (!inclusao && Operacao != QLatin1String("Alterar"))
        return Produto.IdProduto;
    if (inclusao)
        Produto.IdProduto = GeraNovoId(Conexao(), QStringLiteral("ID_PRODUTO"));

    // Both statements take the same parameter set; in the update, :id_produto appears only in the
    // WHERE.
    const QString sql = inclusao
        ? QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, unidade, codigo_barras, "
                         "id_grupo_produtos, id_subgrupo_produtos, custo_medio, referencia, consumivel, aplicacao, "
                         "validade, observacoes, ativo_inativo, motivo_inatividade) VALUES (:id_produto, :codigo, "
                         ":descricao, :unidade, :codigo_barras, :id_grupo_produtos, :id_subgrupo_produtos, "
                         ":custo_medio, :referencia, :consumivel, :aplicacao, :validade, :observacoes, "
                         ":ativo_inativo, :motivo_inatividade)")
        : QStringLiteral("UPDATE PRODUTOS SET codigo = :codigo, descricao = :descricao, unidade = :unidade, "
                         "codigo_barras = :codigo_barras, id_grupo_produtos = :id_grupo_produtos, "
                         "id_subgrupo_produtos = :id_subgrupo_produtos, custo_medio = :custo_medio, referencia = "
                         ":referencia, consumivel = :consumivel, aplicacao = :aplicacao, validade = :validade, "
                         "observacoes = :observacoes, ativo_inativo = :ativo_inativo, motivo_inatividade = "
                         ":motivo_inatividade WHERE id_produto = :id_produto");
    // For an active product motivo_inatividade is bound empty, so reactivating a product clears
    // the stored reason.
    qm::Query& q = Comando(sql, {{QStringLiteral("id_produto"), Produto.IdProduto},
                                 {QStringLiteral("codigo"), Produto.Codigo},
                                 {QStringLiteral("descricao"), Produto.Descricao},
                                 {QStringLiteral("unidade"), Produto.Unidade},
                                 {QStringLiteral("codigo_barras"), Produto.CodigoBarras},
                                 {QStringLiteral("id_grupo_produtos"), chaveOuNulo(Produto.IdGrupoProdutos)},
                                 {QStringLiteral("id_subgrupo_produtos"), chaveOuNulo(Produto.IdSubgrupoProdutos)},
                                 {QStringLiteral("custo_medio"), decimal(Produto.CustoMedio)},
                                 {QStringLiteral("referencia"), Produto.Referencia},
                                 {QStringLiteral("consumivel"), simNao(Produto.Consumivel)},
                                 {QStringLiteral("aplicacao"), simNao(Produto.Aplicacao)},
                                 {QStringLiteral("validade"), simNao(Produto.Validade)},
                                 {QStringLiteral("ativo_inativo"), Produto.Ativo ? QStringLiteral("A") : QStringLiteral("I")},
                                 {QStringLiteral("motivo_inatividade"),
                                  Produto.Ativo ? QString() : Produto.MotivoInatividade}});
    // No observations: no blob (creating an empty one is most of the cost of a bulk inclusion).
    if (Produto.Observacoes.isEmpty())
        q.bindNull(QStringLiteral("observacoes"));
    else
        q.bindTextBlob(QStringLiteral("observacoes"), Produto.Observacoes);
    // Only the list of stocks follows, so a failure here stops the method before any stock row is
    // written.
    q.exec();

    if (inclusao) {
        // Only an insert checks the stocks, and the check runs after the produtos row is written.
        // A caller that already checked passes EstoquesConferidos to skip the extra query.
        if (!EstoquesConferidos)
            ConfereEstoques(Estoques);

        for (const TEstoqueProduto& e : Estoques) {
            // Each stock gets its own new id_estoque_produto. quantidade is not among the columns
            // written.
            Executa(QStringLiteral("INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto,  "
                                   "custo_medio, estoque_minimo, estoque_maximo, localizacao )VALUES "
                                   "(:id_estoque_produto, :id_estoque, :id_produto, :custo_medio, :estoque_minimo, "
                                   ":estoque_maximo, :localizacao)"),
                    {{QStringLiteral("id_estoque_produto"), GeraNovoId(Conexao(), QStringLiteral("id_estoque_produto"))},
                     {QStringLiteral("id_estoque"), e.IdEstoque},
                     {QStringLiteral("id_produto"), Produto.IdProduto},
                     {QStringLiteral("custo_medio"), decimal(e.CustoMedio)},
                     {QStringLiteral("estoque_minimo"), decimal(e.EstoqueMinimo)},
                     {QStringLiteral("estoque_maximo"), decimal(e.EstoqueMaximo)},
                     {QStringLiteral("localizacao"), e.Localizacao}});
        }
    } else {
        for (const TEstoqueProduto& e : Estoques) {
            // An update touches only existing pairs of product and stock; a stock with no row for
            // this product matches nothing and is left without a row.
            Executa(QStringLiteral("UPDATE estoques_produtos SET custo_medio = :custo_medio, estoque_minimo = "
                                   ":estoque_minimo, estoque_maximo = :estoque_maximo, localizacao = :localizacao "
                                   "WHERE id_produto = :id_produto AND id_estoque = :id_estoque"),
                    {{QStringLiteral("id_estoque"), e.IdEstoque},
                     {QStringLiteral("id_produto"), Produto.IdProduto},
                     {QStringLiteral("custo_medio"), decimal(e.CustoMedio)},
                     {QStringLiteral("estoque_minimo"), decimal(e.EstoqueMinimo)},
                     {QStringLiteral("estoque_maximo"), decimal(e.EstoqueMaximo)},
                     {QStringLiteral("localizacao"), e.Localizacao}});
        }
    }
    return Produto.IdProduto;
}

void TDmProdutos::AbreCdsComboSubgruposProdutos(int IdGrupo, bool RegistroEmBranco)
{
    // Lists the subgroups of one group in description order; RegistroEmBranco is passed on to
    // AbreCombo unchanged.
    AbreCombo(CdsComboSubgruposProdutos,
              QStringLiteral("SELECT * FROM subgrupos_produtos WHERE id_grupo_produtos = :id_grupo_produtos ORDER BY "
                             "descricao"),
              QStringLiteral("ID_SUBGRUPO_PRODUTOS"), QStringLiteral("DESCRICAO"), RegistroEmBranco,
              {{QStringLiteral("id_grupo_produtos"), IdGrupo}});
}

TDmProdutos* dmProdutos()
{
    // Lives for the whole run; never destroyed, so no grid outlives its list at exit.
    static auto* instancia = new TDmProdutos;
    return instancia;
}
