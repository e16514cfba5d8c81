// The stock and product reports, run by their keys on one small stock room: rows, order, group
// headers, totals and titles as the printed pages show them, and the empty-result messages.

#include "Relatorios.h"
#include "RelatoriosTeste.h"
#include "uFuncoes.h"

namespace qm::test {
namespace {

// Runs stock and product reports by their catalogue keys against a small stock room and checks the
// printed text. Each test seeds the database with almoxarifado and may add rows of its own. It
// then passes table rows of Caso through roda, which sets the report choices, generates the
// report, requires exactly one shown document and no messages, and returns the text with blanks
// squeezed. The loops clear the shown documents before every case because roda counts them, then
// look for the expected strings in order and the absent strings anywhere. The last two tests need
// no seed: one checks the empty-result messages and one checks that every key is registered.
struct Caso {
    const char* chave;
    QString ordem;         // EscolhasRelatorio::ordem of the direct entries
    // Stock chosen for the one-stock reports; the cases for reports that span every stock leave it
    // at 0.
    int idEstoque;
    // Product group for the one-group reports, as id_grupo_produtos: in almoxarifado 1 is
    // FERRAMENTAS and 2 is LIMPEZA.
    int idGrupo;
    // Day window for the validity report: 30 takes the lapsed L-A and L-B, due in 10 days, while 0
    // keeps only L-A.
    int dias;
    // Expected orientation, which roda compares with paisagem() of the one shown document.
    bool paisagem;
    QStringList esperado;  // in this order on the pages
    QStringList ausentes;  // nowhere on the pages
};

// Lets googletest print a case as its key and sort in failure output instead of raw bytes;
// argument-dependent lookup finds it because it sits in Caso's namespace.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.chave << ' ' << c.ordem.toStdString(); }

class RelatoriosEstoqueTest : public RelatoriosTeste {
protected:
    void SetUp() override
    {
        RelatoriosTeste::SetUp();
        // Runs after the base fixture's setup; every test's key lookup through gera and existe
        // relies on the reports registered here.
        RegistraRelatorios();
    }

    // Two stocks, two groups (FERRAMENTAS with two subgroups), five products; VASSOURA is inactive
    // and out of stock. Codes 1, 2, 3, 10 and 4 are stored right-aligned, so 10 sorts after 4.
    void almoxarifado()
    {
        // All seed rows go through one connection inside one transaction, committed after the last
        // lot.
        auto& c = db.connection();
        c.startTransaction();
        c.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (1, 'ALMOXARIFADO CENTRAL')"));
        c.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (2, 'DEPOSITO NORTE')"));
        c.execute(QStringLiteral("INSERT INTO grupos_produtos (id_grupo_produtos, descricao) VALUES (1, 'FERRAMENTAS')"));
        c.execute(QStringLiteral("INSERT INTO grupos_produtos (id_grupo_produtos, descricao) VALUES (2, 'LIMPEZA')"));
        c.execute(QStringLiteral("INSERT INTO subgrupos_produtos (id_subgrupo_produtos, id_grupo_produtos, descricao) "
                                 "VALUES (10, 1, 'MANUAIS')"));
        c.execute(QStringLiteral("INSERT INTO subgrupos_produtos (id_subgrupo_produtos, id_grupo_produtos, descricao) "
                                 "VALUES (11, 1, 'ELETRICAS')"));
        // Quantity and cost are text spliced straight into the SQL, and a subgrupo of 0 is written
        // as NULL. Product values, quantity times cost: MARTELO 10×5=50, ALICATE 4×12.5=50,
        // FURADEIRA 2×150=300, DETERGENTE 20×2.5=50, VASSOURA 0.
        const struct {
            int id;
            const char* codigo;
            const char* descricao;
            const char* unidade;
            int grupo;
            int subgrupo;
            const char* quantidade;
            const char* custo;
            const char* ativo;
        } produtos[] = {
            {1, "1", "MARTELO", "UN", 1, 10, "10", "5", "A"},
            {2, "2", "ALICATE", "UN", 1, 10, "4", "12.5", "A"},
            {3, "10", "FURADEIRA", "UN", 1, 11, "2", "150", "A"},
            {4, "3", "DETERGENTE", "L", 2, 0, "20", "2.5", "A"},
            {5, "4", "VASSOURA", "UN", 2, 0, "0", "8", "I"},
        };
        // Each arg call fills the lowest placeholders still open: the id takes %1; code,
        // description and unit take %2 to %4; the group takes %5; subgroup, quantity, cost and
        // flag take %6 to %9. The code passes through FormataCodigoProduto before it is stored.
        for (const auto& p : produtos)
            c.execute(QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, unidade, id_grupo_produtos, "
                                     "id_subgrupo_produtos, quantidade, custo_medio, ativo_inativo) VALUES (%1, '%2', '%3', "
                                     "'%4', %5, %6, %7, %8, '%9')")
                          .arg(p.id)
                          .arg(FormataCodigoProduto(QString::fromLatin1(p.codigo)), QString::fromLatin1(p.descricao),
                               QString::fromLatin1(p.unidade))
                          .arg(p.grupo)
                          .arg(p.subgrupo ? QString::number(p.subgrupo) : QStringLiteral("NULL"),
                               QString::fromLatin1(p.quantidade), QString::fromLatin1(p.custo), QString::fromLatin1(p.ativo)));
        // id, stock, product, quantity, cost, minimum, maximum
        const char* estoques[] = {
            "1, 1, 1, 6, 5, 2, 20",     "2, 2, 1, 4, 5, 5, 10",   "3, 1, 2, 4, 12.5, 4, 10",
            "4, 1, 3, 2, 150, 1, 3",    "5, 2, 4, 20, 2.5, 5, 50", "6, 1, 5, 0, 8, 0, 5",
        };
        // Each string is the whole VALUES list. ALMOXARIFADO CENTRAL holds MARTELO 6×5=30, ALICATE
        // 4×12.5=50, FURADEIRA 2×150=300 and VASSOURA 0, for 380. DEPOSITO NORTE holds MARTELO
        // 4×5=20 and DETERGENTE 20×2.5=50, for 70. At or below the minimum are MARTELO in DEPOSITO
        // NORTE (4 ≤ 5), ALICATE (4 ≤ 4) and VASSOURA (0 ≤ 0).
        for (const char* e : estoques)
            c.execute(QStringLiteral("INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto, quantidade, "
                                     "custo_medio, estoque_minimo, estoque_maximo) VALUES (%1)")
                          .arg(QString::fromLatin1(e)));
        // Validity dates are offsets from the current date, so the lots fall in the same windows
        // on whatever day the test runs.
        const QDate hoje = QDate::currentDate();
        // L-A lapsed 5 days ago, L-B is due in 10 days, L-C in 60, and L-D is due in 20 but holds
        // 0 units.
        const struct {
            int id, estoque, produto;
            const char* lote;
            int dias;
            int quantidade;
        } lotes[] = {
            {1, 1, 1, "L-A", -5, 3}, {2, 1, 2, "L-B", 10, 4}, {3, 2, 4, "L-C", 60, 20}, {4, 1, 3, "L-D", 20, 0},
        };
        // Values are bound by name, so the validity goes in as a date and not as formatted text.
        for (const auto& l : lotes)
            c.execute(QStringLiteral("INSERT INTO lotes (id_lote, id_estoque, id_produto, descricao, validade, quantidade) "
                                     "VALUES (:id, :e, :p, :d, :v, :q)"),
                      {{QStringLiteral("id"), l.id},
                       {QStringLiteral("e"), l.estoque},
                       {QStringLiteral("p"), l.produto},
                       {QStringLiteral("d"), QString::fromLatin1(l.lote)},
                       {QStringLiteral("v"), hoje.addDays(l.dias)},
                       {QStringLiteral("q"), l.quantidade}});
        c.commit();
    }

    // The report of `caso` as printed, blanks squeezed.
    QString roda(const Caso& caso)
    {
        // A fresh choice set on each run; only the four fields below are set from the case.
        EscolhasRelatorio e;
        e.ordem = caso.ordem;
        e.idEstoque = caso.idEstoque;
        e.idGrupo = caso.idGrupo;
        e.dias = caso.dias;
        // A false return is reported as an unregistered key. EXPECT does not stop, so the message
        // and document checks still run and report.
        EXPECT_TRUE(catalogoRelatorios().gera(QString::fromLatin1(caso.chave), e)) << "not registered";
        // Any message, such as an empty-result notice, fails the case, and the joined texts show
        // which one.
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(QLatin1Char('|')).toStdString();
        // Callers clear mostrados first, so a count of one means this run showed exactly one
        // document. Otherwise the text comes back empty and every expected string fails as well.
        if (apresentacao.mostrados.size() != 1) {
            ADD_FAILURE() << "shown: " << apresentacao.mostrados.size();
            return {};
        }
        const auto doc = apresentacao.mostrados.back();
        // Orientation can only be checked on the document, because the extracted text does not
        // carry it.
        EXPECT_EQ(doc->paisagem(), caso.paisagem);
        // Because the blanks are squeezed, the expected rows are written with single spaces.
        return Simplifica(TextoPdf(*doc));
    }
};

// D and C are the two ordem values in use: sort by description and sort by code.
const QString D = QStringLiteral("descricao");
const QString C = QStringLiteral("codigo");
// Column headers of layout I, which has the average-cost column, and of layout II, which does not.
const QString kTituloI = QStringLiteral("Cód.Produto Descrição do Produto Unid. Custo Médio Quantidade Valor Total");
const QString kTituloII = QStringLiteral("Cód.Produto Descrição do Produto Unid. Quantidade Valor Total");

// Items in stock, all six variants in both layouts and both sorts.
TEST_F(RelatoriosEstoqueTest, ItemsInStock)
{
    almoxarifado();
    const Caso casos[] = {
        {"ItensEstoqueGeralI", D, 0, 0, 0, true,
         {QStringLiteral("Relatório de Itens nos Estoques(Ordenado por Descrição)"), kTituloI,
          QStringLiteral("2 ALICATE UN R$ 12,50 4,00 R$ 50,00"), QStringLiteral("3 DETERGENTE L R$ 2,50 20,00 R$ 50,00"),
          QStringLiteral("10 FURADEIRA UN R$ 150,00 2,00 R$ 300,00"), QStringLiteral("1 MARTELO UN R$ 5,00 10,00 R$ 50,00"),
          QStringLiteral("Valor Total dos Estoques: R$ 450,00"), QStringLiteral("Página: 1 de 1")},
         {QStringLiteral("VASSOURA")}},
        {"ItensEstoqueGeralI", C, 0, 0, 0, true,
         {QStringLiteral("Relatório de Itens nos Estoques(Ordenado por Código)"), QStringLiteral("MARTELO"),
          QStringLiteral("ALICATE"), QStringLiteral("DETERGENTE"), QStringLiteral("FURADEIRA"),
          QStringLiteral("Valor Total dos Estoques: R$ 450,00")},
         {}},
        {"ItensEstoqueGeralII", D, 0, 0, 0, false,
         {QStringLiteral("Relatório de Itens nos Estoques(Ordenado por Descrição)"), kTituloII,
          QStringLiteral("2 ALICATE UN 4,00 R$ 50,00"), QStringLiteral("Valor Total do Estoque: R$ 450,00")},
         {QStringLiteral("Custo Médio"), QStringLiteral("Valor Total dos Estoques")}},
        {"ItensEstoquesEstoquesI", D, 0, 0, 0, true,
         {QStringLiteral("Relatório de Itens nos Estoques(Ordenado por Descrição)"), QStringLiteral("Estoque: ALMOXARIFADO CENTRAL"),
          QStringLiteral("ALICATE UN R$ 12,50 4,00 R$ 50,00"), QStringLiteral("FURADEIRA"), QStringLiteral("MARTELO UN R$ 5,00 6,00 R$ 30,00"),
          QStringLiteral("Valor Total do Estoque: R$ 380,00"), QStringLiteral("Estoque: DEPOSITO NORTE"), QStringLiteral("DETERGENTE"),
          QStringLiteral("MARTELO UN R$ 5,00 4,00 R$ 20,00"), QStringLiteral("Valor Total do Estoque: R$ 70,00"),
          QStringLiteral("Valor Total dos Estoques: R$ 450,00")},
         {QStringLiteral("VASSOURA")}},
        {"ItensEstoquesEstoquesII", C, 0, 0, 0, false,
         {QStringLiteral("(Ordenado por Código)"), QStringLiteral("Estoque: ALMOXARIFADO CENTRAL"), QStringLiteral("MARTELO"),
          QStringLiteral("ALICATE"), QStringLiteral("FURADEIRA"), QStringLiteral("Valor Total do Estoque: R$ 380,00"),
          QStringLiteral("Estoque: DEPOSITO NORTE"), QStringLiteral("Valor Total do Estoque: R$ 70,00"),
          QStringLiteral("Valor Total do Estoque: R$ 450,00")},
         {}},
        {"ItensEstoqueUmEstoqueDescricaoI", {}, 2, 0, 0, true,
         {QStringLiteral("Relatório de Itens no Estoque(Ordenado por Descrição)"), QStringLiteral("DETERGENTE"),
          QStringLiteral("MARTELO UN R$ 5,00 4,00 R$ 20,00"), QStringLiteral("Valor Total do Estoque: R$ 70,00")},
         {QStringLiteral("ALICATE"), QStringLiteral("Estoque: DEPOSITO")}},
        {"ItensEstoqueUmEstoqueCodigoII", {}, 2, 0, 0, false,
         {QStringLiteral("Relatório de Itens no Estoque(Ordenado por Código)"), QStringLiteral("MARTELO"),
          QStringLiteral("DETERGENTE"), QStringLiteral("Valor Total do Estoque: R$ 70,00")},
         {}},
        {"ItensEstoquesGruposI", D, 0, 0, 0, true,
         {QStringLiteral("Grupo de Produtos: FERRAMENTAS"), QStringLiteral("ALICATE"), QStringLiteral("FURADEIRA"),
          QStringLiteral("MARTELO"), QStringLiteral("Valor Total do Estoque Desse Grupo de Produtos: R$ 400,00"),
          QStringLiteral("Grupo de Produtos: LIMPEZA"), QStringLiteral("DETERGENTE"),
          QStringLiteral("Valor Total do Estoque Desse Grupo de Produtos: R$ 50,00"),
          QStringLiteral("Valor Total do Estoque: R$ 450,00")},
         {}},
        {"ItensEstoquesGruposII", C, 0, 0, 0, false,
         {QStringLiteral("Grupo de Produtos: FERRAMENTAS"), QStringLiteral("MARTELO"), QStringLiteral("ALICATE"),
          QStringLiteral("FURADEIRA"), QStringLiteral("Valor Total do Estoque desse Grupo de Produtos: R$ 400,00"),
          QStringLiteral("Valor Total do Estoque: R$ 450,00")},
         {}},
        {"ItensEstoqueUmGrupoDescricaoI", {}, 0, 1, 0, true,
         {QStringLiteral("Relatório de Itens nos Estoques de um Grupo de Produtos(Ordenado por Descrição)"),
          QStringLiteral("ALICATE"), QStringLiteral("FURADEIRA"), QStringLiteral("MARTELO"),
          QStringLiteral("Valor Total do Estoque desse Grupo de Produtos: R$ 400,00")},
         {QStringLiteral("DETERGENTE"), QStringLiteral("Grupo de Produtos: FERRAMENTAS")}},
        {"ItensEstoqueUmGrupoSubgruposCodigoI", {}, 0, 1, 0, true,
         {QStringLiteral("Relatório de Itens nos Estoques de um Grupo de Produtos(Ordenado por Código)"),
          QStringLiteral("Subgrupo de Produtos: ELETRICAS"), QStringLiteral("FURADEIRA"),
          QStringLiteral("Valor Total do Estoque desse Subgrupo de Produtos: R$ 300,00"),
          QStringLiteral("Subgrupo de Produtos: MANUAIS"), QStringLiteral("MARTELO"), QStringLiteral("ALICATE"),
          QStringLiteral("Valor Total do Estoque desse Subgrupo de Produtos: R$ 100,00"),
          QStringLiteral("Valor Total do Estoque desse Grupo de Produtos: R$ 400,00")},
         {QStringLiteral("DETERGENTE")}},
        {"ItensEstoqueUmGrupoSubgruposDescricaoII", {}, 0, 1, 0, false,
         {QStringLiteral("SubGrupo de Produtos: ELETRICAS"), QStringLiteral("SubGrupo de Produtos: MANUAIS"),
          QStringLiteral("ALICATE"), QStringLiteral("MARTELO")},
         {}},
    };
    for (const Caso& caso : casos) {
        // The trace names both key and sort, because one key can run with either sort.
        SCOPED_TRACE(caso.chave + (" " + caso.ordem.toStdString()));
        // Only this case's document may be counted by roda's check that exactly one was shown.
        apresentacao.mostrados.clear();
        const QString texto = roda(caso);
        EXPECT_TRUE(NaOrdem(texto, caso.esperado));
        // Absent strings are searched in the whole text, so a bare name such as VASSOURA rules out
        // any row or header containing it.
        for (const QString& a : caso.ausentes)
            EXPECT_FALSE(texto.contains(a)) << a.toStdString();
    }
}

TEST_F(RelatoriosEstoqueTest, LotsNearOrPastTheirValidity)
{
    almoxarifado();
    // Formatted as the report prints dates, for the lapsed lot L-A and for L-B, due in 10 days.
    const QString vence = QDate::currentDate().addDays(-5).toString(QStringLiteral("dd/MM/yyyy"));
    const QString dez = QDate::currentDate().addDays(10).toString(QStringLiteral("dd/MM/yyyy"));
    // With 30 days, L-A gives 3×5=15 and L-B gives 4×12.5=50, for 65. L-C, at 60 days, lies
    // outside the window, and L-D holds 0 units. With 0 days only the lapsed L-A is left, at 15.
    const Caso casos[] = {
        {"VencidosAVencer", {}, 0, 0, 30, true,
         {QStringLiteral("Relatório de Itens no Estoque com Vencimento Próximo/Vencido(30 dias ou menos)"),
          QStringLiteral("Cód.Produto Descrição do Produto Unid. Estoque Lote Validade Quantidade Valor Total"),
          QStringLiteral("1 MARTELO UN ALMOXARIFADO CENTRAL L-A ") + vence + QStringLiteral(" 3,00 R$ 15,00"),
          QStringLiteral("2 ALICATE UN ALMOXARIFADO CENTRAL L-B ") + dez + QStringLiteral(" 4,00 R$ 50,00"),
          QStringLiteral("Valor Total: R$ 65,00")},
         {QStringLiteral("L-C"), QStringLiteral("L-D")}},
        {"VencidosAVencer", {}, 0, 0, 0, true,
         {QStringLiteral("(0 dias ou menos)"), QStringLiteral("L-A"), QStringLiteral("Valor Total: R$ 15,00")},
         {QStringLiteral("L-B")}},
    };
    // The 0-day case runs last, so after the loop mostrados holds its document, and the title
    // check below reads that title unsimplified.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.dias);
        apresentacao.mostrados.clear();
        const QString texto = roda(caso);
        EXPECT_TRUE(NaOrdem(texto, caso.esperado));
        for (const QString& a : caso.ausentes)
            EXPECT_FALSE(texto.contains(a)) << a.toStdString();
    }
    // The title keeps its two blanks before "com".
    EXPECT_TRUE(apresentacao.mostrados.back()->titulo().contains(QStringLiteral("Estoque  com Vencimento")));
}

TEST_F(RelatoriosEstoqueTest, ItemsAtOrBelowTheMinimum)
{
    almoxarifado();
    // A row is listed when its quantity is at or below its minimum: ALICATE 4 ≤ 4, VASSOURA 0 ≤ 0,
    // and MARTELO in DEPOSITO NORTE 4 ≤ 5. Layout II adds the maximum and the quantity to buy,
    // maximum less quantity: 10−4=6, 5−0=5 and 10−4=6. DETERGENTE (20 > 5) and FURADEIRA (2 > 1)
    // never appear. The group variants put the stock name into each row instead of a header.
    const Caso casos[] = {
        {"ItensAbaixoEstoquesI", D, 0, 0, 0, true,
         {QStringLiteral("Relatório de Itens Abaixo do Estoque Mínimo(Ordenado por Descrição)"),
          QStringLiteral("Cód.Produto Descrição do Produto Unid. Estoque Mínimo Quantidade"),
          QStringLiteral("Estoque: ALMOXARIFADO CENTRAL"), QStringLiteral("2 ALICATE UN 4,00 4,00"),
          QStringLiteral("4 VASSOURA UN 0,00 0,00"), QStringLiteral("Estoque: DEPOSITO NORTE"),
          QStringLiteral("1 MARTELO UN 5,00 4,00")},
         {QStringLiteral("DETERGENTE"), QStringLiteral("FURADEIRA"), QStringLiteral("Valor Total")}},
        {"ItensAbaixoEstoquesII", C, 0, 0, 0, true,
         {QStringLiteral("(Ordenado por Código)"),
          QStringLiteral("Cód.Produto Descrição do Produto Unid. Estoque Mínimo Estoque Máximo Quantidade Qtde. a Comprar"),
          QStringLiteral("2 ALICATE UN 4,00 10,00 4,00 6,00"), QStringLiteral("4 VASSOURA UN 0,00 5,00 0,00 5,00"),
          QStringLiteral("1 MARTELO UN 5,00 10,00 4,00 6,00")},
         {}},
        {"ItensAbaixoUmEstoqueDescricaoI", {}, 2, 0, 0, true,
         {QStringLiteral("Relatório de Itens Abaixo do Estoque Mínimo de um Estoque(Ordenado por Descrição)"),
          QStringLiteral("MARTELO")},
         {QStringLiteral("ALICATE"), QStringLiteral("Estoque: DEPOSITO")}},
        {"ItensAbaixoGruposProdutosI", D, 0, 0, 0, true,
         {QStringLiteral("Grupo de Produtos: FERRAMENTAS"), QStringLiteral("ALICATE UN ALMOXARIFADO CENTRAL"),
          QStringLiteral("MARTELO UN DEPOSITO NORTE"), QStringLiteral("Grupo de Produtos: LIMPEZA"), QStringLiteral("VASSOURA")},
         {}},
        {"ItensAbaixoUmGrupoProdutosCodigoII", {}, 0, 2, 0, true,
         {QStringLiteral("Relatório de Itens Abaixo do Estoque Mínimo de um Grupo de Produtos(Ordenado por Código)"),
          QStringLiteral("4 VASSOURA UN ALMOXARIFADO CENTRAL 0,00 5,00 0,00 5,00")},
         {QStringLiteral("MARTELO"), QStringLiteral("Grupo de Produtos: LIMPEZA")}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.chave);
        apresentacao.mostrados.clear();
        const QString texto = roda(caso);
        EXPECT_TRUE(NaOrdem(texto, caso.esperado));
        for (const QString& a : caso.ausentes)
            EXPECT_FALSE(texto.contains(a)) << a.toStdString();
    }
}

TEST_F(RelatoriosEstoqueTest, ProductLists)
{
    almoxarifado();
    // ProdutosAI lists only active products and has no flag or quantity column. ProdutosAII adds
    // the Ativo/Inativo column and includes VASSOURA, with code 4 before 10. The _II layouts add a
    // quantity column, which for MARTELO shows 10,00, as stored in produtos.quantidade.
    // ProdutosUmGrupoAII for group 2 lists the inactive VASSOURA too.
    const Caso casos[] = {
        {"ProdutosAI", D, 0, 0, 0, false,
         {QStringLiteral("Produtos(Ordenado por Descrição)"), QStringLiteral("Cód.Produto Descrição do Produto Unid."),
          QStringLiteral("2 ALICATE UN"), QStringLiteral("3 DETERGENTE L"), QStringLiteral("10 FURADEIRA UN"),
          QStringLiteral("1 MARTELO UN")},
         {QStringLiteral("VASSOURA"), QStringLiteral("Ativo/Inativo"), QStringLiteral("Quantidade")}},
        {"ProdutosAII", C, 0, 0, 0, false,
         {QStringLiteral("Produtos(Ordenado por Código)"), QStringLiteral("Cód.Produto Descrição do Produto Unid. Ativo/Inativo"),
          QStringLiteral("1 MARTELO UN A"), QStringLiteral("4 VASSOURA UN I"), QStringLiteral("10 FURADEIRA UN A")},
         {}},
        {"ProdutosAI_II", D, 0, 0, 0, false,
         {QStringLiteral("Cód.Produto Descrição do Produto Unid. Ativo/Inativo Quantidade"), QStringLiteral("1 MARTELO UN A 10,00"),
          QStringLiteral("4 VASSOURA UN I 0,00")},
         {}},
        {"ProdutosGruposA_II", D, 0, 0, 0, false,
         {QStringLiteral("Grupo de Produtos: FERRAMENTAS"), QStringLiteral("ALICATE UN 4,00"),
          QStringLiteral("Grupo de Produtos: LIMPEZA"), QStringLiteral("DETERGENTE L 20,00")},
         {QStringLiteral("VASSOURA")}},
        {"ProdutosUmGrupoAII", D, 0, 2, 0, false,
         {QStringLiteral("Produtos de um Grupo de Produtos(Ordenado por Descrição)"), QStringLiteral("DETERGENTE"),
          QStringLiteral("VASSOURA")},
         {QStringLiteral("MARTELO")}},
        {"ProdutosUmGrupoSubgruposAI", C, 0, 1, 0, false,
         {QStringLiteral("Produtos de um Grupo de Produtos(Ordenado por Código)"),
          QStringLiteral("Subgrupo de Produtos: ELETRICAS"), QStringLiteral("FURADEIRA"),
          QStringLiteral("Subgrupo de Produtos: MANUAIS"), QStringLiteral("MARTELO"), QStringLiteral("ALICATE")},
         {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.chave);
        apresentacao.mostrados.clear();
        const QString texto = roda(caso);
        EXPECT_TRUE(NaOrdem(texto, caso.esperado));
        for (const QString& a : caso.ausentes)
            EXPECT_FALSE(texto.contains(a)) << a.toStdString();
    }
}

// A product without a group, and one in a group without a subgroup, are listed under headers of
// their own after the named ones, so the grouped reports add up to the general one.
TEST_F(RelatoriosEstoqueTest, ProductsWithoutGroupOrSubgroupAreListedUnderTheirOwnHeader)
{
    almoxarifado();
    auto& c = db.connection();
    c.startTransaction();
    // PARAFUSO has neither group nor subgroup; its value is 100×0.5=50.
    c.execute(QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, unidade, id_grupo_produtos, "
                             "id_subgrupo_produtos, quantidade, custo_medio, ativo_inativo) VALUES (6, :c, 'PARAFUSO', "
                             "'UN', NULL, NULL, 100, 0.5, 'A')"),
              {{QStringLiteral("c"), FormataCodigoProduto(QStringLiteral("5"))}});
    // SERROTE is in FERRAMENTAS without a subgroup; its value is 3×20=60.
    c.execute(QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, unidade, id_grupo_produtos, "
                             "id_subgrupo_produtos, quantidade, custo_medio, ativo_inativo) VALUES (7, :c, 'SERROTE', "
                             "'UN', 1, NULL, 3, 20, 'A')"),
              {{QStringLiteral("c"), FormataCodigoProduto(QStringLiteral("6"))}});
    // id, stock, product, quantity, cost, minimum, maximum: both at their minimum.
    c.execute(QStringLiteral("INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto, quantidade, "
                             "custo_medio, estoque_minimo, estoque_maximo) VALUES (7, 1, 6, 100, 0.5, 100, 500)"));
    // SERROTE's 3 against a minimum of 5 and PARAFUSO's 100 against 100 both meet the at-or-below
    // rule. PARAFUSO's quantity to buy is 500−100=400.
    c.execute(QStringLiteral("INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto, quantidade, "
                             "custo_medio, estoque_minimo, estoque_maximo) VALUES (8, 1, 7, 3, 20, 5, 10)"));
    c.commit();

    // 450 + 50 (PARAFUSO) + 60 (SERROTE)
    const QString total = QStringLiteral("Valor Total do Estoque: R$ 560,00");
    // FERRAMENTAS grows to 400+60=460, and SEM GRUPO holds PARAFUSO's 50, so 460+50+50 matches the
    // general 560. PARAFUSO has no group, so it is absent from the group-1 reports. The last case
    // uses group 2, whose products have no subgroup, so DETERGENTE and VASSOURA both fall under
    // SEM SUBGRUPO.
    const Caso casos[] = {
        {"ItensEstoqueGeralII", D, 0, 0, 0, false, {QStringLiteral("PARAFUSO"), QStringLiteral("SERROTE"), total}, {}},
        {"ItensEstoquesGruposI", D, 0, 0, 0, true,
         {QStringLiteral("Grupo de Produtos: FERRAMENTAS"), QStringLiteral("SERROTE"),
          QStringLiteral("Valor Total do Estoque Desse Grupo de Produtos: R$ 460,00"),
          QStringLiteral("Grupo de Produtos: LIMPEZA"), QStringLiteral("Valor Total do Estoque Desse Grupo de Produtos: R$ 50,00"),
          QStringLiteral("Grupo de Produtos: SEM GRUPO"), QStringLiteral("5 PARAFUSO UN R$ 0,50 100,00 R$ 50,00"),
          QStringLiteral("Valor Total do Estoque Desse Grupo de Produtos: R$ 50,00"), total},
         {}},
        {"ItensEstoqueUmGrupoSubgruposDescricaoII", {}, 0, 1, 0, false,
         {QStringLiteral("SubGrupo de Produtos: ELETRICAS"), QStringLiteral("SubGrupo de Produtos: MANUAIS"),
          QStringLiteral("SubGrupo de Produtos: SEM SUBGRUPO"), QStringLiteral("6 SERROTE UN 3,00 R$ 60,00"),
          QStringLiteral("Valor Total do Estoque desse Subgrupo de Produtos: R$ 60,00"),
          QStringLiteral("Valor Total do Estoque desse Grupo de Produtos: R$ 460,00")},
         {QStringLiteral("PARAFUSO")}},
        {"ItensAbaixoGruposProdutosII", C, 0, 0, 0, true,
         {QStringLiteral("Grupo de Produtos: FERRAMENTAS"), QStringLiteral("SERROTE UN ALMOXARIFADO CENTRAL"),
          QStringLiteral("Grupo de Produtos: LIMPEZA"), QStringLiteral("Grupo de Produtos: SEM GRUPO"),
          QStringLiteral("5 PARAFUSO UN ALMOXARIFADO CENTRAL 100,00 500,00 100,00 400,00")},
         {}},
        {"ProdutosGruposAI", D, 0, 0, 0, false,
         {QStringLiteral("Grupo de Produtos: FERRAMENTAS"), QStringLiteral("SERROTE"), QStringLiteral("Grupo de Produtos: LIMPEZA"),
          QStringLiteral("Grupo de Produtos: SEM GRUPO"), QStringLiteral("5 PARAFUSO UN")},
         {}},
        {"ProdutosUmGrupoSubgruposAII", C, 0, 1, 0, false,
         {QStringLiteral("Subgrupo de Produtos: ELETRICAS"), QStringLiteral("Subgrupo de Produtos: MANUAIS"),
          QStringLiteral("Subgrupo de Produtos: SEM SUBGRUPO"), QStringLiteral("6 SERROTE UN A")},
         {QStringLiteral("PARAFUSO")}},
        {"ProdutosUmGrupoSubgruposAII", C, 0, 2, 0, false,
         {QStringLiteral("Subgrupo de Produtos: SEM SUBGRUPO"), QStringLiteral("3 DETERGENTE L A"),
          QStringLiteral("4 VASSOURA UN I")},
         {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.chave);
        apresentacao.mostrados.clear();
        const QString texto = roda(caso);
        EXPECT_TRUE(NaOrdem(texto, caso.esperado));
        for (const QString& a : caso.ausentes)
            EXPECT_FALSE(texto.contains(a)) << a.toStdString();
    }
}

// Sorted by description, case and accents do not count: ÁLCOOL GEL (an accented capital, and a
// lower-case álcool typed elsewhere) sorts among the A's, not after every plain letter.
TEST_F(RelatoriosEstoqueTest, DescriptionSortIgnoresCaseAndAccents)
{
    almoxarifado();
    auto& c = db.connection();
    c.startTransaction();
    const struct {
        int id;
        const char* codigo;
        const char* descricao;
    } produtos[] = {{6, "5", "ÁLCOOL GEL"}, {7, "6", "álcool isopropílico"}};
    // Both extra products go into group 2 with quantity 5 and cost 1 and no subgroup column. Their
    // descriptions are decoded from UTF-8 because they hold accented letters.
    for (const auto& p : produtos)
        c.execute(QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, unidade, id_grupo_produtos, "
                                 "quantidade, custo_medio, ativo_inativo) VALUES (:id, :c, :d, 'L', 2, 5, 1, 'A')"),
                  {{QStringLiteral("id"), p.id},
                   {QStringLiteral("c"), FormataCodigoProduto(QString::fromLatin1(p.codigo))},
                   {QStringLiteral("d"), QString::fromUtf8(p.descricao)}});
    c.commit();

    // "ALC" comes before "ALI".
    const QStringList esperado{QStringLiteral("ÁLCOOL GEL"), QStringLiteral("álcool isopropílico"),
                               QStringLiteral("ALICATE"), QStringLiteral("DETERGENTE"), QStringLiteral("FURADEIRA"),
                               QStringLiteral("MARTELO")};
    // Checked on one stock report and one product list, both sorted by description.
    for (const char* chave : {"ItensEstoqueGeralII", "ProdutosAI"}) {
        SCOPED_TRACE(chave);
        apresentacao.mostrados.clear();
        // esperado stays empty here because NaOrdem checks the shared list above instead.
        const Caso caso{chave, D, 0, 0, 0, false, {}, {}};
        const QString texto = roda(caso);
        EXPECT_TRUE(NaOrdem(texto, esperado)) << texto.toStdString();
    }
}

// With nothing to list every report says so in its own words and shows no preview.
TEST_F(RelatoriosEstoqueTest, EmptyResultsShowTheirMessages)
{
    // There is no almoxarifado call, so each report finds nothing to list. The wording differs by
    // report, down to a trailing period. Reports that also list inactive products leave out the
    // word ativo.
    const struct {
        const char* chave;
        QString mensagem;
    } casos[] = {
        {"ItensEstoqueGeralI", QStringLiteral("Nenhum produto com quantidade em estoque maior que 0 em estoque")},
        {"ItensEstoquesEstoquesII", QStringLiteral("Nenhum produto com quantidade em estoque maior que 0 em estoque.")},
        {"ItensEstoqueUmEstoqueCodigoI", QStringLiteral("Nenhum produto com quantidade em estoque maior que 0 nesse estoque.")},
        {"ItensEstoquesGruposI", QStringLiteral("Nenhum produto com quantidade em estoque maior que 0 em estoque.")},
        {"ItensEstoqueUmGrupoDescricaoII",
         QStringLiteral("Nenhum produto nesse grupo de produtos com quantidade em estoque maior que 0.")},
        {"ItensEstoqueUmGrupoSubgruposCodigoI",
         QStringLiteral("Nenhum produto nesse grupo de produtos com quantidade em estoque maior que 0.")},
        {"VencidosAVencer", QStringLiteral("Nenhum produto a vencer/vencido nesse período.")},
        {"ItensAbaixoEstoquesI", QStringLiteral("Nenhum produto com quantidade igual ou abaixo do estoque mínimo.")},
        {"ItensAbaixoUmEstoqueCodigoII",
         QStringLiteral("Nenhum produto com quantidade igual ou abaixo do estoque mínimo nesse estoque.")},
        {"ItensAbaixoGruposProdutosII", QStringLiteral("Nenhum produto com quantidade igual ou abaixo do estoque mínimo.")},
        {"ItensAbaixoUmGrupoProdutosDescricaoI",
         QStringLiteral("Nenhum produto com quantidade igual ou abaixo do estoque mínimo nesse grupo de produtos.")},
        {"ProdutosAI", QStringLiteral("Nenhum produto ativo cadastrado no sistema.")},
        {"ProdutosAII", QStringLiteral("Nenhum produto cadastrado no sistema.")},
        {"ProdutosGruposA_II", QStringLiteral("Nenhum produto ativo cadastrado no sistema.")},
        {"ProdutosUmGrupoAI_II", QStringLiteral("Nenhum produto cadastrado com esse grupo de produtos.")},
        {"ProdutosUmGrupoSubgruposAI", QStringLiteral("Nenhum produto ativo cadastrado com esse grupo de produtos.")},
    };
    // One choice set serves every key. Stock 1 and group 1 give the one-stock and one-group
    // reports a target, while ordem and dias keep their defaults.
    EscolhasRelatorio e;
    e.idEstoque = 1;
    e.idGrupo = 1;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.chave);
        // Cleared on each pass so the check below sees only this report's messages.
        mensagens.clear();
        // ASSERT ends the test on an unregistered key, since the message check would then say
        // nothing.
        ASSERT_TRUE(catalogoRelatorios().gera(QString::fromLatin1(caso.chave), e));
        // Expects exactly one informational message, equal to the case's text.
        EXPECT_EQ(mensagens.texts(MessageKind::Informacao), QStringList{caso.mensagem});
    }
    // Checked once after the loop: no report in it showed a document.
    EXPECT_TRUE(apresentacao.mostrados.empty());
}

// Every key the menu and the dialogs run for these reports is served.
TEST_F(RelatoriosEstoqueTest, EveryCatalogueKeyIsRegistered)
{
    QStringList chaves;
    for (const QString l : {QStringLiteral("I"), QStringLiteral("II")}) {
        chaves << QStringLiteral("ItensEstoqueGeral") + l << QStringLiteral("ItensEstoquesEstoques") + l
               << QStringLiteral("ItensEstoquesGrupos") + l << QStringLiteral("ItensAbaixoEstoques") + l
               << QStringLiteral("ItensAbaixoGruposProdutos") + l;
        for (const QString o : {QStringLiteral("Descricao"), QStringLiteral("Codigo")})
            chaves << QStringLiteral("ItensEstoqueUmEstoque") + o + l << QStringLiteral("ItensEstoqueUmGrupo") + o + l
                   << QStringLiteral("ItensEstoqueUmGrupoSubgrupos") + o + l << QStringLiteral("ItensAbaixoUmEstoque") + o + l
                   << QStringLiteral("ItensAbaixoUmGrupoProdutos") + o + l;
    }
    // Four variants for each of the four product reports add 16 keys, and VencidosAVencer brings
    // the total to 47.
    for (const QString v : {QStringLiteral("AI"), QStringLiteral("AII"), QStringLiteral("A_II"), QStringLiteral("AI_II")})
        chaves << QStringLiteral("Produtos") + v << QStringLiteral("ProdutosGrupos") + v << QStringLiteral("ProdutosUmGrupo") + v
               << QStringLiteral("ProdutosUmGrupoSubgrupos") + v;
    chaves << QStringLiteral("VencidosAVencer");
    // Each missing key fails on its own and prints its name.
    for (const QString& chave : chaves)
        EXPECT_TRUE(catalogoRelatorios().existe(chave)) << chave.toStdString();
}

} // namespace
} // namespace qm::test
