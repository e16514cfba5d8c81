// Backup and restore of a database with 100 000 products and 1 000 000 journal rows: the
// program's own (the service manager in this process, the backup streamed into the chosen file,
// the restore streamed into a new file and swapped in after its check) beside Firebird's gbak on
// the same file in the same run, rounds taking turns, medians. Embedded database; synchronous
// writes off for both sides alike.
//
//   backup_programa <ms> ms
//   backup_gbak <ms> ms
//   backup_programa_vs_gbak <ratio> ratio
//   restauracao_programa <ms> ms
//   restauracao_gbak <ms> ms
//   restauracao_programa_vs_gbak <ratio> ratio
//   backup_tamanho <MB> MB

#include "Backup.h"
#include "DataModuleConexao.h"
#include "Database.h"
#include "DatabaseCreation.h"
#include "Medidas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <vector>

namespace {

using medidas::imprime;
using medidas::kMil;
using medidas::mediana;
using medidas::ms;
using medidas::naTransacao;

constexpr int kRodadas = 3;
const QString kGbak = QStringLiteral("/usr/bin/gbak");

void povoa(qm::Connection& c)
{
    naTransacao(c, [&] {
        c.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (1, 'ESTOQUE 1')"));
        c.execute(QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, unidade, quantidade, custo_medio, "
                                 "consumivel, aplicacao, validade, ativo_inativo) ")
                  + kMil
                  + QStringLiteral(", m AS (SELECT a.i * 1000 + b.i + 1 AS id FROM n a CROSS JOIN n b WHERE a.i < 100) "
                                   "SELECT id, LPAD(CAST(id AS VARCHAR(15)), 15, ' '), 'PRODUTO ' || id, 'UN', 10, "
                                   "2.5, 'S', 'N', 'N', 'A' FROM m"));
    });
    naTransacao(c, [&] {
        c.execute(QStringLiteral("INSERT INTO movimentacoes_estoques (id_movimentacao_estoque, operacao, data, valor, "
                                 "quantidade, id_estoque, id_produto, documento, modulo, id_modulo) ")
                  + kMil
                  + QStringLiteral(", m AS (SELECT a.i * 1000 + b.i + 1 AS id FROM n a CROSS JOIN n b) "
                                   "SELECT id, IIF(MOD(id, 2) = 0, 'EE', 'SS'), DATEADD(MOD(id, 3650) DAY TO DATE "
                                   "'2015-01-01'), 2.5, MOD(id, 97) + 1, 1, MOD(id, 100000) + 1, 'DOC' || MOD(id, "
                                   "1000), 'ENT', id FROM m"));
    });
}

void gbak(const QStringList& argumentos)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(kGbak, argumentos);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(("gbak falhou: " + QString::fromUtf8(p.readAll())).toStdString());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        if (!QFileInfo(kGbak).isExecutable())
            throw std::runtime_error("gbak não está instalado");
        QTemporaryDir pasta;
        qm::createDatabase(pasta.path());
        const QString banco = pasta.path() + QStringLiteral("/qm.fdb");
        qm::ConnectionParams parametros{banco};
        parametros.forcedWrites = 0;
        qm::Connection& c = dmConexao()->SQLCHA;
        c.open(parametros);
        povoa(c);
        c.close();

        const QString nosso = pasta.path() + QStringLiteral("/programa.gbk");
        const QString deles = pasta.path() + QStringLiteral("/gbak.gbk");
        const QString restauradoGbak = pasta.path() + QStringLiteral("/gbak_restaurado.fdb");
        std::vector<double> backups, backupsGbak, restauracoes, restauracoesGbak;
        for (int rodada = 0; rodada < kRodadas; ++rodada) {
            QFile::remove(nosso);
            QFile::remove(deles);
            // The program's backup runs while its connection is open, as from the screen.
            c.open(parametros);
            backups.push_back(ms([&] { qm::manutencao::FazBackup(c.params(), nosso); }));
            c.close();  // gbak is another process: the embedded engine holds the file for one
            backupsGbak.push_back(ms([&] { gbak({QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), banco, deles}); }));

            c.open(parametros);
            QString anterior;
            restauracoes.push_back(ms([&] { anterior = qm::manutencao::RestauraBackup(c, nosso); }));
            c.close();
            QFile::remove(anterior);
            QFile::remove(restauradoGbak);
            restauracoesGbak.push_back(ms([&] {
                gbak({QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), deles, restauradoGbak});
            }));
        }
        const double b = mediana(backups), bg = mediana(backupsGbak);
        const double r = mediana(restauracoes), rg = mediana(restauracoesGbak);
        imprime("backup_programa", b, "ms");
        // The first round of the process, ours and gbak's: the database file not yet in the cache.
        imprime("backup_programa_primeira", backups.front(), "ms");
        imprime("backup_gbak_primeira", backupsGbak.front(), "ms");
        imprime("backup_gbak", bg, "ms");
        imprime("backup_programa_vs_gbak", b / bg, "ratio");
        imprime("restauracao_programa", r, "ms");
        imprime("restauracao_gbak", rg, "ms");
        imprime("restauracao_programa_vs_gbak", r / rg, "ratio");
        imprime("backup_tamanho", double(QFileInfo(nosso).size()) / (1024.0 * 1024.0), "MB");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_backup: %s\n", e.what());
        return 1;
    }
    return 0;
}
