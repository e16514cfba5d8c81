// The report of a stock-take, printed from its screen: an open count against the balances held
// now, a closed one with what its close posted.

#include "RelatoriosTeste.h"

#include "BitBtnQ.h"
#include "CheckBoxQ.h"
#include "EditQ.h"
#include "DataModuleInventarios.h"
#include "Relatorios.h"
#include "uInventario.h"

#include <QMessageBox>
#include <QTest>

namespace {

// Exercises the stock-take report end to end: it seeds one stock with four products and two lots
// of COLA, opens and counts an inventory inside a transaction, then prints it from the inventory
// screen. The open report is compared with the balances held now, and the closed one with the
// balances its close posted. Expected lines are matched in order, and totals are worked from count
// minus balance times average cost. TearDown hides the shared screen so the next test starts with
// it closed.
class RelatorioInventarioTest : public qm::test::RelatoriosTeste {
protected:
    void SetUp() override
    {
        RelatoriosTeste::SetUp();
        // Both the environment and the casas_decimais table are set to two places, which is why
        // every quantity and value prints as "3,00".
        ambiente().AMB_CasasDecimaisQUANTIDADE = 2;
        ambiente().AMB_CasasDecimaisVALOR = 2;
        RegistraRelatorios();
        executa("UPDATE casas_decimais SET quantidade = 2, valor = 2");
        executa("INSERT INTO estoques (id_estoque, nome) VALUES (1, 'CENTRAL')");
        // The third argument lands in the validade column; COLA, the only product given "S", is
        // also the only one with rows in lotes.
        produto(1, "PARAFUSO", "N", "10", "2");
        produto(2, "ARRUELA", "N", "5", "3");
        produto(3, "COLA", "S", "8", "4");
        produto(4, "PREGO", "N", "7", "1");
        executa("INSERT INTO lotes (id_lote, id_estoque, id_produto, descricao, validade, quantidade) VALUES "
                "(1001, 1, 3, 'A1', '2025-01-31', 5)");
        executa("INSERT INTO lotes (id_lote, id_estoque, id_produto, descricao, validade, quantidade) VALUES "
                "(1002, 1, 3, 'B2', '2025-06-30', 3)");
    }
    void TearDown() override
    {
        fInventario()->hide();
        RelatoriosTeste::TearDown();
    }

    // Writes the product and its balance in stock 1 with the same quantity and cost, reusing the
    // id for the estoques_produtos row; the code is the id right-aligned to width 15.
    void produto(int id, const char* descricao, const char* lote, const char* quantidade, const char* custo)
    {
        executa("INSERT INTO produtos (id_produto, codigo, descricao, unidade, quantidade, custo_medio, validade, "
                "ativo_inativo, consumivel, aplicacao) VALUES (:id, :codigo, :descricao, 'UN', :q, :c, :lote, 'A', 'S', "
                "'N')",
                {{"id", id}, {"codigo", QStringLiteral("%1").arg(id, 15)}, {"descricao", descricao}, {"q", quantidade},
                 {"c", custo}, {"lote", lote}});
        executa("INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto, quantidade, custo_medio) "
                "VALUES (:id, 1, :id, :q, :c)",
                {{"id", id}, {"q", quantidade}, {"c", custo}});
    }

    void transacao(const std::function<void()>& f)
    {
        db.connection().startTransaction();
        f();
        db.connection().commit();
    }

    // Prints from the screen showing the count; the report's text.
    QString imprime()
    {
        TfInventario* f = abre(fInventario());
        clica(f->btnAbrir);
        // Cleared so only what the print button shows is counted; exactly one report is required.
        apresentacao.mostrados.clear();
        clica(f->btnImprimir);
        if (apresentacao.mostrados.size() != 1) {
            ADD_FAILURE() << "no report: " << mensagens.texts().join('|').toStdString();
            // An empty text makes the caller's NaOrdem check fail too, after the messages shown
            // have been logged.
            return {};
        }
        return qm::test::Simplifica(qm::test::TextoPdf(*apresentacao.mostrados.front()));
    }
};

TEST_F(RelatorioInventarioTest, OpenAndClosedCountsPrintCountedHeldAndTheirDifferences)
{
    int inv = 0;
    transacao([&] {
        inv = DmInventarios()->Abrir(1, 0, QDate(2024, 5, 20), 1);
        DmInventarios()->Contar(inv, 1, 0, qm::Decimal(12));
        DmInventarios()->Contar(inv, 2, 0, qm::Decimal(3));
        // Only lot B2 (1002) is counted, so A1 stays uncounted and prints with its balance of 5
        // alone.
        DmInventarios()->Contar(inv, 3, 1002, qm::Decimal(4));
        DmInventarios()->Contar(inv, 4, 0, qm::Decimal(7));
    });

    const QString aberto = imprime();
    // Lines follow description order (ARRUELA, COLA, PARAFUSO, PREGO), not code order. Open total:
    // PARAFUSO (12-10)×2=4, ARRUELA (3-5)×3=-6, COLA B2 (4-3)×4=4, PREGO 0, giving R$ 2,00.
    EXPECT_TRUE(qm::test::NaOrdem(
        aberto,
        {QStringLiteral("Inventário (Contagem Física) nº %1").arg(inv),
         "Estoque: CENTRAL Aberto em: 20/05/2024 (em aberto: comparado com o saldo atual)",
         "Cód.Produto Descrição do Produto Unid. Lote Contado Sistema Diferença Valor da Diferença",
         "2 ARRUELA UN 3,00 5,00 -2,00 -R$ 6,00", "3 COLA UN A1 5,00", "3 COLA UN B2 4,00 3,00 1,00 R$ 4,00",
         "1 PARAFUSO UN 12,00 10,00 2,00 R$ 4,00", "4 PREGO UN 7,00 7,00 0,00 R$ 0,00",
         "Valor Total das Diferenças: R$ 2,00"}))
        << aberto.toStdString();

    // Closed from the screen, which offers the report at once.
    TfInventario* f = fInventario();
    digita(f->edMotivo, "contagem de maio");
    f->cbZerarNaoContados->setFocus();
    // Checking this box makes the close count A1 as 0, so the closed report adds (0-5)×4=-20 and
    // the total becomes 2-20=-18.
    QTest::keyClick(f->cbZerarNaoContados, Qt::Key_Space);
    apresentacao.mostrados.clear();
    // The answers are queued in the order the screen asks: first confirm the close, then accept
    // the report it offers.
    mensagens.answer(QMessageBox::Yes);  // the close
    mensagens.answer(QMessageBox::Yes);  // the report
    clica(f->btnFecharInventario);
    ASSERT_EQ(apresentacao.mostrados.size(), 1u) << mensagens.texts().join('|').toStdString();
    // The balances now equal the counts: the closed count shows what its close found.
    const QString fechado = qm::test::Simplifica(qm::test::TextoPdf(*apresentacao.mostrados.front()));
    // The close date is today's, and the reason is printed upper-cased.
    EXPECT_TRUE(qm::test::NaOrdem(
        fechado, {QStringLiteral("Inventário (Contagem Física) nº %1").arg(inv),
                  "Estoque: CENTRAL Aberto em: 20/05/2024 Fechado em: "
                      + QDate::currentDate().toString("dd/MM/yyyy") + " Motivo: CONTAGEM DE MAIO",
                  "2 ARRUELA UN 3,00 5,00 -2,00 -R$ 6,00", "3 COLA UN A1 0,00 5,00 -5,00 -R$ 20,00",
                  "3 COLA UN B2 4,00 3,00 1,00 R$ 4,00", "1 PARAFUSO UN 12,00 10,00 2,00 R$ 4,00",
                  "4 PREGO UN 7,00 7,00 0,00 R$ 0,00", "Valor Total das Diferenças: -R$ 18,00"}))
        << fechado.toStdString();
}

} // namespace
