#pragma once

#include "Database.h"

// Holds the single connection through which every data module of the program runs.
class TdmConexao {
public:
    qm::Connection SQLCHA;
    // Set while a restore works on SQLCHA from a thread of its own and swaps the database file:
    // the connection watchdog leaves the connection alone until it is cleared.
    bool ReconexaoSuspensa = false;

    // Single mode: qm.fdb of the program folder, opened embedded. Throws qm::DbError.
    void ConectaSingle();
    // Configured mode: `pasta` is a local folder or "server:folder" (a server port may be given
    // as "server/port:folder"). Throws qm::DbError.
    void ConectaConfigurado(const QString& pasta);
};

// The program's single connection data module.
TdmConexao* dmConexao();
