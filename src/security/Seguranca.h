#pragma once

// What the security subsystem puts in place for the rest of the program.

#include "Database.h"

// Fills the permission check, the user log and the creation of permission rows in
// rotinasSistema() (Telas.h) with this subsystem's routines. main() calls it before the main
// window starts.
void RegistraRotinasSeguranca();

// Gives the administrators' profile (key 1) a granting row for every code of the permission
// catalogue it has no row for yet, on `conexao` (open on the database), and returns how many
// rows were added. Runs in the transaction open on the connection, or in one of its own that it
// commits. For the creation of a new database; running it again adds nothing.
int GeraPermissoesAdministrador(qm::Connection& conexao);

// Creates `pasta`/qm.fdb from the schema (qm::createDatabase, with its refusals) and gives the
// administrators' profile its permission rows: a new database as the program expects it. On a
// failure after the file was made, the file is removed again.
void CriaBancoDados(const QString& pasta);
