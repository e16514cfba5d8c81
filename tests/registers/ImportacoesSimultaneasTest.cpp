// Spreadsheet imports started on several workstations at the same moment, on the Firebird
// server, through the real command: sheets whose codes overlap, and one file imported twice at
// once. Every code ends up registered once; each import waits for the one before it and changes
// the records that one made instead of making them again.

#include "Database.h"
#include "DatabaseCreation.h"
#include "ServidorFirebird.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

using qm::test::ServidorFirebird;

class ImportacoesSimultaneasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString erro;
        ASSERT_TRUE(servidor.inicia(&erro)) << erro.toStdString();
        qm::createDatabase(dados.path());
        // The program's folder names the server's database, as a workstation's does.
        ASSERT_TRUE(servidor.configuraEstacao(programa.path(), dados.path()));
        conexao.open({servidor.endereco(dados.filePath(QStringLiteral("qm.fdb"))), QStringLiteral("SYSDBA"),
                      ServidorFirebird::senha()});
        conexao.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (1, 'ALMOXARIFADO')"));
        conexao.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (2, 'DEPOSITO')"));
    }

    // A sheet of the products from `de` to `ate`, described by `quem`.
    QString planilha(const QString& nome, int de, int ate, const QString& quem)
    {
        QByteArray texto("Código;Descrição;Unidade\n");
        for (int i = de; i <= ate; ++i)
            texto += QStringLiteral("%1;PRODUTO %1 %2;UN\n").arg(i).arg(quem).toUtf8();
        const QString arquivo = programa.filePath(nome);
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
        return arquivo;
    }

    // Starts one qm-importa per sheet at the same moment and waits for them; their exit statuses.
    std::vector<int> importaAoMesmoTempo(const QStringList& planilhas)
    {
        std::vector<std::unique_ptr<QProcess>> processos;
        for (const QString& p : planilhas) {
            auto processo = std::make_unique<QProcess>();
            processo->setChildProcessModifier(ServidorFirebird::morreComOPai);
            processo->setProcessChannelMode(QProcess::MergedChannels);
            processo->start(QStringLiteral(QM_BIN_DIR "/qm-importa"), {QStringLiteral("produtos"), p, programa.path()});
            processos.push_back(std::move(processo));
        }
        std::vector<int> estados;
        for (auto& p : processos) {
            EXPECT_TRUE(p->waitForFinished(120000));
            SCOPED_TRACE(p->readAll().toStdString());
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            estados.push_back(p->exitCode());
        }
        return estados;
    }

    int conta(const QString& sql)
    {
        qm::Query q(conexao, sql);
        return q.first() ? q.value(0).toInt() : -1;
    }

    ServidorFirebird servidor;
    QTemporaryDir dados;
    QTemporaryDir programa;
    qm::Connection conexao;
};

TEST_F(ImportacoesSimultaneasTest, OverlappingSheetsRegisterEachCodeOnce)
{
    const QStringList planilhas = {planilha(QStringLiteral("a.csv"), 1, 300, QStringLiteral("A")),
                                   planilha(QStringLiteral("b.csv"), 200, 500, QStringLiteral("B")),
                                   planilha(QStringLiteral("c.csv"), 1, 500, QStringLiteral("C")),
                                   planilha(QStringLiteral("d.csv"), 1, 300, QStringLiteral("A"))};
    for (const int estado : importaAoMesmoTempo(planilhas))
        EXPECT_EQ(estado, 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM produtos")), 500);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(DISTINCT codigo) FROM produtos")), 500);
    // One stock row per product and stock, as the register makes them.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM estoques_produtos")), 1000);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM log_usuarios")), 4);
}

TEST_F(ImportacoesSimultaneasTest, TheSameFileTwiceAtOnceMakesEachRecordOnce)
{
    const QString arquivo = planilha(QStringLiteral("p.csv"), 1, 400, QStringLiteral("X"));
    for (const int estado : importaAoMesmoTempo({arquivo, arquivo}))
        EXPECT_EQ(estado, 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM produtos")), 400);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM estoques_produtos")), 800);
}

} // namespace
