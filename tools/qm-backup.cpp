// qm-backup faz DESTINO [PASTA]
// qm-backup restaura ARQUIVO [PASTA]
//
// The backup and restore of the program's screens, for scheduled jobs. PASTA is the program's
// folder (default: this tool's own), whose marker "single", Config.INI or qm.fdb say where the
// database is, as the program reads them; the login is the program's own (Config.INI, section
// BANCO), never an argument.
//   faz       writes DESTINO/backup_quelmar_almoxarifado_yyyymmdd_hhmmss.gbk, under a temporary
//             name until the server has finished it.
//   restaura  restores ARQUIVO into a new file beside qm.fdb, checks it is this system's database,
//             then keeps the old one under a dated name and puts the new one in its place;
//             refused while any workstation is connected.
// Exit status: 0 done and verified, 1 refused or failed (message on stderr), 2 wrong use.

#include "Backup.h"
#include "ConfigIni.h"
#include "DataModuleConexao.h"
#include "ProgramFolder.h"
#include "Terminal.h"
#include "uAbertura.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <exception>

namespace {

// The program's own choice at start: the marker "single" or, without Config.INI naming a
// folder, qm.fdb of the program folder; otherwise the configured folder.
void conecta()
{
    TdmConexao& conexao = *dmConexao();
    if (QFileInfo::exists(programFile(QStringLiteral("single"))) || !existePathDados()) {
        if (!QFileInfo::exists(programFile(QStringLiteral("qm.fdb"))))
            throw qm::DbError(QStringLiteral("A pasta %1 não tem o banco de dados qm.fdb nem um Config.INI que diga "
                                             "onde ele está.")
                                  .arg(QDir::toNativeSeparators(programFolder())));
        conexao.ConectaSingle();
    } else {
        conexao.ConectaConfigurado(lerPathDados());
    }
    AvisaRestauracaoSemTela();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString acao = args.value(0);
    if ((acao != QLatin1String("faz") && acao != QLatin1String("restaura")) || args.size() < 2 || args.size() > 3) {
        escreve(stderr, QStringLiteral("Uso: qm-backup faz DESTINO [PASTA]\n"
                                       "     qm-backup restaura ARQUIVO [PASTA]\n"
                                       "Faz o backup do banco de dados do sistema na pasta DESTINO, ou restaura "
                                       "o backup ARQUIVO. PASTA é a pasta do sistema (a deste programa, quando "
                                       "omitida)."));
        return 2;
    }
    if (args.size() == 3)
        setProgramFolder(QFileInfo(args[2]).absoluteFilePath());

    qm::Connection& banco = dmConexao()->SQLCHA;
    try {
        conecta();
        if (acao == QLatin1String("faz")) {
            const QFileInfo destino(args[1]);
            if (!destino.isDir())
                throw qm::DbError(QStringLiteral("A pasta de destino %1 não existe.")
                                      .arg(QDir::toNativeSeparators(args[1])));
            const QString arquivo = QDir(destino.absoluteFilePath())
                                        .filePath(qm::manutencao::NomeArquivoBackup(QDateTime::currentDateTime()));
            qint64 recebidos = 0;
            qm::manutencao::FazBackup(banco.params(), arquivo, [&](qint64 bytes) { recebidos = bytes; });
            // What is on disk is all the server sent.
            if (QFileInfo(arquivo).size() != recebidos)
                throw qm::DbError(QStringLiteral("O arquivo de backup %1 não ficou completo.").arg(arquivo));
            escreve(stdout, QStringLiteral("Backup feito com sucesso, o backup foi salvo em:")
                                + QDir::toNativeSeparators(arquivo));
        } else {
            const QString arquivo = QFileInfo(args[1]).absoluteFilePath();
            if (!QFileInfo(arquivo).isFile())
                throw qm::DbError(QStringLiteral("O arquivo de backup %1 não foi encontrado.")
                                      .arg(QDir::toNativeSeparators(arquivo)));
            const QString anterior = qm::manutencao::RestauraBackup(banco, arquivo);
            escreve(stdout, QStringLiteral("Restauração efetuada com sucesso. O banco de dados anterior foi guardado "
                                           "em: %1")
                                .arg(QDir::toNativeSeparators(anterior)));
        }
    } catch (const std::exception& e) {
        const auto* erro = dynamic_cast<const qm::DbError*>(&e);
        escreve(stderr, (acao == QLatin1String("faz")
                             ? QStringLiteral("Não foi possível fazer o backup. Mensagem de erro: ")
                             : QStringLiteral("Não foi possível fazer a restauração do backup. Mensagem de erro: "))
                            + (erro ? erro->message() : QString::fromLocal8Bit(e.what())));
        banco.close();
        return 1;
    }
    banco.close();
    return 0;
}
