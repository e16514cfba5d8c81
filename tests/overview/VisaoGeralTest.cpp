// The overview: its figures on a fixture journal whose every row is there to be counted or to be
// left out (period limits, transfers, loans, rows without department), checked against the values
// the rows give and against SQL of the test's own; then the window, which shows at once and fills
// its charts and lists from a thread of its own, and opens the matching screens on double-click.

#include "../movements/EstoqueTeste.h"
#include "TelaTeste.h"

#include "BitBtnQ.h"
#include "DataModuleVisaoGeral.h"
#include "uVisaoGeral.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QPieSeries>
#include <QTest>

using qm::Decimal;
using namespace qm::test;

namespace {

const QDate kHoje(2024, 6, 15);

class VisaoGeralTest : public TelaTeste {
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        ambiente().AMB_CasasDecimaisQUANTIDADE = 3;
        ambiente().AMB_CasasDecimaisVALOR = 2;
    }

    void TearDown() override
    {
        // A load still running holds an attachment to the fixture's file.
        TfVisaoGeral* f = fVisaoGeral();
        EXPECT_TRUE(QTest::qWaitFor([f] { return f->Carregada(); }, 60000));
        f->hide();
        for (const QString& t : registradas)
            registroTelas().remove(t);
        TelaTeste::TearDown();
    }

    qm::Connection& c() { return db.connection(); }

    void grupo(int id, const QString& descricao)
    {
        c().execute("INSERT INTO grupos_produtos (id_grupo_produtos, descricao) VALUES (:id, :d)", {{"id", id}, {"d", descricao}});
    }

    void departamento(int id, const QString& nome)
    {
        c().execute("INSERT INTO departamentos (id_departamento, nome) VALUES (:id, :n)", {{"id", id}, {"n", nome}});
    }

    // A product with its quantity and average cost over all stocks, in group `idGrupo` (0: none).
    void produto(int id, const char* quantidade, const char* custo, int idGrupo = 0)
    {
        Cadastro(c()).produto(id, dec(quantidade), dec(custo));
        if (idGrupo > 0)
            c().execute("UPDATE produtos SET id_grupo_produtos = :g WHERE id_produto = :p", {{"g", idGrupo}, {"p", id}});
    }

    // One journal row as the engine writes it; `departamento` 0 is none.
    void movimento(const char* operacao, const QDate& data, const char* valor, const char* quantidade, int produto,
                   int departamento = 0, const char* transferencia = "N", const char* emprestimo = "N",
                   const char* modulo = "ENT")
    {
        c().execute("INSERT INTO movimentacoes_estoques (id_movimentacao_estoque, operacao, data, valor, quantidade, "
                    "id_estoque, id_produto, id_departamento, transferencia, devolucao_emprestimo, modulo) VALUES (:id, "
                    ":op, :data, :valor, :q, 1, :p, :d, :t, :e, :modulo)",
                    {{"id", ++ultimoMovimento},
                     {"op", operacao},
                     {"data", data},
                     {"valor", v(dec(valor))},
                     {"q", v(dec(quantidade))},
                     {"p", produto},
                     {"d", departamento > 0 ? QVariant(departamento) : QVariant()},
                     {"t", transferencia},
                     {"e", emprestimo},
                     {"modulo", modulo}});
    }

    void emprestimo(int id, int produto, int requisitante, const QDate& devolucao, const char* quantidade,
                    const char* devolvida)
    {
        c().execute("INSERT INTO movimentacoes_nao_consumiveis (id_mov_nao_consumivel, id_produto, id_requisitante, "
                    "data, data_devolucao, quantidade, quantidade_devolvida, devolvido) VALUES (:id, :p, :r, :data, "
                    ":dev, :q, :qd, 'N')",
                    {{"id", id},
                     {"p", produto},
                     {"r", requisitante},
                     {"data", devolucao.addDays(-10)},
                     {"dev", devolucao},
                     {"q", v(dec(quantidade))},
                     {"qd", v(dec(devolvida))}});
    }

    // Every figure has a row counted and a row left out next to each of its limits.
    void preparaDiario()
    {
        Cadastro cadastro(c());
        cadastro.estoque(1);
        grupo(1, "FERRAMENTAS");
        grupo(2, "PAPELARIA");
        departamento(1, "MANUTENCAO");
        departamento(2, "ADMINISTRACAO");
        cadastro.requisitante(1, 1);
        cadastro.requisitante(2, 2);
        produto(1, "10", "5", 1);     // 50
        produto(2, "2", "2,5", 1);    // 5
        produto(3, "100", "0,5", 2);  // 50
        produto(4, "3", "1");         // 3, no group
        produto(5, "0", "10", 2);     // nothing in stock
        produto(6, "-2", "10", 2);    // below zero: not counted
        for (int p = 7; p <= 17; ++p)
            produto(p, "0", "1");

        movimento("EE", QDate(2024, 6, 1), "100", "10", 1);
        movimento("EE", QDate(2024, 6, 30), "50", "5", 2);    // the period's last day
        movimento("EE", QDate(2024, 7, 1), "999", "1", 1);    // after it
        movimento("EE", QDate(2023, 6, 30), "999", "1", 1);   // before it
        movimento("EE", QDate(2023, 7, 1), "20", "2", 3);     // its first day
        movimento("SS", QDate(2024, 5, 10), "30", "3", 1, 1);
        movimento("SS", QDate(2024, 5, 20), "12", "12", 3, 2);
        movimento("SS", QDate(2024, 1, 5), "8", "4", 2, 1);
        movimento("SS", QDate(2024, 2, 1), "70", "70", 1, 1, "S");  // a transfer: neither exit nor entry
        movimento("EE", QDate(2024, 2, 1), "70", "70", 1, 0, "S");
        movimento("SS", QDate(2024, 3, 3), "40", "1", 4, 2, "N", "S");  // a loan: an exit, not consumption
        movimento("SS", QDate(2024, 4, 4), "6", "6", 3);                // no department
        movimento("SS", QDate(2023, 6, 30), "500", "500", 5, 1);        // before the period
        // A stock-take's shortage: goods gone, but delivered to nobody.
        movimento("SS", QDate(2024, 6, 12), "4,5", "9", 2, 0, "N", "N", "INV");
        for (int p = 7; p <= 17; ++p)
            movimento("SS", QDate(2024, 6, 10), "1", "1", p);

        emprestimo(1, 4, 1, kHoje.addDays(-1), "2", "0");  // overdue since yesterday
        emprestimo(2, 4, 1, kHoje, "2", "0");              // due today: not yet late
        emprestimo(3, 4, 1, QDate(2024, 5, 1), "3", "3");  // all back
        emprestimo(4, 4, 2, QDate(2024, 4, 1), "5", "1");  // 4 still out

        cadastro.lote(1000, 1, 4, "L-VENCIDO", QDate(2024, 6, 1), dec("5"));
        cadastro.lote(1001, 1, 4, "L-30", kHoje.addDays(30), dec("1"));
        cadastro.lote(1002, 1, 4, "L-31", kHoje.addDays(31), dec("1"));
        cadastro.lote(1003, 1, 4, "L-ZERO", QDate(2024, 6, 20), dec("0"));
    }

    static QStringList descreve(const std::vector<TValorRotulado>& valores)
    {
        QStringList r;
        for (const TValorRotulado& v : valores)
            r << v.Rotulo + "|" + v.Valor.format(2, false);
        return r;
    }

    Decimal somaSql(const QString& sql, const QVariantHash& parametros)
    {
        const QVariant v = db.scalar(sql, parametros);
        return v.isValid() && !v.isNull() ? v.value<Decimal>() : Decimal();
    }

    void registra(const QString& tela)
    {
        registradas << tela;
        registroTelas().registra(tela, [this, tela](const QString& argumento) { abertas << tela + "|" + argumento; });
    }

    int ultimoMovimento = 0;
    QStringList registradas;
    QStringList abertas;
};

TEST_F(VisaoGeralTest, FiguresCountWhatEachOneSaysAndLeaveTheRestOut)
{
    preparaDiario();
    EXPECT_EQ(visao_geral::InicioPeriodo(kHoje), QDate(2023, 7, 1));
    EXPECT_EQ(visao_geral::FimPeriodo(kHoje), QDate(2024, 6, 30));

    EXPECT_EQ(descreve(visao_geral::ValorPorGrupo(c())),
              (QStringList{"FERRAMENTAS|55,00", "PAPELARIA|50,00", "(SEM GRUPO)|3,00"}));
    EXPECT_EQ(descreve(visao_geral::ConsumoPorDepartamento(c(), kHoje)),
              (QStringList{"MANUTENCAO|38,00", "ADMINISTRACAO|12,00"}));
    EXPECT_EQ(descreve(visao_geral::MaisEntregues(c(), kHoje)),
              (QStringList{"3 - PRODUTO 3|18,00", "2 - PRODUTO 2|4,00", "1 - PRODUTO 1|3,00", "4 - PRODUTO 4|1,00",
                           "7 - PRODUTO 7|1,00", "8 - PRODUTO 8|1,00", "9 - PRODUTO 9|1,00", "10 - PRODUTO 10|1,00",
                           "11 - PRODUTO 11|1,00", "12 - PRODUTO 12|1,00"}));

    QStringList meses;
    for (const TMovimentoMes& m : visao_geral::MovimentoPorMes(c(), kHoje))
        meses << m.Mes.toString("MM/yyyy") + "|" + m.Entradas.format(2, false) + "|" + m.Saidas.format(2, false);
    EXPECT_EQ(meses, (QStringList{"07/2023|20,00|0,00", "08/2023|0,00|0,00", "09/2023|0,00|0,00", "10/2023|0,00|0,00",
                                  "11/2023|0,00|0,00", "12/2023|0,00|0,00", "01/2024|0,00|8,00", "02/2024|0,00|0,00",
                                  "03/2024|0,00|40,00", "04/2024|0,00|6,00", "05/2024|0,00|42,00",
                                  "06/2024|150,00|15,50"}));

    QStringList emprestimos;
    for (const TEmprestimoAtrasado& e : visao_geral::EmprestimosAtrasados(c(), kHoje))
        emprestimos << QStringLiteral("%1|%2|%3|%4").arg(e.IdMovNaoConsumivel).arg(e.Requisitante,
                                                           e.DataDevolucao.toString("dd/MM/yyyy"), e.Quantidade.format(3, false));
    EXPECT_EQ(emprestimos, (QStringList{"4|REQUISITANTE 2|01/04/2024|4,000", "1|REQUISITANTE 1|14/06/2024|2,000"}));

    QStringList lotes;
    for (const TLoteAVencer& l : visao_geral::LotesAVencer(c(), kHoje))
        lotes << l.Lote + "|" + l.CodigoProduto + "|" + l.Estoque + "|" + l.Validade.toString("dd/MM/yyyy");
    EXPECT_EQ(lotes, (QStringList{"L-VENCIDO|4|ESTOQUE 1|01/06/2024", "L-30|4|ESTOQUE 1|15/07/2024"}));
}

TEST_F(VisaoGeralTest, MonthsAgreeWithTheJournalSummedMonthByMonth)
{
    preparaDiario();
    // Each month asked of the journal on its own, with the period's rules written out again.
    for (const TMovimentoMes& m : visao_geral::MovimentoPorMes(c(), kHoje)) {
        SCOPED_TRACE(m.Mes.toString("MM/yyyy").toStdString());
        const QVariantHash mes{{"de", m.Mes}, {"ate", m.Mes.addMonths(1).addDays(-1)}};
        const QString sql = "SELECT SUM(valor) FROM movimentacoes_estoques WHERE operacao = '%1' AND data >= :de AND "
                            "data <= :ate AND (transferencia IS NULL OR transferencia = 'N')";
        EXPECT_EQ(m.Entradas, somaSql(sql.arg("EE"), mes));
        EXPECT_EQ(m.Saidas, somaSql(sql.arg("SS"), mes));
    }
    Decimal total;
    for (const TValorRotulado& g : visao_geral::ValorPorGrupo(c()))
        total += g.Valor;
    EXPECT_EQ(total, somaSql("SELECT SUM(quantidade * custo_medio) FROM produtos WHERE quantidade > 0", {}));
}

TEST_F(VisaoGeralTest, WindowShowsAtOnceThenFillsItsChartsAndListsAndOpensTheScreens)
{
    // A small journal around today.
    const QDate hoje = QDate::currentDate();
    Cadastro cadastro(c());
    cadastro.estoque(1);
    grupo(1, "FERRAMENTAS");
    departamento(1, "MANUTENCAO");
    cadastro.requisitante(1, 1);
    produto(1, "10", "5", 1);
    produto(2, "4", "1");
    movimento("EE", hoje, "100", "10", 1);
    movimento("SS", hoje, "30", "3", 1, 1);
    emprestimo(1, 2, 1, hoje.addDays(-3), "2", "0");
    cadastro.lote(1000, 1, 2, "L1", hoje.addDays(10), dec("4"));
    registra("TfManutDevolucoes");
    registra("TfManutProdutos");

    TfVisaoGeral* f = fVisaoGeral();
    int figuras = 0;
    const auto conta = QObject::connect(f, &TfVisaoGeral::figuraMostrada, f, [&figuras] { ++figuras; });
    AbreVisaoGeral();
    // Shown without waiting for the figures: they come through the event loop, from the thread.
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->isModal());
    EXPECT_FALSE(f->Carregada());
    EXPECT_EQ(figuras, 0);
    EXPECT_EQ(f->lbSituacao->text(), "Carregando a visão geral...");

    ASSERT_TRUE(QTest::qWaitFor([f] { return f->Carregada(); }, 60000));
    QObject::disconnect(conta);
    EXPECT_EQ(figuras, 6);
    EXPECT_TRUE(f->lbSituacao->text().startsWith("Atualizado em ")) << f->lbSituacao->text().toStdString();
    EXPECT_TRUE(mensagens.isEmpty());

    auto* pizza = qobject_cast<QPieSeries*>(f->chValorGrupos->chart()->series().value(0));
    ASSERT_NE(pizza, nullptr);
    QStringList fatias;
    for (QPieSlice* s : pizza->slices())
        fatias << s->label();
    EXPECT_EQ(fatias, (QStringList{"FERRAMENTAS: R$ 50,00", "(SEM GRUPO): R$ 4,00"}));

    auto* meses = qobject_cast<QBarSeries*>(f->chMovimentoMes->chart()->series().value(0));
    ASSERT_NE(meses, nullptr);
    ASSERT_EQ(meses->barSets().size(), 2);
    EXPECT_EQ(meses->barSets()[0]->label(), "Entradas");
    ASSERT_EQ(meses->barSets()[0]->count(), 12);
    EXPECT_EQ(meses->barSets()[0]->at(11), 100.0);
    EXPECT_EQ(meses->barSets()[1]->at(11), 30.0);
    auto* eixo = qobject_cast<QBarCategoryAxis*>(f->chMovimentoMes->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(eixo, nullptr);
    EXPECT_EQ(eixo->categories().last(), hoje.toString("MM/yy"));

    auto* consumo = qobject_cast<QHorizontalBarSeries*>(f->chConsumoDepartamentos->chart()->series().value(0));
    ASSERT_NE(consumo, nullptr);
    EXPECT_EQ(consumo->barSets()[0]->at(0), 30.0);
    auto* entregues = qobject_cast<QHorizontalBarSeries*>(f->chMaisEntregues->chart()->series().value(0));
    ASSERT_NE(entregues, nullptr);
    EXPECT_EQ(entregues->barSets()[0]->count(), 1);

    EXPECT_EQ(grade(f->dbgEmprestimos), QStringList{"2"});
    EXPECT_EQ(grade(f->dbgLotes), QStringList{hoje.addDays(10).toString("dd/MM/yyyy")});

    // The charts are drawn offscreen as well.
    const QImage imagem = f->chMovimentoMes->grab().toImage();
    EXPECT_FALSE(imagem.isNull());

    // A double-click on a row opens the screen that deals with it.
    auto duploClique = [](DBGrid* g) {
        const QRect celula = g->visualRect(g->model()->index(0, 0));
        // The first click of the two is a press and release of its own.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, celula.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, celula.center());
        QCoreApplication::processEvents();
    };
    duploClique(f->dbgEmprestimos);
    duploClique(f->dbgLotes);
    EXPECT_EQ(abertas, (QStringList{"TfManutDevolucoes|", "TfManutProdutos|Manutencao"}));

    // "Atualizar" loads again.
    clica(f->btnAtualizar);
    EXPECT_FALSE(f->Carregada());
    ASSERT_TRUE(QTest::qWaitFor([f] { return f->Carregada(); }, 60000));
    clica(f->btnFechar);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(VisaoGeralTest, TheMenuShowsTheWindowWithoutHoldingTheCaller)
{
    RegistraTelasVisaoGeral();
    registradas << "TfVisaoGeral";
    // The registry's call returns with the window up, not after it is closed.
    EXPECT_TRUE(registroTelas().abre("TfVisaoGeral"));
    EXPECT_TRUE(fVisaoGeral()->isVisible());
    EXPECT_FALSE(fVisaoGeral()->isModal());
    // A second call brings the same window forward.
    EXPECT_TRUE(registroTelas().abre("TfVisaoGeral"));
    EXPECT_TRUE(fVisaoGeral()->isVisible());
}

} // namespace
