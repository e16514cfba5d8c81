// qm-nfe as support or a batch job calls it: the real binary, its output, its exit status, its
// messages, and what it leaves in the database.

#include "NFeTeste.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using namespace qm::test;

struct Execucao {
    int status = -1;
    QString saida;
    QString erro;
};

Execucao qmNfe(const QStringList& argumentos)
{
    const QString programa = QStringLiteral(QM_BIN_DIR "/qm-nfe");
    Execucao r;
    if (!QFileInfo(programa).isExecutable()) {
        ADD_FAILURE() << "qm-nfe not built: " << programa.toStdString();
        return r;
    }
    QProcess p;
    p.start(programa, argumentos);
    // waitForFinished(-1) waits with no timeout, so a hung binary hangs the test. A crash gives no
    // meaningful exit code, so it is recorded as a failure and status stays at -1 instead.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "qm-nfe did not end normally";
        return r;
    }
    // Both streams are decoded as UTF-8, so the Portuguese accents in the messages compare equal
    // to the QStringLiterals in the tests.
    r.status = p.exitCode();
    r.saida = QString::fromUtf8(p.readAllStandardOutput());
    r.erro = QString::fromUtf8(p.readAllStandardError());
    return r;
}

TEST(QmNfe, MostraPrintsEachLayout)
{
    // Each case pairs a fixture file with the exact tab-separated output expected: one NFE header
    // line, then one ITEM line per item.
    const std::pair<const char*, QStringList> casos[] = {
        {"nfe400_proc.xml",
         {"NFE\t4.00\t1234\t26/10/2016\t12345678000195\tDistribuidora Exemplo de Materiais Ltda\t3",
          "ITEM\t1\tA100\t7891000000014\tParafuso Sextavado 1/4\tUN\t10.0000\t0.5500\t0.00\t0.00\t0.5500",
          "ITEM\t2\tB200\t\tCaneta Esferográfica Azul\tCX\t2.0000\t10.0000\t3.00\t1.00\t11.0000",
          "ITEM\t3\tC300\t\tPapel Sulfite A4\tPCT\t3.0000\t21.3333\t0.00\t0.00\t21.3333"}},
        {"nfe310_nfe.xml",
         {"NFE\t3.10\t45678\t02/03/2015\t11222333000181\tComercial Paraná de Ferragens S/A\t3",
          "ITEM\t1\tFX-10\t7891000000021\tFita Isolante 10m\tUN\t5.0000\t4.2000\t0.00\t0.00\t4.2000",
          "ITEM\t2\tLB-60\t7891000000038\tLâmpada LED 9W\tUN\t12.0000\t8.9900\t0.00\t1.08\t8.9000",
          "ITEM\t3\tCB-25\t\tCabo Flexível 2,5mm\tM\t100.0000\t1.7500\t5.00\t0.00\t1.8000"}},
        {"nfe200_cpf.xml",
         {"NFE\t2.00\t77\t10/05/2012\t12345678909\tJosé da Silva Produtor\t1",
          "ITEM\t1\t001\t\tSaco de Estopa\tKG\t2.5000\t7.0000\t0.00\t0.00\t7.0000"}},
    };
    for (const auto& [arquivo, linhas] : casos) {
        SCOPED_TRACE(arquivo);
        const Execucao r = qmNfe({"mostra", fixtureNFe(QString::fromLatin1(arquivo))});
        EXPECT_EQ(r.status, 0) << r.erro.toStdString();
        // The comparison is exact, so the newline after the last line and any extra line count as
        // differences.
        EXPECT_EQ(r.saida, linhas.join(u'\n') + u'\n');
        EXPECT_TRUE(r.erro.isEmpty());
    }
}

// The file declares nested entities in a DOCTYPE. The tool must refuse it before expanding
// anything: status 1, an empty stdout, and the whole refusal on stderr.
TEST(QmNfe, MostraRefusesAHostileFile)
{
    QTemporaryDir pasta;
    const QString bomba = gravaArquivo(
        pasta.path(), "bomba.xml",
        "<?xml version=\"1.0\"?><!DOCTYPE NFe [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
        "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe><ide><nNF>&b;</nNF></ide></infNFe></NFe>");
    const Execucao r = qmNfe({"mostra", bomba});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.saida.isEmpty());
    EXPECT_EQ(r.erro, QStringLiteral("Não foi possível ler a NF-e. Mensagem:O arquivo não é uma NF-e: ele contém uma "
                                     "declaração DOCTYPE, que uma NF-e não tem, e por segurança não é lido.\n"));
}

TEST(QmNfe, WrongUseShowsUsage)
{
    // Each list misuses the command line. The cases are no command, mostra without a file, importa
    // without --estoque, --estoque without a value, a non-numeric stock, an unknown command, and
    // mostra with two files.
    const QList<QStringList> errados = {{}, {"mostra"}, {"importa", "x.xml"}, {"importa", "x.xml", "--estoque"},
                                        {"importa", "x.xml", "--estoque", "um"}, {"apaga", "x.xml"},
                                        {"mostra", "x.xml", "y.xml"}};
    for (const QStringList& argumentos : errados) {
        SCOPED_TRACE(argumentos.join(' ').toStdString());
        const Execucao r = qmNfe(argumentos);
        // Status 2 marks wrong use, apart from the status 1 that a refused file gets.
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.erro.startsWith(QStringLiteral("Uso: qm-nfe mostra ARQUIVO"))) << r.erro.toStdString();
    }
}

class QmNfeImportaTest : public ImportacaoNFeTeste {
protected:
    // The tool runs in a process of its own, which cannot open the file this one holds open.
    Execucao importa(const QStringList& argumentos)
    {
        // The parameters are read before closing so the same database can be reopened afterwards.
        // The fixture's db queries after each call depend on that reopening.
        qm::Connection& con = db.connection();
        const qm::ConnectionParams parametros = con.params();
        con.close();
        const Execucao r = qmNfe(argumentos);
        con.open(parametros);
        return r;
    }
};

TEST_F(QmNfeImportaTest, ImportaWritesTheOrderAsTheScreenWould)
{
    // The database folder is the last argument; the order is written to stock 2.
    const Execucao r = importa({"importa", fixtureNFe("nfe310_nfe.xml"), "--estoque", "2", db.folder()});
    EXPECT_EQ(r.status, 0) << r.erro.toStdString();
    EXPECT_EQ(r.saida, QStringLiteral("NF-e importada com sucesso, observações:O código do pedido gerado é:1\n"));
    EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    EXPECT_EQ(db.scalar("SELECT id_estoque FROM pedidos").toInt(), 2);
    EXPECT_EQ(db.scalar("SELECT documento FROM pedidos").toString(), "45678");
    // 5 x 4,2 + 12 x 8,9 + 100 x 1,8 = 21 + 106,8 + 180 = 307,8. The order takes the last column
    // of the mostra output as its unit value, not the invoice's own price.
    EXPECT_EQ(db.scalar("SELECT total FROM pedidos").value<qm::Decimal>().toString(), "307,8");
    // Descriptions are stored in upper case. The item without a barcode keeps an empty field
    // between the unit and the quantity.
    EXPECT_EQ(itensDoPedido(1), (QStringList{"FX-10|FITA ISOLANTE 10M|UN|7891000000021|5|4,2",
                                             "LB-60|LÂMPADA LED 9W|UN|7891000000038|12|8,9",
                                             "CB-25|CABO FLEXÍVEL 2,5MM|M||100|1,8"}));
    // The supplier's CNPJ is stored with its punctuation, although the file gives only digits.
    EXPECT_EQ(db.scalar("SELECT cnpj FROM fornecedores").toString(), "11.222.333/0001-81");
    EXPECT_EQ(logs(), QStringList{"IMPORTOU NFE, CÓD.PEDIDO:1"});

    // Again: refused unless asked for, as the screen asks.
    const auto antes = contagens();
    // The same file and stock again, without --repete, must be refused with status 1.
    const Execucao outra = importa({"importa", fixtureNFe("nfe310_nfe.xml"), "--estoque", "2", db.folder()});
    EXPECT_EQ(outra.status, 1);
    EXPECT_TRUE(outra.erro.startsWith(QStringLiteral("Não foi possível importar a NF-e. Mensagem:A NF-e número 45678 "
                                                     "deste fornecedor já foi importada")))
        << outra.erro.toStdString();
    // The counts snapshot taken before the repeat proves the refusal wrote nothing.
    EXPECT_EQ(contagens(), antes);
    // --repete accepts the duplicate, as the screen does when the user confirms, so a second order
    // appears.
    const Execucao repetida =
        importa({"importa", fixtureNFe("nfe310_nfe.xml"), "--estoque", "2", "--repete", db.folder()});
    EXPECT_EQ(repetida.status, 0) << repetida.erro.toStdString();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM pedidos").toInt(), 2);
}

TEST_F(QmNfeImportaTest, ImportaRefusalsWriteNothing)
{
    QTemporaryDir pasta;
    DetNFe d;
    // A non-numeric qCom on the only item makes the first case fail validation of item 1.
    d.qCom = "abc";
    const QString ruim = gravaArquivo(pasta.path(), "ruim.xml", notaNFe({d}));
    const QString prefixo = QStringLiteral("Não foi possível importar a NF-e. Mensagem:");
    // Each case pairs a command line with the exact stderr expected. The cases are a bad quantity,
    // stock 9 not registered, and a folder holding neither qm.fdb nor a Config.INI.
    const std::pair<QStringList, QString> casos[] = {
        {{"importa", ruim, "--estoque", "1", db.folder()},
         prefixo + "Item 1 da NF-e (Produto Um): a quantidade (qCom) \"abc\" não é um número maior que zero."},
        {{"importa", fixtureNFe("nfe400_proc.xml"), "--estoque", "9", db.folder()},
         prefixo + "O estoque de código 9 não está cadastrado."},
        {{"importa", fixtureNFe("nfe400_proc.xml"), "--estoque", "1", pasta.path()},
         prefixo + "A pasta " + pasta.path() + " não tem o banco de dados qm.fdb nem um Config.INI que diga onde ele está."},
    };
    // One snapshot serves all three cases, so none of them may have written anything by the end.
    const auto antes = contagens();
    for (const auto& [argumentos, mensagem] : casos) {
        SCOPED_TRACE(argumentos.join(' ').toStdString());
        const Execucao r = importa(argumentos);
        EXPECT_EQ(r.status, 1);
        // The whole message plus a newline must be all of stderr.
        EXPECT_EQ(r.erro, mensagem + u'\n');
        EXPECT_TRUE(r.saida.isEmpty());
    }
    EXPECT_EQ(contagens(), antes);
}

} // namespace
