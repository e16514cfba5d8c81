#pragma once

#include <QString>

#include <memory>

class QLockFile;

// A machine-wide lock, one per user logon, held while the object lives. It is a lock file in the
// temporary folder; a lock left behind by a process that no longer runs does not count.
class TravaInstancia {
public:
    explicit TravaInstancia(const QString& nome);
    ~TravaInstancia();
    TravaInstancia(const TravaInstancia&) = delete;
    TravaInstancia& operator=(const TravaInstancia&) = delete;

    // False when another running process holds the lock of the same name.
    bool adquirida() const { return adquirida_; }
    QString arquivo() const;

private:
    std::unique_ptr<QLockFile> lock_;
    bool adquirida_ = false;
};

// The single-instance check of the start-up, made before the database is opened (the embedded
// engine holds qm.fdb for the process that opened it, so a second instance would otherwise meet
// a database error first). The first call takes the lock "quelmar_almoxarifado" for the rest of
// the process and returns true. When another instance holds it, shows "O sistema já está aberto,
// acesse o sistema já aberto na barra de tarefas." and returns false: the caller ends the process
// at once, touching nothing.
bool VerificaInstanciaUnica(const QString& nome = QStringLiteral("quelmar_almoxarifado"));
