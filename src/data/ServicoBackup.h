#pragma once

// Backup and restore through the Firebird service manager of the server that holds the
// database (or the embedded engine, for a plain path), in this process: no command line, so the
// password never shows in a process list. The backup streams back to this machine ("stdout" of
// the service) and the restore streams from it ("stdin"), so the backup file is wherever the
// user chose, whichever machine holds the database.

#include "Database.h"

#include <QIODevice>
#include <QString>

#include <functional>

namespace qm {

// The service manager and the database's path on its machine, from a connection's "Database":
// "host[/port]:path" gives "host[/port]:service_mgr" and path; a plain path the embedded one.
struct EnderecoServico {
    QString servico;
    QString banco;
};
EnderecoServico enderecoServico(const QString& database);

// Whether the service manager of `banco` runs in this process (the embedded engine, a plain
// path): it then reads and writes the backup file itself, as gbak does, with no stream between.
bool servicoNestaMaquina(const ConnectionParams& banco);

// Bytes moved so far; called from the thread that runs the operation.
using ProgressoServico = std::function<void(qint64 bytes)>;

// Writes the backup of `banco.database` into `destino` (open for writing). Throws DbError with
// the server's message when the service reports a failure, or when `destino` refuses a write.
void backupPorServico(const ConnectionParams& banco, QIODevice& destino, const ProgressoServico& progresso = {});

// Writes the backup of `banco.database` into the file `arquivo` (created or overwritten) through
// a service that runs in this process (servicoNestaMaquina): the engine writes the file itself.
// `progresso` gets the file's size about once a second. Throws DbError as backupPorServico.
void backupParaArquivo(const ConnectionParams& banco, const QString& arquivo, const ProgressoServico& progresso = {});

// Restores the backup read from `origem` (open for reading) into the new database
// `banco.database`, which must not exist (nothing is ever overwritten). Throws DbError with the
// server's message on failure; the partial database the service may leave is the caller's to
// remove.
void restauraPorServico(const ConnectionParams& banco, QIODevice& origem, const ProgressoServico& progresso = {});

// Shuts the database `banco` names down for everyone: from then on nothing attaches to it until
// religaBanco. Refused with the server's message, and nothing changed, while any attachment
// (this process's too) is open. What a restore needs to replace the file alone.
void desligaBanco(const ConnectionParams& banco);

// Brings the database `banco` names back online after desligaBanco; nothing happens to one that is
// online already.
void religaBanco(const ConnectionParams& banco);

} // namespace qm
