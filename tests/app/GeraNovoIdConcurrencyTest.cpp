// GeraNovoId from several workstations at once: each attachment stands for one workstation.

#include "TestDatabase.h"
#include "uFuncoes.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <latch>
#include <thread>
#include <vector>

namespace {

using qm::test::TestDatabase;

// Ids drawn by one workstation in a thread of its own; a failure is kept for the test to report.
struct Workstation {
    std::unique_ptr<qm::Connection> connection;
    std::vector<int> ids;
    QString error;

    void draw(const QString& campo, int count, std::latch& start)
    {
        start.arrive_and_wait();
        try {
            for (int i = 0; i < count; ++i)
                ids.push_back(GeraNovoId(*connection, campo));
        } catch (const std::exception& e) {
            error = QString::fromLocal8Bit(e.what());
        }
    }
};

TEST(GeraNovoIdConcurrency, TwoWorkstationsNeverGetTheSameId)
{
    TestDatabase db;
    constexpr int kPerWorkstation = 100;
    // A counter with no row yet: both workstations also race to create it.
    const QString campo = "id_concorrente";

    Workstation a{db.openAnother()}, b{db.openAnother()};
    std::latch start(2);
    std::thread ta([&] { a.draw(campo, kPerWorkstation, start); });
    std::thread tb([&] { b.draw(campo, kPerWorkstation, start); });
    ta.join();
    tb.join();

    ASSERT_TRUE(a.error.isEmpty()) << a.error.toStdString();
    ASSERT_TRUE(b.error.isEmpty()) << b.error.toStdString();
    QSet<int> all;
    for (const auto* w : {&a, &b}) {
        ASSERT_EQ(int(w->ids.size()), kPerWorkstation);
        for (size_t i = 1; i < w->ids.size(); ++i)
            EXPECT_LT(w->ids[i - 1], w->ids[i]) << "ids of one workstation only grow";
        for (int id : w->ids)
            all.insert(id);
    }
    EXPECT_EQ(all.size(), 2 * kPerWorkstation);
    EXPECT_EQ(*std::min_element(all.begin(), all.end()), 1);
    EXPECT_EQ(*std::max_element(all.begin(), all.end()), 2 * kPerWorkstation);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM controle WHERE campo = 'ID_CONCORRENTE'").toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT valor FROM controle WHERE campo = 'ID_CONCORRENTE'").toInt(),
              2 * kPerWorkstation);
}

// One workstation has changed the counter row in a transaction it has not ended; another asks
// for an id of the same counter, waits, and gets the value that follows what the first left.
class LockedCounter : public ::testing::TestWithParam<bool> {};

TEST_P(LockedCounter, SecondWorkstationWaitsForTheFirst)
{
    const bool firstCommits = GetParam();
    TestDatabase db;  // ID_PERFIL stands at 1 in a new database

    auto holder = db.openAnother();
    holder->startTransaction();
    holder->execute("UPDATE controle SET valor = valor + 1 WHERE campo = 'ID_PERFIL'");

    Workstation waiting{db.openAnother()};
    std::atomic<bool> done{false};
    std::latch start(1);
    std::thread t([&] {
        waiting.draw("id_perfil", 1, start);
        done = true;
    });

    // Wait until the database itself shows the second workstation's locking read under way
    // (read through the shared connection, each time in a fresh transaction).
    bool blocked = false;
    for (int i = 0; i < 6000 && !blocked && !done; ++i) {
        blocked = db.scalar("SELECT COUNT(*) FROM mon$statements "
                            "WHERE mon$state = 1 AND mon$sql_text CONTAINING 'WITH LOCK' "
                            "AND mon$attachment_id <> CURRENT_CONNECTION")
                      .toInt()
            > 0;
        if (!blocked)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const bool finishedEarly = done;
    if (firstCommits)
        holder->commit();
    else
        holder->rollback();
    t.join();

    EXPECT_TRUE(blocked) << "the second workstation never showed up waiting on the lock";
    EXPECT_FALSE(finishedEarly) << "the second workstation did not wait for the first";
    ASSERT_TRUE(waiting.error.isEmpty()) << waiting.error.toStdString();
    ASSERT_EQ(waiting.ids.size(), 1u);
    const int expected = firstCommits ? 3 : 2;
    EXPECT_EQ(waiting.ids[0], expected);
    EXPECT_EQ(db.scalar("SELECT valor FROM controle WHERE campo = 'ID_PERFIL'").toInt(), expected);
}

INSTANTIATE_TEST_SUITE_P(GeraNovoIdConcurrency, LockedCounter, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FirstCommits" : "FirstRollsBack"; });

} // namespace
