// The items-in-stock report (layout I, by description) over 100 000 products in stock, on a new
// embedded database:
//
//   report_items_100k_layout <ms> ms        query, rows read, header and pagination (MontaDocumento)
//   report_items_100k_pdf <ms> ms           the same and every page written as PDF (target < 5000)
//   report_items_100k_pages <n> pages       pages of the report
//   report_items_100k_first_page <ms> ms    from the report's start until its preview shows the
//                                           first page (target < 1000)
//
// Each time is the median of a few runs.

#include "DataModuleConexao.h"
#include "DatabaseCreation.h"
#include "ExportaRelatorio.h"
#include "MotorRelatorio.h"
#include "PreviewCronometrado.h"
#include "RelatoriosItensEstoque.h"
#include "uPreviewRelatorio.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kProdutos = 100000;
constexpr int kRuns = 3;

void print(const char* name, double value, const char* unit)
{
    std::printf("%s %.1f %s\n", name, value, unit);
    std::fflush(stdout);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void povoa(qm::Connection& c)
{
    const QStringList palavras = {
        QStringLiteral("PARAFUSO"), QStringLiteral("SEXTAVADO"), QStringLiteral("ARRUELA"), QStringLiteral("ÁGUA"),
        QStringLiteral("SANITÁRIA"), QStringLiteral("CABO"), QStringLiteral("FLEXÍVEL"), QStringLiteral("AÇO"),
        QStringLiteral("INOX"), QStringLiteral("LUVA"), QStringLiteral("PROTEÇÃO"), QStringLiteral("ÓLEO"),
        QStringLiteral("PAPEL"), QStringLiteral("CANETA"), QStringLiteral("BROCA"), QStringLiteral("CONEXÃO"),
    };
    const QStringList unidades = {QStringLiteral("UN"), QStringLiteral("CX"), QStringLiteral("KG"), QStringLiteral("M")};
    std::mt19937 aleatorio(7);
    qm::Transaction t(c);
    qm::Query insere(t, QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, unidade, quantidade, custo_medio, "
                                       "ativo_inativo) VALUES (:id, :codigo, :descricao, :unidade, :quantidade, :custo, 'A')"));
    for (int id = 1; id <= kProdutos; ++id) {
        QString descricao;
        while (descricao.size() < 30)
            descricao += palavras.at(int(aleatorio() % palavras.size())) + u' ';
        descricao += QString::number(aleatorio() % 1000);
        descricao.truncate(50);
        insere.bind(QStringLiteral("id"), id);
        insere.bind(QStringLiteral("codigo"), QString::number(id).rightJustified(15, u' '));
        insere.bind(QStringLiteral("descricao"), descricao);
        insere.bind(QStringLiteral("unidade"), unidades.at(int(aleatorio() % unidades.size())));
        insere.bind(QStringLiteral("quantidade"), QVariant::fromValue(qm::Decimal::fromScaled(1 + aleatorio() % 100000, 3)));
        insere.bind(QStringLiteral("custo"), QVariant::fromValue(qm::Decimal::fromScaled(1 + aleatorio() % 1000000, 4)));
        insere.exec();
    }
    t.commit();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        QTemporaryDir dir;
        if (!dir.isValid()) {
            std::fprintf(stderr, "não foi possível criar a pasta temporária\n");
            return 1;
        }
        qm::createDatabase(dir.path());
        qm::Connection& c = dmConexao()->SQLCHA;
        c.open({dir.path() + QStringLiteral("/qm.fdb")});
        povoa(c);
        c.execute(QStringLiteral("UPDATE cabecalho_relatorios SET texto1 = 'ALMOXARIFADO CENTRAL', texto2 = 'RELATÓRIO DE TESTE'"));

        const auto definicao = qm::relatorios::ItensEstoqueGeral(qm::relatorios::Layout::I, false);
        std::vector<double> layouts, pdfs, primeiras;
        int paginas = 0;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer relogio;
            relogio.start();
            const auto documento = qm::relatorios::MontaDocumento(c, definicao);
            layouts.push_back(double(relogio.nsecsElapsed()) / 1e6);
            paginas = documento->paginas();
            if (!qm::relatorios::ExportaPdf(*documento, dir.filePath(QStringLiteral("itens.pdf"))))
                throw std::runtime_error("PDF não gravado");
            pdfs.push_back(double(relogio.nsecsElapsed()) / 1e6);
        }
        print("report_items_100k_layout", median(layouts), "ms");
        print("report_items_100k_pdf", median(pdfs), "ms");
        print("report_items_100k_pages", paginas, "pages");

        PreviewCronometrado apresentacao;
        qm::relatorios::setApresentacaoRelatorios(&apresentacao);
        for (int run = 0; run < kRuns; ++run) {
            apresentacao.relogio.start();
            if (!qm::relatorios::ProduzRelatorio(definicao))
                throw std::runtime_error("relatório não gerado");
            primeiras.push_back(apresentacao.primeiraPagina);
        }
        qm::relatorios::setApresentacaoRelatorios(nullptr);
        print("report_items_100k_first_page", median(primeiras), "ms");
        c.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
