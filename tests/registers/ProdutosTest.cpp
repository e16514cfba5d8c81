// The product data module: codes stored right-aligned, the lookups of other screens by code and
// barcode in one stock, one stock row per stock written with the product and undone with it,
// the stock guard by identifier, the links that forbid a deletion and the list filters.

#include "CadastrosTeste.h"
#include "DataModuleConexao.h"
#include "DataModuleProdutos.h"

namespace {

using qm::Decimal;

// Turns a literal written with a decimal comma, such as "100,125", into the Decimal the module's
// fields hold. The optional result of parse is dereferenced as is, so only literals that parse may
// be passed.
Decimal dec(const char* texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

class ProdutosTest : public qm::test::CadastroTeste {
protected:
    // Registers a stock straight in the table, outside any module, and returns its new id. The
    // stocks that exist when Estoques() is read decide which rows a later save writes.
    int insereEstoque(const QString& nome)
    {
        return insere(QStringLiteral("estoques"), QStringLiteral("id_estoque"), QStringLiteral("ID_ESTOQUE"),
                      {{QStringLiteral("nome"), nome}});
    }

    // A product with a row in each of `estoques`, written by the module in its own transaction.
    int grava(const QString& codigo, const QString& descricao, const QString& operacao = QStringLiteral("Novo"),
              TDadosProduto base = {})
    {
        // The code and description always come from the arguments. A base passed for its other
        // fields, as the filter test does, keeps only those other fields.
        base.Codigo = codigo;
        base.Descricao = descricao;
        // These rows are read before the transaction starts, so they match the stocks registered
        // up to this call. A stock inserted afterwards is missing from them.
        std::vector<TEstoqueProduto> linhas = dmProdutos()->Estoques();
        qm::Connection& c = db.connection();
        // Gravar runs inside a transaction that the caller opens and commits. The failure tests
        // follow the same order but roll back instead.
        c.startTransaction();
        const int id = dmProdutos()->Gravar(base, linhas, operacao);
        c.commit();
        return id;
    }

    // Inserts a row that points at the product through id_produto, the only column set besides the
    // key, so each call adds one link of that kind.
    void insereVinculo(const QString& tabela, const QString& chave, int produto)
    {
        insere(tabela, chave, chave, {{QStringLiteral("id_produto"), produto}});
    }

    // The table name is joined into the SQL text, so callers pass only the fixed table names
    // written in these tests.
    int contagem(const QString& tabela)
    {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt();
    }
};

TEST_F(ProdutosTest, ThreeStocksGiveThreeStockRowsWithTheTypedValuesAndNoQuantity)
{
    for (const char* nome : {"CENTRAL", "ALMOX", "OBRA"})
        insereEstoque(QString::fromLatin1(nome));

    // Estoques() returns one row per stock, ordered by name. Index 0 is therefore ALMOX although
    // CENTRAL was registered first, and the arrays below follow that order.
    std::vector<TEstoqueProduto> linhas = dmProdutos()->Estoques();
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[0].Nome, QStringLiteral("ALMOX"));  // by name
    // Row i gets the i-th values: ALMOX gets "A1", 1,5, 20 and 3,4567, and OBRA gets an empty
    // location. The zeros for CENTRAL check that a zero is written as 0.0000.
    const char* locais[] = {"A1", "PRATELEIRA 2", ""};
    const char* minimos[] = {"1,5", "0", "10"};
    const char* maximos[] = {"20", "0", "100,125"};
    const char* custos[] = {"3,4567", "0", "12"};
    for (size_t i = 0; i < linhas.size(); ++i) {
        linhas[i].Localizacao = QString::fromLatin1(locais[i]);
        linhas[i].EstoqueMinimo = dec(minimos[i]);
        linhas[i].EstoqueMaximo = dec(maximos[i]);
        linhas[i].CustoMedio = dec(custos[i]);
    }
    TDadosProduto p;
    // The code is typed with blanks around it. The module trims it and pads it on the left: "123"
    // plus 12 blanks gives the 15 characters checked below.
    p.Codigo = QStringLiteral(" 123 ");
    p.Descricao = QStringLiteral("PARAFUSO");
    // The product's own average cost is not what the stock rows get; each row carries the cost
    // typed in its own line.
    p.CustoMedio = dec("2,5");
    p.Validade = true;
    db.connection().startTransaction();
    const int id = dmProdutos()->Gravar(p, linhas, QStringLiteral("Novo"));
    db.connection().commit();

    EXPECT_EQ(db.scalar(QStringLiteral("SELECT codigo FROM produtos WHERE id_produto = :id"), {{"id", id}}).toString(),
              QString(12, QLatin1Char(' ')) + QStringLiteral("123"));
    // Decimals come back with four places: 1,5 as 1.5000 and 100,125 as 100.1250. The quantity is
    // null in every row because it is not among the values a save writes.
    EXPECT_EQ(coluna(QStringLiteral("SELECT e.nome || ':' || ep.localizacao || ':' || ep.estoque_minimo || ':' || "
                                    "ep.estoque_maximo || ':' || ep.custo_medio || ':' || IIF(ep.quantidade IS NULL, 'nula', 'dada') "
                                    "FROM estoques_produtos ep JOIN estoques e ON e.id_estoque = ep.id_estoque WHERE "
                                    "ep.id_produto = :id ORDER BY e.nome"),
                     {{"id", id}}),
              (QStringList{"ALMOX:A1:1.5000:20.0000:3.4567:nula", "CENTRAL:PRATELEIRA 2:0.0000:0.0000:0.0000:nula",
                           "OBRA::10.0000:100.1250:12.0000:nula"}));
    // Three distinct row ids show that each stock row gets its own key.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT id_estoque_produto) FROM estoques_produtos")).toInt(), 3);
    // The flags a new product gets: consumivel S, aplicacao N, validade S because Validade was
    // set, ativo_inativo A, and no group, which COALESCE turns into -1.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT consumivel || aplicacao || validade || ativo_inativo || "
                                       "COALESCE(id_grupo_produtos, -1) FROM produtos"))
                  .toString(),
              QStringLiteral("SNSA-1"));
    // UltimoCodigo gives the code as stored, with its padding, hence the trim before comparing.
    EXPECT_EQ(dmProdutos()->UltimoCodigo().trimmed(), QStringLiteral("123"));
    EXPECT_TRUE(dmProdutos()->TemValidade(id));
    // An id that matches no product answers false rather than failing.
    EXPECT_FALSE(dmProdutos()->TemValidade(id + 1000));
}

TEST_F(ProdutosTest, LookupsFindTheProductOnlyInAStockWhereItHasARow)
{
    const int central = insereEstoque(QStringLiteral("CENTRAL"));
    // The product is saved while CENTRAL is the only stock, so it gets exactly one stock row.
    const int id = grava(QStringLiteral("AB-12"), QStringLiteral("LUVA"));
    // Neither update needs a WHERE clause: this product is the only row, and its only stock row is
    // CENTRAL's.
    db.connection().execute(QStringLiteral("UPDATE produtos SET codigo_barras = '7891234567895', consumivel = 'N'"));
    db.connection().execute(QStringLiteral("UPDATE estoques_produtos SET quantidade = 4.5, custo_medio = 1.25"));
    // A stock registered afterwards directly, without the product's row.
    const int novo = insereEstoque(QStringLiteral("NOVO"));

    struct Caso {
        const char* nome;
        int estoque;
        bool porBarras;
        QString chave;
        bool achado;
    };
    // Codes are compared after the module pads them. "AB-12" and the stored form with 10 leading
    // blanks (15 characters) both hit; "0AB-12" is a different code, and blanks alone make no
    // code. Both lookups also need the product's row in the given stock, which NOVO lacks.
    const Caso casos[] = {
        {"typed code, padded here", central, false, QStringLiteral("AB-12"), true},
        {"stored code", central, false, QStringLiteral("          AB-12"), true},
        {"another code", central, false, QStringLiteral("0AB-12"), false},
        {"blanks only", central, false, QStringLiteral("   "), false},
        {"stock without the row", novo, false, QStringLiteral("AB-12"), false},
        {"barcode", central, true, QStringLiteral("7891234567895"), true},
        {"barcode in the stock without the row", novo, true, QStringLiteral("7891234567895"), false},
        {"unknown barcode", central, true, QStringLiteral("7891234567896"), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto p = c.porBarras ? dmProdutos()->SqlProdutoCodigoBarras(c.estoque, c.chave)
                                   : dmProdutos()->SqlProdutoCodigo(c.estoque, c.chave);
        ASSERT_EQ(p.has_value(), c.achado);
        if (!p)
            continue;
        EXPECT_EQ(p->IdProduto, id);
        // Whichever key found the product, the code comes back in its stored, padded form.
        EXPECT_EQ(p->Codigo, QStringLiteral("          AB-12"));
        EXPECT_EQ(p->Descricao, QStringLiteral("LUVA"));
        EXPECT_EQ(p->Consumivel, QStringLiteral("N"));
        EXPECT_EQ(p->Aplicacao, QStringLiteral("N"));
        EXPECT_TRUE(p->Ativo());
        // Quantity and cost come from the stock row updated above, not from the product.
        EXPECT_EQ(p->Quantidade, dec("4,5"));
        EXPECT_EQ(p->CustoMedio, dec("1,25"));
    }
}

TEST_F(ProdutosTest, CodeInUseIsAnyOtherProductWithThePaddedCode)
{
    insereEstoque(QStringLiteral("CENTRAL"));
    const int id = grava(QStringLiteral("123"), QStringLiteral("PARAFUSO"));
    struct Caso {
        const char* codigo;
        int produto;
        bool emUso;
    };
    // Product 0 excludes nobody, so the saved "123" is in use whether typed bare or with blanks.
    // "0123" and "12" pad to other codes. Passing the product's own id leaves it out, as when it
    // is being changed.
    const Caso casos[] = {
        {"123", 0, true}, {"  123  ", 0, true}, {"0123", 0, false}, {"12", 0, false}, {"123", id, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(dmProdutos()->CodigoProdutoExiste(c.produto, QString::fromLatin1(c.codigo)), c.emUso);
    }
}

TEST_F(ProdutosTest, FailedSaveLeavesNeitherProductNorStockRows)
{
    const QString codigoVazio = QStringLiteral("O campo do código precisa ser preenchido, preencha o campo do código e "
                                               "tente novamente.");
    struct Caso {
        const char* nome;
        QString codigo;
        QString descricao;
        QString localizacaoDoUltimo;
        int estoquesAMais;    // stocks registered after the rows were built
        bool trocaUmEstoque;  // one stock removed and another added: the same count
        QString mensagem;     // empty: the database's own refusal
    };
    // Each case builds the rows for stocks A and B and then changes the stocks or the data. Adding
    // a stock makes three stocks for two rows. Swapping B for D keeps the count at two, yet the
    // same message comes, so an equal count is not enough. A 21-character location is refused by
    // the database itself, so only a non-empty message is required.
    const Caso casos[] = {
        {"empty code", QString(), QStringLiteral("X"), {}, 0, false, codigoVazio},
        {"blanks only", QStringLiteral("    "), QStringLiteral("X"), {}, 0, false, codigoVazio},
        {"empty description", QStringLiteral("1"), QStringLiteral("  "), {}, 0, false,
         QStringLiteral("A descrição do produto precisa ser preenchida, preencha o campo da descrição e tente novamente.")},
        {"a stock added meanwhile", QStringLiteral("1"), QStringLiteral("X"), {}, 1, false,
         TDmProdutos::MensagemEstoquesDiferentes()},
        {"a stock swapped meanwhile", QStringLiteral("1"), QStringLiteral("X"), {}, 0, true,
         TDmProdutos::MensagemEstoquesDiferentes()},
        {"a location too long for the last stock", QStringLiteral("1"), QStringLiteral("X"), QString(21, QLatin1Char('L')),
         0, false, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case starts from an empty stock table, which keeps earlier cases' stocks out of
        // the rows. No product survives a case, so no stock row holds a stock back.
        db.connection().execute(QStringLiteral("DELETE FROM estoques"));
        insereEstoque(QStringLiteral("A"));
        const int b = insereEstoque(QStringLiteral("B"));
        std::vector<TEstoqueProduto> linhas = dmProdutos()->Estoques();
        // Only the last row, B's, gets the location; the other cases leave it empty.
        linhas.back().Localizacao = c.localizacaoDoUltimo;
        for (int i = 0; i < c.estoquesAMais; ++i)
            insereEstoque(QStringLiteral("C"));
        if (c.trocaUmEstoque) {
            db.connection().execute(QStringLiteral("DELETE FROM estoques WHERE id_estoque = :id"), {{"id", b}});
            insereEstoque(QStringLiteral("D"));
        }
        TDadosProduto p;
        p.Codigo = c.codigo;
        p.Descricao = c.descricao;
        qm::Connection& conexao = db.connection();
        // The module works in the caller's transaction. The rollback below undoes whatever it
        // wrote before throwing, and the two counts then check that.
        conexao.startTransaction();
        try {
            dmProdutos()->Gravar(p, linhas, QStringLiteral("Novo"));
            ADD_FAILURE() << "saved";
        } catch (const qm::DbError& e) {
            if (!c.mensagem.isEmpty())
                EXPECT_EQ(e.message(), c.mensagem);
            else
                EXPECT_FALSE(e.message().isEmpty());
        }
        conexao.rollback();
        EXPECT_EQ(contagem(QStringLiteral("produtos")), 0);
        EXPECT_EQ(contagem(QStringLiteral("estoques_produtos")), 0);
    }
}

TEST_F(ProdutosTest, ChangeRewritesTheProductAndItsStockRows)
{
    const int a = insereEstoque(QStringLiteral("A"));
    insereEstoque(QStringLiteral("B"));
    const int id = grava(QStringLiteral("7"), QStringLiteral("LIXA"));
    // The quantity is set outside the module, to see whether the change keeps it.
    db.connection().execute(QStringLiteral("UPDATE estoques_produtos SET quantidade = 3"));

    TDadosProduto p;
    p.IdProduto = id;
    p.Codigo = QStringLiteral("8");
    p.Descricao = QStringLiteral("LIXA FINA");
    // An inactive product with its reason and a group: the change must write all three, which the
    // concatenated row below checks.
    p.Ativo = false;
    p.MotivoInatividade = QStringLiteral("FORA DE LINHA");
    p.IdGrupoProdutos = insere(QStringLiteral("grupos_produtos"), QStringLiteral("id_grupo_produtos"),
                               QStringLiteral("ID_GRUPO_PRODUTOS"), {{QStringLiteral("descricao"), QStringLiteral("G")}});
    // The rows are read fresh for the same two stocks; only A's row gets a location and a maximum.
    std::vector<TEstoqueProduto> linhas = dmProdutos()->Estoques();
    linhas[0].Localizacao = QStringLiteral("GAVETA");
    linhas[0].EstoqueMaximo = dec("9");
    db.connection().startTransaction();
    // A change returns the id it was given.
    EXPECT_EQ(dmProdutos()->Gravar(p, linhas, QStringLiteral("Alterar")), id);
    db.connection().commit();

    EXPECT_EQ(db.scalar(QStringLiteral("SELECT TRIM(codigo) || ':' || descricao || ':' || ativo_inativo || ':' || "
                                       "motivo_inatividade || ':' || id_grupo_produtos FROM produtos"))
                  .toString(),
              QStringLiteral("8:LIXA FINA:I:FORA DE LINHA:%1").arg(p.IdGrupoProdutos));
    const auto linhaA = dmProdutos()->RetornaEstoqueProduto(id, a);
    ASSERT_TRUE(linhaA.has_value());
    EXPECT_EQ(linhaA->Localizacao, QStringLiteral("GAVETA"));
    EXPECT_EQ(linhaA->EstoqueMaximo, dec("9"));
    EXPECT_EQ(linhaA->Quantidade, dec("3"));  // the engine's, left alone
    // There are still two rows after the change: the existing rows are rewritten and none is
    // added.
    EXPECT_EQ(contagem(QStringLiteral("estoques_produtos")), 2);
}

TEST_F(ProdutosTest, LinksNameEachKindWithItsCountAndLockTheFlags)
{
    insereEstoque(QStringLiteral("A"));
    struct Caso {
        int movimentos, itensPedido, itensRequisicao;
        QString texto;
    };
    // A count of 1 uses the singular, as in "1 movimentação de estoque"; 2 or more use the plural,
    // as in "2 itens de pedidos de compra". Kinds appear in the fixed order movements, order
    // items, requisition items, joined by ", ". An empty text means no link.
    const Caso casos[] = {
        {0, 0, 0, {}},
        {1, 0, 0, QStringLiteral("1 movimentação de estoque")},
        {0, 1, 0, QStringLiteral("1 item de pedido de compra")},
        {0, 0, 1, QStringLiteral("1 item de requisição")},
        {2, 2, 3,
         QStringLiteral("2 movimentações de estoque, 2 itens de pedidos de compra, 3 itens de requisições")},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        // Each case saves a new product with the next code, 1 to 5, so one case's links never
        // reach another.
        const int id = grava(QString::number(++n), QStringLiteral("P"));
        for (int i = 0; i < c.movimentos; ++i)
            insereVinculo(QStringLiteral("movimentacoes_estoques"), QStringLiteral("id_movimentacao_estoque"), id);
        for (int i = 0; i < c.itensPedido; ++i)
            insereVinculo(QStringLiteral("produtos_pedidos"), QStringLiteral("id_produto_pedido"), id);
        for (int i = 0; i < c.itensRequisicao; ++i)
            insereVinculo(QStringLiteral("produtos_requisicoes"), QStringLiteral("id_produto_requisicao"), id);
        EXPECT_EQ(dmProdutos()->PreExclusao(id), c.texto);
        // ProdutoMovimentado agrees with PreExclusao: it is true exactly when some link is listed.
        EXPECT_EQ(dmProdutos()->ProdutoMovimentado(id), !c.texto.isEmpty());
    }
}

TEST_F(ProdutosTest, DeletionTakesTheStockRowsAndLotsAlong)
{
    const int a = insereEstoque(QStringLiteral("A"));
    insereEstoque(QStringLiteral("B"));
    const int fica = grava(QStringLiteral("1"), QStringLiteral("FICA"));
    const int sai = grava(QStringLiteral("2"), QStringLiteral("SAI"));
    // Both products get a lot in stock A, so the checks below can show that only the deleted
    // product's lot goes.
    for (const int produto : {fica, sai})
        insere(QStringLiteral("lotes"), QStringLiteral("id_lote"), QStringLiteral("ID_LOTE"),
               {{QStringLiteral("id_produto"), produto}, {QStringLiteral("id_estoque"), a}});
    // The list is loaded with both products and positioned on the one to delete, so the final
    // count can show that its row leaves the list.
    dmProdutos()->Filtrar(true);
    ASSERT_TRUE(dmProdutos()->CdsProdutos.locate(QStringLiteral("ID_PRODUTO"), sai));
    db.connection().startTransaction();
    dmProdutos()->Delete(sai);
    db.connection().commit();
    // Only FICA remains, together with its stock rows and its lot; SAI's two stock rows and its
    // lot are gone.
    EXPECT_EQ(coluna(QStringLiteral("SELECT descricao FROM produtos")), QStringList{"FICA"});
    EXPECT_EQ(coluna(QStringLiteral("SELECT DISTINCT id_produto FROM estoques_produtos")), QStringList{QString::number(fica)});
    EXPECT_EQ(coluna(QStringLiteral("SELECT id_produto FROM lotes")), QStringList{QString::number(fica)});
    EXPECT_EQ(dmProdutos()->CdsProdutos.recordCount(), 1);
}

TEST_F(ProdutosTest, FiltersByEachKind)
{
    insereEstoque(QStringLiteral("A"));
    TDadosProduto base;
    base.Referencia = QStringLiteral("REF-1");
    base.CodigoBarras = QStringLiteral("2000000000008");
    // The base carries the reference and barcode, while grava sets the code and description. The
    // second product's barcode is the first's minus one digit, and its reference is the first's
    // plus one digit, to catch partial matches.
    grava(QStringLiteral("AB12"), QStringLiteral("CABO FLEXIVEL"), QStringLiteral("Novo"), base);
    base.Referencia = QStringLiteral("REF-10");
    base.CodigoBarras = QStringLiteral("200000000000");
    grava(QStringLiteral("12"), QStringLiteral("CABO RIGIDO"), QStringLiteral("Novo"), base);

    struct Caso {
        TFiltroProdutos tipo;
        const char* filtro;
        QStringList descricoes;
    };
    // Code, reference and barcode must match whole. "12" finds only the product coded 12, not
    // AB12, and "B12" finds nothing. "REF-1" misses REF-10, and the 12-digit barcode misses the
    // 13-digit one. A description matches on any part: "RIG" is found inside "CABO RIGIDO".
    const Caso casos[] = {
        {TFiltroProdutos::Codigo, "AB12", {"CABO FLEXIVEL"}},
        {TFiltroProdutos::Codigo, "12", {"CABO RIGIDO"}},
        {TFiltroProdutos::Codigo, "B12", {}},
        {TFiltroProdutos::Descricao, "CABO", {"CABO FLEXIVEL", "CABO RIGIDO"}},
        {TFiltroProdutos::Descricao, "RIG", {"CABO RIGIDO"}},
        {TFiltroProdutos::Referencia, "REF-1", {"CABO FLEXIVEL"}},
        {TFiltroProdutos::CodigoBarras, "200000000000", {"CABO RIGIDO"}},
    };
    qm::ClientDataSet& cds = dmProdutos()->CdsProdutos;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.filtro);
        dmProdutos()->Filtrar(false, c.tipo, QString::fromLatin1(c.filtro));
        QStringList achados;
        for (cds.first(); !cds.eof(); cds.next())
            achados << cds.asString(QStringLiteral("DESCRICAO"));
        // Sorted here so the check does not depend on the order in which the list returns rows.
        achados.sort();
        EXPECT_EQ(achados, c.descricoes);
    }
    // Filtrar(true) drops the filter and shows both products.
    dmProdutos()->Filtrar(true);
    EXPECT_EQ(cds.recordCount(), 2);
}

} // namespace
