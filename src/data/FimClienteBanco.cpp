#include "FimClienteBanco.h"

#include <firebird/Interface.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qm {

namespace {

struct Linha {
    std::thread thread;
    std::shared_ptr<bool> terminou;  // guarded by Estado::mutex
};

struct Estado {
    std::mutex mutex;
    std::condition_variable algumaTerminou;
    std::vector<Linha> linhas;
    bool encerrado = false;

    // Joins the threads that have finished their work (they are leaving, if not gone).
    void recolheTerminadas(std::unique_lock<std::mutex>&)
    {
        for (Linha& l : linhas)
            if (*l.terminou && l.thread.joinable())
                l.thread.join();
        std::erase_if(linhas, [](const Linha& l) { return !l.thread.joinable(); });
    }
};

Estado& estado()
{
    static Estado* e = new Estado;  // never destroyed: a thread may still leave after exit began
    return *e;
}

} // namespace

void IniciaLinhaDoBanco(std::function<void()> trabalho)
{
    Estado& e = estado();
    std::unique_lock<std::mutex> trava(e.mutex);
    e.recolheTerminadas(trava);
    auto terminou = std::make_shared<bool>(false);
    std::thread t([trabalho = std::move(trabalho), terminou]() mutable {
        try {
            trabalho();
        } catch (...) {
        }
        trabalho = nullptr;  // what it captured goes while the process still waits for this thread
        std::lock_guard<std::mutex> trava(estado().mutex);
        *terminou = true;
        estado().algumaTerminou.notify_all();
    });
    e.linhas.push_back({std::move(t), std::move(terminou)});
}

bool AguardaLinhasDoBanco(std::chrono::milliseconds espera)
{
    Estado& e = estado();
    std::unique_lock<std::mutex> trava(e.mutex);
    const bool todas = e.algumaTerminou.wait_for(trava, espera, [&e] {
        return std::all_of(e.linhas.begin(), e.linhas.end(), [](const Linha& l) { return *l.terminou; });
    });
    e.recolheTerminadas(trava);
    return todas;
}

bool ClienteBancoEncerrado()
{
    std::lock_guard<std::mutex> trava(estado().mutex);
    return estado().encerrado;
}

void EncerraClienteBanco(std::chrono::milliseconds espera)
{
    Estado& e = estado();
    {
        std::lock_guard<std::mutex> trava(e.mutex);
        if (e.encerrado)
            return;
        e.encerrado = true;
    }
    Firebird::IMaster* master = Firebird::fb_get_master_interface();
    Firebird::IStatus* status = master->getStatus();
    Firebird::IProvider* provedor = master->getDispatcher();
    // An error here says an attachment did not close in time; nothing is left to do about it.
    Firebird::CheckStatusWrapper st(status);
    provedor->shutdown(&st, 5000, fb_shutrsn_app_stopped);
    provedor->release();
    status->dispose();

    AguardaLinhasDoBanco(espera);
    std::unique_lock<std::mutex> trava(e.mutex);
    // One still stuck past the wait (a server that never answers) is left to the exit.
    for (Linha& l : e.linhas)
        l.thread.detach();
    e.linhas.clear();
}

void EncerraClienteBancoAoSair()
{
    static std::once_flag feito;
    std::call_once(feito, [] { std::atexit([] { EncerraClienteBanco(std::chrono::seconds(2)); }); });
}

} // namespace qm
