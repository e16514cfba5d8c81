#pragma once

// The connection step of the start-up: single mode (marker "single": qm.fdb of the program
// folder, embedded) or configured mode (Config.INI, PASTA/PATH), with the database configuration
// screen when the database cannot be found. Returns false when the user chose "Sair do Sistema":
// the start-up then ends the program. A failed connection in single mode is reported and the
// start-up goes on without a connection.
bool ConectaBancoDados();

// The same connection for the commands that run without screens (qm-relatorio): with the marker
// "single", or with qm.fdb in the program folder and no database named in Config.INI, that file
// is opened embedded; otherwise Config.INI (PASTA/PATH) says where the database is. Throws
// qm::DbError with a Portuguese message when the folder names no database or it cannot be opened.
void ConectaSemTela();
// A command's word on a restore the connection step found interrupted (on standard error).
void AvisaRestauracaoSemTela();
