// The requisition settings screen: the shared settings in the database and the local ones in
// Local.ini, shown, saved together, and left alone when saving fails.

#include "Configuracoes.h"
#include "ProgramFolder.h"
#include "TelaTeste.h"
#include "uConfiguracoesRequisicoes.h"

#include "BitBtnQ.h"
#include "ComboBoxQ.h"

#include <QDir>
#include <QFile>

namespace {

// Each test points the program folder at the test database's folder, so the Local.ini that the
// screen reads and writes is the file that localIni() names and escreveLocalIni() fills.
class ConfiguracoesRequisicoesTest : public qm::test::TelaTeste {
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        setProgramFolder(db.folder());
    }
    void TearDown() override
    {
        // The screen is a shared instance, so it is hidden before the folder is reset and the base
        // teardown runs; otherwise it would still be shown when the next test calls show(), and
        // that test's values would not be read in again.
        fConfiguracoesRequisicoes()->hide();
        setProgramFolder({});
        TelaTeste::TearDown();
    }

    QString localIni() const { return db.folder() + QStringLiteral("/Local.ini"); }

    void escreveLocalIni(const QByteArray& conteudo)
    {
        QFile f(localIni());
        // Truncate drops any keys left by an earlier case. A failed ASSERT in this void helper
        // returns only from the helper, so the test itself goes on running.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    }

    void gravaBanco(const QString& entregar, const QString& zerado)
    {
        // There is no WHERE clause, so every row of the settings table gets the two bound values.
        db.connection().execute(QStringLiteral("UPDATE configuracoes_requisicoes SET entregar_so_aprovadas = :e, "
                                               "requisitar_produto_zerado = :z"),
                                {{QStringLiteral("e"), entregar}, {QStringLiteral("z"), zerado}});
    }

    QString banco() const
    {
        // const_cast is needed because coluna() is not const, while banco() is meant to be
        // callable from const contexts.
        auto* self = const_cast<ConfiguracoesRequisicoesTest*>(this);
        const QStringList e = self->coluna(QStringLiteral("SELECT entregar_so_aprovadas FROM configuracoes_requisicoes"));
        const QStringList z =
            self->coluna(QStringLiteral("SELECT requisitar_produto_zerado FROM configuracoes_requisicoes"));
        // The result is "entregar/zerado" with the values of all rows joined by commas. One row
        // gives, for example, "N/S", and two rows would give "N,N/S,S". An exact match therefore
        // also proves that there is exactly one row.
        return e.join(u',') + u'/' + z.join(u',');
    }

    static QString mostrado(const TfConfiguracoesRequisicoes* f)
    {
        // The four combo texts are joined with spaces in a fixed order: deliver only approved,
        // request zeroed product, code-bar focus, save item by code bar.
        return QStringList{f->cbEntregarSoAprovadas->currentText(), f->cbRequisitarProdutoZerado->currentText(),
                           f->cbFocoCodBar->currentText(), f->cbGravarItemCodBar->currentText()}
            .join(u' ');
    }
};

TEST_F(ConfiguracoesRequisicoesTest, ShowReadsBothStoresIntoTheFields)
{
    struct Caso {
        const char* nome;
        QString entregar, zerado;
        QByteArray ini;
        QString mostrado;
    };
    // Each case pairs the database values and an ini text with what the four combos should show.
    // In the last case the database's "X" and the file's "talvez" are neither "N", so both show
    // SIM, while each explicit N shows NÃO.
    const Caso casos[] = {
        {"tudo N", "N", "N", "[REQUISICOES]\nFocoCodBar=N\nGravarItemCodBar=N\n", "NÃO NÃO NÃO NÃO"},
        {"tudo S", "S", "S", "[REQUISICOES]\nFocoCodBar=S\nGravarItemCodBar=S\n", "SIM SIM SIM SIM"},
        // A missing local key is anything but "N": SIM.
        {"chaves locais ausentes", "S", "N", "[MOV_ESTOQUE]\nCodigoCodBar=CODIGO\n", "SIM NÃO SIM SIM"},
        {"valor estranho", "N", "X", "[REQUISICOES]\nFocoCodBar=talvez\nGravarItemCodBar=N\n", "NÃO SIM SIM NÃO"},
    };
    TfConfiguracoesRequisicoes* f = fConfiguracoesRequisicoes();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        gravaBanco(c.entregar, c.zerado);
        escreveLocalIni(c.ini);
        // In Qt, show() on a widget that is already visible does nothing. Hiding it first makes
        // each case a fresh show, which is when both stores are read.
        f->hide();
        f->show();
        EXPECT_EQ(mostrado(f), c.mostrado);
        // The environment keeps the raw stored value, not the displayed one. In the last case it
        // holds "X" even though the combo reads SIM.
        EXPECT_EQ(ambiente().AMB_REQ_EntregarSoAprovadas, c.entregar);
        EXPECT_EQ(ambiente().AMB_REQ_RequisitarProdutoZerado, c.zerado);
        // The code-bar focus setting is compared with whatever the file holds, including "talvez"
        // or a missing key.
        EXPECT_EQ(ambiente().AMB_REQ_FocoCodBar, LeLocalIni("REQUISICOES", "FocoCodBar"));
    }
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(ConfiguracoesRequisicoesTest, GravarWritesDatabaseFileAndFields)
{
    gravaBanco("S", "N");
    // The file starts without a REQUISICOES section. After saving, the MOV_ESTOQUE key must still
    // be there, so the save writes its own keys without dropping other sections.
    escreveLocalIni("[MOV_ESTOQUE]\nCodigoCodBar=CODIGO\n");
    TfConfiguracoesRequisicoes* f = fConfiguracoesRequisicoes();
    f->show();
    f->cbEntregarSoAprovadas->setCurrentText(QStringLiteral("NÃO"));
    f->cbRequisitarProdutoZerado->setCurrentText(QStringLiteral("SIM"));
    f->cbFocoCodBar->setCurrentText(QStringLiteral("NÃO"));
    f->cbGravarItemCodBar->setCurrentText(QStringLiteral("SIM"));
    f->btnGravar->click();

    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Configurações gravadas com sucesso.")});
    EXPECT_EQ(banco(), QStringLiteral("N/S"));
    EXPECT_EQ(LeLocalIni("REQUISICOES", "FocoCodBar"), QStringLiteral("N"));
    EXPECT_EQ(LeLocalIni("REQUISICOES", "GravarItemCodBar"), QStringLiteral("S"));
    EXPECT_EQ(LeLocalIni("MOV_ESTOQUE", "CodigoCodBar"), QStringLiteral("CODIGO"));
    const Ambiente& amb = ambiente();
    EXPECT_EQ(QStringList({amb.AMB_REQ_EntregarSoAprovadas, amb.AMB_REQ_RequisitarProdutoZerado, amb.AMB_REQ_FocoCodBar,
                           amb.AMB_REQ_GravarItemCodBar}),
              QStringList({"N", "S", "N", "S"}));
    EXPECT_EQ(logs(), QStringList{QStringLiteral("CONFIGURAÇÕES DE REQUISIÇÕES ALTERADAS.")});
    // Saving leaves the screen open.
    EXPECT_TRUE(f->isVisible());

    // Another workstation already running keeps what it loaded; its next start reads the new row.
    auto outra = db.openAnother();
    // A second connection only sees "N" if the save was committed, not left inside an uncommitted
    // transaction.
    qm::Query q(*outra, QStringLiteral("SELECT entregar_so_aprovadas FROM configuracoes_requisicoes"));
    ASSERT_TRUE(q.first());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("N"));
}

// A database that lost its single settings row gets it back on Gravar: the success message is
// true, and the row holds what was chosen.
TEST_F(ConfiguracoesRequisicoesTest, GravarPutsBackAMissingSettingsRow)
{
    db.connection().execute(QStringLiteral("DELETE FROM configuracoes_requisicoes"));
    escreveLocalIni("[REQUISICOES]\nFocoCodBar=N\nGravarItemCodBar=N\n");
    TfConfiguracoesRequisicoes* f = fConfiguracoesRequisicoes();
    f->show();
    f->cbEntregarSoAprovadas->setCurrentText(QStringLiteral("NÃO"));
    f->cbRequisitarProdutoZerado->setCurrentText(QStringLiteral("SIM"));
    f->btnGravar->click();
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Configurações gravadas com sucesso.")});
    // "N/S" with no commas shows that the save inserted exactly one row.
    EXPECT_EQ(banco(), QStringLiteral("N/S"));

    // Saved again: still one row.
    f->cbEntregarSoAprovadas->setCurrentText(QStringLiteral("SIM"));
    f->btnGravar->click();
    // After a second save the result is "S/S" and not "S,N/S,S", so the row was updated and no
    // second row was added.
    EXPECT_EQ(banco(), QStringLiteral("S/S"));
}

TEST_F(ConfiguracoesRequisicoesTest, AFailedSaveKeepsTheDatabaseAndTheFields)
{
    gravaBanco("S", "N");
    // A directory created at the Local.ini path makes opening that path as a file for writing
    // fail.
    ASSERT_TRUE(QDir().mkpath(localIni()));  // Local.ini cannot be written
    TfConfiguracoesRequisicoes* f = fConfiguracoesRequisicoes();
    f->show();
    f->cbEntregarSoAprovadas->setCurrentText(QStringLiteral("NÃO"));
    f->cbRequisitarProdutoZerado->setCurrentText(QStringLiteral("SIM"));
    f->btnGravar->click();

    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_EQ(mensagens.last().kind, MessageKind::Erro);
    // The database row keeps its old values even though the database is written next to the file,
    // and the environment and the log stay as they were.
    EXPECT_EQ(banco(), QStringLiteral("S/N"));  // rolled back with the file
    EXPECT_EQ(ambiente().AMB_REQ_EntregarSoAprovadas, QStringLiteral("S"));
    EXPECT_EQ(ambiente().AMB_REQ_RequisitarProdutoZerado, QStringLiteral("N"));
    EXPECT_TRUE(logs().isEmpty());
}

} // namespace
