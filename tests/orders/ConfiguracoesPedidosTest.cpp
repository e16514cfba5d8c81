// The order settings screen: the shared setting in the database and the two local ones in
// Local.ini, shown, chosen with the keyboard, saved together (a database that lost its settings
// row gets it back), and left alone when saving fails.

#include "Configuracoes.h"
#include "ProgramFolder.h"
#include "TelaTeste.h"
#include "uConfiguracoesPedidos.h"

#include "BitBtnQ.h"
#include "ComboBoxQ.h"

#include <QDir>
#include <QFile>

namespace {

class ConfiguracoesPedidosTest : public qm::test::TelaTeste {
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        setProgramFolder(db.folder());
    }
    void TearDown() override
    {
        fConfiguracoesPedidos()->hide();
        setProgramFolder({});
        TelaTeste::TearDown();
    }

    QString localIni() const { return db.folder() + QStringLiteral("/Local.ini"); }

    void escreveLocalIni(const QByteArray& conteudo)
    {
        QFile f(localIni());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    }

    void gravaBanco(const QString& receber)
    {
        db.connection().execute(QStringLiteral("UPDATE configuracoes_pedidos SET receber_so_aprovados = :r"),
                                {{QStringLiteral("r"), receber}});
    }

    // Every row's value, comma-separated.
    QString banco() { return coluna(QStringLiteral("SELECT receber_so_aprovados FROM configuracoes_pedidos")).join(u','); }

    static QString mostrado(const TfConfiguracoesPedidos* f)
    {
        return QStringList{f->cbReceberSoAprovados->currentText(), f->cbFocoCodBar->currentText(),
                           f->cbGravarItemCodBar->currentText()}
            .join(u' ');
    }

    // The user picks "SIM" or "NÃO" with the keyboard: Home is the first item ("NÃO"), End the last.
    static void escolhe(TComboBoxQ* lista, bool sim)
    {
        lista->setFocus();
        QTest::keyClick(lista, sim ? Qt::Key_End : Qt::Key_Home);
    }

    TfConfiguracoesPedidos* abreTela() { return abre(fConfiguracoesPedidos()); }
};

TEST_F(ConfiguracoesPedidosTest, ShowReadsBothStoresIntoTheFields)
{
    struct Caso {
        const char* nome;
        QString receber;
        QByteArray ini;
        QString mostrado;
    };
    const Caso casos[] = {
        {"tudo N", "N", "[PEDIDOS]\nFocoCodBar=N\nGravarItemCodBar=N\n", "NÃO NÃO NÃO"},
        {"tudo S", "S", "[PEDIDOS]\nFocoCodBar=S\nGravarItemCodBar=S\n", "SIM SIM SIM"},
        // A missing local key is anything but "N": SIM.
        {"chaves locais ausentes", "N", "[REQUISICOES]\nFocoCodBar=N\nGravarItemCodBar=N\n", "NÃO SIM SIM"},
        {"valor estranho", "X", "[pedidos]\nfococodbar=talvez\nGravarItemCodBar=N\n", "SIM SIM NÃO"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        gravaBanco(c.receber);
        escreveLocalIni(c.ini);
        fConfiguracoesPedidos()->hide();
        TfConfiguracoesPedidos* f = abreTela();
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Configurações de Pedidos de Compra"));
        EXPECT_EQ(mostrado(f), c.mostrado);
        EXPECT_EQ(QApplication::focusWidget(), f->cbReceberSoAprovados);
        EXPECT_EQ(ambiente().AMB_PED_ReceberSoAprovados, c.receber);
        EXPECT_EQ(ambiente().AMB_PED_FocoCodBar, LeLocalIni("PEDIDOS", "FocoCodBar"));
        EXPECT_EQ(ambiente().AMB_PED_GravarItemCodBar, LeLocalIni("PEDIDOS", "GravarItemCodBar"));
    }
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
}

TEST_F(ConfiguracoesPedidosTest, GravarWritesDatabaseFileAndFields)
{
    gravaBanco("S");
    escreveLocalIni("[MOV_ESTOQUE]\nCodigoCodBar=CODIGO\n[REQUISICOES]\nFocoCodBar=S\n");
    TfConfiguracoesPedidos* f = abreTela();
    escolhe(f->cbReceberSoAprovados, false);
    escolhe(f->cbFocoCodBar, false);
    escolhe(f->cbGravarItemCodBar, true);
    clica(f->btnGravar);

    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Configurações gravadas com sucesso.")});
    EXPECT_EQ(banco(), QStringLiteral("N"));
    EXPECT_EQ(LeLocalIni("PEDIDOS", "FocoCodBar"), QStringLiteral("N"));
    EXPECT_EQ(LeLocalIni("PEDIDOS", "GravarItemCodBar"), QStringLiteral("S"));
    // The other sections stay.
    EXPECT_EQ(LeLocalIni("MOV_ESTOQUE", "CodigoCodBar"), QStringLiteral("CODIGO"));
    EXPECT_EQ(LeLocalIni("REQUISICOES", "FocoCodBar"), QStringLiteral("S"));
    const Ambiente& amb = ambiente();
    EXPECT_EQ(QStringList({amb.AMB_PED_ReceberSoAprovados, amb.AMB_PED_FocoCodBar, amb.AMB_PED_GravarItemCodBar}),
              QStringList({"N", "N", "S"}));
    EXPECT_EQ(logs(), QStringList{QStringLiteral("CONFIGURAÇÕES DE PEDIDOS ALTERADAS.")});
    EXPECT_TRUE(f->isVisible());

    // Shown again: what was saved.
    f->hide();
    abreTela();
    EXPECT_EQ(mostrado(f), QStringLiteral("NÃO NÃO SIM"));
}

// A database that lost its single settings row gets it back on Gravar: the success message is
// true, and the row holds what was chosen.
TEST_F(ConfiguracoesPedidosTest, GravarPutsBackAMissingSettingsRow)
{
    db.connection().execute(QStringLiteral("DELETE FROM configuracoes_pedidos"));
    escreveLocalIni("[PEDIDOS]\nFocoCodBar=N\nGravarItemCodBar=N\n");
    TfConfiguracoesPedidos* f = abreTela();
    EXPECT_TRUE(ambiente().AMB_PED_ReceberSoAprovados.isEmpty());
    escolhe(f->cbReceberSoAprovados, false);
    clica(f->btnGravar);
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Configurações gravadas com sucesso.")});
    EXPECT_EQ(banco(), QStringLiteral("N"));
    EXPECT_EQ(ambiente().AMB_PED_ReceberSoAprovados, QStringLiteral("N"));

    // Saved again: still one row.
    escolhe(f->cbReceberSoAprovados, true);
    clica(f->btnGravar);
    EXPECT_EQ(banco(), QStringLiteral("S"));
}

TEST_F(ConfiguracoesPedidosTest, AFailedSaveKeepsTheDatabaseAndTheFields)
{
    gravaBanco("S");
    ASSERT_TRUE(QDir().mkpath(localIni()));  // Local.ini cannot be written
    TfConfiguracoesPedidos* f = abreTela();
    const Ambiente antes = ambiente();
    escolhe(f->cbReceberSoAprovados, false);
    escolhe(f->cbFocoCodBar, false);
    clica(f->btnGravar);

    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_EQ(mensagens.last().kind, MessageKind::Erro);
    EXPECT_TRUE(mensagens.last().text.startsWith(QStringLiteral("Não foi possível gravar as configurações, mensagem:")));
    EXPECT_EQ(banco(), QStringLiteral("S"));  // rolled back with the file
    EXPECT_EQ(ambiente().AMB_PED_ReceberSoAprovados, antes.AMB_PED_ReceberSoAprovados);
    EXPECT_EQ(ambiente().AMB_PED_FocoCodBar, antes.AMB_PED_FocoCodBar);
    EXPECT_TRUE(logs().isEmpty());
}

} // namespace
