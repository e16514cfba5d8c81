#pragma once

// Putting a restored database in the place of the live one, so that an interruption at any
// moment (the process killed, the machine stopped) leaves under the live name either the old
// database or the new one, never neither, and the next start knows which and tidies up.
//
// Beside qm.fdb, a restore stamped `marca` writes "qm_restauracao_<marca>.fdb" (the restored
// database, until it takes the live name) and keeps the old one as "qm_anterior_<marca>.fdb". A
// file "qm_restauracao.pendente" holding the stamp says a restore is under way, from before the
// live database is shut down until it is back online. The swap gives the old file its second name
// by a hard link and then renames the new one over the live name, one atomic step.

#include "Database.h"

#include <QString>

namespace qm {

class TrocaBanco {
public:
    // The files of a restore of the live database `banco` (a path on this machine, or
    // "host:path" of a server on this machine) stamped `marca`.
    TrocaBanco(const ConnectionParams& banco, const QString& marca);

    const ConnectionParams& bancoNovo() const { return novo_; }
    const ConnectionParams& bancoAnterior() const { return anteriorBanco_; }
    const QString& caminhoAtual() const { return atual_; }
    const QString& caminhoNovo() const { return caminhoNovo_; }
    const QString& caminhoAnterior() const { return anterior_; }

    // Writes the file that says this restore is under way. Throws DbError.
    void marca();
    // The restore ended, done or undone: the file goes.
    void desmarca();

    // The old database takes the name caminhoAnterior() and the new one the live name. Throws
    // DbError with nothing changed.
    void troca();

    // Undoes what the restore left before its swap: the new file and the old one's second name
    // go. Does nothing to the live name, which still holds the old database.
    void desfaz();

    // The marker's file beside the live database.
    static QString arquivoMarca(const QString& caminhoAtual);

private:
    ConnectionParams novo_, anteriorBanco_;
    QString atual_, caminhoNovo_, anterior_;
};

// A restore of `banco` interrupted before it ended (its marker still there) is finished or
// undone: undone when the swap had not happened (the new file removed, the live database as it
// was), finished when it had (the restored database in use, the old one kept); either way the
// live database is brought back online and the marker goes. Returns what happened, in words for
// the user, or an empty text when no restore was interrupted or the database is not on this
// machine. Throws DbError when the database cannot be brought back online.
QString ConcluiRestauracaoInterrompida(const ConnectionParams& banco);

} // namespace qm
