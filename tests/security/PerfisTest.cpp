// The profiles register: creation with the whole permission catalogue, changes, the deletion
// rules, the description checks, the list filter, and the administrators' rows of a new
// database.

#include "Ambiente.h"
#include "CatalogoPermissoes.h"
#include "DataModulePerfis.h"
#include "DataModulePermissoes.h"
#include "Seguranca.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QSet>

#include <ostream>

// Tests the profiles register through the dmPerfis() data module: creating, changing and deleting
// profiles, checking descriptions, filtering the list, and filling in catalogue rows. Each test
// gets a new fixture and a new TestDatabase, which holds only the administrators' profile, key 1.
// The global environment is reset before and after each test, with login switched on so the
// permission checks are enforced. The linhas helper reads a profile's rows straight from the table
// in key order, and esperaCatalogoCompleto compares those rows one by one with
// CatalogoPermissoes(). PrintTo lets googletest print QString values as quoted text in failure
// messages.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using qm::test::TestDatabase;

// One row of permissoes_perfis as linhas reads it: the row key, the catalogue code, the module
// text and the stored mark, which is raw text rather than a yes/no flag.
struct Linha {
    int id;
    QString codigo;
    QString modulo;
    QString permissao;
};

class PerfisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The environment is global, so resetting it keeps a profile id set by one test from
        // reaching the next; AMB_Login "S" turns the check on, since with login off TemPermissao
        // passes every code.
        ambiente() = Ambiente{};
        ambiente().AMB_Login = "S";
    }
    void TearDown() override { ambiente() = Ambiente{}; }

    // Reads through the given connection if there is one, otherwise the fixture's own. A second
    // connection sees only committed rows. Rows come in key order, which the tests treat as
    // creation order when they compare by position.
    QList<Linha> linhas(int idPerfil, qm::Connection* conexao = nullptr)
    {
        qm::Query q(conexao ? *conexao : db.connection(),
                    "SELECT id_permissao_perfil, codigo_modulo, modulo, permissao FROM permissoes_perfis "
                    "WHERE id_perfil = :p ORDER BY id_permissao_perfil");
        q.bind("p", idPerfil);
        q.open();
        QList<Linha> resultado;
        while (q.next())
            resultado.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
        return resultado;
    }
    // A new database holds one profile, so 1 means no profile was added or left behind.
    int contaPerfis() { return db.scalar("SELECT COUNT(*) FROM perfis").toInt(); }
    // Rows of every profile but the administrators', whose rows a new database already holds.
    int contaPermissoes() { return db.scalar("SELECT COUNT(*) FROM permissoes_perfis WHERE id_perfil <> 1").toInt(); }

    // Every row, in creation order, is the catalogue's row of the same position and grants.
    void esperaCatalogoCompleto(int idPerfil, const QList<Linha>& rows)
    {
        const auto catalogo = CatalogoPermissoes();
        // ASSERT_EQ returns from this helper when the sizes differ, so the loop below never
        // indexes past the shorter list.
        ASSERT_EQ(rows.size(), qsizetype(catalogo.size()));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].codigo, QString::fromUtf8(catalogo[size_t(i)].codigo)) << i;
            EXPECT_EQ(rows[i].modulo, QString::fromUtf8(catalogo[size_t(i)].modulo)) << i;
            // The stored mark is checked through RetornaPermissao with this row's own key and
            // profile, because a mark is only valid for the keys it was made from; "S" means the
            // row grants.
            EXPECT_EQ(dmPermissoes()->RetornaPermissao(rows[i].id, idPerfil, rows[i].permissao), "S")
                << rows[i].codigo.toStdString();
        }
    }

    // Built again for each test, because googletest creates a new fixture for every TEST_F.
    TestDatabase db;
};

// ---------------------------------------------------------------------------------------------
// The catalogue

TEST(CatalogoPermissoes, Has111UniqueCodesWithTheSystemsTexts)
{
    const auto catalogo = CatalogoPermissoes();
    // 111 entries; inserting every code into a QSet drops duplicates, so a set size of 111 as well
    // shows each code appears exactly once.
    ASSERT_EQ(catalogo.size(), 111u);
    QSet<QString> codigos;
    for (const auto& item : catalogo)
        codigos.insert(QString::fromUtf8(item.codigo));
    EXPECT_EQ(codigos.size(), 111);

    // A few rows by position, accents and odd spellings included.
    const struct {
        size_t posicao;
        const char* codigo;
        const char* modulo;
    } amostras[] = {
        {0, "01", "Cadastros"},
        {1, "01.01", "Cadastros->Grupos de Fornecedores"},
        {40, "01.10", "Cadastros->Aplicações"},
        {47, "02.03", "Movimentação de Estoque->Devolução de Produtos Não Consumíveis"},
        {62, "03.11", "Requisições->Imprimir(Sem Valores)"},
        {74, "04.11", "Pedidos de Compra->Importar NFE"},
        {75, "04.12", "Pedidos de Compra->Receber Parcialmente"},
        {84, "05.08", "Relatórios->Impressão de Código de Barras(EAN13)"},
        {102, "06.06", "Utilitários->Configurações da Tela Principal"},
        {99, "06.04.04", "Utilitários->Usuários->Consultar de Log de Usuários"},
        {105, "06.09", "Utilitários->Configurações da Pedidos de Compra"},
        {106, "04.13", "Pedidos de Compra->Sugestão de Reposição"},
        {107, "05.09", "Relatórios->Visão Geral"},
        {108, "06.10", "Utilitários->Verificação dos Saldos"},
        {109, "02.07", "Movimentação de Estoque->Inventário"},
        {110, "06.11", "Utilitários->Importação de Planilhas"},
    };
    // The positions do not follow code order: position 99 is 06.04.04 and 102 is 06.06, yet 106 is
    // 04.13 and 109 is 02.07. Catalogue order is therefore not sorted code order.
    for (const auto& a : amostras) {
        EXPECT_STREQ(catalogo[a.posicao].codigo, a.codigo) << a.posicao;
        // The module text is compared as decoded QString so that a mismatch in accented text
        // prints readably through PrintTo.
        EXPECT_EQ(QString::fromUtf8(catalogo[a.posicao].modulo), QString::fromUtf8(a.modulo)) << a.posicao;
    }

    // The description of a nested code is the module path down to it; a code the catalogue lacks
    // gives the empty string rather than an error.
    EXPECT_EQ(DescricaoPermissao("06.04.01.02"), QString("Utilitários->Usuários->Perfis de Usuários->Alterar"));
    EXPECT_EQ(DescricaoPermissao("99"), "");
    // 02.07 sits at position 109; 02.08 appears nowhere in the catalogue.
    EXPECT_TRUE(CodigoPermissaoExiste("02.07"));
    EXPECT_FALSE(CodigoPermissaoExiste("02.08"));
}

TEST(CatalogoPermissoes, TextsFitTheirColumns)
{
    for (const auto& item : CatalogoPermissoes()) {
        // Length is counted after UTF-8 decoding, so an accented letter counts as one character,
        // not as its two bytes.
        EXPECT_LE(QString::fromUtf8(item.codigo).size(), 20) << item.codigo;
        EXPECT_LE(QString::fromUtf8(item.modulo).size(), 100) << item.codigo;
    }
}

// ---------------------------------------------------------------------------------------------
// Creating and changing

TEST_F(PerfisTest, NewProfileGetsTheWholeCatalogueGranted)
{
    // Mode "Novo" with key 0 inserts a profile and returns the key it drew.
    const int id = dmPerfis()->Gravar(0, "ALMOXARIFES", "Novo");
    EXPECT_EQ(id, 2);  // the administrators' profile holds key 1
    EXPECT_EQ(dmPerfis()->RetornaDescricao(id), "ALMOXARIFES");
    esperaCatalogoCompleto(id, linhas(id));

    // Every code then passes the check for a user of the profile.
    ambiente().AMB_IdPerfilUsuario = id;
    // Passing false means a refusal would show no message; every code is expected to pass anyway.
    for (const auto& item : CatalogoPermissoes())
        EXPECT_TRUE(dmPermissoes()->TemPermissao(QString::fromUtf8(item.codigo), false)) << item.codigo;
}

TEST_F(PerfisTest, NovoForaCreatesTheSameWay)
{
    // "Novo_Fora" is a second creation mode, expected to write the same catalogue rows as "Novo".
    const int id = dmPerfis()->Gravar(0, "COMPRAS", "Novo_Fora");
    esperaCatalogoCompleto(id, linhas(id));
}

TEST_F(PerfisTest, ProfileCreatedInsideARolledBackTransactionLeavesNothing)
{
    // The caller opens the transaction, so Gravar has to work inside it without committing. The
    // rollback then removes the profile and all 111 of its rows, bringing both counts back to the
    // new-database values.
    db.connection().startTransaction();
    dmPerfis()->Gravar(0, "TEMPORARIO", "Novo");
    db.connection().rollback();
    EXPECT_EQ(contaPerfis(), 1);
    EXPECT_EQ(contaPermissoes(), 0);
}

TEST_F(PerfisTest, ProfileCreatedWithoutATransactionIsCommittedWhole)
{
    const int id = dmPerfis()->Gravar(0, "AVULSO", "Novo");
    // With no outer transaction, Gravar must commit and leave none open. The second connection
    // sees all 111 rows only if they were committed together.
    EXPECT_FALSE(db.connection().inTransaction());
    auto outra = db.openAnother();
    EXPECT_EQ(linhas(id, outra.get()).size(), int(CatalogoPermissoes().size()));
}

TEST_F(PerfisTest, BlankDescriptionIsRefusedAndNothingIsWritten)
{
    // A null string and one of three blanks, each tried with both modes. "Alterar" with key 0 also
    // gets the blank message, so the description check runs before any lookup of the profile.
    for (const QString& descricao : {QString(), QString("   ")}) {
        for (const QString& operacao : {QString("Novo"), QString("Alterar")}) {
            try {
                dmPerfis()->Gravar(0, descricao, operacao);
                // ADD_FAILURE records the failure and lets the loop go on, so every combination is
                // reported.
                ADD_FAILURE() << "accepted a blank description for " << operacao.toStdString();
            } catch (const qm::DbError& e) {
                EXPECT_EQ(e.message(), QString("O campo da descrição do perfil precisa ser preenchido."));
            }
        }
    }
    EXPECT_EQ(contaPerfis(), 1);
    EXPECT_EQ(contaPermissoes(), 0);
    // No key was drawn: the counter still stands where the administrator's rows left it.
    EXPECT_EQ(db.scalar("SELECT valor FROM controle WHERE campo = 'ID_PERMISSAO_PERFIL'").toInt(), int(CatalogoPermissoes().size()));
}

TEST_F(PerfisTest, ChangeTouchesOnlyTheDescription)
{
    const int id = dmPerfis()->Gravar(0, "ALMOXARIFES", "Novo");
    // One row's mark is set to 'x' so the test can see whether Alterar rewrites any mark.
    db.connection().execute("UPDATE permissoes_perfis SET permissao = 'x' WHERE id_perfil = :p AND codigo_modulo = '03'",
                            {{"p", id}});
    const QList<Linha> antes = linhas(id);

    // "Alterar" returns the key it was given rather than drawing a new one.
    EXPECT_EQ(dmPerfis()->Gravar(id, "ALMOXARIFADO", "Alterar"), id);
    EXPECT_EQ(dmPerfis()->RetornaDescricao(id), "ALMOXARIFADO");
    const QList<Linha> depois = linhas(id);
    ASSERT_EQ(depois.size(), antes.size());
    for (qsizetype i = 0; i < antes.size(); ++i)
        EXPECT_EQ(depois[i].permissao, antes[i].permissao) << i;
    // Two profiles, the administrators' and this one, so the change inserted nothing.
    EXPECT_EQ(contaPerfis(), 2);
}

TEST_F(PerfisTest, AdministratorsProfileCanBeNeitherChangedNorDeleted)
{
    // Ensures profile 1 holds its rows, so the count at the end shows neither refused call removed
    // any.
    GeraPermissoesAdministrador(db.connection());
    try {
        dmPerfis()->Gravar(1, "OUTRA COISA", "Alterar");
        ADD_FAILURE() << "changed the administrators' profile";
    } catch (const qm::DbError& e) {
        EXPECT_EQ(e.message(), QString("O perfil de ADMINISTRADORES não pode ser alterado."));
    }
    try {
        dmPerfis()->Delete(1);
        ADD_FAILURE() << "deleted the administrators' profile";
    } catch (const qm::DbError& e) {
        EXPECT_EQ(e.message(), QString("O perfil de ADMINISTRADORES não pode ser excluído."));
    }
    EXPECT_EQ(dmPerfis()->RetornaDescricao(1), "ADMINISTRADORES");
    EXPECT_EQ(linhas(1).size(), int(CatalogoPermissoes().size()));
}

TEST_F(PerfisTest, ChangingAProfileThatIsGoneFails)
{
    // No profile has key 57; the refusal comes before any insert, as the unchanged count shows.
    EXPECT_THROW(dmPerfis()->Gravar(57, "FANTASMA", "Alterar"), qm::DbError);
    EXPECT_EQ(contaPerfis(), 1);
}

TEST_F(PerfisTest, UnknownModeIsRefused)
{
    // "Consultar" is not one of the writing modes, and nothing is inserted for it.
    EXPECT_THROW(dmPerfis()->Gravar(0, "X", "Consultar"), qm::DbError);
    EXPECT_EQ(contaPerfis(), 1);
}

// ---------------------------------------------------------------------------------------------
// Descriptions

TEST_F(PerfisTest, DescricaoExisteLooksAtOtherProfilesOnly)
{
    const int almoxarifes = dmPerfis()->Gravar(0, "ALMOXARIFES", "Novo");
    const struct {
        int id;
        const char* descricao;
        bool existe;
    } casos[] = {
        {0, "ALMOXARIFES", true},             // a new profile with a taken description
        {almoxarifes, "ALMOXARIFES", false},  // the profile's own description
        {almoxarifes, "ADMINISTRADORES", true},
        {0, "ALMOXARIFE", false},             // exact match only
        {0, "almoxarifes", false},            // descriptions are stored in upper case
        {0, "ALMOXARIF%", false},             // no pattern matching
    };
    // DescricaoExiste(id, text) is true only when a profile other than id has exactly that text;
    // key 0 matches no profile, so it is compared against all of them.
    for (const auto& c : casos)
        EXPECT_EQ(dmPerfis()->DescricaoExiste(c.id, c.descricao), c.existe) << c.id << " " << c.descricao;
}

TEST_F(PerfisTest, RetornaDescricaoOfAMissingProfileIsEmpty)
{
    // A key with no profile gives an empty description rather than an error.
    EXPECT_EQ(dmPerfis()->RetornaDescricao(1), "ADMINISTRADORES");
    EXPECT_EQ(dmPerfis()->RetornaDescricao(99), "");
}

// ---------------------------------------------------------------------------------------------
// Deleting

TEST_F(PerfisTest, DeleteRemovesTheProfileAndOnlyItsRows)
{
    const int a = dmPerfis()->Gravar(0, "A", "Novo");
    const int b = dmPerfis()->Gravar(0, "B", "Novo");
    // An empty text from PreExclusao means nothing stands in the way of deleting.
    EXPECT_EQ(dmPerfis()->PreExclusao(a), "");
    EXPECT_TRUE(dmPerfis()->Delete(a));
    EXPECT_EQ(dmPerfis()->RetornaDescricao(a), "");
    EXPECT_EQ(linhas(a).size(), 0);
    // Profile b still has the whole catalogue, so Delete removed rows by profile and not the whole
    // table.
    esperaCatalogoCompleto(b, linhas(b));
}

TEST_F(PerfisTest, ProfileHeldByUsersIsDeletedAndTheyLoseEveryRight)
{
    const int id = dmPerfis()->Gravar(0, "ESTOQUISTAS", "Novo");
    // User 5 holds the profile. Deletion still goes ahead, and the user's id_perfil is left
    // pointing at the removed key, which has no rows left to grant anything.
    db.connection().execute("INSERT INTO usuarios (id_usuario, nome, login, id_perfil, tipo, ativo_inativo) "
                            "VALUES (5, 'FULANO', 'FULANO', :p, 'A', 'A')",
                            {{"p", id}});
    EXPECT_EQ(dmPerfis()->PreExclusao(id), "");
    dmPerfis()->Delete(id);
    EXPECT_EQ(db.scalar("SELECT id_perfil FROM usuarios WHERE id_usuario = 5").toInt(), id);

    ambiente().AMB_IdUsuario = 5;
    ambiente().AMB_IdPerfilUsuario = id;
    for (const char* codigo : {"01", "03.01", "06.04.05"})
        EXPECT_FALSE(dmPermissoes()->TemPermissao(codigo, false)) << codigo;
}

TEST_F(PerfisTest, DeleteInsideARolledBackTransactionKeepsEverything)
{
    const int id = dmPerfis()->Gravar(0, "FICA", "Novo");
    db.connection().startTransaction();
    // Delete works inside the caller's transaction, so the rollback restores the profile and its
    // 111 rows.
    dmPerfis()->Delete(id);
    db.connection().rollback();
    EXPECT_EQ(dmPerfis()->RetornaDescricao(id), "FICA");
    EXPECT_EQ(linhas(id).size(), int(CatalogoPermissoes().size()));
}

// ---------------------------------------------------------------------------------------------
// The list and the lookup

QStringList descricoes(qm::ClientDataSet& cds)
{
    // Walks the dataset in its current order from the first record to the end and leaves the
    // cursor at eof.
    QStringList resultado;
    for (cds.first(); !cds.eof(); cds.next())
        resultado << cds.asString("DESCRICAO");
    return resultado;
}

TEST_F(PerfisTest, FiltrarListsAllOrThoseContainingTheText)
{
    for (const char* d : {"COMPRAS", "ALMOXARIFES", "COMPRADORES"})
        dmPerfis()->Gravar(0, d, "Novo");

    dmPerfis()->Filtrar(true);
    // Four rows: the administrators' profile plus the three created above.
    EXPECT_EQ(dmPerfis()->CdsPerfis.recordCount(), 4);
    EXPECT_EQ(dmPerfis()->CdsPerfis.field("DESCRICAO").title(), QString("Descrição"));

    // The text matches anywhere inside the description, and "_" matches any single character.
    // Results come sorted by description, and an empty text lists every profile.
    const struct {
        const char* filtro;
        QStringList esperado;
    } casos[] = {
        {"COMPRA", {"COMPRADORES", "COMPRAS"}},
        {"ES", {"ADMINISTRADORES", "ALMOXARIFES", "COMPRADORES"}},
        {"C_MPRAS", {"COMPRAS"}},  // "_" stands for any one character
        {"NADA", {}},
        {"", {"ADMINISTRADORES", "ALMOXARIFES", "COMPRADORES", "COMPRAS"}},
    };
    for (const auto& c : casos) {
        dmPerfis()->Filtrar(false, c.filtro);
        EXPECT_EQ(descricoes(dmPerfis()->CdsPerfis), c.esperado) << c.filtro;
    }
}

TEST_F(PerfisTest, FiltrarKeepsTheSortTheUserChose)
{
    for (const char* d : {"B", "C", "A"})
        dmPerfis()->Gravar(0, d, "Novo");
    qm::ClientDataSet& cds = dmPerfis()->CdsPerfis;
    dmPerfis()->Filtrar(true);
    // The index on DESCRICAO is built with the third argument true, which sorts descending, as the
    // expected C, B, ADMINISTRADORES, A order shows.
    cds.addIndex("DESCRICAO", "DESCRICAO", true);
    cds.setActiveIndex("DESCRICAO");

    dmPerfis()->Filtrar(false, "");
    EXPECT_EQ(descricoes(cds), QStringList({"C", "B", "ADMINISTRADORES", "A"}));
    dmPerfis()->Filtrar(true);
    // After a reload the cursor is back on the first record and the chosen descending index is
    // still active.
    EXPECT_EQ(cds.recNo(), 1);
    EXPECT_EQ(descricoes(cds), QStringList({"C", "B", "ADMINISTRADORES", "A"}));
}

TEST_F(PerfisTest, LookupOfProfilesWithAndWithoutBlankRow)
{
    dmPerfis()->Gravar(0, "ZELADORES", "Novo");
    dmPerfis()->Gravar(0, "ALMOXARIFES", "Novo");
    qm::ClientDataSet& cds = dmPerfis()->cdsComboPerfis;

    dmPerfis()->AbreCdsComboPerfis();
    // Without the argument the lookup holds only real profiles, sorted by description.
    EXPECT_EQ(descricoes(cds), QStringList({"ADMINISTRADORES", "ALMOXARIFES", "ZELADORES"}));

    dmPerfis()->AbreCdsComboPerfis(true);
    // With true, a blank first row is added with ID_PERFIL -1; changeCount 0 shows it is not left
    // as a pending edit.
    EXPECT_EQ(descricoes(cds), QStringList({"", "ADMINISTRADORES", "ALMOXARIFES", "ZELADORES"}));
    cds.first();
    EXPECT_EQ(cds.asInteger("ID_PERFIL"), -1);
    EXPECT_EQ(cds.changeCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// The administrators' rows of a new database and the completion of older profiles

TEST_F(PerfisTest, AdministratorsRowsAreMadeOnceOnTheGivenConnection)
{
    db.connection().execute("DELETE FROM permissoes_perfis WHERE id_perfil = 1");  // as before the tool gave them
    auto outra = db.openAnother();
    // Returns the number of rows it added, 111 here, and commits on the connection it is given.
    // The fixture's connection can read them, and outra is left with no open transaction.
    EXPECT_EQ(GeraPermissoesAdministrador(*outra), int(CatalogoPermissoes().size()));
    EXPECT_FALSE(outra->inTransaction());
    esperaCatalogoCompleto(1, linhas(1));
    // A second call finds profile 1's rows already present, so it adds none and the count stays
    // 111.
    EXPECT_EQ(GeraPermissoesAdministrador(*outra), 0);
    EXPECT_EQ(linhas(1).size(), int(CatalogoPermissoes().size()));
}

TEST_F(PerfisTest, CompletaPermissoesAddsOnlyTheMissingCodesGranted)
{
    const int id = dmPerfis()->Gravar(0, "ANTIGO", "Novo");
    // Two codes are removed and code 01 gets a spoiled mark, so the profile looks like one made
    // before those codes existed.
    db.connection().execute("DELETE FROM permissoes_perfis WHERE id_perfil = :p AND codigo_modulo IN ('04.12', '05.08')",
                            {{"p", id}});
    db.connection().execute("UPDATE permissoes_perfis SET permissao = 'negado' WHERE id_perfil = :p AND codigo_modulo = '01'",
                            {{"p", id}});

    // Only the two absent codes are added, each with a grant mark. Their new keys place them last,
    // and 04.12 (catalogue position 75) comes before 05.08 (position 84).
    EXPECT_EQ(dmPerfis()->CompletaPermissoes(id), 2);
    const QList<Linha> rows = linhas(id);
    ASSERT_EQ(rows.size(), int(CatalogoPermissoes().size()));
    EXPECT_EQ(rows[rows.size() - 2].codigo, "04.12");
    EXPECT_EQ(rows[rows.size() - 1].codigo, "05.08");
    ambiente().AMB_IdPerfilUsuario = id;
    EXPECT_TRUE(dmPermissoes()->TemPermissao("04.12", false));
    EXPECT_TRUE(dmPermissoes()->TemPermissao("05.08", false));
    // The existing row for 01 keeps its 'negado' mark instead of being regranted.
    EXPECT_FALSE(dmPermissoes()->TemPermissao("01", false)) << "an existing row is left as it is";
}

} // namespace
