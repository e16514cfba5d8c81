// qm-importa TIPO ARQUIVO [PASTA]
//
// The spreadsheet import without the screen, for batch work, built from the same code as the
// "Importação de Planilhas" screen (ImportacaoPlanilhas.h). TIPO is "produtos", "fornecedores" or
// "requisitantes"; ARQUIVO a CSV file (UTF-8 or Windows-1252, ";" or ",", the first line naming
// the columns); PASTA the program folder (the one with qm.fdb, or with the Config.INI that says
// where the database is), by default the command's own folder.
//
// The rows that can be written are written in one transaction with one user-log line; each
// refused row goes to standard error as "Linha N (código C): reason". Standard output gets the
// screen's success text.
//
// Exit status: 0 every row written; 1 some row refused (the others were written), the file
// unreadable or the writing failed (nothing written; the screen's message on standard error);
// 2 wrong use.

#include "ImportacaoPlanilhas.h"
#include "Mensagens.h"
#include "ProgramFolder.h"
#include "RotinasCadastro.h"
#include "Seguranca.h"
#include "Terminal.h"
#include "uAbertura.h"
#include "uAtualizacoesDB.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

int usoErrado()
{
    escreve(stderr, QStringLiteral("Uso: qm-importa TIPO ARQUIVO [PASTA]\n"
                                   "TIPO: produtos, fornecedores ou requisitantes; ARQUIVO: planilha CSV cuja "
                                   "primeira linha nomeia as colunas; PASTA: a pasta do programa (a do comando "
                                   "quando omitida)."));
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    MensagensNoTerminal mensagens;
    setMessagePresenter(&mensagens);

    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2 || args.size() > 3)
        return usoErrado();
    const auto tipo = TipoPlanilhaPorNome(args[0]);
    if (!tipo)
        return usoErrado();
    const QString arquivo = QFileInfo(args[1]).absoluteFilePath();
    const QString pasta = args.size() > 2 ? args[2] : QCoreApplication::applicationDirPath();
    if (!QFileInfo(pasta).isDir()) {
        escreve(stderr, QStringLiteral("A pasta %1 não existe.").arg(QDir::toNativeSeparators(pasta)));
        return 1;
    }
    setProgramFolder(QFileInfo(pasta).absoluteFilePath());
    try {
        ConectaSemTela();
        RegistraRotinasSeguranca();  // the user-log line
        AplicaAjustesEsquema();
    } catch (const std::exception& e) {
        escreve(stderr, QStringLiteral("Não foi possível abrir o banco de dados. Mensagem: %1")
                            .arg(qm::cadastros::MensagemDe(e)));
        return 1;
    }

    TPlanoPlanilha plano;
    try {
        plano = PlanejaImportacaoPlanilha(*tipo, arquivo);
    } catch (const std::exception& e) {
        escreve(stderr, QStringLiteral("Não foi possível ler a planilha, mensagem:") + qm::cadastros::MensagemDe(e));
        return 1;
    }
    for (const TLinhaPlano& l : plano.Linhas)
        if (l.Acao == TAcaoLinha::Recusado)
            escreve(stderr, QStringLiteral("Linha %1 (código %2): %3").arg(l.Linha).arg(l.Codigo, l.Motivo));
    if (const auto falha = ImportaPlanilha(plano)) {
        escreve(stderr, *falha);
        return 1;
    }
    escreve(stdout, MensagemSucessoPlanilha(plano));
    return plano.Conta(TAcaoLinha::Recusado) > 0 ? 1 : 0;
}
