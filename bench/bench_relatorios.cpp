// The items-in-stock report (layout I, by description) over N products in stock, on a new
// embedded database in a private temporary folder, measured in fresh processes (nothing of the
// database read yet, no font loaded: what a user meets on the first report of the day).
//
//   bench_relatorios [N] [--banco ARQUIVO]   N products (default 100 000; the large case is
//                                            1 000 000); --banco keeps the database in ARQUIVO,
//                                            filled when missing, measured as it is otherwise
//
// Figures, <n> being N in thousands ("100k", "1000k"):
//   relatorio_itens_preenche_<n> <ms> ms        filling the tables (for reference)
//   relatorio_itens_primeira_pagina_<n> <ms> ms from the report's start until its preview shows
//                                               the first page, fresh process (target < 1000 at 1 000 000)
//   relatorio_itens_preview_tudo_<n> <ms> ms    the same preview kept open until it has read and
//                                               laid out every row (in the background, the window
//                                               answering the user meanwhile)
//   relatorio_itens_paginas_<n> <n> pages       pages of the whole report
//   relatorio_itens_memoria_fechado_<n> <MB> MB resident memory once the preview was closed
//   relatorio_itens_pdf_primeiro_<n> <ms> ms    the report read, laid out and written as PDF, the
//                                               first in a fresh process (target < 4000 at 100 000)
//   relatorio_itens_pdf_<n> <ms> ms             the same, median of the next rounds in that process
// Each time is followed by <name>_cpu, the process's processor time (the embedded engine runs in
// it, and two threads may count twice over the wall time), and <name>_pico, the peak resident
// memory of the process so far.

#include "DataModuleConexao.h"
#include "DatabaseCreation.h"
#include "ExportaRelatorio.h"
#include "Medidas.h"
#include "MotorRelatorio.h"
#include "PreviewCronometrado.h"
#include "ProdutosDeBancada.h"
#include "RelatoriosItensEstoque.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

namespace {

int kProdutos = 100000;
constexpr int kRodadasPdf = 3;

std::string comTamanho(const char* nome) { return std::string(nome) + "_" + std::to_string(kProdutos / 1000) + "k"; }

// Prints a wall time with its processor time and the peak memory then (by default, now).
void imprimeFigura(const std::string& nome, double parede, double cpu, double pico = bancada::memoriaMb("VmHWM"))
{
    medidas::imprime(nome.c_str(), parede, "ms");
    medidas::imprime((nome + "_cpu").c_str(), cpu, "ms");
    medidas::imprime((nome + "_pico").c_str(), pico, "MB");
}

qm::Connection& abre(const QString& banco)
{
    qm::Connection& c = dmConexao()->SQLCHA;
    c.open({banco});
    return c;
}

// The first page of the preview, in the fresh process started by main.
int medePrimeiraPagina(const QString& banco)
{
    qm::Connection& c = abre(banco);
    const auto definicao = qm::relatorios::ItensEstoqueGeral(qm::relatorios::Layout::I, false);
    PreviewCronometrado apresentacao;
    apresentacao.esperaTudo = true;
    qm::relatorios::setApresentacaoRelatorios(&apresentacao);
    const double cpu = medidas::cpuMs();
    apresentacao.relogio.start();
    auto documento = qm::relatorios::ProduzRelatorio(definicao);
    if (!documento)
        throw std::runtime_error("relatório não gerado");
    imprimeFigura(comTamanho("relatorio_itens_primeira_pagina"), apresentacao.primeiraPagina, apresentacao.cpuPrimeiraPagina - cpu,
                  apresentacao.picoPrimeiraPagina);
    imprimeFigura(comTamanho("relatorio_itens_preview_tudo"), apresentacao.tudo, apresentacao.cpuTudo - cpu);
    medidas::imprime(comTamanho("relatorio_itens_paginas").c_str(), apresentacao.paginas, "pages");
    documento.reset();
    qm::relatorios::setApresentacaoRelatorios(nullptr);
    medidas::imprime(comTamanho("relatorio_itens_memoria_fechado").c_str(), bancada::memoriaMb("VmRSS"), "MB");
    c.close();
    return 0;
}

// The PDF, first in the fresh process started by main, then a few more rounds.
int medePdf(const QString& banco)
{
    qm::Connection& c = abre(banco);
    const auto definicao = qm::relatorios::ItensEstoqueGeral(qm::relatorios::Layout::I, false);
    QTemporaryDir pasta;
    std::vector<double> paredes, cpus;
    for (int rodada = 0; rodada < kRodadasPdf; ++rodada) {
        const double cpu = medidas::cpuMs();
        QElapsedTimer relogio;
        relogio.start();
        const auto documento = qm::relatorios::MontaDocumento(c, definicao);
        if (!documento || !qm::relatorios::ExportaPdf(*documento, pasta.filePath(QStringLiteral("itens.pdf"))))
            throw std::runtime_error("PDF não gravado");
        paredes.push_back(double(relogio.nsecsElapsed()) / 1e6);
        cpus.push_back(medidas::cpuMs() - cpu);
        if (rodada == 0)
            imprimeFigura(comTamanho("relatorio_itens_pdf_primeiro"), paredes.back(), cpus.back());
    }
    paredes.erase(paredes.begin());
    cpus.erase(cpus.begin());
    imprimeFigura(comTamanho("relatorio_itens_pdf"), medidas::mediana(paredes), medidas::mediana(cpus));
    c.close();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList argumentos = app.arguments();
    for (const QString& a : argumentos.mid(1))
        if (a.toInt() > 0)
            kProdutos = a.toInt();
    try {
        if (argumentos.value(1) == QLatin1String("--primeira-pagina"))
            return medePrimeiraPagina(argumentos.value(2));
        if (argumentos.value(1) == QLatin1String("--pdf"))
            return medePdf(argumentos.value(2));

        QTemporaryDir pasta;
        const bool guardado = argumentos.contains(QStringLiteral("--banco"));
        const QString banco = guardado ? argumentos.value(int(argumentos.indexOf(QStringLiteral("--banco"))) + 1)
                                       : pasta.path() + QStringLiteral("/qm.fdb");
        if (!guardado && !pasta.isValid()) {
            std::fprintf(stderr, "não foi possível criar a pasta temporária\n");
            return 1;
        }
        if (!QFile::exists(banco)) {
            qm::createDatabase(QFileInfo(banco).absolutePath());
            if (QFileInfo(banco).fileName() != QLatin1String("qm.fdb"))
                throw std::runtime_error("o banco guardado chama-se qm.fdb");
            qm::ConnectionParams parametros{banco};
            parametros.forcedWrites = 0;  // the figures are of reading; the filling needs no flushes
            qm::Connection& c = dmConexao()->SQLCHA;
            c.open(parametros);
            c.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (1, 'CENTRAL')"));
            c.execute(QStringLiteral("UPDATE cabecalho_relatorios SET texto1 = 'ALMOXARIFADO CENTRAL', "
                                     "texto2 = 'RELATÓRIO DE TESTE'"));
            const double t = medidas::ms([&] {
                bancada::indicesProdutosAtivos(c, false);
                bancada::preencheProdutos(c, kProdutos, 1);
                bancada::indicesProdutosAtivos(c, true);
            });
            medidas::imprime(comTamanho("relatorio_itens_preenche").c_str(), t, "ms");
            c.close();
        }
        for (const QString& medida : {QStringLiteral("--primeira-pagina"), QStringLiteral("--pdf")})
            medidas::emProcessoNovo({medida, banco, QString::number(kProdutos)});
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
