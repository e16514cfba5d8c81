// The permission check: login off and the administrators' profile pass everything; otherwise
// only a row whose mark is the grant mark of its own keys grants. Also the rows behind the
// permissions screen and the turning over of one permission.

#include "Ambiente.h"
#include "CatalogoPermissoes.h"
#include "DataModulePerfis.h"
#include "DataModulePermissoes.h"
#include "RecordingPresenter.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>
#include <ostream>

// Tests the permission check of dmPermissoes(), the per-row marks it relies on, and the permission
// screen's datasets and toggle. Before each test the fixture turns login on, creates two profiles
// with "Novo", each starting with the whole catalogue granted, and makes the first of them the
// current user's profile. The helpers idLinha, marca and gravaMarca read and write a row's mark
// with plain SQL, bypassing the data module, so tests can spoil a mark or copy one between rows.
// RecordingPresenter collects the messages the check shows, which lets tests tell whether a
// refusal displayed one.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using qm::test::RecordingPresenter;
using qm::test::TestDatabase;

// Text of the information message shown when a check is refused with the message requested.
const QString kSemPermissao = "Sem permissão para entrar nesse módulo.";

class PermissoesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ambiente() = Ambiente{};
        ambiente().AMB_Login = "S";
        // Both profiles get every code granted, and the current user's profile is set to the first
        // one.
        perfil = dmPerfis()->Gravar(0, "ALMOXARIFES", "Novo");
        outroPerfil = dmPerfis()->Gravar(0, "COMPRADORES", "Novo");
        ambiente().AMB_IdPerfilUsuario = perfil;
    }
    void TearDown() override { ambiente() = Ambiente{}; }

    int idLinha(int idPerfil, const QString& codigo)
    {
        return db.scalar("SELECT id_permissao_perfil FROM permissoes_perfis WHERE id_perfil = :p AND codigo_modulo = :c",
                         {{"p", idPerfil}, {"c", codigo}})
            .toInt();
    }
    QString marca(int idPerfil, const QString& codigo)
    {
        return db.scalar("SELECT permissao FROM permissoes_perfis WHERE id_perfil = :p AND codigo_modulo = :c",
                         {{"p", idPerfil}, {"c", codigo}})
            .toString();
    }
    // Writes any value into the mark column, including a null QVariant, so rows can be spoiled in
    // ways the data module would never write.
    void gravaMarca(int idPerfil, const QString& codigo, const QVariant& valor)
    {
        db.connection().execute("UPDATE permissoes_perfis SET permissao = :m WHERE id_perfil = :p AND codigo_modulo = :c",
                                {{"m", valor}, {"p", idPerfil}, {"c", codigo}});
    }

    TestDatabase db;
    RecordingPresenter presenter;
    int perfil = 0;
    int outroPerfil = 0;
};

TEST_F(PermissoesTest, MarkIs32UpperCaseHexDigitsAndGrantDiffersFromDeny)
{
    EXPECT_NE(TdmPermissoes::kMarcadorPermite, TdmPermissoes::kMarcadorNega);
    const QRegularExpression hex("^[0-9A-F]{32}$");
    // Arguments are the row key, the profile key and grant or deny; the tests below build marks
    // from idLinha and the profile id in that order.
    const QString permite = TdmPermissoes::MarcaPermissao(12, 3, true);
    const QString nega = TdmPermissoes::MarcaPermissao(12, 3, false);
    EXPECT_TRUE(hex.match(permite).hasMatch()) << permite.toStdString();
    EXPECT_TRUE(hex.match(nega).hasMatch()) << nega.toStdString();
    EXPECT_NE(permite, nega);
    // The mark depends on both keys.
    EXPECT_NE(permite, TdmPermissoes::MarcaPermissao(13, 3, true));
    EXPECT_NE(permite, TdmPermissoes::MarcaPermissao(12, 4, true));
}

TEST_F(PermissoesTest, RetornaPermissaoAcceptsOnlyTheExactGrantMarkOfTheRow)
{
    // The mark for row 40 of profile 2. Only this exact text makes RetornaPermissao(40, 2, …)
    // return "S": the comparison is case-sensitive, is not trimmed, and rejects marks made for
    // other keys.
    const QString permite = TdmPermissoes::MarcaPermissao(40, 2, true);
    const struct {
        const char* caso;
        QString marca;
        const char* esperado;
    } casos[] = {
        {"grant mark", permite, "S"},
        {"deny mark", TdmPermissoes::MarcaPermissao(40, 2, false), "N"},
        {"lower case", permite.toLower(), "N"},
        {"with a blank", permite + " ", "N"},
        {"another row's", TdmPermissoes::MarcaPermissao(41, 2, true), "N"},
        {"another profile's", TdmPermissoes::MarcaPermissao(40, 3, true), "N"},
        {"plain text", "S", "N"},
        {"empty", "", "N"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(dmPermissoes()->RetornaPermissao(40, 2, c.marca), c.esperado) << c.caso;
}

TEST_F(PermissoesTest, TemPermissaoFollowsLoginProfileAndMark)
{
    // Each case spoils the row of its own code, so the cases do not disturb one another.
    struct Caso {
        const char* nome;
        QString codigo;
        std::function<void()> prepara;
        QString login;
        int idPerfil;
        bool esperado;
    };
    // The lambdas capture the fixture by reference, so they read perfil and outroPerfil when they
    // run, which is after SetUp.
    const Caso casos[] = {
        {"granting row", "01.01", [] {}, "S", perfil, true},
        {"deny row", "01.02",
         [&] { gravaMarca(perfil, "01.02", TdmPermissoes::MarcaPermissao(idLinha(perfil, "01.02"), perfil, false)); },
         "S", perfil, false},
        {"mark copied from another row of the profile", "01.03",
         [&] { gravaMarca(perfil, "01.03", marca(perfil, "01.04")); }, "S", perfil, false},
        {"mark copied from the same code of another profile", "01.05",
         [&] { gravaMarca(perfil, "01.05", marca(outroPerfil, "01.05")); }, "S", perfil, false},
        {"row moved from another profile with its mark", "01.10",
         [&] {
             db.connection().execute("DELETE FROM permissoes_perfis WHERE id_perfil = :p AND codigo_modulo = '01.10'",
                                     {{"p", perfil}});
             // After the profile's own 01.10 row is deleted, the other profile's row is given this
             // profile's key but keeps its mark, which was made with the other profile's key, so
             // it must not grant.
             db.connection().execute("UPDATE permissoes_perfis SET id_perfil = :p WHERE id_perfil = :o AND "
                                     "codigo_modulo = '01.10'",
                                     {{"p", perfil}, {"o", outroPerfil}});
         },
         "S", perfil, false},
        {"plain text", "01.06", [&] { gravaMarca(perfil, "01.06", "S"); }, "S", perfil, false},
        {"grant mark in lower case", "01.07", [&] { gravaMarca(perfil, "01.07", marca(perfil, "01.07").toLower()); },
         "S", perfil, false},
        {"no mark", "01.08", [&] { gravaMarca(perfil, "01.08", QVariant()); }, "S", perfil, false},
        {"missing code", "01.09",
         [&] {
             db.connection().execute("DELETE FROM permissoes_perfis WHERE id_perfil = :p AND codigo_modulo = '01.09'",
                                     {{"p", perfil}});
         },
         "S", perfil, false},
        {"code outside the catalogue", "99.99", [] {}, "S", perfil, false},
        {"other profile keeps its own grant", "01.05", [] {}, "S", outroPerfil, true},
        {"requester or nobody logged in (profile 0)", "01", [] {}, "S", 0, false},
        {"login off passes a deny row", "01.02", [] {}, "N", perfil, true},
        {"login off passes a missing code", "01.09", [] {}, "N", perfil, true},
        {"login off passes profile 0", "99.99", [] {}, "N", 0, true},
        // Profile 1 has no rows at all in a database made from the schema alone.
        {"administrators' profile", "06.04.05", [] {}, "S", 1, true},
        {"administrators' profile, code outside the catalogue", "99.99", [] {}, "S", 1, true},
    };
    // Every preparation runs before any check, so "other profile keeps its own grant" looks at
    // 01.05 after its mark was copied, showing the copy left the source intact.
    for (const Caso& c : casos)
        c.prepara();
    for (const Caso& c : casos) {
        // Login and profile are set for each case; TearDown resets the environment afterwards.
        ambiente().AMB_Login = c.login;
        ambiente().AMB_IdPerfilUsuario = c.idPerfil;
        EXPECT_EQ(dmPermissoes()->TemPermissao(c.codigo, false), c.esperado) << c.nome;
    }
    // Each check passed false, so no case, granted or refused, should show a message.
    EXPECT_TRUE(presenter.isEmpty()) << "no message is asked for";
}

TEST_F(PermissoesTest, RefusalShowsItsMessageOnlyWhenAskedFor)
{
    gravaMarca(perfil, "03.01", "x");

    // A refusal with false stays silent.
    EXPECT_FALSE(dmPermissoes()->TemPermissao("03.01", false));
    EXPECT_TRUE(presenter.isEmpty());

    // With true, the refusal shows one information message carrying kSemPermissao.
    EXPECT_FALSE(dmPermissoes()->TemPermissao("03.01", true));
    ASSERT_EQ(presenter.count(), 1);
    EXPECT_EQ(presenter.last().kind, MessageKind::Informacao);
    EXPECT_EQ(presenter.last().text, kSemPermissao);

    presenter.clear();
    // 03.02 still grants, and a grant shows nothing even when a message is allowed.
    EXPECT_TRUE(dmPermissoes()->TemPermissao("03.02", true));
    EXPECT_TRUE(presenter.isEmpty());
}

TEST_F(PermissoesTest, CheckReadsTheDatabaseEachTime)
{
    EXPECT_TRUE(dmPermissoes()->TemPermissao("04.05", false));
    // The check after this write sees the deny mark, so results are read from the table on every
    // call and not kept in memory.
    gravaMarca(perfil, "04.05", TdmPermissoes::MarcaPermissao(idLinha(perfil, "04.05"), perfil, false));
    EXPECT_FALSE(dmPermissoes()->TemPermissao("04.05", false));
}

// ---------------------------------------------------------------------------------------------
// The rows of the permissions screen

TEST_F(PermissoesTest, ProfilesToEditLeaveOutTheAdministratorsAndComeByDescription)
{
    dmPerfis()->Gravar(0, "AUXILIARES", "Novo");
    // Returns the number of rows: the three profiles other than the administrators', sorted by
    // description.
    EXPECT_EQ(dmPermissoes()->AbreCdsComboPerfis(), 3);
    QStringList descricoes;
    qm::ClientDataSet& cds = dmPermissoes()->cdsComboPerfis;
    for (cds.first(); !cds.eof(); cds.next())
        descricoes << cds.asString("DESCRICAO");
    EXPECT_EQ(descricoes, QStringList({"ALMOXARIFES", "AUXILIARES", "COMPRADORES"}));
}

TEST_F(PermissoesTest, NoProfileToEditOnAFreshDatabase)
{
    // With both fixture profiles deleted, only the administrators' profile is left, and the screen
    // leaves it out.
    dmPerfis()->Delete(perfil);
    dmPerfis()->Delete(outroPerfil);
    EXPECT_EQ(dmPermissoes()->AbreCdsComboPerfis(), 0);
}

TEST_F(PermissoesTest, RowsOfAProfileShowWhetherTheyGrant)
{
    gravaMarca(perfil, "02.03", "qualquer coisa");
    // The row for 02.03 was given a mark that is not its grant mark, so the screen must show NÃO
    // for it.
    dmPermissoes()->AbrePermissoesPerfil(perfil);
    qm::ClientDataSet& cds = dmPermissoes()->CdsPermissoes;
    const int catalogo = int(CatalogoPermissoes().size());
    ASSERT_EQ(cds.recordCount(), catalogo);
    EXPECT_EQ(cds.field("PERMISSAO_SN").title(), QString("Tem Permissão ?"));
    int sim = 0;
    QStringList codigos;
    for (cds.first(); !cds.eof(); cds.next()) {
        codigos << cds.asString("CODIGO_MODULO");
        EXPECT_EQ(cds.asInteger("ID_PERFIL"), perfil);
        const QString sn = cds.asString("PERMISSAO_SN");
        if (cds.asString("CODIGO_MODULO") == "02.03")
            EXPECT_EQ(sn, QString("NÃO"));
        else
            EXPECT_EQ(sn, "SIM") << cds.asString("CODIGO_MODULO").toStdString();
        // The bool converts to 1 or 0, so sim ends at 110 when only 02.03 fails to grant.
        sim += sn == "SIM";
    }
    EXPECT_EQ(sim, catalogo - 1);
    QStringList ordenados = codigos;
    ordenados.sort();
    // Comparing with a sorted copy shows the rows come ordered by code as text.
    EXPECT_EQ(codigos, ordenados);
}

TEST_F(PermissoesTest, TurningAPermissionOverWritesItAtOnce)
{
    dmPermissoes()->AbrePermissoesPerfil(perfil);
    qm::ClientDataSet& cds = dmPermissoes()->CdsPermissoes;
    // AlteraPermissao acts on the current record, so locate has to place the cursor on the target
    // row first.
    ASSERT_TRUE(cds.locate("CODIGO_MODULO", "06.04.01.03"));
    const int id = cds.asInteger("ID_PERMISSAO_PERFIL");

    // Turning a granting row writes the deny mark built from this row key and profile key, updates
    // PERMISSAO_SN on screen, and leaves no pending change in the dataset.
    ASSERT_TRUE(dmPermissoes()->AlteraPermissao());
    EXPECT_EQ(cds.asString("PERMISSAO_SN"), QString("NÃO"));
    EXPECT_EQ(marca(perfil, "06.04.01.03"), TdmPermissoes::MarcaPermissao(id, perfil, false));
    EXPECT_FALSE(dmPermissoes()->TemPermissao("06.04.01.03", false));
    EXPECT_EQ(cds.changeCount(), 0);

    // Another workstation sees it: it was committed.
    auto outra = db.openAnother();
    qm::Query q(*outra, "SELECT permissao FROM permissoes_perfis WHERE id_permissao_perfil = :id");
    q.bind("id", id);
    ASSERT_TRUE(q.first());
    EXPECT_EQ(q.value(0).toString(), TdmPermissoes::MarcaPermissao(id, perfil, false));
    q.close();

    // Turning it again writes the grant mark, and the check passes once more.
    ASSERT_TRUE(dmPermissoes()->AlteraPermissao());
    EXPECT_EQ(cds.asString("PERMISSAO_SN"), "SIM");
    EXPECT_TRUE(dmPermissoes()->TemPermissao("06.04.01.03", false));
}

TEST_F(PermissoesTest, TurningOverASpoiledMarkGrantsAgain)
{
    // A spoiled mark reads as not granting, so turning it over writes the grant mark.
    gravaMarca(perfil, "05.01", "lixo");
    dmPermissoes()->AbrePermissoesPerfil(perfil);
    ASSERT_TRUE(dmPermissoes()->CdsPermissoes.locate("CODIGO_MODULO", "05.01"));
    ASSERT_TRUE(dmPermissoes()->AlteraPermissao());
    EXPECT_TRUE(dmPermissoes()->TemPermissao("05.01", false));
}

TEST_F(PermissoesTest, APermissionThatCannotBeWrittenReloadsTheRows)
{
    dmPermissoes()->AbrePermissoesPerfil(perfil);
    qm::ClientDataSet& cds = dmPermissoes()->CdsPermissoes;
    ASSERT_TRUE(cds.locate("CODIGO_MODULO", "03.04"));
    // Gone meanwhile: deleted by another workstation together with its profile's other row.
    db.connection().execute("DELETE FROM permissoes_perfis WHERE id_perfil = :p AND codigo_modulo IN ('03.04', '03.05')",
                            {{"p", perfil}});

    // When the row cannot be written, AlteraPermissao returns false and reloads from the table.
    // 111 - 2 = 109 rows shows the reload also dropped 03.05, not just the current row.
    EXPECT_FALSE(dmPermissoes()->AlteraPermissao());
    EXPECT_EQ(cds.recordCount(), int(CatalogoPermissoes().size()) - 2);
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_FALSE(cds.locate("CODIGO_MODULO", "03.04"));
}

TEST_F(PermissoesTest, SortOfThePermissionsListSurvivesAReload)
{
    dmPermissoes()->AbrePermissoesPerfil(perfil);
    qm::ClientDataSet& cds = dmPermissoes()->CdsPermissoes;
    // A descending index on CODIGO_MODULO, where the third argument true sets descending order.
    cds.addIndex("CODIGO_MODULO", "CODIGO_MODULO", true);
    cds.setActiveIndex("CODIGO_MODULO");
    dmPermissoes()->AbrePermissoesPerfil(outroPerfil);
    // The name is compared in upper case, so a change in letter case alone does not fail the test.
    EXPECT_EQ(cds.activeIndex().toUpper(), "CODIGO_MODULO");
    cds.first();
    // After loading the other profile, the kept descending index puts the highest code, 06.11,
    // first.
    EXPECT_EQ(cds.asString("CODIGO_MODULO"), "06.11");
    EXPECT_EQ(cds.asInteger("ID_PERFIL"), outroPerfil);
}

} // namespace
