#include "Telas.h"

#include <QCoreApplication>
#include <QMetaObject>

void RegistroTelas::registra(const QString& tela, AbreTela abre)
{
    if (!abre) {
        remove(tela);
        return;
    }
    telas_[tela] = std::move(abre);
    emit alterado();
}

void RegistroTelas::remove(const QString& tela)
{
    if (telas_.erase(tela) > 0)
        emit alterado();
}

bool RegistroTelas::existe(const QString& tela) const { return telas_.count(tela) > 0; }

QStringList RegistroTelas::nomes() const
{
    QStringList r;
    for (const auto& [nome, abre] : telas_)
        r << nome;
    return r;
}

bool RegistroTelas::abre(const QString& tela, const QString& argumento) const
{
    const auto it = telas_.find(tela);
    if (it == telas_.end())
        return false;
    // A copy: the screen may register or remove screens while it is open.
    const AbreTela abre = it->second;
    abre(argumento);
    return true;
}

RegistroTelas& registroTelas()
{
    static RegistroTelas instance;
    return instance;
}

RotinasSistema& rotinasSistema()
{
    static RotinasSistema instance;
    return instance;
}

RotinasJanelaPrincipal& rotinasJanelaPrincipal()
{
    static RotinasJanelaPrincipal instance;
    return instance;
}

namespace {

bool encerrando = false;
std::function<void(int)> encerramento;

} // namespace

void EncerraSistema(int codigo)
{
    encerrando = true;
    if (encerramento) {
        encerramento(codigo);
        return;
    }
    // Queued, so a request made before the event loop runs (during the start sequence) ends it
    // as soon as it starts; exit() alone would be lost then.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [codigo] { QCoreApplication::exit(codigo); }, Qt::QueuedConnection);
}

bool SistemaEncerrando() { return encerrando; }

void setEncerramento(std::function<void(int codigo)> encerra) { encerramento = std::move(encerra); }

void CancelaEncerramento() { encerrando = false; }
