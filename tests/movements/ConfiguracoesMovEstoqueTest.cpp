// The movement settings screen: what it shows for each Local.ini, what "Gravar" writes, and a
// Local.ini that cannot be written.

#include "Configuracoes.h"
#include "ProgramFolder.h"
#include "TelaTeste.h"
#include "uConfiguracoesMovEstoque.h"

#include "BitBtnQ.h"
#include "ComboBoxQ.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace {

// Tests the movement settings screen TfConfiguracoesMovEstoque against a Local.ini written into
// the test database folder, which SetUp makes the program folder. Cases cover what the combo shows
// for each file, what Gravar writes to the file, the environment field and the log, and that a
// Local.ini that cannot be written leaves all of them as they were.
class ConfiguracoesMovEstoqueTest : public qm::test::TelaTeste {
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        // The screen and LeLocalIni find Local.ini in the program folder, so it is pointed at the
        // test folder.
        setProgramFolder(db.folder());
    }
    void TearDown() override
    {
        fConfiguracoesMovEstoque()->hide();
        // Cleared so later tests do not read this test's folder.
        setProgramFolder({});
        TelaTeste::TearDown();
    }

    QString localIni() const { return db.folder() + QStringLiteral("/Local.ini"); }

    void escreveLocalIni(const QByteArray& conteudo)
    {
        QFile f(localIni());
        // Truncate replaces whatever an earlier case wrote.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    }
};

TEST_F(ConfiguracoesMovEstoqueTest, ShowsCodeOnlyForExactlyCodigo)
{
    struct Caso {
        const char* nome;
        QByteArray ini;
        QString mostrado;
    };
    const Caso casos[] = {
        {"CODIGO", "[MOV_ESTOQUE]\nCodigoCodBar=CODIGO\n", QStringLiteral("CÓDIGO")},
        {"CODBAR", "[MOV_ESTOQUE]\nCodigoCodBar=CODBAR\n", QStringLiteral("CÓDIGO DE BARRAS")},
        {"chave ausente", "[REQUISICOES]\nFocoCodBar=N\n", QStringLiteral("CÓDIGO DE BARRAS")},
        {"valor vazio", "[MOV_ESTOQUE]\nCodigoCodBar=\n", QStringLiteral("CÓDIGO DE BARRAS")},
        {"minúsculas", "[MOV_ESTOQUE]\nCodigoCodBar=codigo\n", QStringLiteral("CÓDIGO DE BARRAS")},
    };
    TfConfiguracoesMovEstoque* f = fConfiguracoesMovEstoque();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        escreveLocalIni(c.ini);
        // A value no case produces, so the check below shows the screen read the file again.
        ambiente().AMB_MOVESTOQUE_CODIGOCODBAR = QStringLiteral("antigo");
        f->hide();
        // Hidden first so showing runs again for each file.
        f->show();
        EXPECT_EQ(f->cbCodigoCodBar->currentText(), c.mostrado);
        // The screen re-reads the file into the environment field.
        EXPECT_EQ(ambiente().AMB_MOVESTOQUE_CODIGOCODBAR, LeLocalIni("MOV_ESTOQUE", "CodigoCodBar"));
    }
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(ConfiguracoesMovEstoqueTest, GravarWritesTheFileAndTheFieldAndStaysOpen)
{
    escreveLocalIni("[MOV_ESTOQUE]\nCodigoCodBar=CODIGO\n[PEDIDOS]\nFocoCodBar=S\n");
    TfConfiguracoesMovEstoque* f = fConfiguracoesMovEstoque();
    f->show();
    for (const QString valor : {QStringLiteral("CODBAR"), QStringLiteral("CODIGO")}) {
        SCOPED_TRACE(valor.toStdString());
        mensagens.clear();
        // Index 0 is CODIGO and index 1 CODBAR.
        f->cbCodigoCodBar->setCurrentIndex(valor == QLatin1String("CODIGO") ? 0 : 1);
        f->btnGravar->click();
        EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Configurações gravadas com sucesso.")});
        EXPECT_EQ(LeLocalIni("MOV_ESTOQUE", "CodigoCodBar"), valor);
        EXPECT_EQ(ambiente().AMB_MOVESTOQUE_CODIGOCODBAR, valor);
        EXPECT_TRUE(f->isVisible());
    }
    EXPECT_EQ(LeLocalIni("PEDIDOS", "FocoCodBar"), QStringLiteral("S"));  // other keys untouched
    // One log line for each of the two Gravar clicks.
    EXPECT_EQ(logs(), QStringList(2, QStringLiteral("CONFIGURAÇÕES DE MOVIMENTAÇÃO DE ESTOQUE ALTERADAS.")));
}

TEST_F(ConfiguracoesMovEstoqueTest, UnwritableLocalIniChangesNothing)
{
    // A folder where the file should be: it cannot be written, whoever runs the test.
    ASSERT_TRUE(QDir().mkpath(localIni()));
    TfConfiguracoesMovEstoque* f = fConfiguracoesMovEstoque();
    f->show();
    f->cbCodigoCodBar->setCurrentIndex(1);
    f->btnGravar->click();
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_EQ(mensagens.last().kind, MessageKind::Erro);
    EXPECT_TRUE(mensagens.last().text.startsWith(QStringLiteral("Não foi possível gravar as configurações")));
    EXPECT_TRUE(logs().isEmpty());
    // The field did not take the value that would have been written.
    EXPECT_NE(ambiente().AMB_MOVESTOQUE_CODIGOCODBAR, QStringLiteral("CODBAR"));
    EXPECT_TRUE(f->isVisible());
}

} // namespace
