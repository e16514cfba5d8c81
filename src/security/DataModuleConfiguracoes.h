#pragma once

// The login setting of the installation: configuracoes.login, "S" when users must log in at
// start, "N" when nobody logs in and everybody works with every right. Its value is kept in
// AMB_Login (Ambiente.h). Statements run in the transaction open on the shared connection, or in
// one of their own when none is.

#include <QString>

class TdmConfiguracoes {
public:
    TdmConfiguracoes() = default;
    TdmConfiguracoes(const TdmConfiguracoes&) = delete;
    TdmConfiguracoes& operator=(const TdmConfiguracoes&) = delete;

    // "SELECT login FROM configuracoes" into AMB_Login, which it also returns.
    QString LeLogin();
    // "UPDATE configuracoes SET login = :login" with "S" or "N". AMB_Login is left to the caller,
    // which may still need the old value (a log line is written only while login is on).
    void GravaLogin(const QString& Login);
    // Switches login off: "UPDATE configuracoes SET login = 'N' " and AMB_Login := "N".
    void DesabilitaLogin();
};

// The program's single TdmConfiguracoes.
TdmConfiguracoes* dmConfiguracoes();
