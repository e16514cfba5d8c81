// Identifier generation against the cost it cannot avoid: GeraNovoId commits a transaction of its
// own for every id, so its rate is measured beside the rate of bare one-row inserts that each
// commit on their own, both on a new embedded database.
//
//   insert_commit_embedded <rows per second> rows/s
//   gera_novo_id_embedded <ids per second> ids/s
//   gera_novo_id_vs_insert_commit <ratio> ratio

#include "Database.h"
#include "DatabaseCreation.h"
#include "uFuncoes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

namespace {

constexpr qint64 kRunMs = 3000;  // each figure is measured over about this long

// Calls `step` until kRunMs have passed; returns the calls per second.
template <typename Step>
double rate(Step step)
{
    for (int i = 0; i < 20; ++i)  // warm the statement cache and the page cache
        step();
    QElapsedTimer timer;
    timer.start();
    qint64 count = 0;
    do {
        step();
        ++count;
    } while (timer.elapsed() < kRunMs);
    return double(count) * 1e9 / double(timer.nsecsElapsed());
}

void print(const char* name, double value, const char* unit)
{
    std::printf("%s %.1f %s\n", name, value, unit);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        QTemporaryDir dir;
        if (!dir.isValid()) {
            std::fprintf(stderr, "não foi possível criar a pasta temporária\n");
            return 1;
        }
        qm::createDatabase(dir.path());

        qm::Connection connection;
        connection.open({dir.path() + QStringLiteral("/qm.fdb")});
        connection.execute(QStringLiteral(
            "CREATE TABLE bench_linhas (id INTEGER NOT NULL PRIMARY KEY, texto VARCHAR(40))"));

        int next = 0;
        const double inserts = rate([&] {
            qm::Transaction transaction(connection);
            qm::Query insert(transaction, QStringLiteral(
                "INSERT INTO bench_linhas (id, texto) VALUES (:id, :texto)"));
            insert.bind(QStringLiteral("id"), ++next);
            insert.bind(QStringLiteral("texto"), QStringLiteral("linha de teste"));
            insert.exec();
            transaction.commit();
        });
        print("insert_commit_embedded", inserts, "rows/s");

        const double ids = rate([&] { GeraNovoId(connection, QStringLiteral("id_bench")); });
        print("gera_novo_id_embedded", ids, "ids/s");
        print("gera_novo_id_vs_insert_commit", ids / inserts, "ratio");
        connection.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
