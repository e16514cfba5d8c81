#include "InstanciaUnica.h"

#include "Mensagens.h"

#include <QDir>
#include <QLockFile>

#include <map>

namespace {

// One lock per user: another user's logon on the same machine runs its own instance.
QString caminhoTrava(const QString& nome)
{
    QString usuario = qEnvironmentVariable("USER");
    if (usuario.isEmpty())
        usuario = qEnvironmentVariable("USERNAME");
    QString arquivo = nome;
    if (!usuario.isEmpty())
        arquivo += u'-' + usuario;
    return QDir(QDir::tempPath()).filePath(arquivo + QStringLiteral(".lock"));
}

} // namespace

TravaInstancia::TravaInstancia(const QString& nome)
    : lock_(std::make_unique<QLockFile>(caminhoTrava(nome)))
{
    // The lock lives as long as the program, so its age says nothing; only a dead owner makes
    // it stale.
    lock_->setStaleLockTime(0);
    adquirida_ = lock_->tryLock(0);
}

TravaInstancia::~TravaInstancia() = default;

QString TravaInstancia::arquivo() const { return lock_->fileName(); }

bool VerificaInstanciaUnica(const QString& nome)
{
    static std::map<QString, std::unique_ptr<TravaInstancia>> travas;  // held until the end
    auto& trava = travas[nome];
    if (trava && trava->adquirida())
        return true;
    trava = std::make_unique<TravaInstancia>(nome);
    if (trava->adquirida())
        return true;
    MensagemInformacao(QStringLiteral("O sistema já está aberto, acesse o sistema já aberto na barra de tarefas."));
    return false;
}
