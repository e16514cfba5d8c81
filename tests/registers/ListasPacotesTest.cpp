// The large registers' lists read their rows in packets and let the database sort and filter:
// on more rows than one packet the user sees what the lists held whole in memory showed (the same
// rows in the same order after every sort, a filter, "Mostrar Todos", a pick, a reopening); the
// searches and description sorts ignore case and accents; a filter runs after a pause in the
// typing and at once on Enter; a closed list gives its rows back; a database made before gets
// the lists' indexes at start.

#include "CadastrosTeste.h"
#include "Cadastros.h"
#include "DataModuleFornecedores.h"
#include "DataModuleProdutos.h"
#include "uAtualizacoesDB.h"
#include "uBuscaProdutos.h"
#include "uManutFornecedores.h"
#include "uManutProdutos.h"

#include <QHeaderView>
#include <QRadioButton>
#include <QScrollBar>

namespace {

constexpr int kProdutos = 250;  // two and a half packets

// Descriptions that sort differently byte by byte and ignoring accents.
const char* const kEspeciais[] = {"ÁLCOOL GEL", "ALICATE", "éter etílico", "FURADEIRA", "ÍMÃ DE NEODÍMIO",
                                  "Óleo de corte"};

class ListasPacotesTest : public qm::test::CadastroTeste {
protected:
    void SetUp() override
    {
        CadastroTeste::SetUp();
        idEstoque_ = insere(QStringLiteral("estoques"), QStringLiteral("id_estoque"), QStringLiteral("ID_ESTOQUE"),
                            {{QStringLiteral("nome"), QStringLiteral("CENTRAL")}});
    }

    void TearDown() override
    {
        fManutProdutos()->hide();
        fBuscaProdutos()->hide();
        fManutFornecedores()->hide();
        CadastroTeste::TearDown();
    }

    // kProdutos products straight into the tables, each with its row in the stock: unique codes
    // and barcodes, references with blanks among them, repeated units, every tenth inactive.
    void produtos()
    {
        qm::Connection& c = db.connection();
        c.startTransaction();
        for (int i = 0; i < kProdutos; ++i) {
            const int n = int(std::size(kEspeciais));
            const QString descricao = i < n ? QString::fromUtf8(kEspeciais[i]) : QStringLiteral("PRODUTO %1").arg(i, 4, 10, QLatin1Char('0'));
            const int id = 1000 + i;
            c.execute(QStringLiteral("INSERT INTO produtos (id_produto, codigo, codigo_barras, referencia, descricao, "
                                     "unidade, quantidade, custo_medio, ativo_inativo) VALUES (:id, :codigo, :barras, "
                                     ":referencia, :descricao, :unidade, :quantidade, 0, :ativo)"),
                      {{QStringLiteral("id"), id},
                       // Codes and barcodes in an order of their own, unlike the identifiers'.
                       {QStringLiteral("codigo"), FormataCodigoProduto(QString::number((i * 37) % 1000 + 1))},
                       {QStringLiteral("barras"), QStringLiteral("789%1").arg((i * 53) % 997, 10, 10, QLatin1Char('0'))},
                       {QStringLiteral("referencia"), i % 7 == 0 ? QVariant() : QVariant(QStringLiteral("R%1").arg((i * 11) % 251))},
                       {QStringLiteral("descricao"), descricao},
                       {QStringLiteral("unidade"), i % 3 == 0 ? QStringLiteral("UN") : QStringLiteral("KG")},
                       {QStringLiteral("quantidade"), (i * 7) % 40},
                       {QStringLiteral("ativo"), i % 10 == 9 ? QStringLiteral("I") : QStringLiteral("A")}});
            c.execute(QStringLiteral("INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto, "
                                     "quantidade, custo_medio, estoque_minimo, estoque_maximo) VALUES (:id, :estoque, "
                                     ":produto, :quantidade, 0, 0, 0)"),
                      {{QStringLiteral("id"), id},
                       {QStringLiteral("estoque"), idEstoque_},
                       {QStringLiteral("produto"), id},
                       {QStringLiteral("quantidade"), (i * 7) % 40}});
        }
        c.commit();
    }

    template <typename Tela>
    static Tela* mostra(Tela* f, const QString& operacao = QStringLiteral("Manutencao"))
    {
        f->hide();
        f->Operacao = operacao;
        abre(f);
        return f;
    }

    // Scrolls the grid down to its last row as the user does, until the list has read every packet.
    static void rolaAteOFim(DBGrid* g)
    {
        for (int i = 0; i < 100 && g->model()->canFetchMore({}); ++i) {
            g->scrollToBottom();
            QApplication::processEvents();
        }
        EXPECT_FALSE(g->model()->canFetchMore({}));
    }

    static void clicaTitulo(DBGrid* g, int coluna)
    {
        QHeaderView* h = g->horizontalHeader();
        // Two clicks in quick succession would make a double click, which sorts nothing.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        // In the middle of the title: near its edges the mouse grabs the column's border instead.
        const QPoint meio(h->sectionViewportPosition(coluna) + h->sectionSize(coluna) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, meio);
        QApplication::processEvents();
    }

    // A column of the grid, top to bottom, as shown.
    static QStringList mostrado(const DBGrid* g, int coluna)
    {
        QStringList r;
        for (int i = 0; i < g->model()->rowCount(); ++i)
            r << g->model()->index(i, coluna).data().toString();
        return r;
    }

    // Runs the events (the pause of the filter field among them) until the grid column shows
    // `esperado`; on failure says what it shows.
    static ::testing::AssertionResult mostraDepois(const DBGrid* g, int coluna, const QStringList& esperado)
    {
        if (QTest::qWaitFor([&] { return mostrado(g, coluna) == esperado; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "shows: " << mostrado(g, coluna).join(QLatin1Char('|')).toStdString();
    }

    // What the list showed when it held every row in memory: the rows of `sql` sorted there by
    // the grid column's field, shown as the list's own field shows them.
    QStringList emMemoria(const qm::ClientDataSet& lista, int coluna, bool descendente, const QString& sql,
                          const QVariantHash& parametros = {})
    {
        const qm::Field& campo = lista.field(lista.visibleFieldIndex(coluna));
        qm::ClientDataSet cds;
        cds.open(db.connection(), sql, parametros);
        cds.addIndex(QStringLiteral("ORDEM"), campo.name, descendente);
        cds.setActiveIndex(QStringLiteral("ORDEM"));
        QStringList r;
        const int f = cds.fieldIndex(campo.name);
        for (int i = 0; i < cds.recordCount(); ++i)
            r << qm::fieldDisplayText(campo, cds.valueAt(i, f));
        return r;
    }

    int idEstoque_ = 0;
};

const QString kTodos = QStringLiteral("SELECT * FROM produtos");

TEST_F(ListasPacotesTest, ProductListShowsTheRowsAndOrderOfTheWholeListAfterEverySort)
{
    produtos();
    TfManutProdutos* f = mostra(fManutProdutos());
    DBGrid* g = f->dbgProdutos;
    qm::ClientDataSet& lista = dmProdutos()->CdsProdutos;
    // One packet at first, sorted by "Cód.Barras".
    EXPECT_EQ(g->model()->rowCount(), kPacoteLista);
    EXPECT_TRUE(g->model()->canFetchMore({}));
    EXPECT_EQ(mostrado(g, 1), emMemoria(lista, 1, false, kTodos).mid(0, kPacoteLista));
    rolaAteOFim(g);
    EXPECT_EQ(mostrado(g, 1), emMemoria(lista, 1, false, kTodos));

    // Every column, ascending on the first click and descending on the second ("Cód.Barras",
    // no longer the sort column, comes back ascending as it was).
    for (int c = 0; c < g->model()->columnCount(); ++c) {
        for (bool descendente : {false, true}) {
            SCOPED_TRACE(c * 10 + int(descendente));
            clicaTitulo(g, c);
            EXPECT_TRUE(g->model()->headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
            rolaAteOFim(g);
            EXPECT_EQ(mostrado(g, c), emMemoria(lista, c, descendente, kTodos));
        }
    }
    // Inactive rows stay red wherever they come from.
    clicaTitulo(g, 3);  // description, descending as it was left
    rolaAteOFim(g);
    const int inativo = mostrado(g, 3).indexOf(QStringLiteral("PRODUTO 0019"));
    ASSERT_GE(inativo, kPacoteLista);
    EXPECT_EQ(g->model()->index(inativo, 3).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
}

TEST_F(ListasPacotesTest, FilterAndShowAllKeepTheSortAndIgnoreCaseAndAccents)
{
    produtos();
    TfManutProdutos* f = mostra(fManutProdutos());
    DBGrid* g = f->dbgProdutos;
    qm::ClientDataSet& lista = dmProdutos()->CdsProdutos;
    // Description, descending: an index an earlier showing left keeps its direction on the
    // first click, as it always did, so a second click may be needed.
    clicaTitulo(g, 3);
    if (!lista.indexDescending(QStringLiteral("DESCRICAO")))
        clicaTitulo(g, 3);
    ASSERT_EQ(mostrado(g, 3).value(0), QStringLiteral("PRODUTO 0249"));

    // Enter filters at once: no pause to wait for.
    digita(f->edFiltro, QStringLiteral("produto 01"));
    QTest::keyClick(f->edFiltro, Qt::Key_Return);
    const QString filtro = kTodos + QStringLiteral(" WHERE descricao LIKE 'PRODUTO 01%'");
    EXPECT_EQ(mostrado(g, 3), emMemoria(lista, 3, true, filtro));

    // Typing filters after the pause: "alc" finds the accented capitals, "ÓLEO" the lower case.
    digita(f->edFiltro, QStringLiteral("alc"));
    EXPECT_EQ(f->edFiltro->text(), QStringLiteral("ALC"));
    EXPECT_TRUE(mostraDepois(g, 3, QStringList{QStringLiteral("ÁLCOOL GEL")}));
    digita(f->edFiltro, QStringLiteral("óleo"));
    EXPECT_TRUE(mostraDepois(g, 3, QStringList{QStringLiteral("Óleo de corte")}));
    digita(f->edFiltro, QStringLiteral("etilico"));
    EXPECT_TRUE(mostraDepois(g, 3, QStringList{QStringLiteral("éter etílico")}));

    // "Mostrar Todos": every row again, in the order chosen.
    f->btnMostrarTodos->click();
    EXPECT_EQ(g->model()->rowCount(), kPacoteLista);
    rolaAteOFim(g);
    EXPECT_EQ(mostrado(g, 3), emMemoria(lista, 3, true, kTodos));
    EXPECT_EQ(mostrado(g, 3).mid(kProdutos - 4),
              (QStringList{QStringLiteral("FURADEIRA"), QStringLiteral("éter etílico"), QStringLiteral("ALICATE"),
                           QStringLiteral("ÁLCOOL GEL")}));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
}

TEST_F(ListasPacotesTest, PickBeyondTheFirstPacketClosingAndReopening)
{
    produtos();
    TfManutProdutos* f = mostra(fManutProdutos(), QStringLiteral("Busca"));
    DBGrid* g = f->dbgProdutos;
    qm::ClientDataSet& lista = dmProdutos()->CdsProdutos;
    rolaAteOFim(g);
    const int linha = 180;
    const QString codigo = g->model()->index(linha, 0).data().toString();
    g->scrollTo(g->model()->index(linha, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(linha, 3)).center());
    f->btnSelecionar->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->Selecionado.toString().trimmed(), codigo.trimmed());
    // Closed, the list holds no rows; shown again it reads them as at the first opening.
    EXPECT_FALSE(lista.isActive());
    mostra(f);
    EXPECT_EQ(g->model()->rowCount(), kPacoteLista);
    EXPECT_EQ(mostrado(g, 1), emMemoria(lista, 1, false, kTodos).mid(0, kPacoteLista));
}

TEST_F(ListasPacotesTest, RecordChangedByAnotherWorkstationAppearsAfterAReload)
{
    produtos();
    TfManutProdutos* f = mostra(fManutProdutos());
    DBGrid* g = f->dbgProdutos;
    rolaAteOFim(g);
    std::unique_ptr<qm::Connection> outra = db.openAnother();
    outra->startTransaction();
    outra->execute(QStringLiteral("UPDATE produtos SET descricao = 'TRENA 5M' WHERE descricao = 'PRODUTO 0200'"));
    outra->commit();
    EXPECT_TRUE(mostrado(g, 3).contains(QStringLiteral("PRODUTO 0200")));
    f->btnMostrarTodos->click();
    rolaAteOFim(g);
    EXPECT_TRUE(mostrado(g, 3).contains(QStringLiteral("TRENA 5M")));
    EXPECT_FALSE(mostrado(g, 3).contains(QStringLiteral("PRODUTO 0200")));
}

TEST_F(ListasPacotesTest, ProductSearchReadsInPacketsTheActiveProductsOfTheStock)
{
    produtos();
    TfBuscaProdutos* f = fBuscaProdutos();
    f->IdEstoque = idEstoque_;
    mostra(f, QStringLiteral("Busca"));
    DBGrid* g = f->dbgProdutos;
    const QString ativos = QStringLiteral("SELECT p.*, e.quantidade AS qe FROM produtos p JOIN estoques_produtos e ON "
                                          "e.id_produto = p.id_produto WHERE p.ativo_inativo = 'A'");
    EXPECT_EQ(g->model()->rowCount(), kPacoteLista);
    rolaAteOFim(g);
    EXPECT_EQ(mostrado(g, 1), emMemoria(dmProdutos()->CdsBuscaProdutos, 1, false, ativos));
    clicaTitulo(g, 3);
    rolaAteOFim(g);
    EXPECT_EQ(mostrado(g, 3), emMemoria(dmProdutos()->CdsBuscaProdutos, 3, false, ativos));
    digita(f->edFiltro, QStringLiteral("alc"));
    EXPECT_TRUE(mostraDepois(g, 3, QStringList{QStringLiteral("ÁLCOOL GEL")}));
    f->hide();
    EXPECT_FALSE(dmProdutos()->CdsBuscaProdutos.isActive());
}

TEST_F(ListasPacotesTest, SupplierFilterIgnoresCaseAndAccents)
{
    for (const auto& [codigo, razao] : {std::pair{1, "ÁGUAS CLARAS LTDA"}, std::pair{2, "AGROPECUÁRIA SUL"}, std::pair{3, "FERRAGENS"}})
        insere(QStringLiteral("fornecedores"), QStringLiteral("id_fornecedor"), QStringLiteral("ID_FORNECEDOR"),
               {{QStringLiteral("codigo"), codigo},
                {QStringLiteral("razao"), QString::fromUtf8(razao)},
                {QStringLiteral("ativo_inativo"), QStringLiteral("A")}});
    TfManutFornecedores* f = mostra(fManutFornecedores());
    DBGrid* g = f->findChild<DBGrid*>(QStringLiteral("dbgFornecedores"));
    ASSERT_NE(g, nullptr);
    digita(f->edFiltro, QStringLiteral("agua"));
    EXPECT_TRUE(mostraDepois(g, 1, QStringList{QStringLiteral("ÁGUAS CLARAS LTDA")}));
    // Sorted by the name (the opening's column), Á among the A's; and the other way round.
    f->btnMostrarTodos->click();
    const QStringList porNome{QStringLiteral("AGROPECUÁRIA SUL"), QStringLiteral("ÁGUAS CLARAS LTDA"),
                              QStringLiteral("FERRAGENS")};
    EXPECT_EQ(mostrado(g, 1), porNome);
    clicaTitulo(g, 1);
    EXPECT_EQ(mostrado(g, 1), (QStringList{porNome[2], porNome[1], porNome[0]}));
}

TEST_F(ListasPacotesTest, AnOlderDatabaseGetsTheIndexesOfTheListsAtStart)
{
    qm::Connection& con = db.connection();
    const qm::ConnectionParams parametros = con.params();
    con.close();
    con.open(parametros);
    const QString existe = QStringLiteral("SELECT COUNT(*) FROM rdb$indices WHERE rdb$index_name IN "
                                          "('IX_PRODUTOS_DESCRICAO_SA', 'IX_FORNECEDORES_RAZAO_SA_D')");
    ASSERT_EQ(db.scalar(existe).toInt(), 2);
    con.execute(QStringLiteral("DROP INDEX ix_produtos_descricao_sa"));
    con.execute(QStringLiteral("DROP INDEX ix_fornecedores_razao_sa_d"));
    ASSERT_EQ(db.scalar(existe).toInt(), 0);
    AplicaAjustesEsquema();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
    EXPECT_EQ(db.scalar(existe).toInt(), 2);
}

} // namespace
