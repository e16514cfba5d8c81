#pragma once

#include "Database.h"

// Holds the single connection through which every data module of the program runs.
class TdmConexao {
public:
    qm::Connection SQLCHA;

    // Single mode: qm.fdb of the program folder, opened embedded. Throws qm::DbError.
    void ConectaSingle();
    // Configured mode: `pasta` is a local folder or "server:folder" (a server port may be given
    // as "server/port:folder"). Throws qm::DbError.
    void ConectaConfigurado(const QString& pasta);
};

// The program's single connection data module.
TdmConexao* dmConexao();
