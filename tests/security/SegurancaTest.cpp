// The routines the security subsystem puts in place for the main window and the schema upgrade.

#include "Ambiente.h"
#include "DataModulePerfis.h"
#include "RecordingPresenter.h"
#include "Seguranca.h"
#include "Telas.h"
#include "TestDatabase.h"
#include "uAtualizacoesDB.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets googletest show a QString in a failure message as quoted text instead of raw bytes.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using qm::test::RecordingPresenter;
using qm::test::TestDatabase;

class SegurancaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ambiente() = Ambiente{};
        ambiente().AMB_Login = "S";
        // The hooks are emptied before RegistraRotinasSeguranca runs, so HooksAreFilled sees only
        // what that call puts in them.
        rotinasSistema() = RotinasSistema{};
        CancelaEncerramento();
        setEncerramento([](int) {});
        RegistraRotinasSeguranca();
    }
    void TearDown() override
    {
        rotinasSistema() = RotinasSistema{};
        setEncerramento({});
        CancelaEncerramento();
        ambiente() = Ambiente{};
    }

    TestDatabase db;
    // Collects every message the code shows; tests read them back through texts() and isEmpty().
    RecordingPresenter presenter;
};

TEST_F(SegurancaTest, HooksAreFilled)
{
    const RotinasSistema& r = rotinasSistema();
    EXPECT_TRUE(r.TemPermissao);
    EXPECT_TRUE(r.GeraLog);
    EXPECT_TRUE(r.InsertPermissaoPerfil);
}

TEST_F(SegurancaTest, PermissionHookChecksTheLoggedInProfile)
{
    const int id = dmPerfis()->Gravar(0, "ALMOXARIFES", "Novo");
    // Only the 01.09 row of the new profile gets the mark 'x', and 01.08 keeps the row Gravar
    // wrote. With the second argument true, only the refused code shows the no-permission message.
    db.connection().execute("UPDATE permissoes_perfis SET permissao = 'x' WHERE id_perfil = :p AND codigo_modulo = '01.09'",
                            {{"p", id}});
    ambiente().AMB_IdPerfilUsuario = id;
    EXPECT_TRUE(rotinasSistema().TemPermissao("01.08", true));
    EXPECT_TRUE(presenter.isEmpty());
    EXPECT_FALSE(rotinasSistema().TemPermissao("01.09", true));
    EXPECT_EQ(presenter.texts(), QStringList({"Sem permissão para entrar nesse módulo."}));
}

TEST_F(SegurancaTest, LogHookWritesTheLine)
{
    ambiente().AMB_IdUsuario = 3;
    // The text is stored upper-cased under AMB_IdUsuario, so "Saiu do sistema." becomes "SAIU DO
    // SISTEMA." for user 3.
    rotinasSistema().GeraLog("Saiu do sistema.");
    EXPECT_EQ(db.scalar("SELECT descricao FROM log_usuarios WHERE id_usuario = 3").toString(), "SAIU DO SISTEMA.");
}

TEST_F(SegurancaTest, PermissionRowHookJoinsTheOpenTransaction)
{
    // A new database's administrator profile already holds every code; start it without this one.
    db.connection().execute("DELETE FROM permissoes_perfis WHERE id_perfil = 1 AND codigo_modulo = '04.12'");
    const auto contaLinhas = [&] {
        return db.scalar("SELECT COUNT(*) FROM permissoes_perfis WHERE id_perfil = 1 AND codigo_modulo = '04.12'").toInt();
    };
    db.connection().startTransaction();
    rotinasSistema().InsertPermissaoPerfil(1, "04.12", "Pedidos de Compra->Receber Parcialmente");
    // The rollback leaves no row, so the hook wrote inside the caller's transaction rather than
    // committing on its own. The commit below then keeps exactly one row.
    db.connection().rollback();
    EXPECT_EQ(contaLinhas(), 0);

    db.connection().startTransaction();
    rotinasSistema().InsertPermissaoPerfil(1, "04.12", "Pedidos de Compra->Receber Parcialmente");
    db.connection().commit();
    EXPECT_EQ(contaLinhas(), 1);
}

TEST_F(SegurancaTest, SchemaUpgradeGrantsTheNewCodesToAnOlderProfile)
{
    // A profile made before 5.3.0: no rows for the codes that version added.
    const int id = dmPerfis()->Gravar(0, "ALMOXARIFES", "Novo");
    // Both codes' rows go from every profile, not only this one. The column is dropped as well, so
    // the upgrade runs against a table without it.
    db.connection().execute("DELETE FROM permissoes_perfis WHERE codigo_modulo IN ('04.12', '05.08')");
    db.connection().execute("ALTER TABLE produtos_pedidos DROP recebido");
    ambiente().AMB_IdPerfilUsuario = id;
    // A missing row answers false, which is the state the upgrade must repair.
    ASSERT_FALSE(rotinasSistema().TemPermissao("04.12", false));

    // On failure, the messages the upgrade showed are printed with the assertion.
    ASSERT_TRUE(AtualizaVersao530()) << presenter.texts().join("\n").toStdString();
    EXPECT_TRUE(rotinasSistema().TemPermissao("04.12", false));
    EXPECT_TRUE(rotinasSistema().TemPermissao("05.08", false));
    // The upgrade also writes the module's description into the granted row, not just the code.
    EXPECT_EQ(db.scalar("SELECT modulo FROM permissoes_perfis WHERE id_perfil = :p AND codigo_modulo = '05.08'", {{"p", id}})
                  .toString(),
              QString("Relatórios->Impressão de Código de Barras(EAN13)"));
}

} // namespace
