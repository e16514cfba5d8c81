// The environment fields loaded at start: the single-row settings tables and the per-workstation
// file Local.ini.

#include "Ambiente.h"
#include "Configuracoes.h"
#include "ProgramFolder.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>

#include <ostream>

// Lets gtest print QString values as quoted text in failure messages.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using qm::test::TestDatabase;

// The program folder is the test database's own folder, and the environment is reset before each
// test.
class ConfiguracoesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setProgramFolder(db.folder());
        ambiente() = Ambiente{};
    }
    void TearDown() override { setProgramFolder({}); }

    void escreve(const QString& nome, const QByteArray& conteudo)
    {
        QFile f(programFile(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    }
    QByteArray le(const QString& nome)
    {
        QFile f(programFile(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList camposLocais() const
    {
        // Same order as kPadroes and as the Local.ini keys read in the test below.
        const Ambiente& a = ambiente();
        return {a.AMB_REQ_FocoCodBar, a.AMB_REQ_GravarItemCodBar, a.AMB_MOVESTOQUE_CODIGOCODBAR,
                a.AMB_PED_FocoCodBar, a.AMB_PED_GravarItemCodBar};
    }

    TestDatabase db;
};

const QStringList kPadroes = {"N", "N", "CODIGO", "N", "N"};

// Passed with sizeof minus one, because a QByteArray built from the pointer alone would stop at
// the leading zero byte.
const char kLixo[] = "\x00\xff\xfe[[[PEDIDOS\n]]]===\nFocoCodBar\n\x01\x02[REQUISICOES\n=S\n";

// A missing Local.ini is created with the defaults, and the fields take the same defaults.
TEST_F(ConfiguracoesTest, MissingLocalIniIsCreatedWithItsDefaults)
{
    ASSERT_FALSE(QFile::exists(programFile("Local.ini")));
    CarregaConfiguracoes();

    EXPECT_EQ(camposLocais(), kPadroes);
    ASSERT_TRUE(QFile::exists(programFile("Local.ini")));
    QSettings ini(programFile("Local.ini"), QSettings::IniFormat);
    const QStringList gravados = {ini.value("REQUISICOES/FocoCodBar").toString(),
                                  ini.value("REQUISICOES/GravarItemCodBar").toString(),
                                  ini.value("MOV_ESTOQUE/CodigoCodBar").toString(),
                                  ini.value("PEDIDOS/FocoCodBar").toString(),
                                  ini.value("PEDIDOS/GravarItemCodBar").toString()};
    EXPECT_EQ(gravados, kPadroes);
}

// An existing file is never completed: missing keys read empty rather than default, names match in
// any case, the file name is found in any case, and a comma does not split a value.
TEST_F(ConfiguracoesTest, ExistingLocalIniIsReadAsItStands)
{
    struct Caso {
        const char* descricao;
        QString arquivo;
        QByteArray conteudo;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"every key", "Local.ini",
         "[REQUISICOES]\nFocoCodBar=S\nGravarItemCodBar=S\n[MOV_ESTOQUE]\nCodigoCodBar=CODBAR\n"
         "[PEDIDOS]\nFocoCodBar=S\nGravarItemCodBar=S\n",
         {"S", "S", "CODBAR", "S", "S"}},
        {"no PEDIDOS section", "Local.ini",
         "[REQUISICOES]\nFocoCodBar=S\nGravarItemCodBar=N\n[MOV_ESTOQUE]\nCodigoCodBar=CODBAR\n",
         {"S", "N", "CODBAR", "", ""}},
        {"one key missing", "Local.ini",
         "[REQUISICOES]\nGravarItemCodBar=S\n[MOV_ESTOQUE]\nCodigoCodBar=CODIGO\n[PEDIDOS]\nFocoCodBar=N\nGravarItemCodBar=N\n",
         {"", "S", "CODIGO", "N", "N"}},
        {"names edited by hand in another case", "LOCAL.INI",
         "[requisicoes]\nfococodbar=S\n[Mov_Estoque]\nCODIGOCODBAR=CODBAR\r\n[pedidos]\nGRAVARITEMCODBAR=S\n",
         {"S", "", "CODBAR", "", "S"}},
        {"a value with a comma", "Local.ini", "[MOV_ESTOQUE]\nCodigoCodBar=CODIGO,CODBAR\n",
         {"", "", "CODIGO,CODBAR", "", ""}},
        {"empty file", "Local.ini", "", {"", "", "", "", ""}},
        {"garbage", "Local.ini",
         QByteArray(kLixo, sizeof kLixo - 1),
         {"", "", "", "", ""}},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        // A folder of its own per case: the files differ only in content.
        const QString pasta = db.folder() + "/caso" + QString::number(++n);
        ASSERT_TRUE(QDir().mkpath(pasta));
        setProgramFolder(pasta);
        escreve(c.arquivo, c.conteudo);
        ambiente() = Ambiente{};

        CarregaConfiguracoes();

        EXPECT_EQ(camposLocais(), c.esperado);
        // An existing file is never replaced by the defaults.
        EXPECT_EQ(le(c.arquivo), c.conteudo);
        // Exactly one file in the folder: no second Local.ini is created beside one named in
        // another case.
        EXPECT_EQ(QDir(pasta).entryList(QDir::Files).size(), 1);
    }
}

// When the file cannot be created the fields still get the defaults.
TEST_F(ConfiguracoesTest, UnwritableFolderStillGivesTheDefaults)
{
    // A "folder" below a plain file can be created by nobody, not even the administrator.
    escreve("arquivo", "x");
    setProgramFolder(db.folder() + "/arquivo/pasta");
    CarregaConfiguracoes();
    EXPECT_EQ(camposLocais(), kPadroes);
    EXPECT_FALSE(QFile::exists(programFile("Local.ini")));
}

// Each single-row settings table fills its own fields.
TEST_F(ConfiguracoesTest, SettingsTablesFillTheirFields)
{
    auto& con = db.connection();
    con.execute("UPDATE configuracoes SET login = 'S', mostrarnovasversoes = 'N'");
    con.execute("UPDATE casas_decimais SET valor = 4, quantidade = 3");
    con.execute("UPDATE configuracoes_requisicoes SET entregar_so_aprovadas = 'N', requisitar_produto_zerado = 'S'");
    con.execute("UPDATE configuracoes_pedidos SET receber_so_aprovados = 'N'");

    CarregaConfiguracoes();

    const Ambiente& a = ambiente();
    EXPECT_EQ(a.AMB_Login, "S");
    EXPECT_EQ(a.AMB_MostrarNovasVersoes, "N");
    EXPECT_EQ(a.AMB_CasasDecimaisVALOR, 4);
    EXPECT_EQ(a.AMB_CasasDecimaisQUANTIDADE, 3);
    EXPECT_EQ(a.AMB_REQ_EntregarSoAprovadas, "N");
    EXPECT_EQ(a.AMB_REQ_RequisitarProdutoZerado, "S");
    EXPECT_EQ(a.AMB_PED_ReceberSoAprovados, "N");
}

// Without the rows, the text fields are emptied, whatever they held before.
TEST_F(ConfiguracoesTest, SettingsTableWithoutItsRowLeavesTheFieldsEmpty)
{
    auto& con = db.connection();
    for (const char* tabela : {"configuracoes", "casas_decimais", "configuracoes_requisicoes", "configuracoes_pedidos"})
        con.execute(QString("DELETE FROM ") + tabela);
    Ambiente& a = ambiente();
    a.AMB_Login = "N";
    a.AMB_MostrarNovasVersoes = "S";
    a.AMB_REQ_EntregarSoAprovadas = "S";
    a.AMB_REQ_RequisitarProdutoZerado = "S";
    a.AMB_PED_ReceberSoAprovados = "S";
    a.AMB_CasasDecimaisVALOR = 3;
    a.AMB_CasasDecimaisQUANTIDADE = 1;

    CarregaConfiguracoes();

    EXPECT_EQ(a.AMB_Login, "");
    EXPECT_EQ(a.AMB_MostrarNovasVersoes, "");
    EXPECT_EQ(a.AMB_REQ_EntregarSoAprovadas, "");
    EXPECT_EQ(a.AMB_REQ_RequisitarProdutoZerado, "");
    EXPECT_EQ(a.AMB_PED_ReceberSoAprovados, "");
    // Zero places would round every cost to whole units: the places stay as they were.
    EXPECT_EQ(a.AMB_CasasDecimaisVALOR, 3);
    EXPECT_EQ(a.AMB_CasasDecimaisQUANTIDADE, 1);
}

// Only AMB_MostrarNovasVersoes is read; the login field stays empty, Local.ini is not created, and
// a missing row empties the field.
TEST_F(ConfiguracoesTest, GetMostrarNovasVersoesFillsOnlyItsField)
{
    db.connection().execute("UPDATE configuracoes SET login = 'S', mostrarnovasversoes = 'N'");
    ambiente().AMB_MostrarNovasVersoes = "S";

    GetMostrarNovasVersoes();

    EXPECT_EQ(ambiente().AMB_MostrarNovasVersoes, "N");
    EXPECT_EQ(ambiente().AMB_Login, "");
    EXPECT_FALSE(QFile::exists(programFile("Local.ini")));

    db.connection().execute("DELETE FROM configuracoes");
    GetMostrarNovasVersoes();
    EXPECT_EQ(ambiente().AMB_MostrarNovasVersoes, "");
}

// The lower-case file is written in place: the key is replaced whatever its case, a missing
// section is added, no duplicate key appears and no "Local.ini" is created.
TEST_F(ConfiguracoesTest, GravaLocalIniWritesOverTheKeyWhateverItsCase)
{
    escreve("local.ini", "[pedidos]\nfococodbar=N\n");

    GravaLocalIni("PEDIDOS", "FocoCodBar", "S");
    GravaLocalIni("MOV_ESTOQUE", "CodigoCodBar", "CODBAR");

    EXPECT_EQ(LeLocalIni("PEDIDOS", "FocoCodBar"), "S");
    EXPECT_EQ(LeLocalIni("mov_estoque", "codigocodbar"), "CODBAR");
    const QString conteudo = QString::fromUtf8(le("local.ini")).toLower();
    EXPECT_EQ(conteudo.count("fococodbar"), 1) << conteudo.toStdString();
    EXPECT_FALSE(QFile::exists(programFile("Local.ini")));
}

} // namespace
