// qm-criabanco PASTA
//
// Creates PASTA/qm.fdb, a new stock-room database with its settings rows filled. The folder
// must exist, be writable and not hold a qm.fdb already; an existing database is never touched.
// Exit status: 0 created, 1 refused or failed (message on stderr), 2 wrong use.

#include "Database.h"
#include "Seguranca.h"
#include "Terminal.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <exception>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        escreve(stderr, QStringLiteral("Uso: qm-criabanco PASTA\n"
                                       "Cria o banco de dados qm.fdb, vazio, na PASTA indicada."));
        return 2;
    }

    const QString folder = QString::fromLocal8Bit(argv[1]);
    try {
        CriaBancoDados(folder);
    } catch (const qm::DbError& e) {
        escreve(stderr, e.message());
        return 1;
    } catch (const std::exception& e) {
        escreve(stderr, QStringLiteral("Não foi possível criar o banco de dados. Mensagem: %1")
                            .arg(QString::fromLocal8Bit(e.what())));
        return 1;
    }

    const QString path = QDir(QFileInfo(folder).absoluteFilePath()).filePath(QStringLiteral("qm.fdb"));
    escreve(stdout, QStringLiteral("Banco de dados criado com sucesso: %1")
                        .arg(QDir::toNativeSeparators(path)));
    return 0;
}
