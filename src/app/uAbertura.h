#pragma once

// The connection step of the start-up: single mode (marker "single": qm.fdb of the program
// folder, embedded) or configured mode (Config.INI, PASTA/PATH), with the database configuration
// screen when the database cannot be found. Returns false when the user chose "Sair do Sistema":
// the start-up then ends the program. A failed connection in single mode is reported and the
// start-up goes on without a connection.
bool ConectaBancoDados();
