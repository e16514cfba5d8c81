// The ledger check on a database of 100 000 products, 200 000 stock rows (two stocks), 20 000
// lots, 1 000 000 journal rows and 5 000 reserved requisition items, every balance agreeing:
// qm-verifica run as a scheduled job runs it (a process of its own, the embedded engine loaded
// and the database opened each time), and the check alone inside this process. Rounds take
// turns; medians.
//
//   qm_verifica_1m <ms> ms            the command, start to exit (target under 10 000 ms)
//   qm_verifica_1m_primeira <ms> ms   its first round, the database file not yet in the cache
//   qm_verifica_1m_cpu <ms> ms        the command's CPU time (the embedded engine is in its
//                                     process): what it takes on a machine of its own
//   verifica_saldos_1m <ms> ms        VerificaSaldos alone, on an open connection (also _cpu)

#include "DatabaseCreation.h"
#include "Medidas.h"
#include "VerificacaoSaldos.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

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

void povoa(qm::Connection& c)
{
    // Products 1 to 100 000; every tenth is kept in lots, one lot per stock.
    naTransacao(c, [&] {
        c.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (1, 'ESTOQUE 1')"));
        c.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (2, 'ESTOQUE 2')"));
        c.execute(QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, unidade, quantidade, custo_medio, "
                                 "consumivel, aplicacao, validade, ativo_inativo) ")
                  + kMil
                  + QStringLiteral(", m AS (SELECT a.i * 1000 + b.i + 1 AS id FROM n a CROSS JOIN n b WHERE a.i < 100) "
                                   "SELECT id, LPAD(CAST(id AS VARCHAR(15)), 15, ' '), 'PRODUTO ' || id, 'UN', 0, "
                                   "2.5, 'S', 'N', IIF(MOD(id, 10) = 0, 'S', 'N'), 'A' FROM m"));
        c.execute(QStringLiteral("INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto, quantidade, "
                                 "custo_medio, estoque_minimo, estoque_maximo, localizacao) "
                                 "SELECT id_produto * 2 + e.id_estoque - 2, e.id_estoque, id_produto, 0, 2.5, 0, 0, '' "
                                 "FROM produtos CROSS JOIN estoques e"));
        c.execute(QStringLiteral("INSERT INTO lotes (id_lote, id_estoque, id_produto, descricao, validade, quantidade) "
                                 "SELECT id_produto * 2 + e.id_estoque, e.id_estoque, id_produto, 'L' || id_produto, "
                                 "DATE '2030-01-01', 0 FROM produtos CROSS JOIN estoques e WHERE validade = 'S'"));
    });
    // Five journal rows per stock row: entries of 10, exits of 1, the lot named for lot products.
    naTransacao(c, [&] {
        c.execute(QStringLiteral("INSERT INTO movimentacoes_estoques (id_movimentacao_estoque, operacao, data, valor, "
                                 "quantidade, id_estoque, id_produto, id_lote, documento, modulo, transferencia, "
                                 "devolucao_emprestimo) ")
                  + kMil
                  + QStringLiteral(", m AS (SELECT a.i * 1000 + b.i AS id FROM n a CROSS JOIN n b), "
                                   "r AS (SELECT id, MOD(id, 100000) + 1 AS produto, MOD(id / 100000, 2) + 1 AS estoque, "
                                   "IIF(MOD(id, 3) = 0, 'SS', 'EE') AS operacao FROM m) "
                                   "SELECT id + 1, operacao, DATEADD(MOD(id, 3650) DAY TO DATE '2015-01-01'), 25, "
                                   "IIF(operacao = 'EE', 10, 1), estoque, produto, "
                                   "IIF(MOD(produto, 10) = 0, produto * 2 + estoque, NULL), 'DOC' || MOD(id, 1000), "
                                   "IIF(operacao = 'EE', 'ENT', 'SAI'), 'N', 'N' FROM r"));
    });
    // 1 000 open requisitions of stock 1 with five items of 1 each on products without lots.
    naTransacao(c, [&] {
        c.execute(QStringLiteral("INSERT INTO requisicoes (id_requisicao, codigo, data, id_estoque, situacao, total) ")
                  + kMil + QStringLiteral("SELECT i + 1, i + 1, DATE '2024-01-02', 1, 'A', 15 FROM n"));
        c.execute(QStringLiteral("INSERT INTO produtos_requisicoes (id_produto_requisicao, id_requisicao, id_produto, "
                                 "quantidade, valor, baixado) ")
                  + kMil
                  + QStringLiteral(", m AS (SELECT a.i * 1000 + b.i AS id FROM n a CROSS JOIN n b WHERE a.i < 5) "
                                   "SELECT id + 1, MOD(id, 1000) + 1, id * 10 + 1, 1, 3, 'S' FROM m"));
    });
    // The balances the journal and the reservations give, as the engine would have left them.
    naTransacao(c, [&] {
        c.execute(QStringLiteral(
            "MERGE INTO estoques_produtos ep USING (SELECT id_estoque, id_produto, SUM(q) AS q FROM ("
            "SELECT id_estoque, id_produto, IIF(operacao = 'EE', quantidade, -quantidade) AS q "
            "FROM movimentacoes_estoques UNION ALL SELECT r.id_estoque, pr.id_produto, -pr.quantidade "
            "FROM produtos_requisicoes pr JOIN requisicoes r ON r.id_requisicao = pr.id_requisicao) s "
            "GROUP BY id_estoque, id_produto) t ON ep.id_estoque = t.id_estoque AND ep.id_produto = t.id_produto "
            "WHEN MATCHED THEN UPDATE SET quantidade = t.q"));
        c.execute(QStringLiteral(
            "MERGE INTO lotes l USING (SELECT id_lote, SUM(IIF(operacao = 'EE', quantidade, -quantidade)) AS q "
            "FROM movimentacoes_estoques WHERE id_lote IS NOT NULL GROUP BY id_lote) t ON l.id_lote = t.id_lote "
            "WHEN MATCHED THEN UPDATE SET quantidade = t.q"));
        c.execute(QStringLiteral(
            "MERGE INTO produtos p USING (SELECT id_produto, SUM(quantidade) AS q FROM estoques_produtos "
            "GROUP BY id_produto) t ON p.id_produto = t.id_produto WHEN MATCHED THEN UPDATE SET quantidade = t.q"));
    });
}

// The command as a scheduled job runs it; its findings (none expected) would be an error here.
void qmVerifica(const QString& pasta)
{
    QProcess p;
    p.start(QStringLiteral(QM_BIN_DIR "/qm-verifica"), {pasta});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(("qm-verifica: " + QString::fromUtf8(p.readAllStandardOutput())
                                  + QString::fromUtf8(p.readAllStandardError()))
                                     .toStdString());
}

// CPU time of the finished child processes so far.
double cpuFilhos()
{
    rusage uso{};
    getrusage(RUSAGE_CHILDREN, &uso);
    return double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) * 1e3
           + double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e3;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        if (!QFileInfo(QStringLiteral(QM_BIN_DIR "/qm-verifica")).isExecutable())
            throw std::runtime_error("qm-verifica não foi compilado");
        QTemporaryDir pasta;
        qm::createDatabase(pasta.path());
        qm::ConnectionParams parametros{pasta.path() + QStringLiteral("/qm.fdb")};
        parametros.forcedWrites = 0;
        qm::Connection c;
        c.open(parametros);
        povoa(c);
        c.close();

        std::vector<double> comando, cpuComando, verificacao, cpuVerificacao;
        for (int rodada = 0; rodada < kRodadas; ++rodada) {
            const double antes = cpuFilhos();
            comando.push_back(ms([&] { qmVerifica(pasta.path()); }));
            cpuComando.push_back(cpuFilhos() - antes);
            c.open(parametros);
            std::size_t achadas = 0;
            const double inicio = medidas::cpuMs();
            verificacao.push_back(ms([&] { achadas = qm::manutencao::VerificaSaldos(c).size(); }));
            cpuVerificacao.push_back(medidas::cpuMs() - inicio);
            c.close();
            if (achadas != 0)
                throw std::runtime_error("a verificação achou divergências na base de teste");
        }
        imprime("qm_verifica_1m", mediana(comando), "ms");
        imprime("qm_verifica_1m_primeira", comando.front(), "ms");
        imprime("qm_verifica_1m_cpu", mediana(cpuComando), "ms");
        imprime("verifica_saldos_1m", mediana(verificacao), "ms");
        imprime("verifica_saldos_1m_cpu", mediana(cpuVerificacao), "ms");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
