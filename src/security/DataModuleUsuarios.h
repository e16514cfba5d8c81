#pragma once

// The users: the list of the users screens, the checks of the user edit screen, the login and the
// count of active administrators that decides whether login may stay on.
//
// Users are written through the list (cdsUsuarios, applied to the table by key): the edit screen
// inserts or edits a row and applies it, the list screen deletes one. Statements run in the
// transaction open on the shared connection, or in one of their own when none is.
//
// Passwords are kept in the safe form of Senhas.h; an old MD5 digest is accepted at login and
// replaced there.

#include "DataModuleCadastro.h"

#include <QString>

class DBGrid;

class TdmUsuarios : public TdmCadastro {
public:
    TdmUsuarios();

    // The list: NOME "Nome Completo do Usuário", LOGIN "Login", DESCRICAO "Perfil" (the profile's,
    // joined, never written back), and hidden ID_USUARIO (key), SENHA, ID_PERFIL, ATIVO_INATIVO,
    // MOTIVO_INATIVIDADE, ID_REQUISITANTE, TIPO. Closed until Filtrar runs.
    qm::ClientDataSet cdsUsuarios;

    // Re-opens the list: every user (`Todos`), or those whose `Campo` ("login" or "nome")
    // contains `Filtro` ("%" and "_" keep their meaning), keeping the sort of `grid`.
    void Filtrar(bool Todos, const QString& Campo = {}, const QString& Filtro = {}, DBGrid* grid = nullptr);

    // Users of the administrators' profile (1) that are active.
    int NroUsuariosAdministradoresAtivos();

    // Whether a user other than `IdUsuario` has this login (a new user passes 0).
    bool LoginExiste(int IdUsuario, const QString& Login);
    // The name of the user other than `IdUsuario` linked to the requester; empty when none.
    QString UsuarioDoRequisitante(int IdRequisitante, int IdUsuario);

    struct Requisitante {
        bool encontrado = false;
        int id = 0;
        int codigo = 0;
        QString nome;
        bool ativo = false;
    };
    // The requester a user is tied to, by its key; `encontrado` false when there is none. Lookups
    // by code are the requester register's (dmRequisitantes()).
    Requisitante RequisitantePorId(int IdRequisitante);

    // What a user's save writes.
    struct DadosUsuario {
        QString nome;
        QString login;
        QString senha;               // as typed; stored in the safe form
        bool ativo = true;
        QString motivoInatividade;   // kept only for an inactive user
        bool requisitante = false;   // tipo "R"; otherwise "A"
        int idRequisitante = 0;      // for a requester
        int idPerfil = 0;            // for a stock-keeper/administrator
        QString descricaoPerfil;     // shown in the list
    };
    // Puts the user in the list (a new row with `IdUsuario` for "Novo", the current row for
    // "Alterar"), posts it and applies it to usuarios. False when the database refused it; the
    // list keeps the pending change then, for the caller to discard (DescartaAlteracoes).
    bool Gravar(int IdUsuario, const DadosUsuario& Dados, const QString& Operacao);

    // Deletes the list's current user with its log lines. Raises "Não foi possível excluir o
    // usuário." when the row could not be deleted.
    void Exclui();

    // Drops the list's pending changes (after a failed write).
    void DescartaAlteracoes();

    // ---- login --------------------------------------------------------------------------------
    struct UsuarioLogin {
        bool encontrado = false;  // login and password match a user
        int idUsuario = 0;
        bool ativo = false;
        int idPerfil = 0;
        QString tipo;
        int idRequisitante = 0;
    };
    // The user with this login and password. When the password matched an old MD5 digest (or a
    // hash made with lower limits), the stored form is replaced by the safe one, committed on
    // its own.
    UsuarioLogin Autentica(const QString& Login, const QString& Senha);
};

// The program's single TdmUsuarios.
TdmUsuarios* dmUsuarios();
