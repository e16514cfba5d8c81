// The general movement report (MovEstoqueGeralI) of a period holding 100 000 of a journal of
// 1 000 000 rows, on a new embedded database (synchronous writes off: the figures are of reading
// and laying out):
//
//   relatorio_mov_100000_montagem <ms> ms     the query, its rows read and the pages laid out
//   relatorio_mov_100000_pdf <ms> ms          from the query to every page written as PDF, in the
//                                             program (target < 5000)
//   relatorio_mov_100000_paginas <n> pages
//   relatorio_mov_100000_primeira_pagina <ms> ms  from the report's start until its preview shows
//                                             the first page (target < 1000)
//   relatorio_mov_100000_primeira_pagina_processo_novo <ms> ms  the same in a process of its own
//                                             that has read nothing yet, what a user meets (and _cpu)
//   relatorio_mov_100000_qm_relatorio <ms> ms the same PDF written by the built qm-relatorio, its
//                                             process's start and the database's attach included
//   relatorio_mov_100000_qm_relatorio_razao <x> x  that over the in-program figure (target 1.10)
//
// Each time has its first round (_primeira) and the median of a few rounds, with the CPU time
// (_cpu) of the in-program ones.

#include "DataModuleConexao.h"
#include "DatabaseCreation.h"
#include "ExportaRelatorio.h"
#include "Medidas.h"
#include "MotorRelatorio.h"
#include "PreviewCronometrado.h"
#include "RelatoriosMovimentacoes.h"

#include <QApplication>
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
constexpr int kProdutos = 10000;

// 3 stocks, 10 000 products and 1 000 000 journal rows: 1 000 a day from 01/01/2021, so 100 days
// hold 100 000; one row in 50 is half of a transfer. The journal's indexes are rebuilt once after
// the rows are in, rather than kept row by row.
void povoa(qm::Connection& c)
{
    naTransacao(c, [&] {
        for (int e = 1; e <= 3; ++e)
            c.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (%1, 'ESTOQUE %1')").arg(e));
        c.execute(QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, unidade, quantidade, custo_medio, "
                                 "consumivel, aplicacao, validade, ativo_inativo) ")
                  + kMil
                  + QStringLiteral("SELECT a.i * 1000 + b.i + 1, LPAD(CAST(a.i * 1000 + b.i + 1 AS VARCHAR(15)), 15, ' '), "
                                   "'PARAFUSO SEXTAVADO ACO INOX ' || (a.i * 1000 + b.i + 1), 'UN', 0, 1, 'S', 'N', 'N', 'A' "
                                   "FROM n a CROSS JOIN n b WHERE a.i * 1000 + b.i < %1")
                        .arg(kProdutos));
    });
    QStringList indices;
    {
        qm::Query q(c, QStringLiteral("SELECT TRIM(rdb$index_name) FROM rdb$indices WHERE rdb$relation_name = "
                                      "'MOVIMENTACOES_ESTOQUES' AND rdb$index_name STARTING WITH 'IX_'"));
        q.open();
        while (q.next())
            indices << q.value(0).toString();
    }
    for (const QString& i : indices)
        naTransacao(c, [&] { c.execute(QStringLiteral("ALTER INDEX %1 INACTIVE").arg(i)); });
    naTransacao(c, [&] {
        c.execute(QStringLiteral("INSERT INTO movimentacoes_estoques (id_movimentacao_estoque, operacao, data, valor, "
                                 "quantidade, id_estoque, id_produto, documento, devolucao_emprestimo, transferencia, modulo) ")
                  + kMil
                  + QStringLiteral("SELECT a.i * 1000 + b.i + 1, IIF(MOD(b.i, 2) = 0, 'EE', 'SS'), "
                                   "DATEADD(a.i DAY TO DATE '2021-01-01'), 12.5 + MOD(b.i, 100), 1 + MOD(b.i, 7), "
                                   "MOD(a.i + b.i, 3) + 1, MOD(a.i * 997 + b.i * 13, %1) + 1, 'NF' || b.i, 'N', "
                                   "IIF(MOD(b.i, 50) < 2, 'S', 'N'), IIF(MOD(b.i, 2) = 0, 'ENT', 'SAI') "
                                   "FROM n a CROSS JOIN n b")
                        .arg(kProdutos));
    });
    for (const QString& i : indices)
        naTransacao(c, [&] { c.execute(QStringLiteral("ALTER INDEX %1 ACTIVE").arg(i)); });
}

EscolhasRelatorio periodo()
{
    EscolhasRelatorio e;
    e.dataInicial = QDate(2021, 1, 1);
    e.dataFinal = QDate(2021, 4, 10);
    return e;
}

// The first page of the preview in a process of its own, which has read nothing of the database
// yet: what a user meets.
int primeiraPaginaEmProcessoNovo(const QString& banco)
{
    qm::Connection& c = dmConexao()->SQLCHA;
    c.open({banco});
    const auto definicao = qm::relatorios::MovimentacaoEstoque(QStringLiteral("MovEstoqueGeralI"), periodo());
    PreviewCronometrado apresentacao;
    qm::relatorios::setApresentacaoRelatorios(&apresentacao);
    const double cpu = medidas::cpuMs();
    apresentacao.relogio.start();
    if (!definicao || !qm::relatorios::ProduzRelatorio(*definicao))
        throw std::runtime_error("relatório não gerado");
    qm::relatorios::setApresentacaoRelatorios(nullptr);
    imprime("relatorio_mov_100000_primeira_pagina_processo_novo", apresentacao.primeiraPagina, "ms");
    imprime("relatorio_mov_100000_primeira_pagina_processo_novo_cpu", apresentacao.cpuPrimeiraPagina - cpu, "ms");
    c.close();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        if (app.arguments().value(1) == QLatin1String("--primeira-pagina"))
            return primeiraPaginaEmProcessoNovo(app.arguments().value(2));
        QTemporaryDir pasta;
        qm::Connection& c = medidas::abreBancoDeBancada(pasta);
        imprime("relatorio_mov_diario_1000000_geracao", ms([&] { povoa(c); }), "ms");
        c.execute(QStringLiteral("UPDATE cabecalho_relatorios SET texto1 = 'ALMOXARIFADO CENTRAL', texto2 = 'RELATÓRIO DE TESTE'"));
        const QString arquivo = pasta.filePath(QStringLiteral("movimentacoes.pdf"));
        const auto definicao = qm::relatorios::MovimentacaoEstoque(QStringLiteral("MovEstoqueGeralI"), periodo());
        if (!definicao)
            throw std::runtime_error("MovEstoqueGeralI não registrado");

        // The query, the rows read and the pages laid out, without writing them.
        medidas::medeRodadas("relatorio_mov_100000_montagem", kRodadas,
                             [&] { qm::relatorios::MontaDocumento(c, *definicao); });
        int paginas = 0;
        std::vector<double> pdfs;
        medidas::medeRodadas("relatorio_mov_100000_pdf", kRodadas, [&] {
            const auto documento = qm::relatorios::MontaDocumento(c, *definicao);
            paginas = documento->paginas();
            if (documento->linhas() != 100000)
                throw std::runtime_error("o período não tem 100 000 linhas");
            if (!qm::relatorios::ExportaPdf(*documento, arquivo))
                throw std::runtime_error("PDF não gravado");
        }, &pdfs);
        imprime("relatorio_mov_100000_paginas", paginas, "pages");

        PreviewCronometrado apresentacao;
        qm::relatorios::setApresentacaoRelatorios(&apresentacao);
        std::vector<double> primeiras;
        for (int rodada = 0; rodada < kRodadas; ++rodada) {
            apresentacao.relogio.start();
            if (!qm::relatorios::ProduzRelatorio(*definicao))
                throw std::runtime_error("relatório não gerado");
            primeiras.push_back(apresentacao.primeiraPagina);
        }
        qm::relatorios::setApresentacaoRelatorios(nullptr);
        imprime("relatorio_mov_100000_primeira_pagina_primeira", primeiras.front(), "ms");
        imprime("relatorio_mov_100000_primeira_pagina", mediana(primeiras), "ms");

        // The command opens the file embedded, one process at a time: ours lets it go first.
        c.close();
        medidas::emProcessoNovo({QStringLiteral("--primeira-pagina"), pasta.filePath(QStringLiteral("qm.fdb"))});
        std::vector<double> comando;
        for (int rodada = 0; rodada < kRodadas; ++rodada) {
            QFile::remove(arquivo);
            comando.push_back(ms([&] {
                QProcess p;
                p.start(QStringLiteral(QM_BIN_DIR "/qm-relatorio"),
                        {QStringLiteral("MovEstoqueGeralI"), QStringLiteral("--de"), QStringLiteral("01/01/2021"),
                         QStringLiteral("--ate"), QStringLiteral("10/04/2021"), QStringLiteral("--pdf"), arquivo,
                         pasta.path()});
                if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
                    throw std::runtime_error("qm-relatorio falhou: " + p.readAllStandardError().toStdString());
            }));
        }
        imprime("relatorio_mov_100000_qm_relatorio_primeira", comando.front(), "ms");
        imprime("relatorio_mov_100000_qm_relatorio", mediana(comando), "ms");
        imprime("relatorio_mov_100000_qm_relatorio_razao", mediana(comando) / mediana(pdfs), "x");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
