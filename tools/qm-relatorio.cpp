// qm-relatorio: a report of the catalogue written as a PDF file, without a display.
//
//   qm-relatorio --pedido CODIGO --pdf ARQUIVO [PASTA]
//   qm-relatorio --requisicao CODIGO [--sem-valor] --pdf ARQUIVO [PASTA]
//   qm-relatorio CHAVE [--de dd/mm/aaaa] [--ate dd/mm/aaaa] [--estoque CODIGO] ... --pdf ARQUIVO [PASTA]
//
// PASTA is the program folder (the one with qm.fdb, or with the Config.INI that says where the
// database is); without it, the command's own folder. The report is the one the program would
// preview, with the same refusals: what the program would say in a message box goes to standard
// error. Exit status: 0 written, 1 refused or failed, 2 wrong use.

#include "DataModuleConexao.h"
#include "ExportaRelatorio.h"
#include "LinhaComandoRelatorios.h"
#include "Mensagens.h"
#include "MotorRelatorio.h"
#include "ProgramFolder.h"
#include "Relatorios.h"
#include "uAbertura.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

void escreve(std::FILE* saida, const QString& texto)
{
    std::fputs(texto.toUtf8().constData(), saida);
    std::fputc('\n', saida);
    std::fflush(saida);
}

// The message boxes of the report routines, on standard error; a question is answered "Não".
class MensagensNoTerminal : public MessagePresenter {
public:
    void show(MessageKind, const QString& text) override
    {
        escreve(stderr, text);
        ++mostradas;
    }
    QMessageBox::StandardButton confirm(const QString& text, QMessageBox::StandardButton) override
    {
        escreve(stderr, text);
        return QMessageBox::No;
    }
    int mostradas = 0;
};

// The report the program would preview goes to the PDF file instead.
class ApresentacaoEmPdf : public qm::relatorios::ApresentacaoRelatorios {
public:
    explicit ApresentacaoEmPdf(QString arquivo) : arquivo_(std::move(arquivo)) {}

    void mostra(std::shared_ptr<qm::relatorios::DocumentoRelatorio> documento) override
    {
        gravado = qm::relatorios::ExportaPdf(*documento, arquivo_);
        if (!gravado)
            escreve(stderr, QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(arquivo_)));
    }
    QString arquivoParaAbrir(QWidget*, const QString&, const QString&) override { return {}; }
    QString arquivoParaSalvar(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    bool imprime(QWidget*, const qm::relatorios::DocumentoRelatorio&) override { return false; }
    std::unique_ptr<qm::relatorios::ProgressoRelatorio> progresso(QWidget*, const QString&) override { return nullptr; }

    bool gravado = false;

private:
    QString arquivo_;
};

} // namespace

int main(int argc, char* argv[])
{
    // Nothing is shown: pages are laid out and written without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using namespace qm::relatorios;

    PedidoLinhaComando pedido;
    try {
        pedido = LeArgumentos(QApplication::arguments().mid(1));
    } catch (const UsoIncorreto& u) {
        escreve(stderr, u.mensagem);
        escreve(stderr, UsoQmRelatorio());
        return 2;
    }

    const QString pasta = pedido.pasta.isEmpty() ? QApplication::applicationDirPath() : pedido.pasta;
    if (!QFileInfo(pasta).isDir()) {
        escreve(stderr, QStringLiteral("A pasta %1 não existe.").arg(QDir::toNativeSeparators(pasta)));
        return 1;
    }
    setProgramFolder(QFileInfo(pasta).absoluteFilePath());

    MensagensNoTerminal mensagens;
    setMessagePresenter(&mensagens);
    const QString arquivo = QFileInfo(pedido.pdf).absoluteFilePath();
    ApresentacaoEmPdf apresentacao(arquivo);
    setApresentacaoRelatorios(&apresentacao);

    try {
        ConectaSemTela();
    } catch (const qm::DbError& e) {
        escreve(stderr, QStringLiteral("Não foi possível abrir o banco de dados. Mensagem: %1").arg(e.message()));
        return 1;
    }
    RegistraRelatorios();

    try {
        const ExecucaoRelatorio execucao = ResolvePedido(pedido, QDate::currentDate());
        if (!execucao.recusa.isEmpty()) {
            escreve(stderr, execucao.recusa);
            return 1;
        }
        if (!catalogoRelatorios().gera(execucao.chave, execucao.escolhas)) {
            escreve(stderr, QStringLiteral("Esse relatório não está disponível nesta versão do sistema."));
            return 1;
        }
    } catch (const UsoIncorreto& u) {
        escreve(stderr, u.mensagem);
        escreve(stderr, UsoQmRelatorio());
        return 2;
    } catch (const qm::DbError& e) {
        escreve(stderr, QStringLiteral("Não foi possível gerar o relatório. Mensagem: %1").arg(e.message()));
        return 1;
    } catch (const std::exception& e) {
        escreve(stderr, QStringLiteral("Não foi possível gerar o relatório. Mensagem: %1").arg(QString::fromLocal8Bit(e.what())));
        return 1;
    }
    if (!apresentacao.gravado) {
        if (mensagens.mostradas == 0)
            escreve(stderr, QStringLiteral("O relatório não foi gerado."));
        return 1;
    }
    escreve(stdout, QStringLiteral("Relatório gravado em %1").arg(QDir::toNativeSeparators(arquivo)));
    return 0;
}
