#pragma once

#include "Database.h"

// Holds the single connection through which every data module of the program runs.
class TdmConexao {
public:
    qm::Connection SQLCHA;
};

// The program's single connection data module.
TdmConexao* dmConexao();
