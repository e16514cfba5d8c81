#pragma once

#include <QString>

// The schema version check of the start: the database records in table `versao` the version of
// the program that last brought it up to date. A newer program upgrades it (or just stamps it),
// an older one refuses to run. Versions read "5.3.0-26102016" and compare by their numbers, then
// their build dates (VersaoSistema.h). The program's own version is ambiente().Versao.

// The check, run once at start on the shared connection. True: the start goes on (upgraded,
// stamped or already current, or an upgrade that failed and will be tried at the next start).
// False: the program was told to end (EncerraSistema) and the caller stops its start sequence:
// the database is newer than the program, or its version could not be written.
// A failure to read the version reaches the caller as qm::DbError.
bool ChecaVersaoSistema();

// Runs every schema step that belongs to no version and that the database still needs (the wider
// password column, the table of the products pointed out on NF-e imports), each in a transaction
// of its own; the check above runs it on every start, and the qm-* commands before their work. A
// step that fails is reported (MensagemErro) and tried again the next time; nothing else stops.
void AplicaAjustesEsquema();

// Runs the upgrade steps registered for `versaoBanco`; true when an upgrade was applied.
// A version without steps is only stamped with the program's version.
bool AtualizaBancoDados(const QString& versaoBanco);

// "UPDATE versao SET versao= :versao" in the transaction open on the connection, if any. On
// failure shows the error, asks the program to end and returns false.
bool GravaVersaoBanco(const QString& versao);

// The 5.3.0 upgrade: the column produtos_pedidos.recebido, the profiles' permissions "04.12" and
// "05.08", the version stamp, then every order item marked not received and the items of the
// received orders marked received. On failure rolls back what was not yet committed, shows the
// error and returns false.
bool AtualizaVersao530();
