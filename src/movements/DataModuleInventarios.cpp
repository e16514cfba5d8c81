/*
 * Keeps the physical counts of a stock: opening a count, adding counted quantities per product and
 * lot, and closing it by posting the differences as stock entries and exits. Abrir, Contar and
 * Fechar require a transaction begun by the caller. Contar and Fechar first lock the count's row
 * and refuse a count that is not open, so on one count they run one at a time. The count lines
 * come from one statement, kSelectLinhas, which joins the stock's balances with what
 * itens_inventario holds. Linhas, Linha and the close read it directly; CdsItens shows it in a
 * grid, and MostraContagem patches one grid row after a count.
 */
#include "DataModuleInventarios.h"

#include "CamposLista.h"
#include "DataModuleMovimentacoesEstoques.h"
#include "ValoresColuna.h"
#include "uFuncoes.h"

#include <set>
#include <utility>

using qm::DbError;
using qm::Decimal;

namespace {

// Module code written on every movement the close posts, with the count's number as both the
// module id and the document.
const QString kModulo = QStringLiteral("INV");

// Places of itens_inventario.quantidade (NUMERIC(18,3)).
constexpr int kCasasQuantidade = 3;

const QString kNaoEncontrado = QStringLiteral("Inventário não encontrado.");
const QString kFechado =
    QStringLiteral("Esse inventário já foi fechado, um inventário fechado não pode ser alterado.");

// Every refusal is thrown as a DbError, so the caller's transaction handling treats rule
// violations and database failures alike.
[[noreturn]] void recusa(const QString& mensagem)
{
    throw DbError(mensagem);
}

// Callers append only the condition after WHERE. The group join is outer because a count without a
// group has NULL there.
const QString kSelectInventario = QStringLiteral(
    "SELECT i.id_inventario, i.id_estoque, i.id_grupo_produtos, i.situacao, i.data_abertura, i.data_fechamento, "
    "i.motivo, e.nome AS nome_estoque, g.descricao AS descricao_grupo FROM inventarios i LEFT OUTER JOIN estoques e "
    "ON (i.id_estoque = e.id_estoque) LEFT OUTER JOIN grupos_produtos g ON (i.id_grupo_produtos = "
    "g.id_grupo_produtos) WHERE ");

// The lines of a count: every active product the stock holds (of the count's group), each lot of
// a lot-controlled one apart (a lot-controlled product without any lot here on one line, lot 0),
// with the balance held now, the stock's average cost and what was counted.
const QString kSelectLinhas = QStringLiteral(
    "SELECT p.id_produto, p.codigo, p.descricao, p.unidade, p.validade AS controla_lote, COALESCE(l.id_lote, 0) AS "
    "id_lote, l.descricao AS lote, l.validade AS validade_lote, CASE WHEN l.id_lote IS NULL THEN ep.quantidade ELSE "
    "l.quantidade END AS sistema, ep.custo_medio, it.quantidade AS contada, it.quantidade - CASE WHEN l.id_lote IS "
    "NULL THEN ep.quantidade ELSE l.quantidade END AS diferenca FROM inventarios inv JOIN "
    "estoques_produtos ep ON (ep.id_estoque = inv.id_estoque) JOIN produtos p ON (p.id_produto = ep.id_produto) LEFT "
    "OUTER JOIN lotes l ON (p.validade = 'S' AND l.id_estoque = ep.id_estoque AND l.id_produto = ep.id_produto) LEFT "
    "OUTER JOIN itens_inventario it ON (it.id_inventario = inv.id_inventario AND it.id_produto = p.id_produto AND "
    "it.id_lote = COALESCE(l.id_lote, 0)) WHERE inv.id_inventario = :id_inventario AND p.ativo_inativo = 'A' AND "
    "(inv.id_grupo_produtos IS NULL OR p.id_grupo_produtos = inv.id_grupo_produtos) ");

// Reads by position, so the indices follow the column order of kSelectInventario.
TInventario inventarioDe(const qm::Query& q)
{
    TInventario i;
    i.IdInventario = inteiroDe(q.value(0));
    i.IdEstoque = inteiroDe(q.value(1));
    i.IdGrupoProdutos = inteiroDe(q.value(2));
    i.Situacao = textoDe(q.value(3));
    i.DataAbertura = q.value(4).toDate();
    i.DataFechamento = q.value(5).toDate();
    i.Motivo = textoDe(q.value(6));
    i.NomeEstoque = textoDe(q.value(7));
    i.DescricaoGrupo = textoDe(q.value(8));
    return i;
}

// Positions follow kSelectLinhas; column 11, diferenca, is not read. Contado tells an uncounted
// line (no itens_inventario row, so a NULL quantity) from one counted down to 0, such as 5
// followed by -5.
TLinhaInventario linhaDe(const qm::Query& q)
{
    TLinhaInventario l;
    l.IdProduto = inteiroDe(q.value(0));
    l.Codigo = q.value(1).toString();
    l.Descricao = textoDe(q.value(2));
    l.Unidade = textoDe(q.value(3));
    l.ControlaLote = textoDe(q.value(4)) == QLatin1String("S");
    l.IdLote = inteiroDe(q.value(5));
    l.Lote = textoDe(q.value(6));
    l.Validade = q.value(7).toDate();
    l.Sistema = decimalDe(q.value(8));
    l.CustoMedio = decimalDe(q.value(9));
    l.Contado = q.value(10).isValid() && !q.value(10).isNull();
    l.Contada = decimalDe(q.value(10));
    return l;
}

// The filter must begin with AND and end with a space, since it goes between the statement's last
// condition and the order clause. id_inventario is always bound; the extra parameters are bound by
// name.
std::vector<TLinhaInventario> leLinhas(qm::Connection& conexao, int idInventario, const QString& filtro,
                                       const QVariantHash& parametros, const QString& ordem)
{
    qm::Query q(conexao, kSelectLinhas + filtro + ordem);
    q.bind(QStringLiteral("id_inventario"), idInventario);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    std::vector<TLinhaInventario> linhas;
    while (q.next())
        linhas.push_back(linhaDe(q));
    return linhas;
}

// Product order is the order in which Fechar locks and posts; the lots of a product follow by
// description.
const QString kPorProduto = QStringLiteral("ORDER BY p.id_produto, l.descricao");
const QString kPorDescricao = QStringLiteral("ORDER BY p.descricao, p.id_produto, l.descricao");

// A line the close corrects: what it is taken to hold (counted, or 0 when the lines not counted
// are zeroed); nothing for a line it leaves as it is. A lot-controlled product without a lot here
// has nothing to post to.
std::optional<Decimal> contagemAPostar(const TLinhaInventario& linha, bool zeraNaoContados)
{
    // Worked cases: a counted line of 7 gives 7. An uncounted line gives 0 when zeraNaoContados is
    // set and nothing otherwise. The lot-0 line of a lot-controlled product gives nothing either
    // way.
    if (linha.ControlaLote && linha.IdLote == 0)
        return std::nullopt;
    if (linha.Contado)
        return linha.Contada;
    if (zeraNaoContados)
        return Decimal();
    return std::nullopt;
}

} // namespace

// The count's row as read under its lock.
struct TDmInventarios::Cabecalho {
    // Stock of the count, which receives every movement the close posts.
    int idEstoque = 0;
};

// Declares the grid columns of CdsItens. SISTEMA, CONTADA and DIFERENCA get three places, the
// precision of itens_inventario.quantidade. The product and lot ids stay hidden so MostraContagem
// can locate a row by them.
TDmInventarios::TDmInventarios(qm::Connection& conexao) : TdmCadastro(conexao)
{
    using qm::FieldType;
    lista::campo(CdsItens, QStringLiteral("CODIGO"), FieldType::FixedText, 15, QStringLiteral("Cód.Produto")).alignment =
        Qt::AlignRight;
    lista::campo(CdsItens, QStringLiteral("DESCRICAO"), FieldType::Text, 50, QStringLiteral("Descrição do Produto"));
    lista::campo(CdsItens, QStringLiteral("UNIDADE"), FieldType::Text, 3, QStringLiteral("Unid."));
    lista::campo(CdsItens, QStringLiteral("LOTE"), FieldType::Text, 15, QStringLiteral("Lote"));
    for (const auto& [nome, titulo] : {std::pair{"SISTEMA", "Sistema"}, {"CONTADA", "Contado"}, {"DIFERENCA", "Diferença"}})
        lista::numero(CdsItens, QString::fromLatin1(nome), kCasasQuantidade, lista::kMascaraQuantidade,
                      QString::fromUtf8(titulo));
    lista::oculto(CdsItens, QStringLiteral("ID_PRODUTO"));
    lista::oculto(CdsItens, QStringLiteral("ID_LOTE"));
}

void TDmInventarios::AbreCdsItens(int IdInventario)
{
    // The masks are applied again at each opening because the configured decimal places may have
    // changed.
    for (const char* nome : {"SISTEMA", "CONTADA", "DIFERENCA"})
        lista::aplicaMascara(CdsItens, QString::fromLatin1(nome), MascaraQuantidade);
    CdsItens.close();
    // Closed before opening so the statement runs again; the grid list is always in description
    // order.
    CdsItens.open(Conexao(), kSelectLinhas + kPorDescricao, {{QStringLiteral("id_inventario"), IdInventario}});
}

// Patches the grid row of a product and lot after a count without reopening the list. For example,
// SISTEMA 10 and a new total of 7 set CONTADA to 7 and DIFERENCA to -3. A closed list, or a row
// not in it, leaves everything untouched.
void TDmInventarios::MostraContagem(int IdProduto, int IdLote, const Decimal& Contada)
{
    if (!CdsItens.isActive()
        || !CdsItens.locate(QStringList{QStringLiteral("ID_PRODUTO"), QStringLiteral("ID_LOTE")}, {IdProduto, IdLote}))
        return;
    const Decimal sistema = CdsItens.asDecimal(QStringLiteral("SISTEMA"));
    CdsItens.edit();
    CdsItens.setValue(QStringLiteral("CONTADA"), decimal(Contada));
    CdsItens.setValue(QStringLiteral("DIFERENCA"), decimal(Contada - sistema));
    CdsItens.post();
    // Merging the change log keeps the edit local to the grid, with nothing left pending to write.
    CdsItens.mergeChangeLog();
}

QString TDmInventarios::SqlLinhas() { return kSelectLinhas; }

TDmInventarios* DmInventarios()
{
    // Function-local static: built on the first call and destroyed at program exit.
    static TDmInventarios instancia;
    return &instancia;
}

void TDmInventarios::exigeTransacao()
{
    // None of the writers begins or commits a transaction; they only check that the caller has
    // one.
    if (!Conexao().inTransaction())
        recusa(QStringLiteral("Não há transação ativa."));
}

std::optional<TInventario> TDmInventarios::Aberto(int IdEstoque)
{
    // estoque_aberto holds the stock id while a count is open and is set to NULL on closing, so
    // matching it finds the stock's open count, if any.
    qm::Query q(Conexao(), kSelectInventario + QStringLiteral("i.estoque_aberto = :id_estoque"));
    q.bind(QStringLiteral("id_estoque"), IdEstoque);
    if (!q.first())
        return std::nullopt;
    return inventarioDe(q);
}

std::optional<TInventario> TDmInventarios::LeInventario(int IdInventario)
{
    qm::Query q(Conexao(), kSelectInventario + QStringLiteral("i.id_inventario = :id_inventario"));
    q.bind(QStringLiteral("id_inventario"), IdInventario);
    if (!q.first())
        return std::nullopt;
    return inventarioDe(q);
}

std::vector<TLinhaInventario> TDmInventarios::Linhas(int IdInventario, bool porProduto)
{
    return leLinhas(Conexao(), IdInventario, {}, {}, porProduto ? kPorProduto : kPorDescricao);
}

// Narrows the same statement to one product and lot, where lot 0 matches the line of a product
// without lots; the first match is returned.
std::optional<TLinhaInventario> TDmInventarios::Linha(int IdInventario, int IdProduto, int IdLote)
{
    const std::vector<TLinhaInventario> linhas =
        leLinhas(Conexao(), IdInventario, QStringLiteral("AND p.id_produto = :id_produto AND COALESCE(l.id_lote, 0) = :id_lote "),
                 {{QStringLiteral("id_produto"), IdProduto}, {QStringLiteral("id_lote"), IdLote}}, {});
    if (linhas.empty())
        return std::nullopt;
    return linhas.front();
}

// FOR UPDATE WITH LOCK holds the count's row until the transaction ends, so a second Contar or
// Fechar on the same count waits. A missing or closed count is refused, and the stock id is
// returned for the close.
TDmInventarios::Cabecalho TDmInventarios::Bloqueia(int IdInventario)
{
    qm::Query q(Conexao(), QStringLiteral("SELECT situacao, id_estoque FROM inventarios WHERE id_inventario = "
                                          ":id_inventario FOR UPDATE WITH LOCK"));
    q.bind(QStringLiteral("id_inventario"), IdInventario);
    if (!q.first())
        recusa(kNaoEncontrado);
    if (textoDe(q.value(0)) != QLatin1String("A"))
        recusa(kFechado);
    return {inteiroDe(q.value(1))};
}

// Checks in order that there is a transaction, that a stock was chosen and that no count is
// already open for it. It then inserts the count with situacao 'A' and estoque_aberto set to the
// stock, and returns the new id.
int TDmInventarios::Abrir(int IdEstoque, int IdGrupoProdutos, const QDate& Data, int IdUsuario)
{
    exigeTransacao();
    auto recusaAberto = [this](int IdEstoque) {
        if (const auto aberto = Aberto(IdEstoque))
            recusa(QStringLiteral("Já existe um inventário em aberto para esse estoque (número %1), continue esse "
                                  "inventário ou feche-o antes de abrir outro.")
                       .arg(aberto->IdInventario));
    };
    if (IdEstoque <= 0)
        recusa(QStringLiteral("O estoque não foi selecionado."));
    recusaAberto(IdEstoque);
    const int id = GeraNovoId(Conexao(), QStringLiteral("id_inventario"));
    try {
        Executa(QStringLiteral("INSERT INTO inventarios (id_inventario, id_estoque, id_grupo_produtos, situacao, "
                               "estoque_aberto, data_abertura, id_usuario, zerou_nao_contados) VALUES (:id_inventario, "
                               ":id_estoque, :id_grupo_produtos, 'A', :id_estoque, :data_abertura, :id_usuario, 'N')"),
                {{QStringLiteral("id_inventario"), id},
                 {QStringLiteral("id_estoque"), IdEstoque},
                 {QStringLiteral("id_grupo_produtos"), idOuNulo(IdGrupoProdutos)},
                 {QStringLiteral("data_abertura"), dataOuNula(Data)},
                 {QStringLiteral("id_usuario"), idOuNulo(IdUsuario)}});
    } catch (const DbError&) {
        // Another workstation opened one for this stock meanwhile: the unique index made this
        // insert wait for its commit and then fail. Its refusal says which.
        recusaAberto(IdEstoque);
        throw;
    }
    return id;
}

Decimal TDmInventarios::Contar(int IdInventario, int IdProduto, int IdLote, const Decimal& Quantidade)
{
    exigeTransacao();
    // Rounded to the three stored places first, so 0.0004 becomes 0 and is refused. Negative
    // quantities are allowed and subtract from the running count.
    const Decimal quantidade = Quantidade.rounded(kCasasQuantidade);
    if (quantidade == Decimal())
        recusa(QStringLiteral("A quantidade contada deve ser diferente de 0."));
    // The lock comes before the line is read, so two workstations counting the same line add in
    // turn instead of both starting from the same total.
    Bloqueia(IdInventario);
    const auto linha = Linha(IdInventario, IdProduto, IdLote);
    if (!linha) {
        // When no line matches, the checks below only pick the message. The cases are a lot given
        // for a product that has a lot-0 line, a lot-controlled product given no lot, and
        // otherwise an unknown lot or product.
        if (IdLote > 0 && Linha(IdInventario, IdProduto, 0))
            recusa(QStringLiteral("Esse produto não controla lotes, conte-o sem lote."));
        if (IdLote == 0 && Existe(QStringLiteral("SELECT id_produto FROM produtos WHERE id_produto = :id_produto AND "
                                                 "validade = 'S'"),
                                  {{QStringLiteral("id_produto"), IdProduto}}))
            recusa(QStringLiteral("Para esse produto é obrigatório selecionar o lote, selecione o lote e tente "
                                  "novamente."));
        recusa(IdLote > 0 ? QStringLiteral("Lote não encontrado.")
                          : QStringLiteral("Esse produto não faz parte desse inventário (estoque e grupo do inventário, "
                                           "produtos ativos)."));
    }
    // A lot-controlled product with no lot in the stock still has a lot-0 line in the list, but it
    // is never counted; the close skips it too.
    if (linha->ControlaLote && linha->IdLote == 0)
        recusa(QStringLiteral("Esse produto controla lotes e não tem nenhum lote nesse estoque, ele não pode ser "
                              "contado."));
    // Adds to the running total. For example, with 4 already counted, -1.5 gives 2.5, while -5
    // would give -1 and is refused.
    const Decimal nova = linha->Contada + quantidade;
    if (nova < Decimal())
        recusa(QStringLiteral("A quantidade contada não pode ficar negativa."));
    // A counted line already has its itens_inventario row, so it is updated; otherwise the first
    // count inserts the row.
    if (linha->Contado) {
        Executa(QStringLiteral("UPDATE itens_inventario SET quantidade = :quantidade WHERE id_inventario = "
                               ":id_inventario AND id_produto = :id_produto AND id_lote = :id_lote"),
                {{QStringLiteral("quantidade"), decimal(nova)},
                 {QStringLiteral("id_inventario"), IdInventario},
                 {QStringLiteral("id_produto"), IdProduto},
                 {QStringLiteral("id_lote"), IdLote}});
    } else {
        Executa(QStringLiteral("INSERT INTO itens_inventario (id_item_inventario, id_inventario, id_produto, id_lote, "
                               "quantidade) VALUES (:id_item_inventario, :id_inventario, :id_produto, :id_lote, "
                               ":quantidade)"),
                {{QStringLiteral("id_item_inventario"), GeraNovoId(Conexao(), QStringLiteral("id_item_inventario"))},
                 {QStringLiteral("id_inventario"), IdInventario},
                 {QStringLiteral("id_produto"), IdProduto},
                 {QStringLiteral("id_lote"), IdLote},
                 {QStringLiteral("quantidade"), decimal(nova)}});
    }
    // Returns the new total, which MostraContagem can show in the grid.
    return nova;
}

TFechamentoInventario TDmInventarios::Fechar(int IdInventario, bool ZeraNaoContados, const QDate& Data,
                                             const QString& Motivo)
{
    exigeTransacao();
    // Locked first so no count can be added while the close reads and posts.
    const Cabecalho cabecalho = Bloqueia(IdInventario);

    // The products to correct, locked in product order before their balances are read: the
    // engine takes a product before its stock row and lots, so nothing moves them until the
    // commit, and two closes (or a close and a receipt) on common products wait for each other.
    std::set<int> produtos;
    // This first read only decides which products will move; the set keeps them unique and
    // ascending, which is the locking order.
    for (const TLinhaInventario& linha : leLinhas(Conexao(), IdInventario, {}, {}, kPorProduto))
        if (contagemAPostar(linha, ZeraNaoContados))
            produtos.insert(linha.IdProduto);
    {
        qm::Query trava(Conexao(), QStringLiteral("SELECT id_produto FROM produtos WHERE id_produto = :id_produto FOR "
                                                  "UPDATE WITH LOCK"));
        // The same query is bound again for each product, and closing it after first lets it run
        // again.
        for (int idProduto : produtos) {
            trava.bind(QStringLiteral("id_produto"), idProduto);
            trava.first();
            trava.close();
        }
    }

    // Read again after the locks, so the balances used are ones no other transaction can change
    // before the commit.
    const std::vector<TLinhaInventario> linhas = leLinhas(Conexao(), IdInventario, {}, {}, kPorProduto);
    qint64 movimentos = 0;
    // Counts exactly the lines the loop below posts, so the block of movement ids matches the
    // number of engine calls.
    for (const TLinhaInventario& linha : linhas)
        if (const auto contagem = contagemAPostar(linha, ZeraNaoContados); contagem && *contagem != linha.Sistema)
            ++movimentos;
    BlocoIdentificadores ids(Conexao(), QStringLiteral("id_movimentacao_estoque"), movimentos);

    TdmMovimentacoesEstoques& engine = *dmMovimentacoesEstoques();
    const QString documento = QString::number(IdInventario);
    TFechamentoInventario resultado;
    for (const TLinhaInventario& linha : linhas) {
        const auto contagem = contagemAPostar(linha, ZeraNaoContados);
        if (!contagem || *contagem == linha.Sistema)
            continue;
        // For example, with a balance of 10, a count of 12 posts an entry of 2 and a count of 7
        // posts an exit of 3. An uncounted line holding 5, when uncounted lines are zeroed, posts
        // an exit of 5.
        const Decimal diferenca = *contagem - linha.Sistema;
        if (diferenca > Decimal()) {
            TVOEntrada vo;
            vo.IdEstoque = cabecalho.idEstoque;
            vo.IdProduto = linha.IdProduto;
            vo.Quantidade = diferenca;
            // Both directions are valued at the stock's average cost, as read with the line.
            vo.ValorUnitario = linha.CustoMedio;
            vo.Data = Data;
            vo.Documento = documento;
            // Entries name the lot by its description; exits name it by its id, which is 0 for a
            // line without a lot.
            vo.Lote = linha.Lote;
            // The lot exists: the engine keeps its stored validity whatever comes here, but asks
            // for one; a lot stored without any takes the date of the count.
            vo.Validade = linha.Validade.isValid() ? linha.Validade : Data;
            vo.Modulo = kModulo;
            vo.IdModulo = IdInventario;
            engine.Entrada(vo, Conexao());
            ++resultado.Entradas;
        } else {
            TVOSaida vo;
            vo.IdEstoque = cabecalho.idEstoque;
            vo.IdProduto = linha.IdProduto;
            vo.Quantidade = -diferenca;
            vo.ValorUnitario = linha.CustoMedio;
            vo.Data = Data;
            vo.Documento = documento;
            vo.IdLote = linha.IdLote;
            vo.DevolucaoEmprestimo = QStringLiteral("N");
            vo.Modulo = kModulo;
            vo.IdModulo = IdInventario;
            vo.Transferencia = QStringLiteral("N");
            vo.GeraMovimentacao = QStringLiteral("S");
            vo.Baixado = QStringLiteral("N");
            engine.Saida(vo, Conexao());
            ++resultado.Saidas;
        }
    }

    // Closing sets estoque_aberto to NULL, so Aberto no longer finds this count and a new one can
    // be opened for the stock. The reason is trimmed and cut to 100 characters, and whether
    // uncounted lines were zeroed is kept as 'S' or 'N'.
    Executa(QStringLiteral("UPDATE inventarios SET situacao = 'F', estoque_aberto = NULL, data_fechamento = "
                           ":data_fechamento, zerou_nao_contados = :zerou_nao_contados, motivo = :motivo WHERE "
                           "id_inventario = :id_inventario"),
            {{QStringLiteral("data_fechamento"), dataOuNula(Data)},
             {QStringLiteral("zerou_nao_contados"), ZeraNaoContados ? QStringLiteral("S") : QStringLiteral("N")},
             {QStringLiteral("motivo"), Motivo.trimmed().left(100)},
             {QStringLiteral("id_inventario"), IdInventario}});
    // The result holds the numbers of entries and exits posted; a count that matches every balance
    // closes with both at zero.
    return resultado;
}
