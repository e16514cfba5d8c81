// Identifiers and what they cost the writes that draw them, on a new embedded database with
// synchronous writes (the program's own set-up): each commit is a flush of the file, the cost
// that dominates every write, so beside the times the benchmark counts commits per operation
// (Connection::commits), a figure that does not depend on the disk or the machine's load.
//
//   insert_commit_embedded <rows per second> rows/s           bare one-row insert + commit: the floor
//   insert_journal_commit_embedded <rows per second> rows/s   one journal row (its 8 indexes) + commit
//   gera_novo_id_embedded <ids per second> ids/s              GeraNovoId alone, steady state
//   gera_novo_id_commits_per_id <commits> commits
//   gera_novo_id_vs_insert_commit <rate / floor rate> ratio
//   screen_posting_embedded <postings per second> ops/s       an entry and its log line, committed,
//   screen_posting_commits <commits per posting> commits      through the screens' write pattern
//   screen_posting_vs_insert_commit <posting time / floor time> ratio
//   screen_posting_vs_journal_insert_commit <posting time / journal row time> ratio
//   bulk_1000_entries_ms <milliseconds> ms                    1 000 engine entries and a log line
//   bulk_1000_entries_commits <commits> commits               in one transaction, the work announced
//   bulk_1000_entries_unannounced_commits <commits> commits   the same without announcing it
//
// The times are the medians of rounds that take turns (floors, posting, ids), so a change of the
// machine's load moves them alike.

#include "Ambiente.h"
#include "DataModuleConexao.h"
#include "DataModuleMovimentacoesEstoques.h"
#include "Database.h"
#include "RotinasCadastro.h"
#include "Seguranca.h"
#include "uFuncoes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kProdutos = 1000;
constexpr int kRodadas = 7;
constexpr qint64 kRodadaMs = 1000;
constexpr int kItensEmLote = 1000;

void imprime(const char* nome, double valor, const char* unidade)
{
    std::printf("%s %.2f %s\n", nome, valor, unidade);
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

void grava(const std::function<void()>& trabalho)
{
    if (const auto erro = qm::cadastros::GravaNaTransacao(trabalho))
        throw std::runtime_error(erro->toStdString());
}

// One stock and kProdutos products with their stock rows, written in one transaction.
void povoa(qm::Connection& c)
{
    grava([&] {
        c.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (1, 'ESTOQUE 1')"));
        for (int p = 1; p <= kProdutos; ++p) {
            c.execute(QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, unidade, quantidade, "
                                     "custo_medio, consumivel, aplicacao, validade, ativo_inativo) VALUES (:id, "
                                     ":codigo, :descricao, 'UN', 0, 0, 'S', 'N', 'N', 'A')"),
                      {{QStringLiteral("id"), p},
                       {QStringLiteral("codigo"), FormataCodigoProduto(QString::number(p))},
                       {QStringLiteral("descricao"), QStringLiteral("PRODUTO %1").arg(p)}});
            c.execute(QStringLiteral("INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto, "
                                     "quantidade, custo_medio, estoque_minimo, estoque_maximo, localizacao) VALUES "
                                     "(:id, 1, :id, 0, 0, 0, 0, '')"),
                      {{QStringLiteral("id"), p}});
        }
        // Above anything the generator hands out here.
        c.execute(QStringLiteral("CREATE TABLE bench_linhas (id INTEGER NOT NULL PRIMARY KEY, texto VARCHAR(40))"));
    });
}

struct Medidor {
    qm::Connection& c;
    int proximaLinha = 0;
    int proximoProduto = 0;

    // The floor: one row inserted and committed, nothing else.
    void insercaoNua()
    {
        qm::Transaction t(c);
        qm::Query q(t, QStringLiteral("INSERT INTO bench_linhas (id, texto) VALUES (:id, :texto)"));
        q.bind(QStringLiteral("id"), ++proximaLinha);
        q.bind(QStringLiteral("texto"), QStringLiteral("linha de teste"));
        q.exec();
        t.commit();
    }

    // The journal row a posting writes, inserted and committed alone.
    void insercaoDiario()
    {
        qm::Transaction t(c);
        qm::Query q(t, QStringLiteral(
            "INSERT INTO movimentacoes_estoques (id_movimentacao_estoque, operacao, data, valor, quantidade, "
            "id_estoque, id_produto, documento, devolucao_emprestimo, transferencia, modulo) VALUES (:id, 'EE', "
            ":data, 1, 1, 1, :produto, 'PISO', 'N', 'N', 'ENT')"));
        q.bind(QStringLiteral("id"), 1000000000 + ++proximaLinha);
        q.bind(QStringLiteral("data"), QDate(2024, 6, 3));
        q.bind(QStringLiteral("produto"), 1 + proximaLinha % kProdutos);
        q.exec();
        t.commit();
    }

    TVOEntrada entrada()
    {
        TVOEntrada vo;
        vo.IdEstoque = 1;
        vo.IdProduto = 1 + proximoProduto++ % kProdutos;
        vo.Quantidade = qm::Decimal(5);
        vo.ValorUnitario = qm::Decimal::fromScaled(12345, 4);
        vo.Data = QDate(2024, 6, 1);
        vo.Documento = QStringLiteral("NF 1");
        vo.Modulo = QStringLiteral("ENT");
        return vo;
    }

    // What the entry screen's "Gravar" writes: the entry and its log line, in one transaction.
    void postagemDeTela()
    {
        const TVOEntrada vo = entrada();
        grava([&] {
            dmMovimentacoesEstoques()->Entrada(vo, c);
            qm::cadastros::GeraLog(QStringLiteral("Entrada no estoque: cód.produto:%1, quantidade:5, documento:NF 1")
                                       .arg(vo.IdProduto));
        });
    }

    // A requisition delivery or an order receipt: kItensEmLote entries and one log line in one
    // transaction, announced to the identifier generator or not.
    void lote(bool anunciado)
    {
        grava([&] {
            std::optional<BlocoIdentificadores> bloco;
            if (anunciado)
                bloco.emplace(c, QStringLiteral("id_movimentacao_estoque"), kItensEmLote);
            for (int i = 0; i < kItensEmLote; ++i)
                dmMovimentacoesEstoques()->Entrada(entrada(), c);
            qm::cadastros::GeraLog(QStringLiteral("Recebimento do pedido: %1 itens").arg(kItensEmLote));
        });
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RegistraRotinasSeguranca();
    ambiente().AMB_CasasDecimaisVALOR = 2;
    ambiente().AMB_Login = QStringLiteral("S");  // every posting writes its log line
    ambiente().AMB_IdUsuario = 1;
    try {
        QTemporaryDir pasta;
        if (!pasta.isValid()) {
            std::fprintf(stderr, "não foi possível criar a pasta temporária\n");
            return 1;
        }
        CriaBancoDados(pasta.path());
        qm::Connection& c = dmConexao()->SQLCHA;
        c.open({pasta.path() + QStringLiteral("/qm.fdb")});
        povoa(c);

        Medidor m{c};
        // Warm the statement cache and the page cache, and let the identifier blocks grow to
        // the size a busy workstation reaches.
        for (int i = 0; i < 200; ++i) {
            m.insercaoNua();
            m.insercaoDiario();
            m.postagemDeTela();
            GeraNovoId(c, QStringLiteral("id_bench"));
        }

        std::vector<double> piso, pisoDiario, postagens, ids, custoPostagem, custoPostagemDiario, custoId;
        quint64 commitsPostagens = 0, commitsIds = 0;
        qint64 quantasPostagens = 0, quantosIds = 0;
        for (int r = 0; r < kRodadas; ++r) {
            piso.push_back(taxa([&] { m.insercaoNua(); }));
            pisoDiario.push_back(taxa([&] { m.insercaoDiario(); }));
            quint64 antes = c.commits();
            postagens.push_back(taxa([&] {
                m.postagemDeTela();
                ++quantasPostagens;
            }));
            commitsPostagens += c.commits() - antes;
            antes = c.commits();
            ids.push_back(taxa([&] {
                GeraNovoId(c, QStringLiteral("id_bench"));
                ++quantosIds;
            }));
            commitsIds += c.commits() - antes;
            custoPostagem.push_back(piso.back() / postagens.back());
            custoPostagemDiario.push_back(pisoDiario.back() / postagens.back());
            custoId.push_back(ids.back() / piso.back());
        }
        imprime("insert_commit_embedded", mediana(piso), "rows/s");
        imprime("insert_journal_commit_embedded", mediana(pisoDiario), "rows/s");
        imprime("gera_novo_id_embedded", mediana(ids), "ids/s");
        imprime("gera_novo_id_commits_per_id", double(commitsIds) / double(quantosIds), "commits");
        imprime("gera_novo_id_vs_insert_commit", mediana(custoId), "ratio");
        imprime("screen_posting_embedded", mediana(postagens), "ops/s");
        imprime("screen_posting_commits", double(commitsPostagens) / double(quantasPostagens), "commits");
        imprime("screen_posting_vs_insert_commit", mediana(custoPostagem), "ratio");
        imprime("screen_posting_vs_journal_insert_commit", mediana(custoPostagemDiario), "ratio");

        // Bulk work, three times each way; the time is the median.
        std::vector<double> tempos;
        quint64 commitsAnunciado = 0, commitsSemAnuncio = 0;
        for (int r = 0; r < 3; ++r) {
            quint64 antes = c.commits();
            QElapsedTimer relogio;
            relogio.start();
            m.lote(true);
            tempos.push_back(double(relogio.nsecsElapsed()) / 1e6);
            commitsAnunciado = std::max(commitsAnunciado, c.commits() - antes);
            antes = c.commits();
            m.lote(false);
            commitsSemAnuncio = std::max(commitsSemAnuncio, c.commits() - antes);
        }
        imprime("bulk_1000_entries_ms", mediana(tempos), "ms");
        imprime("bulk_1000_entries_commits", double(commitsAnunciado), "commits");
        imprime("bulk_1000_entries_unannounced_commits", double(commitsSemAnuncio), "commits");
        c.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
