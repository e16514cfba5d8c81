// qm-relatorio: a report of the catalogue written as a PDF file (or as a CSV or Excel spreadsheet), without a
// display.
//
//   qm-relatorio --lista
//   qm-relatorio --pedido CODIGO (--pdf | --csv | --xlsx) ARQUIVO [PASTA]
//   qm-relatorio --requisicao CODIGO [--sem-valor] (--pdf | --csv | --xlsx) ARQUIVO [PASTA]
//   qm-relatorio CHAVE [--de dd/mm/aaaa] [--ate dd/mm/aaaa] [--estoque CODIGO] ... (--pdf | --csv | --xlsx) ARQUIVO [PASTA]
//
// PASTA is the program folder (the one with qm.fdb, or with the Config.INI that says where the
// database is); without it, the command's own folder. The report is the one the program would
// preview, with the same refusals: what the program would say in a message box goes to standard
// error. --lista prints every report key with its title and options. Exit status: 0 written (or
// listed), 1 refused or failed, 2 wrong use.

#include "DataModuleConexao.h"
#include "ExportaRelatorio.h"
#include "ExportaXlsx.h"
#include "LinhaComandoRelatorios.h"
#include "Mensagens.h"
#include "MotorRelatorio.h"
#include "ProgramFolder.h"
#include "Relatorios.h"
#include "Terminal.h"
#include "uAbertura.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// The report the program would preview goes to the file instead, as the preview exports it.
class ApresentacaoEmArquivo : public qm::relatorios::ApresentacaoRelatorios {
public:
    ApresentacaoEmArquivo(QString arquivo, qm::relatorios::FormatoArquivo formato)
        : arquivo_(std::move(arquivo)), formato_(formato)
    {
    }

    void mostra(std::shared_ptr<qm::relatorios::DocumentoRelatorio> documento) override
    {
        using qm::relatorios::FormatoArquivo;
        switch (formato_) {
        case FormatoArquivo::Pdf: gravado = qm::relatorios::ExportaPdf(*documento, arquivo_); break;
        case FormatoArquivo::Csv: gravado = qm::relatorios::ExportaCsv(*documento, arquivo_); break;
        case FormatoArquivo::Xlsx: gravado = qm::relatorios::ExportaXlsx(*documento, arquivo_); break;
        }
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
    qm::relatorios::FormatoArquivo formato_;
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

    if (pedido.lista) {
        RegistraRelatorios();
        for (const QString& linha : ListaRelatorios(catalogoRelatorios()))
            escreve(stdout, linha);
        return 0;
    }

    const QString pasta = pedido.pasta.isEmpty() ? QApplication::applicationDirPath() : pedido.pasta;
    if (!QFileInfo(pasta).isDir()) {
        escreve(stderr, QStringLiteral("A pasta %1 não existe.").arg(QDir::toNativeSeparators(pasta)));
        return 1;
    }
    setProgramFolder(QFileInfo(pasta).absoluteFilePath());

    MensagensNoTerminal mensagens;
    setMessagePresenter(&mensagens);
    const QString arquivo = QFileInfo(pedido.arquivo).absoluteFilePath();
    ApresentacaoEmArquivo apresentacao(arquivo, pedido.formato);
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
