// What becomes of an exception that escapes an event handler: the program's application object
// delivers every event through EntregaProtegida.
#include "DataModuleConexao.h"
#include "GuardaEventos.h"
#include "RecordingPresenter.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <stdexcept>

using qm::test::RecordingPresenter;
using qm::test::TestDatabase;

namespace {

// A receiver whose handler fails the way a slot does on bad input.
class Falha : public QObject {
public:
    // Runs on each User event; each case sets it to throw or to do nothing.
    std::function<void()> lanca;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            lanca();
        return QObject::event(e);
    }
};

TEST(GuardaEventosTest, EscapedErrorIsShownTheOpenTransactionUndoneAndTheEventHandled)
{
    TestDatabase db;
    struct Caso {
        const char* descricao;
        std::function<void()> lanca;
        QString mensagem;
    };
    // A standard exception and a DbError contribute their what() text; a thrown int, which is no
    // exception, becomes "erro desconhecido" after the same prefix.
    const Caso casos[] = {
        {"arithmetic", [] { throw std::overflow_error("Valor fora do limite"); },
         "Não foi possível concluir a operação, mensagem: Valor fora do limite"},
        {"database", [] { throw qm::DbError("lock conflict on no wait transaction"); },
         "Não foi possível concluir a operação, mensagem: lock conflict on no wait transaction"},
        {"anything else", [] { throw 42; }, "Não foi possível concluir a operação, mensagem: erro desconhecido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        RecordingPresenter mensagens;
        qm::Connection& conexao = dmConexao()->SQLCHA;
        conexao.startTransaction();
        // A pending change on the shared connection; reading "N" afterwards shows EntregaProtegida
        // rolled the transaction back rather than committing it.
        conexao.execute("UPDATE configuracoes SET login = 'S'");

        Falha receptor;
        receptor.lanca = c.lanca;
        QEvent evento(QEvent::User);
        // The call must still return true: the throw is caught, so the event counts as handled.
        const bool tratado = EntregaProtegida([&] { return QCoreApplication::sendEvent(&receptor, &evento); });

        EXPECT_TRUE(tratado);
        // Each failure yields exactly one error message to the presenter.
        ASSERT_EQ(mensagens.count(), 1);
        EXPECT_EQ(mensagens.last().kind, MessageKind::Erro);
        EXPECT_EQ(mensagens.last().text, c.mensagem);
        EXPECT_FALSE(conexao.inTransaction());
        EXPECT_EQ(db.scalar("SELECT login FROM configuracoes").toString(), "N");
    }
}

TEST(GuardaEventosTest, DeliveryWithoutErrorIsUntouched)
{
    RecordingPresenter mensagens;
    Falha receptor;
    receptor.lanca = [] {};
    QEvent evento(QEvent::User);
    // Without a throw, sendEvent's result passes through and no message is shown.
    EXPECT_TRUE(EntregaProtegida([&] { return QCoreApplication::sendEvent(&receptor, &evento); }));
    EXPECT_EQ(mensagens.count(), 0);
}

} // namespace
