// The requisition and order reports to PDF, on a new embedded database (synchronous writes off:
// the figures are of reading and laying out):
//
//   relatorio_pedido_1000_itens_pdf <ms> ms           one order of 1 000 items, from its lookup to
//                                                     every page written as PDF (target < 1000)
//   relatorio_pedido_1000_itens_paginas <n> pages
//   relatorio_requisicoes_100000_pdf <ms> ms          the requisitions of a period, every situation
//                                                     with its totals (RequisicoesDataI), 100 000
//                                                     rows to PDF (target < 5000)
//   relatorio_requisicoes_estoques_100000_pdf <ms> ms the same grouped by stock (RequisicoesEstoquesI)
//   relatorio_requisicoes_100000_paginas <n> pages
//   ..._cpu <ms> ms                                   the process's CPU time of each (the machine's
//                                                     other work does not count)
//
// Each time is the median of a few runs.

#include "DataModuleConexao.h"
#include "DatabaseCreation.h"
#include "ExportaRelatorio.h"
#include "ListasDocumentos.h"
#include "Medidas.h"
#include "MotorRelatorio.h"
#include "RelatoriosPedidos.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <vector>

namespace {

using medidas::cpuMs;
using medidas::imprime;
using medidas::kMil;
using medidas::mediana;
using medidas::ms;
using medidas::naTransacao;

constexpr int kItens = 1000;
constexpr int kRequisicoes = 100000;
constexpr int kRodadas = 3;

void povoa(qm::Connection& c)
{
    naTransacao(c, [&] {
        c.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (1, 'ALMOXARIFADO CENTRAL')"));
        c.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (2, 'DEPOSITO NORTE')"));
        c.execute(QStringLiteral("INSERT INTO fornecedores (id_fornecedor, codigo, razao, ativo_inativo) "
                                 "VALUES (1, 1, 'FORNECEDOR DE MATERIAIS LTDA', 'A')"));
        c.execute(QStringLiteral("INSERT INTO requisitantes (id_requisitante, codigo, nome, ativo_inativo) ") + kMil
                  + QStringLiteral("SELECT i + 1, i + 1, 'REQUISITANTE NUMERO ' || (i + 1), 'A' FROM n"));
        c.execute(QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, unidade, quantidade, custo_medio, "
                                 "consumivel, aplicacao, validade, ativo_inativo) ")
                  + kMil
                  + QStringLiteral("SELECT i + 1, LPAD(CAST(i + 1 AS VARCHAR(15)), 15, ' '), "
                                   "'PRODUTO DE ALMOXARIFADO ' || (i + 1), 'UN', 0, 0, 'S', 'N', 'N', 'A' FROM n"));
        c.execute(QStringLiteral("INSERT INTO pedidos (id_pedido, codigo, data, id_estoque, id_fornecedor, documento, "
                                 "situacao, total, observacoes) VALUES (1, 1, '2024-02-01', 1, 1, 'NF1', 'A', 0, "
                                 "'ENTREGAR NO ALMOXARIFADO CENTRAL')"));
        c.execute(QStringLiteral("INSERT INTO produtos_pedidos (id_produto_pedido, id_pedido, id_produto, quantidade, valor) ")
                  + kMil
                  + QStringLiteral("SELECT i + 1, 1, i + 1, MOD(i, 17) + 1.5, MOD(i * 7, 1000) / 3.0 FROM n WHERE i < %1")
                        .arg(kItens));
        c.execute(QStringLiteral("INSERT INTO requisicoes (id_requisicao, codigo, data, id_estoque, id_requisitante, "
                                 "situacao, total, data_aprovacao, data_entrega) ")
                  + kMil
                  + QStringLiteral("SELECT a.i * 1000 + b.i + 1, a.i * 1000 + b.i + 1, "
                                   "DATEADD(MOD(a.i * 7 + b.i, 365) DAY TO DATE '2023-01-01'), MOD(b.i, 2) + 1, "
                                   "MOD(a.i * 31 + b.i, 1000) + 1, SUBSTRING('APRCE' FROM MOD(b.i, 5) + 1 FOR 1), "
                                   "MOD(b.i, 500) + 0.25, DATE '2023-12-31', DATE '2023-12-31' "
                                   "FROM n a CROSS JOIN n b WHERE a.i < %1")
                        .arg(kRequisicoes / 1000));
    });
}

// Prints the median wall and CPU times of building the definition, laying the document out and
// writing its PDF, and the pages.
template <class Definicao>
void pdf(const char* nome, qm::Connection& c, const QString& arquivo, Definicao definicao, const char* nomePaginas = nullptr)
{
    std::vector<double> tempos, cpu;
    int paginas = 0;
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        const double antes = cpuMs();
        tempos.push_back(ms([&] {
            const auto documento = qm::relatorios::MontaDocumento(c, definicao());
            if (!documento || documento->linhas() == 0 || !qm::relatorios::ExportaPdf(*documento, arquivo))
                throw std::runtime_error("relatório não gerado");
            paginas = documento->paginas();
        }));
        cpu.push_back(cpuMs() - antes);
    }
    imprime(nome, mediana(tempos), "ms");
    // The first of the rounds: nothing of this report in any cache yet (the first report of the
    // process also pays for the fonts).
    imprime((QByteArray(nome) + "_primeira").constData(), tempos.front(), "ms");
    imprime((QByteArray(nome) + "_cpu").constData(), mediana(cpu), "ms");
    if (nomePaginas)
        imprime(nomePaginas, paginas, "pages");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        QTemporaryDir pasta;
        qm::createDatabase(pasta.path());
        qm::ConnectionParams parametros{pasta.path() + QStringLiteral("/qm.fdb")};
        parametros.forcedWrites = 0;
        qm::Connection& c = dmConexao()->SQLCHA;
        c.open(parametros);
        povoa(c);
        c.execute(QStringLiteral("UPDATE cabecalho_relatorios SET texto1 = 'ALMOXARIFADO CENTRAL', texto2 = 'RELATÓRIO DE TESTE'"));
        const QString arquivo = pasta.filePath(QStringLiteral("relatorio.pdf"));

        pdf("relatorio_pedido_1000_itens_pdf", c, arquivo, [] {
            auto pedido = qm::relatorios::Pedido(1);
            if (!pedido.definicao)
                throw std::runtime_error(pedido.recusa.toStdString());
            return *pedido.definicao;
        }, "relatorio_pedido_1000_itens_paginas");

        EscolhasRelatorio periodo;
        periodo.dataInicial = QDate(2023, 1, 1);
        periodo.dataFinal = QDate(2023, 12, 31);
        using qm::relatorios::AssuntoLista;
        using qm::relatorios::RecorteLista;
        pdf("relatorio_requisicoes_100000_pdf", c, arquivo, [&] {
            return qm::relatorios::ListaDocumentos(AssuntoLista::Requisicoes, RecorteLista::Data, {}, periodo);
        }, "relatorio_requisicoes_100000_paginas");
        pdf("relatorio_requisicoes_estoques_100000_pdf", c, arquivo, [&] {
            return qm::relatorios::ListaDocumentos(AssuntoLista::Requisicoes, RecorteLista::Estoques, {}, periodo);
        });
        c.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
