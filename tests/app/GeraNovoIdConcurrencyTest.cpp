// GeraNovoId from several workstations at once: each attachment stands for one workstation, and
// on a real Firebird server each process.

#include "ServidorFirebird.h"
#include "DataModuleConexao.h"
#include "TestDatabase.h"
#include "uFuncoes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <latch>
#include <memory>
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
    EXPECT_EQ(all.size(), 2 * kPerWorkstation) << "an id was handed out twice";
    EXPECT_EQ(*std::min_element(all.begin(), all.end()), 1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM controle WHERE campo = 'ID_CONCORRENTE'").toInt(), 1);
    EXPECT_GE(db.scalar("SELECT valor FROM controle WHERE campo = 'ID_CONCORRENTE'").toInt(),
              *std::max_element(all.begin(), all.end()));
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

// ---------------------------------------------------------------------------------------------
// Processes on a Firebird server. Each process is this executable again, running only the
// worker below, which draws ids of one counter on the database named in its environment and
// prints each one: half by single calls, half inside an announcement of bulk work. Asked to
// stay, it then says so and waits to be killed with the rest of its block unused.

const char* const kVariavelBanco = "QM_IDS_BANCO";
const char* const kVariavelSenha = "QM_IDS_SENHA";
const char* const kVariavelQuantidade = "QM_IDS_QUANTIDADE";
const char* const kVariavelFica = "QM_IDS_FICA";
const QString kContador = QStringLiteral("id_processos");

class ProcessoQueGeraIds : public ::testing::Test {
public:
    void TestBody() override
    {
        qm::Connection c;
        c.open({qEnvironmentVariable(kVariavelBanco), QStringLiteral("SYSDBA"), qEnvironmentVariable(kVariavelSenha)});
        const int quantidade = qEnvironmentVariableIntValue(kVariavelQuantidade);
        auto gera = [&] { std::printf("QM_ID %d\n", GeraNovoId(c, kContador)); };
        for (int i = 0; i < quantidade / 2; ++i)
            gera();
        {
            BlocoIdentificadores bloco(c, kContador, quantidade - quantidade / 2);
            for (int i = quantidade / 2; i < quantidade; ++i)
                gera();
        }
        std::fflush(stdout);
        if (!qEnvironmentVariableIsEmpty(kVariavelFica)) {
            std::printf("QM_PRONTO\n");
            std::fflush(stdout);
            for (;;)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        c.close();
    }
};

[[maybe_unused]] const bool processoRegistrado = [] {
    if (qEnvironmentVariableIsEmpty(kVariavelBanco))
        return false;
    ::testing::RegisterTest("ProcessoQueGeraIds", "Executa", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test* { return new ProcessoQueGeraIds; });
    return true;
}();

class ProcessosNoServidor : public ::testing::Test {
protected:
    void SetUp() override
    {
        dmConexao()->SQLCHA.close();  // the server takes the file over
        QString erro;
        ASSERT_TRUE(servidor.inicia(&erro)) << erro.toStdString();
    }
    ~ProcessosNoServidor() override
    {
        dmConexao()->SQLCHA.close();
        servidor.para();
    }

    std::unique_ptr<QProcess> inicia(int quantidade, bool fica)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kVariavelBanco), servidor.endereco(db.path()));
        env.insert(QString::fromLatin1(kVariavelSenha), servidor.senha());
        env.insert(QString::fromLatin1(kVariavelQuantidade), QString::number(quantidade));
        if (fica)
            env.insert(QString::fromLatin1(kVariavelFica), QStringLiteral("1"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->setChildProcessModifier(qm::test::ServidorFirebird::morreComOPai);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ProcessoQueGeraIds.Executa")});
        return p;
    }

    static std::vector<int> idsDa(const QString& saida)
    {
        static const QRegularExpression linha(QStringLiteral("QM_ID (\\d+)"));
        std::vector<int> ids;
        for (auto it = linha.globalMatch(saida); it.hasNext();)
            ids.push_back(it.next().captured(1).toInt());
        return ids;
    }

    // The counter as the server has it, read on the shared connection opened there.
    int contador()
    {
        qm::Connection& c = dmConexao()->SQLCHA;
        if (!c.isOpen())
            c.open({servidor.endereco(db.path()), QStringLiteral("SYSDBA"), servidor.senha()});
        return db.scalar("SELECT valor FROM controle WHERE campo = 'ID_PROCESSOS'").toInt();
    }

    TestDatabase db;
    qm::test::ServidorFirebird servidor;
};

TEST_F(ProcessosNoServidor, SeveralProcessesNeverGetTheSameId)
{
    constexpr int kProcessos = 4;
    constexpr int kPorProcesso = 300;
    std::vector<std::unique_ptr<QProcess>> processos;
    for (int i = 0; i < kProcessos; ++i)
        processos.push_back(inicia(kPorProcesso, false));

    QSet<int> todos;
    int maior = 0;
    for (auto& p : processos) {
        if (!p->waitForFinished(240000)) {
            p->kill();
            p->waitForFinished(5000);
        }
        const QString saida = QString::fromUtf8(p->readAll());
        SCOPED_TRACE(saida.toStdString());
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
        const std::vector<int> ids = idsDa(saida);
        ASSERT_EQ(int(ids.size()), kPorProcesso);
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << "ids of one process only grow";
        for (int id : ids) {
            EXPECT_FALSE(todos.contains(id)) << "id " << id << " handed out twice";
            todos.insert(id);
            maior = std::max(maior, id);
        }
    }
    EXPECT_EQ(todos.size(), kProcessos * kPorProcesso);
    EXPECT_GE(contador(), maior);
}

TEST_F(ProcessosNoServidor, AKilledProcessLeavesTheCounterAboveWhatItHandedOut)
{
    // 10 ids from blocks of 1, 2, 4 and 8, then 10 announced: 11 of its block of 16 stay unused.
    auto morto = inicia(20, true);
    QString saida;
    const QDeadlineTimer prazo(120000);
    while (!saida.contains(QStringLiteral("QM_PRONTO")) && morto->state() != QProcess::NotRunning
           && !prazo.hasExpired()) {
        morto->waitForReadyRead(1000);
        saida += QString::fromUtf8(morto->readAll());
    }
    ASSERT_TRUE(saida.contains(QStringLiteral("QM_PRONTO"))) << saida.toStdString();
    morto->kill();
    morto->waitForFinished(10000);
    const std::vector<int> doMorto = idsDa(saida);
    ASSERT_EQ(doMorto.size(), 20u);
    const int maiorDoMorto = *std::max_element(doMorto.begin(), doMorto.end());
    EXPECT_GE(contador(), maiorDoMorto);

    // Another process and this one carry on above everything the killed one handed out.
    auto seguinte = inicia(20, false);
    ASSERT_TRUE(seguinte->waitForFinished(120000));
    std::vector<int> depois = idsDa(QString::fromUtf8(seguinte->readAll()));
    ASSERT_EQ(depois.size(), 20u);
    for (int i = 0; i < 5; ++i)
        depois.push_back(GeraNovoId(dmConexao()->SQLCHA, kContador));
    for (int id : depois)
        EXPECT_GT(id, maiorDoMorto);
    EXPECT_EQ(QSet<int>(depois.begin(), depois.end()).size(), int(depois.size()));
    EXPECT_GE(contador(), *std::max_element(depois.begin(), depois.end()));
}

} // namespace
