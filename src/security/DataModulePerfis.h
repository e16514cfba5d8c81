#pragma once

// The register of user profiles: the list behind "Perfis de Usuários", the profiles lookup of
// the user screen, and the creation of a profile's permission rows.
//
// Profile 1 is the administrators' profile: every check grants it, and it can be neither
// changed nor deleted. A new profile starts with one granting row for every code of the
// catalogue (CatalogoPermissoes.h).
//
// Transactions: the operations that write run in the transaction open on the connection when
// there is one (the edit screen's, the schema upgrade's), so a rollback there takes back
// everything they wrote. Called with none open, an operation that writes several rows runs them
// in a transaction of its own, so it never leaves half of its work behind. New keys come from
// GeraNovoId, which commits its counters on its own.

#include "ClientDataSet.h"
#include "DataModuleConexao.h"
#include "Database.h"

#include <QString>

class TdmPerfis {
public:
    TdmPerfis();
    TdmPerfis(const TdmPerfis&) = delete;
    TdmPerfis& operator=(const TdmPerfis&) = delete;

    // The list of the profiles screen: ID_PERFIL, DESCRICAO ("Descrição").
    qm::ClientDataSet CdsPerfis;
    // Every profile by description, for the profile lookup of the user screen.
    qm::ClientDataSet cdsComboPerfis;

    // Re-reads CdsPerfis: every profile (`Todos`), or those whose description contains `Filtro`
    // (a LIKE pattern: "%" and "_" keep their meaning). The sort the user chose is kept; the
    // cursor goes to the first row.
    void Filtrar(bool Todos, const QString& Filtro = {});

    // Re-reads cdsComboPerfis. With `RegistroEmBranco`, a row with key -1 and an empty
    // description comes first; it exists only in memory.
    void AbreCdsComboPerfis(bool RegistroEmBranco = false);

    // Saves a profile for `Operacao` "Novo" or "Novo_Fora" (a new key, the description and the
    // full set of granting permission rows) or "Alterar" (the description of `IdPerfil`; its
    // permissions are left as they are). Returns the profile's key. Raises qm::DbError with
    // "O campo da descrição do perfil precisa ser preenchido." for a description that is empty
    // once trimmed, and refuses to change the administrators' profile; nothing is written then.
    // The description is stored as given.
    int Gravar(int IdPerfil, const QString& Descricao, const QString& Operacao);

    // What still refers to the profile and forbids deleting it; empty when it may be deleted.
    // Users are no such link: a profile still held by users is deleted, and its users then have
    // no right until they are given another profile.
    QString PreExclusao(int IdPerfil);

    // Deletes the profile and its permission rows. Refuses the administrators' profile with
    // "O perfil de ADMINISTRADORES não pode ser excluído.". Returns true.
    bool Delete(int IdPerfil);

    // The profile's description; empty when there is no such profile.
    QString RetornaDescricao(int IdPerfil);

    // Whether a profile other than `IdPerfil` has exactly this description (a new profile
    // passes 0).
    bool DescricaoExiste(int IdPerfil, const QString& Descricao);

    // Gives a new profile one granting row for every code of the catalogue, in the catalogue's
    // order.
    void GeraPermissoes(int IdPerfil, qm::Connection& conexao = dmConexao()->SQLCHA);

    // Adds one granting row for `CodigoModulo` to the profile, with `Modulo` as its description.
    void InsertPermissaoPerfil(int IdPerfil, const QString& CodigoModulo, const QString& Modulo,
                               qm::Connection& conexao = dmConexao()->SQLCHA);

    // Adds a granting row for every code of the catalogue the profile has no row for, in the
    // catalogue's order; rows it already has are left as they are. Returns how many were added.
    int CompletaPermissoes(int IdPerfil, qm::Connection& conexao = dmConexao()->SQLCHA);
};

// The program's single TdmPerfis.
TdmPerfis* dmPerfis();
