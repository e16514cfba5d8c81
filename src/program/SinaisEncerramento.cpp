#include "SinaisEncerramento.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler may only do what is safe inside a signal: it writes one byte, and the event loop
// reads it and does the rest (the usual self-pipe).
int canal[2] = {-1, -1};
std::function<void()> aoReceberSinal;

extern "C" void trataSinal(int)
{
    const int erroAnterior = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t escrito = ::write(canal[1], &byte, 1);
    errno = erroAnterior;
}

void criaCanal()
{
    if (canal[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, canal) != 0) {
        canal[0] = canal[1] = -1;
        return;
    }
    // A burst of signals must never block the handler; one byte waiting is enough.
    ::fcntl(canal[1], F_SETFL, ::fcntl(canal[1], F_GETFL) | O_NONBLOCK);
    ::fcntl(canal[0], F_SETFL, ::fcntl(canal[0], F_GETFL) | O_NONBLOCK);
    auto* aviso = new QSocketNotifier(canal[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(aviso, &QSocketNotifier::activated, aviso, [] {
        char lixo[64];
        while (::read(canal[0], lixo, sizeof lixo) > 0) {
        }
        if (aoReceberSinal)
            aoReceberSinal();
    });
}

} // namespace

void InstalaEncerramentoPorSinal(std::function<void()> aoReceber)
{
    if (!aoReceberSinal)
        aoReceberSinal = std::move(aoReceber);
    criaCanal();
    if (canal[1] < 0)
        return;
    struct sigaction acao {};
    acao.sa_handler = trataSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    for (int sinal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sinal, &acao, nullptr);
}
