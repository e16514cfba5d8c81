#pragma once

// The user activity log: one line per significant action of a logged-in user, and the list the
// log query screen shows.

#include "ClientDataSet.h"

#include <QDate>
#include <QString>

class TDmLogs {
public:
    TDmLogs();
    TDmLogs(const TDmLogs&) = delete;
    TDmLogs& operator=(const TDmLogs&) = delete;

    // The log query list: LOGIN ("Login"), NOME ("Nome"), DATA ("Data"), HORA ("Hora"),
    // DESCRICAO ("Descrição"), in that order, with the keys hidden.
    qm::ClientDataSet CdsLogs;
    // The users to filter by, by name, followed by a row with key -1 and an empty name that
    // stands for every user.
    qm::ClientDataSet CdsComboUsuarios;

    // Writes one line for the logged-in user (AMB_IdUsuario): `Descricao` in upper case, the date
    // and time of the database server's clock. Nothing while login is off (AMB_Login "N"). Runs in
    // the transaction open on the shared connection, so a rolled-back action leaves no line, or
    // on its own when none is open. Database errors reach the caller. A text longer than the
    // column (200 characters) is cut to it.
    void GeraLog(const QString& Descricao);

    // Re-reads CdsLogs with the lines from `DataInicial` to `DataFinal` (both included), of the
    // user `IdUsuario` when it is greater than 0, and whose description contains `Descricao`
    // when it is not blank (matched in upper case, as the lines are stored; "%" and "_" keep
    // their meaning as patterns). The sort the user chose is kept; the cursor goes to the first
    // row.
    void Filtrar(const QDate& DataInicial, const QDate& DataFinal, int IdUsuario, const QString& Descricao);

    // Re-reads CdsComboUsuarios; the cursor is on its first row.
    void AbreCdsComboUsuarios();
};

// The program's single TDmLogs.
TDmLogs* DmLogs();
