// qm-verifica [PASTA]
//
// The ledger check of the "Verificação dos Saldos" screen, for scheduled jobs: whether the
// balances of products, stocks and lots agree with one another, with the journal and with the
// open requisitions' reservations, and whether any balance, loan or average cost holds what it
// never may (see VerificacaoSaldos.h for the rules). It reads the database in one snapshot and
// never corrects anything. PASTA is the program's folder (default: this tool's own), whose marker
// "single", Config.INI or qm.fdb say where the database is, as the program reads them.
//
// Each disagreement is one line on standard output, then a last line with the count.
// Exit status: 0 the balances agree, 1 disagreements found, 2 wrong use, 3 the check could not
// run (message on standard error).

#include "DataModuleConexao.h"
#include "ProgramFolder.h"
#include "Terminal.h"
#include "uAbertura.h"
#include "VerificacaoSaldos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <exception>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() > 1 || (args.size() == 1 && args[0].startsWith(u'-'))) {
        escreve(stderr, QStringLiteral("Uso: qm-verifica [PASTA]\n"
                                       "Verifica os saldos dos produtos, estoques e lotes do banco de dados do sistema "
                                       "sem corrigir nada. PASTA é a pasta do sistema (a deste programa, quando "
                                       "omitida). Retorna 0 sem divergências, 1 com divergências, 3 quando não foi "
                                       "possível verificar."));
        return 2;
    }
    const QString pasta = args.isEmpty() ? QCoreApplication::applicationDirPath() : args[0];
    const QString falha = QStringLiteral("Não foi possível fazer a verificação dos saldos. Mensagem:");
    if (!QFileInfo(pasta).isDir()) {
        escreve(stderr, falha + QStringLiteral("A pasta %1 não existe.").arg(QDir::toNativeSeparators(pasta)));
        return 3;
    }
    setProgramFolder(QFileInfo(pasta).absoluteFilePath());

    qm::Connection& banco = dmConexao()->SQLCHA;
    std::vector<qm::manutencao::TDivergencia> divergencias;
    try {
        ConectaSemTela();
        divergencias = qm::manutencao::VerificaSaldos(banco);
    } catch (const std::exception& e) {
        const auto* erro = dynamic_cast<const qm::DbError*>(&e);
        escreve(stderr, falha + (erro ? erro->message() : QString::fromLocal8Bit(e.what())));
        banco.close();
        return 3;
    }
    banco.close();

    for (const qm::manutencao::TDivergencia& d : divergencias)
        escreve(stdout, d.Texto());
    if (divergencias.empty()) {
        escreve(stdout, QStringLiteral("Nenhuma divergência foi encontrada nos saldos."));
        return 0;
    }
    escreve(stdout, QStringLiteral("Divergências encontradas nos saldos: %1. Nenhum saldo foi corrigido.")
                        .arg(divergencias.size()));
    return 1;
}
