// The overview window over 100 000 products and 1 000 000 journal rows (three years up to today),
// 2 000 loans and 5 000 lots, on a new embedded database:
//
//   overview_first_paint <ms> ms       from the menu's call until the window has painted itself
//                                      (target < 1000): it does not wait for its figures
//   overview_first_figure <ms> ms      until the first figure is drawn in it
//   overview_all_figures <ms> ms       until the last of its six figures is drawn
//   overview_sql_<figure> <ms> ms      each figure's statement alone, on the same database
//   overview_<measure>_processo_novo   the window's three measures in a process of its own that
//                                      has read nothing yet: what a user meets
//
// Each is printed as the first round (nothing cached yet) and the median of the rounds; the
// statements also with the process's CPU time of that run (medidas::medeRodadas).

#include "DataModuleConexao.h"
#include "DatabaseCreation.h"
#include "Medidas.h"
#include "uVisaoGeral.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using medidas::kMil;
using medidas::naTransacao;

constexpr int kRodadas = 2;

void povoa(qm::Connection& c)
{
    naTransacao(c, [&] {
        c.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (1, 'ESTOQUE 1')"));
        c.execute(QStringLiteral("INSERT INTO grupos_produtos (id_grupo_produtos, descricao) ") + kMil
                  + QStringLiteral("SELECT i + 1, 'GRUPO ' || (i + 1) FROM n WHERE i < 50"));
        c.execute(QStringLiteral("INSERT INTO departamentos (id_departamento, nome) ") + kMil
                  + QStringLiteral("SELECT i + 1, 'DEPARTAMENTO ' || (i + 1) FROM n WHERE i < 30"));
        c.execute(QStringLiteral("INSERT INTO requisitantes (id_requisitante, codigo, nome, id_departamento, "
                                 "ativo_inativo) ")
                  + kMil + QStringLiteral("SELECT i + 1, i + 1, 'REQUISITANTE ' || (i + 1), MOD(i, 30) + 1, 'A' FROM n "
                                          "WHERE i < 300"));
        c.execute(QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, unidade, quantidade, custo_medio, "
                                 "id_grupo_produtos, consumivel, aplicacao, validade, ativo_inativo) ")
                  + kMil
                  + QStringLiteral(", m AS (SELECT a.i * 1000 + b.i + 1 AS id FROM n a CROSS JOIN n b WHERE a.i < 100) "
                                   "SELECT id, LPAD(CAST(id AS VARCHAR(15)), 15, ' '), 'PRODUTO ' || id, 'UN', MOD(id, 200) "
                                   "- 20, 1.25 + MOD(id, 37), MOD(id, 50) + 1, 'S', 'N', 'N', 'A' FROM m"));
    });
    // Entries and exits alternate; an exit names a department, one in ten is half of a transfer.
    // The journal's own indexes are built once after the rows, not row by row.
    const QStringList indices = {"ix_mov_estoques_produto", "ix_mov_estoques_data", "ix_mov_estoques_estoque",
                                 "ix_mov_estoques_lote", "ix_mov_estoques_modulo", "ix_mov_estoques_fornecedor",
                                 "ix_mov_estoques_requisitante", "ix_mov_estoques_aplicacao"};
    naTransacao(c, [&] {
        for (const QString& indice : indices)
            c.execute(QStringLiteral("ALTER INDEX %1 INACTIVE").arg(indice));
    });
    naTransacao(c, [&] {
        c.execute(QStringLiteral("INSERT INTO movimentacoes_estoques (id_movimentacao_estoque, operacao, data, valor, "
                                 "quantidade, id_estoque, id_produto, id_departamento, transferencia, "
                                 "devolucao_emprestimo, modulo, id_modulo) ")
                  + kMil
                  + QStringLiteral(", m AS (SELECT a.i * 1000 + b.i + 1 AS id FROM n a CROSS JOIN n b) "
                                   "SELECT id, IIF(MOD(id, 2) = 0, 'EE', 'SS'), DATEADD(-MOD(id, 1095) DAY TO "
                                   "CURRENT_DATE), 2.5 * MOD(id, 7), MOD(id, 7) + 1, 1, MOD(id * 7919, 100000) + 1, "
                                   "IIF(MOD(id, 2) = 1, MOD(id, 30) + 1, NULL), IIF(MOD(id, 10) = 3, 'S', 'N'), 'N', "
                                   "'ENT', id FROM m"));
    });
    naTransacao(c, [&] {
        for (const QString& indice : indices)
            c.execute(QStringLiteral("ALTER INDEX %1 ACTIVE").arg(indice));
    });
    naTransacao(c, [&] {
        c.execute(QStringLiteral(
            "INSERT INTO movimentacoes_nao_consumiveis (id_mov_nao_consumivel, id_produto, id_requisitante, data, "
            "data_devolucao, quantidade, quantidade_devolvida, devolvido) ") + kMil + QStringLiteral(
            ", m AS (SELECT a.i * 1000 + b.i + 1 AS id FROM n a CROSS JOIN n b WHERE a.i < 2) SELECT id, MOD(id, 100000) + 1, MOD(id, 300) + 1, "
            "DATEADD(-60 DAY TO CURRENT_DATE), DATEADD(MOD(id, 60) - 30 DAY TO CURRENT_DATE), 3, MOD(id, 4), 'N' FROM m"));
        c.execute(QStringLiteral(
            "INSERT INTO lotes (id_lote, id_estoque, id_produto, descricao, validade, quantidade) ") + kMil + QStringLiteral(
            ", m AS (SELECT a.i * 1000 + b.i + 1 AS id FROM n a CROSS JOIN n b WHERE a.i < 5) SELECT id, 1, "
            "MOD(id * 13, 100000) + 1, 'L' || id, DATEADD(MOD(id, 400) - 30 DAY TO CURRENT_DATE), MOD(id, 5) FROM m"));
    });
}

// Counts the paint events of the window.
class Pinturas : public QObject {
public:
    int vezes = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++vezes;
        return false;
    }
};

// Opens the window `rodadas` times and prints, for each measure, the first round and the median
// (the name followed by `sufixo`). Leaves the window hidden.
void medeJanela(int rodadas, const std::string& sufixo)
{
    TfVisaoGeral* f = fVisaoGeral();
    Pinturas pinturas;
    f->installEventFilter(&pinturas);
    std::vector<double> pintura, primeira, todas;
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        f->hide();
        pinturas.vezes = 0;
        bool primeiraFigura = false;
        QElapsedTimer relogio;
        const auto conexaoFigura = QObject::connect(f, &TfVisaoGeral::figuraMostrada, f, [&] {
            if (!primeiraFigura)
                primeira.push_back(double(relogio.nsecsElapsed()) / 1e6);
            primeiraFigura = true;
        });
        relogio.start();
        AbreVisaoGeral();
        while (pinturas.vezes == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pintura.push_back(double(relogio.nsecsElapsed()) / 1e6);
        while (!f->Carregada()) {
            if (relogio.elapsed() > 600000)
                throw std::runtime_error("a visão geral não terminou de carregar");
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        todas.push_back(double(relogio.nsecsElapsed()) / 1e6);
        QObject::disconnect(conexaoFigura);
        if (!f->lbSituacao->text().startsWith(QStringLiteral("Atualizado")))
            throw std::runtime_error(f->lbSituacao->text().toStdString());
    }
    auto imprimeRodadas = [&sufixo](const char* nome, const std::vector<double>& v) {
        medidas::imprime((std::string(nome) + sufixo + "_primeira").c_str(), v.front(), "ms");
        medidas::imprime((std::string(nome) + sufixo).c_str(), medidas::mediana(v), "ms");
    };
    imprimeRodadas("overview_first_paint", pintura);
    imprimeRodadas("overview_first_figure", primeira);
    imprimeRodadas("overview_all_figures", todas);
    f->hide();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        if (app.arguments().value(1) == QLatin1String("--janela")) {
            dmConexao()->SQLCHA.open({app.arguments().value(2)});
            medeJanela(1, "_processo_novo");
            dmConexao()->SQLCHA.close();
            return 0;
        }
        QTemporaryDir dir;
        qm::Connection& c = medidas::abreBancoDeBancada(dir);
        QElapsedTimer povoamento;
        povoamento.start();
        povoa(c);
        medidas::imprime("overview_dataset_build", double(povoamento.elapsed()), "ms");

        // The window as a user meets it, in a process that has read nothing yet (the database is
        // handed over: an embedded file has one process at a time), then again here.
        const QString banco = dir.filePath(QStringLiteral("qm.fdb"));
        c.close();
        medidas::emProcessoNovo({QStringLiteral("--janela"), banco});
        c.open({banco});
        medeJanela(kRodadas, {});

        const QDate hoje = QDate::currentDate();
        medidas::medeRodadas("overview_sql_valor_por_grupo", kRodadas, [&] { visao_geral::ValorPorGrupo(c); });
        medidas::medeRodadas("overview_sql_movimento_por_mes", kRodadas, [&] { visao_geral::MovimentoPorMes(c, hoje); });
        medidas::medeRodadas("overview_sql_consumo_por_departamento", kRodadas,
                             [&] { visao_geral::ConsumoPorDepartamento(c, hoje); });
        medidas::medeRodadas("overview_sql_mais_entregues", kRodadas, [&] { visao_geral::MaisEntregues(c, hoje); });
        medidas::medeRodadas("overview_sql_emprestimos_atrasados", kRodadas,
                             [&] { visao_geral::EmprestimosAtrasados(c, hoje); });
        medidas::medeRodadas("overview_sql_lotes_a_vencer", kRodadas, [&] { visao_geral::LotesAVencer(c, hoje); });
        c.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
