#pragma once

// Backup and restore of the program's database, shared by the screens and by qm-backup. No
// widget here: what the user sees is the screens' (uBackup, uRestauraBackup) and the tool's.
//
// A backup is written under a temporary name beside the chosen file and takes the chosen name
// only once the server said it finished: a failed backup never leaves a file that looks whole.
//
// A restore never touches the live database before the new one is proven good: the backup is
// restored into a new file beside qm.fdb, that file is opened and must hold this system's
// `versao` row, and only then is the old database kept under a dated name and the new one put in
// its place. Whatever fails, qm.fdb is still the old database and the connection is open on it.

#include "Database.h"
#include "ServicoBackup.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace qm::manutencao {

// "backup_quelmar_almoxarifado_" + yyyymmdd_hhnnss + ".gbk"
QString NomeArquivoBackup(const QDateTime& quando);

// Runs `tarefa` in a thread of its own while the calling thread's events keep being handled
// (windows repaint; the user's input waits), and returns when it ends, with its exception.
void ExecutaSemCongelar(const std::function<void()>& tarefa);

// Writes the backup of the database `banco` names into `destino`; an existing file there is
// replaced only by a finished backup. Throws qm::DbError with the reason.
void FazBackup(const ConnectionParams& banco, const QString& destino, const ProgressoServico& progresso = {});

// Attachments of users to the database of `conexao` other than `conexao` itself.
int OutrasConexoes(Connection& conexao);

// The path on this machine of the database file `banco` names ("host:path" gives path).
QString CaminhoLocalBanco(const ConnectionParams& banco);

// Replaces the database `conexao` is open on with the content of the backup `arquivo`, as the
// header says. Refused while other workstations are attached. On success `conexao` is open on
// the restored database and the old one's new name is returned; on failure qm::DbError, with
// the old database in its place and `conexao` open on it.
QString RestauraBackup(Connection& conexao, const QString& arquivo, const ProgressoServico& progresso = {});

} // namespace qm::manutencao
