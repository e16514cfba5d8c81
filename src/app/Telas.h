#pragma once

// What the main window reaches that other subsystems provide: the screens its menu and toolbar
// open, the routines of its start sequence (login, update check, user log, permission check) and
// the end of the program. The application core is built before those subsystems and must not
// depend on them, so each one puts its part in place here when the program starts; whatever is
// still missing leaves its menu item disabled or its step skipped.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace qm {
class Connection;
}

// Opens one screen modally. The argument is what the menu item passes: the `Operacao` of a
// register screen ("Manutencao"), the `Relatorio` key of a report dialog, or empty.
using AbreTela = std::function<void(const QString& argumento)>;

// Screens by name ("TfManutProdutos"). The main window enables a menu item or toolbar button only
// while its screen is registered and opens it through here.
class RegistroTelas : public QObject {
    Q_OBJECT

public:
    // Puts `abre` in place for `tela`, replacing an earlier one.
    void registra(const QString& tela, AbreTela abre);
    void remove(const QString& tela);
    bool existe(const QString& tela) const;
    // Every registered screen, by name.
    QStringList nomes() const;
    // Opens `tela` with `argumento`; false (and nothing happens) when it is not registered.
    bool abre(const QString& tela, const QString& argumento = {}) const;

signals:
    void alterado();

private:
    std::map<QString, AbreTela> telas_;
};

RegistroTelas& registroTelas();

// Routines of later subsystems that the main window and the schema check call. An empty one is
// a subsystem not yet present; its callers say what they do without it.
struct RotinasSistema {
    // Shows the login screen modally; true when a user logged in. Without it the start sequence
    // goes on as though no login were required.
    std::function<bool()> Login;
    // The update check, with "Inicializacao" at start or "Utilitarios" on demand. Without it the
    // start sequence skips the check and the menu item stays disabled.
    std::function<void(const QString& origem)> ChecaAtualizacoes;
    // Writes one line of the user log. Without it nothing is logged.
    std::function<void(const QString& descricao)> GeraLog;
    // Whether the logged-in user's profile grants `codigo`; shows the refusal itself when
    // `mostraMensagem` is set. Without it everything is granted.
    std::function<bool(const QString& codigo, bool mostraMensagem)> TemPermissao;
    // Adds one granting permission row to a profile, inside the transaction open on the shared
    // connection. Without it the schema upgrade adds no permission rows.
    std::function<void(int idPerfil, const QString& codigoModulo, const QString& modulo)> InsertPermissaoPerfil;
    // Grants the administrators' profile every code of the permission catalogue it lacks (the
    // codes a newer program added), inside the transaction open on `conexao`; answers how many.
    std::function<int(qm::Connection& conexao)> CompletaPermissoesAdministradores;
    // Whether a report family has put the report of `chave` in place. The main window lists the
    // "Relatórios" catalogue (CatalogoRelatorios.h) only while this is present, and enables each
    // entry only while every key it runs answers true here.
    std::function<bool(const QString& chave)> RelatorioExiste;
    // Runs the report of `chave` at once, sorted by `ordem` ("codigo", "descricao" or empty): the
    // catalogue's direct entries.
    std::function<void(const QString& chave, const QString& ordem)> GeraRelatorio;
};

RotinasSistema& rotinasSistema();

// What the main window offers the screens of the subsystems below it. The program level puts
// it in place while its main window exists; an empty routine does nothing.
struct RotinasJanelaPrincipal {
    // Hides the menu items the logged-in user's profile does not grant.
    std::function<void()> SetaPermissoesMenu;
    // Takes the menu and the toolbar away: a requester user works only in his own module.
    std::function<void()> RetiraMenus;
    // Shows or hides the main window's picture by the stored settings (after they change).
    std::function<void()> MostrarImagemTelaPrincipal;
};

RotinasJanelaPrincipal& rotinasJanelaPrincipal();

// Ends the program: the event loop stops (at once, or as soon as it starts when the request comes
// before it runs). The routine returns to its caller, which stops its own work when
// SistemaEncerrando() says so; nothing after the request should touch the user's data.
void EncerraSistema(int codigo = 0);
bool SistemaEncerrando();
// Puts another way of ending in place (a test records the request instead); an empty function
// restores the program's own. Either way SistemaEncerrando() becomes true.
void setEncerramento(std::function<void(int codigo)> encerra);
// Forgets an earlier request (for tests that run several start sequences in one process).
void CancelaEncerramento();
