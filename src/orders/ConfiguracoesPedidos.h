#pragma once

// The order setting every workstation shares: receber_so_aprovados of the single row of
// configuracoes_pedidos, "S" or "N". Database errors reach the caller as qm::DbError.

#include "Database.h"

#include <QString>

// Empty when the table has no row. On a connection of the caller's choice, inside its open
// transaction when it has one: a receipt reads the setting as it stands when it runs.
QString LeReceberSoAprovados(qm::Connection& conexao);
// Writes it on the shared connection; a database that lost the single row gets it again.
void GravaReceberSoAprovados(const QString& valor);
