// The ledger check: clean on a database whose every balance was made by the movement engine and
// the requisitions (entries, exits, lots, transfers, loans and returns, reversals, reservations,
// a delivery, a reproval), and each kind of disagreement planted by SQL found with its names and
// values; the screen and the qm-verifica command as a scheduled job runs it.

#include "../requisitions/RequisicoesTeste.h"
#include "TelaTeste.h"

#include "BitBtnQ.h"
#include "DBGrid.h"
#include "VerificacaoSaldos.h"
#include "uVerificaSaldos.h"

#include <QFileInfo>
#include <QProcess>

#include <functional>

using qm::Decimal;
using qm::manutencao::TDivergencia;
using qm::manutencao::VerificaSaldos;
using namespace qm::test;

namespace {

// Builds a stock database through the movement engine and the requisition data module in
// movimenta, then runs VerificaSaldos, which returns what disagrees as TDivergencia values whose
// Texto() strings the tests compare whole. One test expects nothing on the engine-made data, one
// plants each kind of disagreement by SQL and undoes it, one drives the TfVerificaSaldos screen,
// and one runs qm-verifica as a separate process and reads its exit code and output. Each test
// calls movimenta first, on the settings SetUp writes; kOutroEstoque is the stock transfers go
// into.
constexpr int kOutroEstoque = 2;
constexpr int kSemMovimento = 5;  // a plain product nothing moved yet

// Turns the findings into their texts so a failed EXPECT_EQ prints the whole messages; no findings
// gives the empty list a clean check is compared with.
QStringList textos(const std::vector<TDivergencia>& divergencias)
{
    QStringList r;
    for (const TDivergencia& d : divergencias)
        r << d.Texto();
    return r;
}

class VerificacaoSaldosTest : public TelaTeste {
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        // Values keep 2 decimals and quantities 3; the department row is inserted before
        // preparaRequisicoes and gravaConfiguracoes run.
        ambiente().AMB_CasasDecimaisVALOR = 2;
        ambiente().AMB_CasasDecimaisQUANTIDADE = 3;
        ambiente().AMB_REQ_RequisitarProdutoZerado = QStringLiteral("N");
        // Deliveries are allowed only for approved requisitions here, so movimenta approves
        // requisition 2 before delivering it.
        ambiente().AMB_REQ_EntregarSoAprovadas = QStringLiteral("S");
        db.connection().execute(QStringLiteral("INSERT INTO departamentos (id_departamento, nome, id_local) "
                                               "VALUES (3, 'COMPRAS', NULL)"));
        preparaRequisicoes(c());
        gravaConfiguracoes(c(), "S", "N");
    }

    void TearDown() override
    {
        // The screen object outlives the test; hiding it keeps the one
        // ScreenListsWhatDisagreesAndLogsTheCheck shows from staying open into the next test.
        fVerificaSaldos()->hide();
        TelaTeste::TearDown();
    }

    qm::Connection& c() { return db.connection(); }

    // executaNaTransacao returns the refusal text, empty on success; ASSERT_EQ against "" prints
    // that text, and since it sits in a void helper a failure returns only from executa, so the
    // calling test goes on.
    void executa(const std::function<void()>& f) { ASSERT_EQ(executaNaTransacao(c(), f), ""); }

    // Moves `quantidade` of a product from stock 1 to kOutroEstoque as a transfer exit and a
    // transfer entry at unit value 2 on 2024-02-10, both in one executa call and so one
    // transaction. With a lot id the exit draws from that lot and the entry creates lot L1, valid
    // to 2030-01-01, in the other stock; with 0 neither side names a lot.
    void transfere(int produto, const char* quantidade, int lote = 0)
    {
        executa([&] {
            TVOSaida s;
            s.IdEstoque = kEstoque;
            s.IdProduto = produto;
            s.Quantidade = dec(quantidade);
            s.ValorUnitario = Decimal(2);
            s.Data = QDate(2024, 2, 10);
            s.IdLote = lote;
            s.Modulo = QStringLiteral("SAI");
            s.DevolucaoEmprestimo = QStringLiteral("N");
            s.GeraMovimentacao = QStringLiteral("S");
            s.Baixado = QStringLiteral("N");
            s.Transferencia = QStringLiteral("S");
            dmMovimentacoesEstoques()->Saida(s, c());
            TVOEntrada e;
            e.IdEstoque = kOutroEstoque;
            e.IdProduto = produto;
            e.Quantidade = dec(quantidade);
            e.ValorUnitario = Decimal(2);
            e.Data = s.Data;
            if (lote) {
                e.Lote = QStringLiteral("L1");
                e.Validade = QDate(2030, 1, 1);
            }
            e.Modulo = QStringLiteral("ENT");
            e.Transferencia = QStringLiteral("S");
            dmMovimentacoesEstoques()->Entrada(e, c());
        });
    }

    // An exit of stock 1 to the requester; a loan when `devolucao` is given. Returns its journal row.
    int sai(int produto, const char* quantidade, const QDate& devolucao = {})
    {
        executa([&] {
            TVOSaida s;
            s.IdEstoque = kEstoque;
            s.IdProduto = produto;
            s.Quantidade = dec(quantidade);
            s.Data = QDate(2024, 2, 11);
            s.IdRequisitante = kRequisitante;
            s.Modulo = QStringLiteral("SAI");
            s.DevolucaoEmprestimo = devolucao.isValid() ? QStringLiteral("S") : QStringLiteral("N");
            s.DataDevolucao = devolucao;
            s.GeraMovimentacao = QStringLiteral("S");
            s.Baixado = QStringLiteral("N");
            s.Transferencia = QStringLiteral("N");
            dmMovimentacoesEstoques()->Saida(s, c());
        });
        // The highest journal id is the exit just posted only while nothing else writes a journal
        // row in between.
        return db.scalar("SELECT MAX(id_movimentacao_estoque) FROM movimentacoes_estoques").toInt();
    }

    // Finds the loan row the engine made for a loan exit; toInt yields 0 when the exit made none.
    int emprestimoDe(int movimento)
    {
        return db.scalar("SELECT id_mov_nao_consumivel FROM movimentacoes_nao_consumiveis "
                         "WHERE id_movimentacao_estoque = :m",
                         {{"m", movimento}})
            .toInt();
    }

    // Writes the header of a new requisition from stock 1 dated 2024-02-01 for kRequisitante and
    // kDepartamento, then adds each item in its own transaction. Items are taken by value, so
    // setting IdRequisicao leaves the caller's list alone.
    int requisicao(const std::vector<TItemRequisicao>& itens)
    {
        TGravacaoRequisicao g;
        executa([&] {
            g = dm.Gravar("Nova", 0, kEstoque, dm.NovoCodigo(), QDate(2024, 2, 1), kRequisitante, kDepartamento);
        });
        for (TItemRequisicao i : itens) {
            i.IdRequisicao = g.IdRequisicao;
            executa([&] { dm.IncluirItem(i); });
        }
        return g.IdRequisicao;
    }

    // Every item is priced at unit value 3; only kComAplicacao items carry an application,
    // kAplicacao.
    static TItemRequisicao item(int produto, const char* quantidade, int lote = 0)
    {
        TItemRequisicao i;
        i.IdProduto = produto;
        i.Quantidade = dec(quantidade);
        i.ValorUnitario = Decimal(3);
        i.IdLote = lote;
        if (produto == kComAplicacao)
            i.IdAplicacao = kAplicacao;
        return i;
    }

    // Every kind of movement, each through the engine or the requisitions. What it leaves:
    //   product 1: stock 1 81 (5 reserved by the open requisition 1), stock 2 10, total 91;
    //   product 2: stock 1 12 in lot L1 (3 reserved), stock 2 5 in its own L1, total 17;
    //   product 3: stock 1 9, one loan of 2 with 1 back; product 4: stock 1 46; product 5: 0.
    void movimenta()
    {
        // Stock 2 and product 5 are registered, then zero rows go into estoques_produtos for
        // products 1 to 4 in stock 2 (ids 100 plus the product) and for product 5 in stock 1 (id
        // 105), the row the below-zero cases later set to -2.
        Cadastro cadastro(c());
        cadastro.estoque(kOutroEstoque);
        cadastro.produto(kSemMovimento);
        for (int p : {kSimples, kComLote, kNaoConsumivel, kComAplicacao})
            c().execute(QStringLiteral("INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto, "
                                       "quantidade, custo_medio) VALUES (:id, 2, :p, 0, 0)"),
                        {{"id", 100 + p}, {"p", p}});
        c().execute(QStringLiteral("INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto, "
                                   "quantidade, custo_medio) VALUES (105, 1, 5, 0, 0)"));

        // Worked for product 1: 10 go to stock 2, 4 leave to the requester and 5 are held by open
        // requisition 1, so stock 1 ends at 81; the 1 of the reproved requisition is not held.
        transfere(kSimples, "10");
        transfere(kComLote, "5", 1);
        sai(kSimples, "4");
        // A loan of 2 of product 3 due 2024-03-01, with 1 returned on 2024-02-20; it is the only
        // loan row left once the one below is reverted.
        const int emprestimo = emprestimoDe(sai(kNaoConsumivel, "2", QDate(2024, 3, 1)));
        executa([&] { dmMovimentacoesEstoques()->Devolucao(emprestimo, dec("1"), QDate(2024, 2, 20), c()); });
        // A loan with a return, then its exit reverted: the loan and its return go.
        const int revertido = sai(kNaoConsumivel, "3", QDate(2024, 3, 1));
        executa([&] { dmMovimentacoesEstoques()->Devolucao(emprestimoDe(revertido), dec("1"), QDate(2024, 2, 21), c()); });
        executa([&] { dmMovimentacoesEstoques()->Excluir(revertido, c()); });
        // An entry reverted.
        executa([&] {
            // An entry of 5 of product 4 at 4 each, reverted next: the two net to nothing, so
            // product 4 loses only the 4 delivered.
            TVOEntrada e;
            e.IdEstoque = kEstoque;
            e.IdProduto = kComAplicacao;
            e.Quantidade = dec("5");
            e.ValorUnitario = dec("4");
            e.Data = QDate(2024, 2, 12);
            e.Modulo = QStringLiteral("ENT");
            dmMovimentacoesEstoques()->Entrada(e, c());
        });
        executa([&] {
            // The entry just posted is the newest journal row, so MAX picks it for Excluir.
            dmMovimentacoesEstoques()->Excluir(
                db.scalar("SELECT MAX(id_movimentacao_estoque) FROM movimentacoes_estoques").toInt(), c());
        });
        // Requisitions: one open (its reservations held), one delivered, one reproved.
        requisicao({item(kSimples, "5"), item(kComLote, "3", 1)});
        // Requisition 2 is approved on 2024-02-02 and delivered, requisition 3 is reproved with
        // the reason SEM VERBA; open requisition 1 keeps its reservations of 5 of product 1 and 3
        // in lot 1.
        const int entregue = requisicao({item(kComAplicacao, "4")});
        executa([&] { dm.Aprovar(entregue, QDate(2024, 2, 2)); });
        executa([&] { dm.Entregar(entregue, QDate(2024, 2, 2), QDate(2024, 2, 3)); });
        const int reprovada = requisicao({item(kSimples, "1")});
        executa([&] { dm.Reprovar(reprovada, QDate(2024, 2, 5), "SEM VERBA"); });
    }

    // dm works on the same connection as the helpers, so what it writes is what the checks and
    // queries of the tests read.
    TDmRequisicoes dm{db.connection()};
};

TEST_F(VerificacaoSaldosTest, BalancesMadeByTheEngineAgree)
{
    movimenta();
    // The movements above left what the comment of movimenta says: the check is not clean by
    // having nothing to look at.
    EXPECT_EQ(coluna("SELECT id_estoque || '/' || id_produto || '=' || CAST(quantidade AS INTEGER) FROM "
                     "estoques_produtos WHERE quantidade <> 0 ORDER BY id_estoque, id_produto"),
              (QStringList{"1/1=81", "1/2=12", "1/3=9", "1/4=46", "2/1=10", "2/2=5"}));
    // Open, delivered and reproved, in the order movimenta wrote them.
    EXPECT_EQ(coluna("SELECT situacao FROM requisicoes ORDER BY id_requisicao"), (QStringList{"A", "E", "R"}));
    EXPECT_EQ(textos(VerificaSaldos(c())), QStringList{});

    // The check runs in a transaction of its own beside the one the workstation has open: what
    // that one has not committed is not seen.
    c().startTransaction();
    // Inside the transaction just opened on the same connection, product 1's total drops to 0, a
    // disagreement against 91 if the check saw it; the rollback then puts the 91 back.
    c().execute(QStringLiteral("UPDATE produtos SET quantidade = 0 WHERE id_produto = 1"));
    EXPECT_EQ(textos(VerificaSaldos(c())), QStringList{});
    c().rollback();
}

TEST_F(VerificacaoSaldosTest, EachPlantedDisagreementIsFoundWithItsNamesAndValues)
{
    movimenta();
    // The open requisition's id, for the case that marks it reproved without releasing its
    // reservations.
    const int aberta = db.scalar("SELECT id_requisicao FROM requisicoes WHERE situacao = 'A'").toInt();
    // Worked numbers: product 1's total at 92 disagrees with 81 + 10 in its stocks; raising its
    // stock 2 row and the total by 3 together keeps 94 = 81 + 13, so only the journal check fires,
    // expecting 10; marking requisition 1 reproved leaves 81 where the journal without its held 5
    // gives 86.
    const struct {
        const char* caso;
        // In the case where negatives are allowed, journal row 9003 and the lowered stock row and
        // total keep lot L9's -1 consistent with the sums (12 - 1 = 11 in stock 1), so only the
        // negative lot is reported and product 5's -2 is not.
        QStringList planta;
        // The loan case raises the returns on every loan row, which after the reversal in
        // movimenta is only the loan of 2.
        QStringList desfaz;
        // Decimals in the expected texts are written with a comma, as -1,5 and -0,25 show.
        QStringList esperado;
    } casos[] = {
        {"product total",
         {"UPDATE produtos SET quantidade = quantidade + 1 WHERE id_produto = 1"},
         {"UPDATE produtos SET quantidade = quantidade - 1 WHERE id_produto = 1"},
         {"Quantidade do produto diferente da soma dos estoques: produto 1 - PRODUTO 1. Esperado: 91, encontrado: 92."}},
        {"lot changed alone",
         {"UPDATE lotes SET quantidade = quantidade - 2 WHERE id_lote = 1"},
         {"UPDATE lotes SET quantidade = quantidade + 2 WHERE id_lote = 1"},
         {"Saldo do estoque diferente da soma dos lotes: produto 2 - PRODUTO 2, estoque ESTOQUE 1. Esperado: 10, "
          "encontrado: 12.",
          "Saldo do lote diferente das movimentações e reservas: produto 2 - PRODUTO 2, estoque ESTOQUE 1, lote L1. "
          "Esperado: 12, encontrado: 10."}},
        {"stock row and total raised together, the journal says otherwise",
         {"UPDATE estoques_produtos SET quantidade = quantidade + 3 WHERE id_produto = 1 AND id_estoque = 2",
          "UPDATE produtos SET quantidade = quantidade + 3 WHERE id_produto = 1"},
         {"UPDATE estoques_produtos SET quantidade = quantidade - 3 WHERE id_produto = 1 AND id_estoque = 2",
          "UPDATE produtos SET quantidade = quantidade - 3 WHERE id_produto = 1"},
         {"Saldo do estoque diferente das movimentações e reservas: produto 1 - PRODUTO 1, estoque ESTOQUE 2. "
          "Esperado: 10, encontrado: 13."}},
        {"a reproval that did not give the reservations back",
         {QStringLiteral("UPDATE requisicoes SET situacao = 'R' WHERE id_requisicao = %1").arg(aberta)},
         {QStringLiteral("UPDATE requisicoes SET situacao = 'A' WHERE id_requisicao = %1").arg(aberta)},
         {"Saldo do estoque diferente das movimentações e reservas: produto 1 - PRODUTO 1, estoque ESTOQUE 1. "
          "Esperado: 86, encontrado: 81.",
          "Saldo do estoque diferente das movimentações e reservas: produto 2 - PRODUTO 2, estoque ESTOQUE 1. "
          "Esperado: 15, encontrado: 12.",
          "Saldo do lote diferente das movimentações e reservas: produto 2 - PRODUTO 2, estoque ESTOQUE 1, lote L1. "
          "Esperado: 15, encontrado: 12."}},
        {"below zero while the setting forbids it",
         {"INSERT INTO movimentacoes_estoques (id_movimentacao_estoque, operacao, data, valor, quantidade, "
          "id_estoque, id_produto, modulo) VALUES (9001, 'SS', '2024-03-01', 0, 2, 1, 5, 'SAI')",
          "UPDATE estoques_produtos SET quantidade = -2 WHERE id_estoque = 1 AND id_produto = 5",
          "UPDATE produtos SET quantidade = -2 WHERE id_produto = 5"},
         {"DELETE FROM movimentacoes_estoques WHERE id_movimentacao_estoque = 9001",
          "UPDATE estoques_produtos SET quantidade = 0 WHERE id_estoque = 1 AND id_produto = 5",
          "UPDATE produtos SET quantidade = 0 WHERE id_produto = 5"},
         {"Quantidade do produto negativa: produto 5 - PRODUTO 5. Esperado: 0 ou mais, encontrado: -2.",
          "Saldo do estoque negativo: produto 5 - PRODUTO 5, estoque ESTOQUE 1. Esperado: 0 ou mais, encontrado: -2."}},
        {"the same while the setting allows it, and a lot below zero, which nothing allows",
         {"UPDATE configuracoes_requisicoes SET requisitar_produto_zerado = 'S'",
          "INSERT INTO movimentacoes_estoques (id_movimentacao_estoque, operacao, data, valor, quantidade, "
          "id_estoque, id_produto, modulo) VALUES (9001, 'SS', '2024-03-01', 0, 2, 1, 5, 'SAI')",
          "UPDATE estoques_produtos SET quantidade = -2 WHERE id_estoque = 1 AND id_produto = 5",
          "UPDATE produtos SET quantidade = -2 WHERE id_produto = 5",
          "INSERT INTO lotes (id_lote, id_estoque, id_produto, descricao, validade, quantidade) "
          "VALUES (9002, 1, 2, 'L9', '2031-01-01', -1)",
          "INSERT INTO movimentacoes_estoques (id_movimentacao_estoque, operacao, data, valor, quantidade, "
          "id_estoque, id_produto, id_lote, modulo) VALUES (9003, 'SS', '2024-03-01', 0, 1, 1, 2, 9002, 'SAI')",
          "UPDATE estoques_produtos SET quantidade = quantidade - 1 WHERE id_estoque = 1 AND id_produto = 2",
          "UPDATE produtos SET quantidade = quantidade - 1 WHERE id_produto = 2"},
         {"UPDATE configuracoes_requisicoes SET requisitar_produto_zerado = 'N'",
          "DELETE FROM movimentacoes_estoques WHERE id_movimentacao_estoque IN (9001, 9003)",
          "UPDATE estoques_produtos SET quantidade = 0 WHERE id_estoque = 1 AND id_produto = 5",
          "UPDATE produtos SET quantidade = 0 WHERE id_produto = 5", "DELETE FROM lotes WHERE id_lote = 9002",
          "UPDATE estoques_produtos SET quantidade = quantidade + 1 WHERE id_estoque = 1 AND id_produto = 2",
          "UPDATE produtos SET quantidade = quantidade + 1 WHERE id_produto = 2"},
         {"Saldo do lote negativo: produto 2 - PRODUTO 2, estoque ESTOQUE 1, lote L9. Esperado: 0 ou mais, "
          "encontrado: -1."}},
        {"a loan that had more back than it lent",
         {"UPDATE movimentacoes_nao_consumiveis SET quantidade_devolvida = 3"},
         {"UPDATE movimentacoes_nao_consumiveis SET quantidade_devolvida = 1"},
         {"Devoluções maiores que o empréstimo: produto 3 - PRODUTO 3, estoque ESTOQUE 1. Esperado: no máximo 2, "
          "encontrado: 3."}},
        {"average costs below zero",
         {"UPDATE produtos SET custo_medio = -1.5 WHERE id_produto = 1",
          "UPDATE estoques_produtos SET custo_medio = -0.25 WHERE id_estoque = 2 AND id_produto = 1"},
         {"UPDATE produtos SET custo_medio = 2 WHERE id_produto = 1",
          "UPDATE estoques_produtos SET custo_medio = 2 WHERE id_estoque = 2 AND id_produto = 1"},
         {"Custo médio do produto negativo: produto 1 - PRODUTO 1. Esperado: 0 ou mais, encontrado: -1,5.",
          "Custo médio do estoque negativo: produto 1 - PRODUTO 1, estoque ESTOQUE 2. Esperado: 0 ou mais, "
          "encontrado: -0,25."}},
    };
    // Cases run in order on the same data, each planted, checked and undone before the next.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        for (const QString& sql : caso.planta)
            c().execute(sql);
        // A snapshot of the stock tables, compared after the check to show it wrote nothing.
        const QString antes = estadoDoEstoque(c());
        EXPECT_EQ(textos(VerificaSaldos(c())), caso.esperado);
        EXPECT_EQ(estadoDoEstoque(c()), antes) << "the check corrects nothing";
        for (const QString& sql : caso.desfaz)
            c().execute(sql);
        // ASSERT stops the loop when an undo leaves a finding, since every later case would report
        // it as well.
        ASSERT_EQ(textos(VerificaSaldos(c())), QStringList{}) << "undone";
    }
}

TEST_F(VerificacaoSaldosTest, ScreenListsWhatDisagreesAndLogsTheCheck)
{
    movimenta();
    // Two units off lot 1 make two findings: stock 1 against the sum of its lots, and the lot
    // against the journal.
    c().execute(QStringLiteral("UPDATE lotes SET quantidade = quantidade - 2 WHERE id_lote = 1"));
    TfVerificaSaldos* f = abre(fVerificaSaldos());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Verificação dos Saldos"));
    // The grid stays empty until Verificar is clicked.
    EXPECT_EQ(f->dbgDivergencias->model()->rowCount(), 0);
    clica(f->btnVerificar);

    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Verificação concluída, foram encontradas 2 divergências "
                                                            "nos saldos. Nenhum saldo foi corrigido.")});
    const QAbstractItemModel* m = f->dbgDivergencias->model();
    // Row 1, the second finding, is the lot's: 12 expected from the journal and reservations, 10
    // found.
    ASSERT_EQ(m->rowCount(), 2);
    QStringList titulos, linha;
    for (int i = 0; i < m->columnCount(); ++i) {
        titulos << m->headerData(i, Qt::Horizontal).toString();
        linha << m->index(1, i).data().toString();
    }
    EXPECT_EQ(titulos, (QStringList{"Verificação", "Cód.Produto", "Descrição do Produto", "Estoque", "Lote",
                                    "Esperado", "Encontrado"}));
    EXPECT_EQ(linha, (QStringList{"Saldo do lote diferente das movimentações e reservas", "2", "PRODUTO 2",
                                  "ESTOQUE 1", "L1", "12", "10"}));
    // One log line per check, carrying the count.
    EXPECT_EQ(logs(), QStringList{QStringLiteral("VERIFICAÇÃO DOS SALDOS, DIVERGÊNCIAS ENCONTRADAS: 2")});

    // Put right, the next check says so and empties the list.
    c().execute(QStringLiteral("UPDATE lotes SET quantidade = quantidade + 2 WHERE id_lote = 1"));
    mensagens.clear();
    clica(f->btnVerificar);
    EXPECT_EQ(mensagens.texts(),
              QStringList{QStringLiteral("Verificação concluída, nenhuma divergência foi encontrada nos saldos.")});
    // m, taken before the second check, is read again, which shows the grid kept the same model
    // and emptied it.
    EXPECT_EQ(m->rowCount(), 0);
}

// ---- qm-verifica ------------------------------------------------------------------------------

struct Execucao {
    // -1 stays when the program is missing or does not end normally, after ADD_FAILURE has marked
    // the test failed.
    int codigo = -1;
    QString saida;
    QString erro;
};

Execucao qmVerifica(const QStringList& argumentos)
{
    // QM_BIN_DIR comes from the build, so the path points at the program built with the tests.
    const QString programa = QStringLiteral(QM_BIN_DIR "/qm-verifica");
    Execucao r;
    if (!QFileInfo(programa).isExecutable()) {
        ADD_FAILURE() << "qm-verifica não foi compilado: " << programa.toStdString();
        return r;
    }
    QProcess p;
    p.start(programa, argumentos);
    // waitForFinished(-1) waits with no time limit; a crash counts as a failure, not as an exit
    // code.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "qm-verifica não terminou normalmente";
        return r;
    }
    r.codigo = p.exitCode();
    // Both streams are decoded as UTF-8 so the accented messages compare as written.
    r.saida = QString::fromUtf8(p.readAllStandardOutput());
    r.erro = QString::fromUtf8(p.readAllStandardError());
    return r;
}

TEST_F(VerificacaoSaldosTest, CommandPrintsTheFindingsAndSaysByItsStatus)
{
    movimenta();
    // The command is another process: the embedded file is let go meanwhile.
    c().close();
    // Clean data: exit code 0, one line on stdout and nothing on stderr.
    const Execucao limpo = qmVerifica({db.folder()});
    EXPECT_EQ(limpo.codigo, 0) << limpo.erro.toStdString();
    EXPECT_EQ(limpo.saida, QStringLiteral("Nenhuma divergência foi encontrada nos saldos.\n"));
    EXPECT_TRUE(limpo.erro.isEmpty());

    c().open({db.path()});
    // The committed +1 makes product 1's total 92 against 81 + 10 in its stocks.
    c().execute(QStringLiteral("UPDATE produtos SET quantidade = quantidade + 1 WHERE id_produto = 1"));
    c().close();
    const Execucao achou = qmVerifica({db.folder()});
    // Code 1 when something is found: each finding on its own line, then the count.
    EXPECT_EQ(achou.codigo, 1) << achou.erro.toStdString();
    EXPECT_EQ(achou.saida, QStringLiteral("Quantidade do produto diferente da soma dos estoques: produto 1 - PRODUTO 1. "
                                          "Esperado: 91, encontrado: 92.\n"
                                          "Divergências encontradas nos saldos: 1. Nenhum saldo foi corrigido.\n"));
    c().open({db.path()});
    // The stored 92 is still there, so the command reported and corrected nothing.
    EXPECT_EQ(db.scalar("SELECT quantidade FROM produtos WHERE id_produto = 1").value<Decimal>(), dec("92"));
    c().close();

    // An extra argument is a usage error: code 2, the usage text on stderr and nothing on stdout.
    const Execucao uso = qmVerifica({db.folder(), QStringLiteral("sobra")});
    EXPECT_EQ(uso.codigo, 2);
    EXPECT_TRUE(uso.erro.startsWith(QStringLiteral("Uso: qm-verifica [PASTA]"))) << uso.erro.toStdString();
    EXPECT_TRUE(uso.saida.isEmpty());

    // A folder that does not exist gives code 3 and an error naming that folder.
    const Execucao semPasta = qmVerifica({db.folder() + QStringLiteral("/nao-existe")});
    EXPECT_EQ(semPasta.codigo, 3);
    EXPECT_EQ(semPasta.erro, QStringLiteral("Não foi possível fazer a verificação dos saldos. Mensagem:A pasta %1 não "
                                            "existe.\n")
                                 .arg(db.folder() + QStringLiteral("/nao-existe")));
    // The connection is reopened so the test ends with it open, as it began.
    c().open({db.path()});
}

} // namespace
