// Several workstations working the same requisitions at the same time, on a real Firebird server
// started here on 127.0.0.1, each workstation a process of its own (this executable again,
// running only the worker below): they add and remove items, approve, deliver, reprove and cancel
// the same few requisitions, return loans of the delivered ones and create new requisitions.
// Afterwards every balance is what the journal says less the reservations of the requisitions
// still open or approved, no two requisitions share a code, no requisition was delivered twice
// (nor kept journal rows after a cancellation), and no workstation met an error other than the
// workflow's and the engine's own refusals: they waited for each other.

#include "RequisicoesTeste.h"
#include "EstacoesDeTrabalho.h"

#include "DataModuleConexao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QSet>

#include <random>
#include <vector>

using qm::Decimal;
using namespace qm::test;

namespace {

constexpr int kEstacoes = 3;
constexpr int kOperacoesPorEstacao = 100;
constexpr int kRequisicoes = 24;
constexpr int kLimiteEstacaoMs = 120000;  // a workstation stops after this long
constexpr int kEsperaEstacaoMs = 240000;  // and is killed if it has not ended after this long

// What a workstation may be told when another one got there first.
bool recusaEsperada(const QString& mensagem)
{
    static const QSet<QString> recusas = {
        QStringLiteral("A requisição não está em aberto, somente requisições em aberto podem ser continuadas."),
        QStringLiteral("Item da requisição não encontrado, o item pode ter sido excluído por outro usuário."),
        QStringLiteral("A requisição já foi entregue, uma requisição entregue já foi aprovada."),
        QStringLiteral("A requisição está cancelada, uma requisição cancelada não pode ser aprovada."),
        QStringLiteral("A requisição já foi aprovada."),
        QStringLiteral("A requisição foi reprovada, uma requisição reprovada não pode ser aprovada."),
        QStringLiteral("A requisição já foi entregue."),
        QStringLiteral("A requisição está cancelada, uma requisição cancelada não pode ser entregue."),
        QStringLiteral("Não existe nenhum item na requisição, para aprovar uma requisição é necesário ter pelo menos "
                       "um item."),
        QStringLiteral("Não existe nenhum item na requisição, para entregar uma requisição é necesário ter pelo menos "
                       "um item."),
        QStringLiteral("A requisição já foi reprovada."),
        QStringLiteral("A requisição está cancelada, uma requisição cancelada não pode ser reprovada."),
        QStringLiteral("A requisição já foi entregue. Uma requisição entregue não pode ser reprovada."),
        QStringLiteral("A requisição já está cancelada."),
        QStringLiteral("A quantidade que está saindo deve ser menor ou igual a quantidade atual em estoque."),
        QStringLiteral("A quantidade que está saindo deve sermenor ou igual a quantidade total no lote."),
        QStringLiteral("A quantidade que está devolvendo é maior que a quantidade a ser devolvida, corrija os valores "
                       "e tente novamente."),
        QStringLiteral("A movimentação não foi encontrada. Tente novmaente caso o problema persista entre em contato "
                       "com o suporte técnico."),
    };
    return recusas.contains(mensagem);
}

// ---------------------------------------------------------------------------------------------
// One workstation (runs in a child process)

class EstacaoDeTrabalho : public ::testing::Test {
public:
    void TestBody() override
    {
        ambiente().AMB_CasasDecimaisVALOR = 2;
        qm::Connection& c = dmConexao()->SQLCHA;
        estacoes::abre(c);
        TDmRequisicoes& dm = *DmRequisicoes();

        std::mt19937 sorteio(estacoes::semente());
        auto ate = [&](int n) { return int(sorteio() % unsigned(n)); };
        // A random row of a query's first column, 0 when it has none.
        auto algum = [&](const QString& sql, const QVariantHash& p) {
            std::vector<int> ids;
            qm::Query q(c, sql);
            for (auto it = p.begin(); it != p.end(); ++it)
                q.bind(it.key(), it.value());
            q.open();
            while (q.next())
                ids.push_back(q.value(0).toInt());
            return ids.empty() ? 0 : ids[size_t(ate(int(ids.size())))];
        };
        const int idLote = algum("SELECT id_lote FROM lotes", {});

        int feitas = 0, recusas = 0;
        std::vector<int> porTipo(8, 0);  // accepted: add, remove, approve, deliver, reprove, cancel, return, new
        QElapsedTimer relogio;
        relogio.start();
        for (int i = 0; i < kOperacoesPorEstacao && relogio.elapsed() < kLimiteEstacaoMs; ++i) {
            const int r = algum("SELECT id_requisicao FROM requisicoes", {});
            const int acao = ate(100);
            std::function<void()> operacao;
            int tipo = 0;
            if (acao < 5) {
                // The code proposed when the screen opened, saved a moment later.
                const int codigo = dm.NovoCodigo();
                tipo = 7;
                operacao = [&dm, codigo] {
                    dm.Gravar(QStringLiteral("Nova"), 0, kEstoque, codigo, QDate(2024, 5, 1), kRequisitante,
                              kDepartamento);
                };
            } else if (acao < 35) {
                TItemRequisicao item;
                item.IdRequisicao = r;
                item.IdProduto = 1 + ate(4);
                item.Quantidade = Decimal(1 + ate(4));
                item.ValorUnitario = Decimal(1 + ate(5));
                if (item.IdProduto == kComLote)
                    item.IdLote = idLote;
                if (item.IdProduto == kNaoConsumivel)
                    item.DataDevolucao = QDate(2024, 6, 1);
                if (item.IdProduto == kComAplicacao)
                    item.IdAplicacao = kAplicacao;
                operacao = [&dm, item] { dm.IncluirItem(item); };
                tipo = 0;
            } else if (acao < 47) {
                const int item = algum("SELECT id_produto_requisicao FROM produtos_requisicoes WHERE id_requisicao = :r",
                                       {{"r", r}});
                if (item == 0)
                    continue;
                operacao = [&dm, item] { dm.ExcluirItem(item); };
                tipo = 1;
            } else if (acao < 60) {
                operacao = [&dm, r] { dm.Aprovar(r, QDate(2024, 5, 2)); };
                tipo = 2;
            } else if (acao < 80) {
                operacao = [&dm, r] { dm.Entregar(r, QDate(2024, 5, 2), QDate(2024, 5, 3)); };
                tipo = 3;
            } else if (acao < 84) {
                operacao = [&dm, r] { dm.Reprovar(r, QDate(2024, 5, 4), QStringLiteral("REPROVADA")); };
                tipo = 4;
            } else if (acao < 92) {
                operacao = [&dm, r] { dm.Cancelar(r, QDate(2024, 5, 5), QStringLiteral("CANCELADA")); };
                tipo = 5;
            } else {
                const int emprestimo = algum("SELECT id_mov_nao_consumivel FROM movimentacoes_nao_consumiveis "
                                             "WHERE devolvido = 'N'", {});
                if (emprestimo == 0)
                    continue;
                tipo = 6;
                operacao = [emprestimo, &c] {
                    dmMovimentacoesEstoques()->Devolucao(emprestimo, Decimal(1), QDate(2024, 5, 6), c);
                };
            }
            const QString recusa = executaNaTransacao(c, operacao);
            if (recusa.isEmpty()) {
                ++feitas;
                ++porTipo[size_t(tipo)];
            }
            else if (recusaEsperada(recusa))
                ++recusas;
            else
                ADD_FAILURE() << "operação " << i << " (tipo " << tipo << ", requisição " << r << "): " << recusa.toStdString();
        }
        c.close();
        printf("QM_RESULTADO %d %d\n", feitas, recusas);
        printf("incluir %d excluir %d aprovar %d entregar %d reprovar %d cancelar %d devolver %d nova %d\n",
               porTipo[0], porTipo[1], porTipo[2], porTipo[3], porTipo[4], porTipo[5], porTipo[6], porTipo[7]);
        fflush(stdout);
    }
};

// The worker exists only in a process started with the database to work on.
[[maybe_unused]] const bool estacaoRegistrada = estacoes::registra<EstacaoDeTrabalho>(__FILE__, __LINE__);

// ---------------------------------------------------------------------------------------------

class MultiplasEstacoesRequisicoes : public ::testing::Test {
protected:
    MultiplasEstacoesRequisicoes() { ambiente().AMB_CasasDecimaisVALOR = 2; }
    ~MultiplasEstacoesRequisicoes() override
    {
        dmConexao()->SQLCHA.close();
        servidor.para();
    }

    TestDatabase db;
    ServidorFirebird servidor;
};

TEST_F(MultiplasEstacoesRequisicoes, EstacoesSimultaneasBatemComODiarioEAsReservas)
{
    qm::Connection& c = db.connection();
    preparaRequisicoes(c);
    // Open requisitions may be delivered too, so deliveries meet the other changes more often.
    gravaConfiguracoes(c, "N", "N");
    {
        TDmRequisicoes dm(c);
        for (int i = 0; i < kRequisicoes; ++i) {
            const QString erro = executaNaTransacao(c, [&] {
                const int r = dm.Gravar("Nova", 0, kEstoque, dm.NovoCodigo(), QDate(2024, 5, 1), kRequisitante,
                                        kDepartamento)
                                  .IdRequisicao;
                TItemRequisicao item;
                item.IdRequisicao = r;
                item.IdProduto = kSimples;
                item.Quantidade = Decimal(2);
                item.ValorUnitario = Decimal(3);
                dm.IncluirItem(item);
            });
            ASSERT_EQ(erro, "");
        }
    }
    c.close();  // the server takes the file over

    QString erro;
    ASSERT_TRUE(servidor.inicia(&erro)) << erro.toStdString();
    for (const std::vector<int>& feitasERecusas : estacoes::executa(servidor, db.path(), kEstacoes, 2000, kEsperaEstacaoMs))
        EXPECT_GT(feitasERecusas.empty() ? 0 : feitasERecusas[0], 0);

    c.open({servidor.endereco(db.path()), QStringLiteral("SYSDBA"), servidor.senha()});

    // Balances: what the journal says, less what the open and approved requisitions hold.
    const char* const reservado =
        "(SELECT COALESCE(SUM(pr.quantidade), 0) FROM produtos_requisicoes pr JOIN requisicoes r ON "
        "(r.id_requisicao = pr.id_requisicao) WHERE r.situacao IN ('A', 'P') AND %1)";
    const QString consultas[] = {
        QStringLiteral("SELECT ep.id_produto, ep.quantidade, (SELECT COALESCE(SUM(CASE m.operacao WHEN 'EE' THEN "
                       "m.quantidade ELSE -m.quantidade END), 0) FROM movimentacoes_estoques m WHERE m.id_estoque = "
                       "ep.id_estoque AND m.id_produto = ep.id_produto) - ") +
            QString::fromLatin1(reservado).arg("pr.id_produto = ep.id_produto AND r.id_estoque = ep.id_estoque") +
            QStringLiteral(" FROM estoques_produtos ep"),
        QStringLiteral("SELECT l.id_lote, l.quantidade, (SELECT COALESCE(SUM(CASE m.operacao WHEN 'EE' THEN "
                       "m.quantidade ELSE -m.quantidade END), 0) FROM movimentacoes_estoques m WHERE m.id_lote = "
                       "l.id_lote) - ") +
            QString::fromLatin1(reservado).arg("pr.id_lote = l.id_lote") + QStringLiteral(" FROM lotes l"),
        QStringLiteral("SELECT p.id_produto, p.quantidade, (SELECT SUM(ep.quantidade) FROM estoques_produtos ep "
                       "WHERE ep.id_produto = p.id_produto) FROM produtos p"),
    };
    for (const QString& sql : consultas) {
        SCOPED_TRACE(sql.toStdString());
        qm::Query q(c, sql);
        q.open();
        int linhas = 0;
        while (q.next()) {
            ++linhas;
            EXPECT_EQ(q.value(1).value<Decimal>(), q.value(2).value<Decimal>()) << "linha " << q.value(0).toInt();
        }
        EXPECT_GT(linhas, 0);
    }

    // Each delivered requisition has exactly one exit per item, of the item's quantity; no other
    // requisition has any; each lent item of a delivered one is one loan.
    qm::Query q(c, "SELECT r.id_requisicao, r.situacao, (SELECT COUNT(*) FROM produtos_requisicoes pr WHERE "
                   "pr.id_requisicao = r.id_requisicao), (SELECT COUNT(*) FROM movimentacoes_estoques m WHERE m.modulo = "
                   "'REQUI' AND m.id_modulo = r.id_requisicao), (SELECT COALESCE(SUM(pr.quantidade), 0) FROM "
                   "produtos_requisicoes pr WHERE pr.id_requisicao = r.id_requisicao), (SELECT COALESCE(SUM(m.quantidade), "
                   "0) FROM movimentacoes_estoques m WHERE m.modulo = 'REQUI' AND m.id_modulo = r.id_requisicao), "
                   "(SELECT COUNT(*) FROM produtos_requisicoes pr WHERE pr.id_requisicao = r.id_requisicao AND "
                   "pr.data_devolucao IS NOT NULL), (SELECT COUNT(*) FROM movimentacoes_nao_consumiveis n JOIN "
                   "movimentacoes_estoques m ON (m.id_movimentacao_estoque = n.id_movimentacao_estoque) WHERE "
                   "m.modulo = 'REQUI' AND m.id_modulo = r.id_requisicao), r.total, (SELECT COALESCE(SUM(pr.quantidade "
                   "* pr.valor), 0) FROM produtos_requisicoes pr WHERE pr.id_requisicao = r.id_requisicao) "
                   "FROM requisicoes r");
    q.open();
    QMap<QString, int> situacoes;
    while (q.next()) {
        const QString situacao = q.value(1).toString().trimmed();
        SCOPED_TRACE(QStringLiteral("requisição %1 (%2)").arg(q.value(0).toInt()).arg(situacao).toStdString());
        ++situacoes[situacao];
        const bool entregue = situacao == QLatin1String("E");
        EXPECT_EQ(q.value(3).toInt(), entregue ? q.value(2).toInt() : 0);
        EXPECT_EQ(q.value(5).value<Decimal>(), entregue ? q.value(4).value<Decimal>() : Decimal());
        EXPECT_EQ(q.value(7).toInt(), entregue ? q.value(6).toInt() : 0);
        EXPECT_EQ(q.value(8).value<Decimal>(), q.value(9).value<Decimal>());
    }
    // Requisitions created at the same moment on several workstations got different codes.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM (SELECT codigo FROM requisicoes GROUP BY codigo HAVING COUNT(*) > 1)")
                  .toInt(),
              0);
    for (auto it = situacoes.begin(); it != situacoes.end(); ++it)
        printf("situação %s: %d\n", qPrintable(it.key()), it.value());
    q.close();
    c.close();
    servidor.para();
}

} // namespace
