// The movement engine's throughput: entries, exits and a mix of both posted through
// TdmMovimentacoesEstoques, each in a committed transaction of its own, on a database of 10 000
// products in 3 stocks, beside the floor of the same database (one bare insert and its commit
// per transaction). Measured on the embedded engine and on a Firebird server over loopback,
// each with an empty journal and with one of 1 000 000 rows.
//
//   engine_<embedded|server>_journal<rows>_commit_floor <transactions per second> tx/s
//   engine_<embedded|server>_journal<rows>_entries <entries per second> ops/s
//   engine_<embedded|server>_journal<rows>_exits <exits per second> ops/s
//   engine_<embedded|server>_journal<rows>_mixed <movements per second> ops/s
//   engine_<embedded|server>_journal<rows>_entry_cost_vs_commit <entry time / bare commit time> ratio
//   engine_<embedded|server>_journal<rows>_exit_cost_vs_commit <exit time / bare commit time> ratio
//   engine_<embedded|server>_journal<rows>_commits_per_entry <commits per entry> commits
//   engine_<embedded|server>_journal<rows>_commits_per_exit <commits per exit> commits
//   engine_<embedded|server>_entries_journal1000000_vs_journal0 <rate with 1 000 000 rows / with none> ratio
//   engine_journal_generation <rows per second> rows/s

#include "../tests/support/ServidorFirebird.h"

#include "Ambiente.h"
#include "DataModuleConexao.h"
#include "DataModuleMovimentacoesEstoques.h"
#include "Database.h"
#include "DatabaseCreation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <random>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kProdutos = 10000;
constexpr int kEstoques = 3;
constexpr int kLinhasDiario = 1000000;
// The figures of one database are measured in rounds that take turns (floor, entries, exits,
// mixed, then again), and each figure is the median of its rounds, so that a change in the
// machine's load (the disk is shared) moves all of them alike instead of one.
constexpr int kRodadas = 7;
constexpr qint64 kRodadaMs = 1000;

void imprime(const QString& nome, double valor, const char* unidade)
{
    std::printf("%s %.2f %s\n", qPrintable(nome), valor, unidade);
    std::fflush(stdout);
}

// Calls `passo` for about kRodadaMs; returns calls per second.
template <typename Passo>
double taxa(Passo passo)
{
    QElapsedTimer relogio;
    relogio.start();
    qint64 vezes = 0;
    do {
        passo();
        ++vezes;
    } while (relogio.elapsed() < kRodadaMs);
    return double(vezes) * 1e9 / double(relogio.nsecsElapsed());
}

double mediana(std::vector<double> valores)
{
    std::sort(valores.begin(), valores.end());
    const size_t n = valores.size();
    return n % 2 ? valores[n / 2] : (valores[n / 2 - 1] + valores[n / 2]) / 2;
}

void executaEmTransacao(qm::Connection& c, const QString& sql)
{
    c.startTransaction();
    try {
        c.execute(sql);
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
}

// Numbers 0..999 as a recursive query, to generate rows in the server without a round trip each.
const QString kMil = QStringLiteral(
    "WITH RECURSIVE n AS (SELECT 0 AS i FROM rdb$database UNION ALL SELECT i + 1 FROM n WHERE i < 999) ");

// 3 stocks, 10 000 products, a stock row for each with a large balance (exits never run dry).
void povoa(qm::Connection& c)
{
    for (int e = 1; e <= kEstoques; ++e)
        executaEmTransacao(c, QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (%1, 'ESTOQUE %1')").arg(e));
    executaEmTransacao(c, QStringLiteral(
        "INSERT INTO produtos (id_produto, codigo, descricao, unidade, quantidade, custo_medio, consumivel, aplicacao, "
        "validade, ativo_inativo) ") + kMil + QStringLiteral(
        "SELECT a.i * 1000 + b.i + 1, LPAD(CAST(a.i * 1000 + b.i + 1 AS VARCHAR(15)), 15, ' '), "
        "'PRODUTO ' || (a.i * 1000 + b.i + 1), 'UN', %1, 1, 'S', 'N', 'N', 'A' FROM n a CROSS JOIN n b "
        "WHERE a.i * 1000 + b.i < %2").arg(kEstoques * 1000000).arg(kProdutos));
    executaEmTransacao(c, QStringLiteral(
        "INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto, quantidade, custo_medio, "
        "estoque_minimo, estoque_maximo, localizacao) SELECT (e.id_estoque - 1) * %1 + p.id_produto, e.id_estoque, "
        "p.id_produto, 1000000, 1, 0, 0, '' FROM estoques e CROSS JOIN produtos p").arg(kProdutos));
}

// 1 000 000 journal rows spread over the products, stocks and three years, in one transaction;
// their identifiers are far above what the engine's counter reaches here.
void geraDiario(qm::Connection& c)
{
    executaEmTransacao(c, QStringLiteral(
        "INSERT INTO movimentacoes_estoques (id_movimentacao_estoque, operacao, data, valor, quantidade, id_estoque, "
        "id_produto, documento, devolucao_emprestimo, transferencia, modulo) ") + kMil + QStringLiteral(
        "SELECT 1000000000 + a.i * 1000 + b.i, IIF(MOD(b.i, 2) = 0, 'EE', 'SS'), "
        "DATEADD(MOD(a.i * 7 + b.i, 1095) DAY TO DATE '2021-01-01'), 12.5, 1, MOD(a.i + b.i, %1) + 1, "
        "MOD(a.i * 997 + b.i * 13, %2) + 1, 'B' || a.i, 'N', 'N', IIF(MOD(b.i, 2) = 0, 'ENT', 'SAI') "
        "FROM n a CROSS JOIN n b").arg(kEstoques).arg(kProdutos));
}

struct Medidor {
    qm::Connection& c;
    std::mt19937 sorteio{12345};
    int proximaLinha = 1500000000;

    int ate(int n) { return int(sorteio() % unsigned(n)); }

    void entrada()
    {
        TVOEntrada vo;
        vo.IdEstoque = 1 + ate(kEstoques);
        vo.IdProduto = 1 + ate(kProdutos);
        vo.Quantidade = qm::Decimal(1 + ate(10));
        vo.ValorUnitario = qm::Decimal::fromScaled(100 + ate(100000), 4);
        vo.Data = QDate(2024, 6, 1);
        vo.Documento = QStringLiteral("NF");
        vo.Modulo = QStringLiteral("ENT");
        c.startTransaction();
        try {
            dmMovimentacoesEstoques()->Entrada(vo, c);
            c.commit();
        } catch (...) {
            c.rollback();
            throw;
        }
    }

    void saida()
    {
        TVOSaida vo;
        vo.IdEstoque = 1 + ate(kEstoques);
        vo.IdProduto = 1 + ate(kProdutos);
        vo.Quantidade = qm::Decimal(1 + ate(3));
        vo.ValorUnitario = qm::Decimal(1);
        vo.Data = QDate(2024, 6, 2);
        vo.Documento = QStringLiteral("SAI");
        vo.DevolucaoEmprestimo = QStringLiteral("N");
        vo.Modulo = QStringLiteral("SAI");
        vo.Transferencia = QStringLiteral("N");
        vo.GeraMovimentacao = QStringLiteral("S");
        vo.Baixado = QStringLiteral("N");
        c.startTransaction();
        try {
            dmMovimentacoesEstoques()->Saida(vo, c);
            c.commit();
        } catch (...) {
            c.rollback();
            throw;
        }
    }

    // The floor: one journal-sized row inserted and committed, nothing else.
    void insercaoNua()
    {
        qm::Transaction t(c);
        qm::Query q(t, QStringLiteral(
            "INSERT INTO movimentacoes_estoques (id_movimentacao_estoque, operacao, data, valor, quantidade, "
            "id_estoque, id_produto, documento, devolucao_emprestimo, transferencia, modulo) VALUES (:id, 'EE', "
            ":data, 1, 1, 1, :produto, 'PISO', 'N', 'N', 'ENT')"));
        q.bind(QStringLiteral("id"), ++proximaLinha);
        q.bind(QStringLiteral("data"), QDate(2024, 6, 3));
        q.bind(QStringLiteral("produto"), 1 + ate(kProdutos));
        q.exec();
        t.commit();
    }
};

struct Figuras {
    std::vector<double> piso, entradas, saidas, mistas, custoEntrada, custoSaida;
    // Commits (Connection::commits) and operations, over every round.
    quint64 commitsEntradas = 0, quantasEntradas = 0, commitsSaidas = 0, quantasSaidas = 0;
};

// Calls `passo` as taxa() does, adding its calls and the commits they made to the totals.
template <typename Passo>
double taxaContada(qm::Connection& c, quint64& commits, quint64& vezes, Passo passo)
{
    const quint64 antes = c.commits();
    const double resultado = taxa([&] {
        passo();
        ++vezes;
    });
    commits += c.commits() - antes;
    return resultado;
}

// One round of the four figures of one database.
void rodada(Medidor& m, Figuras& f)
{
    f.piso.push_back(taxa([&] { m.insercaoNua(); }));
    f.entradas.push_back(taxaContada(m.c, f.commitsEntradas, f.quantasEntradas, [&] { m.entrada(); }));
    f.saidas.push_back(taxaContada(m.c, f.commitsSaidas, f.quantasSaidas, [&] { m.saida(); }));
    f.mistas.push_back(taxa([&] {
        if (m.ate(2) == 0)
            m.entrada();
        else
            m.saida();
    }));
    f.custoEntrada.push_back(f.piso.back() / f.entradas.back());
    f.custoSaida.push_back(f.piso.back() / f.saidas.back());
}

// The figures of the empty-journal and the full-journal database on one kind of connection,
// their rounds taking turns so that both see the same machine.
void mede(qm::Connection& vazio, qm::Connection& cheio, const QString& modo)
{
    Medidor medidores[] = {{vazio}, {cheio}};
    for (Medidor& m : medidores) {
        qm::Query q(m.c, QStringLiteral("SELECT MAX(id_movimentacao_estoque) FROM movimentacoes_estoques "
                                        "WHERE id_movimentacao_estoque >= 1500000000"));
        if (q.first() && q.value(0).isValid())
            m.proximaLinha = q.value(0).toInt();
        q.close();
        for (int i = 0; i < 20; ++i) {  // warm the statement cache and the page cache
            m.insercaoNua();
            m.entrada();
            m.saida();
        }
    }
    Figuras figuras[2];
    std::vector<double> crescimento;  // entries with the full journal / with the empty one
    for (int r = 0; r < kRodadas; ++r) {
        rodada(medidores[0], figuras[0]);
        rodada(medidores[1], figuras[1]);
        crescimento.push_back(figuras[1].entradas.back() / figuras[0].entradas.back());
    }
    const char* const nomes[] = {"journal0", "journal1000000"};
    for (int i = 0; i < 2; ++i) {
        const QString prefixo = QStringLiteral("engine_%1_%2").arg(modo, QString::fromLatin1(nomes[i]));
        const Figuras& f = figuras[i];
        imprime(prefixo + QStringLiteral("_commit_floor"), mediana(f.piso), "tx/s");
        imprime(prefixo + QStringLiteral("_entries"), mediana(f.entradas), "ops/s");
        imprime(prefixo + QStringLiteral("_exits"), mediana(f.saidas), "ops/s");
        imprime(prefixo + QStringLiteral("_mixed"), mediana(f.mistas), "ops/s");
        imprime(prefixo + QStringLiteral("_entry_cost_vs_commit"), mediana(f.custoEntrada), "ratio");
        imprime(prefixo + QStringLiteral("_exit_cost_vs_commit"), mediana(f.custoSaida), "ratio");
        imprime(prefixo + QStringLiteral("_commits_per_entry"), double(f.commitsEntradas) / double(f.quantasEntradas),
                "commits");
        imprime(prefixo + QStringLiteral("_commits_per_exit"), double(f.commitsSaidas) / double(f.quantasSaidas),
                "commits");
    }
    imprime(QStringLiteral("engine_%1_entries_journal1000000_vs_journal0").arg(modo), mediana(crescimento), "ratio");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ambiente().AMB_CasasDecimaisVALOR = 2;
    ambiente().AMB_REQ_RequisitarProdutoZerado = QStringLiteral("N");
    int resultado = 0;
    try {
        QTemporaryDir pasta;
        if (!pasta.isValid()) {
            std::fprintf(stderr, "não foi possível criar a pasta temporária\n");
            return 1;
        }
        const QString vazio = pasta.path() + QStringLiteral("/vazio");
        const QString cheio = pasta.path() + QStringLiteral("/cheio");
        QDir().mkpath(vazio);
        QDir().mkpath(cheio);
        qm::createDatabase(vazio);
        qm::Connection& c = dmConexao()->SQLCHA;
        c.open({vazio + QStringLiteral("/qm.fdb")});
        povoa(c);
        c.close();
        if (!QFile::copy(vazio + QStringLiteral("/qm.fdb"), cheio + QStringLiteral("/qm.fdb")))
            throw std::runtime_error("não foi possível copiar o banco de dados");
        c.open({cheio + QStringLiteral("/qm.fdb")});
        QElapsedTimer relogio;
        relogio.start();
        geraDiario(c);
        imprime(QStringLiteral("engine_journal_generation"), double(kLinhasDiario) * 1e9 / double(relogio.nsecsElapsed()),
                "rows/s");
        c.close();
        ::sync();  // the generated file reaches the disk before anything is timed

        const QString arquivos[] = {vazio + QStringLiteral("/qm.fdb"), cheio + QStringLiteral("/qm.fdb")};
        {
            qm::Connection a, b;
            a.open({arquivos[0]});
            b.open({arquivos[1]});
            mede(a, b, QStringLiteral("embedded"));
        }

        qm::test::ServidorFirebird servidor;
        QString erro;
        if (!servidor.inicia(&erro)) {
            std::fprintf(stderr, "servidor Firebird indisponível: %s\n", qPrintable(erro));
            return 1;
        }
        {
            qm::Connection a, b;
            a.open({servidor.endereco(arquivos[0]), QStringLiteral("SYSDBA"), servidor.senha()});
            b.open({servidor.endereco(arquivos[1]), QStringLiteral("SYSDBA"), servidor.senha()});
            mede(a, b, QStringLiteral("server"));
        }
        servidor.para();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        resultado = 1;
    }
    return resultado;
}
