// A product list of 100 000 rows: loading it into a client dataset with its grid model, and
// sorting it by the description column, on a new embedded database.
//
//   query_fetch_100k <ms> ms              the bare Query: open, read every value of every row (for reference)
//   dataset_load_100k <ms> ms             open the query, read every row, build the model (target < 500)
//   dataset_sort_descricao_100k <ms> ms   build and activate the index on DESCRICAO (target < 150)
//   grid_title_click_descricao_100k <ms> ms   the same through a grid title click (InverteOrdemColuna +
//                                             OrdenaGrid, model reset and re-selection)
//
// Each figure is the median of a few runs.

#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DataSetModel.h"
#include "Database.h"
#include "DatabaseCreation.h"
#include "GridSorting.h"
#include "ProdutosDeBancada.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <random>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kRuns = 5;

void print(const char* name, double value, const char* unit)
{
    std::printf("%s %.1f %s\n", name, value, unit);
    std::fflush(stdout);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Product-like rows: right-aligned numeric codes, upper-case Portuguese descriptions of up to
// 50 characters with accents, a unit, quantity and cost with their scales, a few inactive rows.
void fillTable(qm::Connection& connection)
{
    connection.execute(QStringLiteral(
        "CREATE TABLE bench_produtos (id INTEGER NOT NULL PRIMARY KEY, codigo CHAR(15), descricao VARCHAR(50),"
        " unidade VARCHAR(3), quantidade NUMERIC(18,3), custo_medio NUMERIC(18,4), ativo_inativo CHAR(1))"));

    const QStringList units = {QStringLiteral("UN"), QStringLiteral("CX"), QStringLiteral("KG"), QStringLiteral("M"),
                               QStringLiteral("L"), QStringLiteral("PCT")};
    std::mt19937 random(42);

    qm::Transaction transaction(connection);
    qm::Query insert(transaction, QStringLiteral(
        "INSERT INTO bench_produtos (id, codigo, descricao, unidade, quantidade, custo_medio, ativo_inativo)"
        " VALUES (:id, :codigo, :descricao, :unidade, :quantidade, :custo_medio, :ativo_inativo)"));
    for (int id = 1; id <= kRows; ++id) {
        const QString description = bancada::descricaoDeBancada(random);
        insert.bind(QStringLiteral("id"), id);
        insert.bind(QStringLiteral("codigo"), QString::number(random() % 10000000).rightJustified(15, u' '));
        insert.bind(QStringLiteral("descricao"), description);
        insert.bind(QStringLiteral("unidade"), units.at(int(random() % units.size())));
        insert.bind(QStringLiteral("quantidade"), QVariant::fromValue(qm::Decimal::fromScaled(random() % 10000000, 3)));
        insert.bind(QStringLiteral("custo_medio"), QVariant::fromValue(qm::Decimal::fromScaled(random() % 100000000, 4)));
        insert.bind(QStringLiteral("ativo_inativo"), random() % 10 == 0 ? QStringLiteral("I") : QStringLiteral("A"));
        insert.exec();
    }
    transaction.commit();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        QTemporaryDir dir;
        if (!dir.isValid()) {
            std::fprintf(stderr, "não foi possível criar a pasta temporária\n");
            return 1;
        }
        qm::createDatabase(dir.path());
        qm::Connection connection;
        connection.open({dir.path() + QStringLiteral("/qm.fdb")});
        fillTable(connection);

        // What a list's "all rows" filter runs.
        const QString select = QStringLiteral("SELECT * FROM bench_produtos");
        std::vector<double> fetches, loads, sorts, clicks;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer timer;
            timer.start();
            qm::Query query(connection, select);
            query.open();
            const int columns = int(query.columns().size());
            qint64 cells = 0;
            while (query.next())
                for (int c = 0; c < columns; ++c)
                    cells += query.value(c).isValid() ? 1 : 0;
            query.close();
            fetches.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (cells == 0)
                return 1;
        }
        print("query_fetch_100k", median(fetches), "ms");

        for (int run = 0; run < kRuns; ++run) {
            qm::ClientDataSet cds;
            QElapsedTimer timer;
            timer.start();
            cds.open(connection, select);
            cds.setDisplayMask(QStringLiteral("QUANTIDADE"), QStringLiteral(",###,###,##0.000"));
            qm::DataSetModel model(cds);
            if (model.rowCount() != kRows) {
                std::fprintf(stderr, "linhas lidas: %d\n", model.rowCount());
                return 1;
            }
            loads.push_back(double(timer.nsecsElapsed()) / 1e6);

            timer.restart();
            cds.addIndex(QStringLiteral("DESCRICAO"), QStringLiteral("DESCRICAO"));
            cds.setActiveIndex(QStringLiteral("DESCRICAO"));
            sorts.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        print("dataset_load_100k", median(loads), "ms");
        print("dataset_sort_descricao_100k", median(sorts), "ms");

        qm::ClientDataSet cds;
        cds.open(connection, select);
        DBGrid grid;
        grid.resize(1000, 600);
        grid.setDataSet(&cds);
        grid.show();
        app.processEvents();
        const int column = grid.dataSetModel()->columnOf(QStringLiteral("DESCRICAO"));
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer timer;
            timer.start();
            OrdenaGrid(cds, grid, column, InverteOrdemColuna(cds, column));
            app.processEvents();
            clicks.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        print("grid_title_click_descricao_100k", median(clicks), "ms");
        connection.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
