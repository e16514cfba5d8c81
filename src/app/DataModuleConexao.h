#pragma once

#include "Database.h"

// Holds the single connection through which every data module of the program runs.
#include <functional>
#include <vector>

class TdmConexao {
public:
    qm::Connection SQLCHA;
    // Set while a restore works on SQLCHA from a thread of its own and swaps the database file:
    // the connection watchdog leaves the connection alone until it is cleared.
    bool ReconexaoSuspensa = false;

    // The program's other attachments to the database (the connection watchdog's probe) register
    // how to close theirs. SuspendeReconexao sets ReconexaoSuspensa, closes them all and waits
    // for the background threads that use the database, so the program holds SQLCHA alone (what
    // a restore needs); RetomaReconexao clears the flag, and they reopen when next needed.
    void RegistraConexaoAuxiliar(std::function<void()> fecha);
    void SuspendeReconexao();
    void RetomaReconexao();

    // What the last connection step found of a restore interrupted before it ended (finished
    // or undone there, see ConcluiRestauracaoInterrompida), for the user; empty when nothing.
    QString AvisoRestauracao;

    // Single mode: qm.fdb of the program folder, opened embedded. Throws qm::DbError.
    void ConectaSingle();
    // Configured mode: `pasta` is a local folder or "server:folder" (a server port may be given
    // as "server/port:folder"). Throws qm::DbError.
    void ConectaConfigurado(const QString& pasta);

private:
    void abre(const qm::ConnectionParams& params);

    std::vector<std::function<void()>> fechaAuxiliares_;
};

// The program's single connection data module.
TdmConexao* dmConexao();
