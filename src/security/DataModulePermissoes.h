#pragma once

// Permission checks and the list behind the permissions screen.
//
// Each profile holds one row of permissoes_perfis per code of the catalogue
// (CatalogoPermissoes.h). Whether a row grants is decided by its mark, `permissao`: the MD5 of
// the row's own keys followed by the grant marker. A row grants only when its stored mark is
// exactly that; the deny mark, plain text, or a mark copied from another row or another profile
// deny, so editing the table by hand can only take rights away.

#include "ClientDataSet.h"
#include "Database.h"

#include <QString>

class TdmPermissoes {
public:
    // The two markers that close the text of a mark. Every place that makes or checks a mark
    // goes through MarcaPermissao/RetornaPermissao, so they are written only here.
    static constexpr char kMarcadorPermite = 'S';
    static constexpr char kMarcadorNega = 'N';

    TdmPermissoes();
    TdmPermissoes(const TdmPermissoes&) = delete;
    TdmPermissoes& operator=(const TdmPermissoes&) = delete;

    // Whether the logged-in user's profile grants `CodigoModulo`. Everything is granted while
    // login is off (AMB_Login "N") and to the administrator profile (1); otherwise the profile's
    // row of the code must grant, and a code the profile has no row for is denied. When denied
    // and `MostraMensagem` is set, shows "Sem permissão para entrar nesse módulo.". Database
    // errors reach the caller.
    bool TemPermissao(const QString& CodigoModulo, bool MostraMensagem);

    // "S" when `PermissaoMD5` is the grant mark of the row with these keys, "N" otherwise. The
    // comparison is exact: a mark in lower case does not grant.
    QString RetornaPermissao(int IdPermissaoPerfil, int IdPerfil, const QString& PermissaoMD5) const;

    // The mark a row with these keys stores to grant (`Permite`) or deny.
    static QString MarcaPermissao(int IdPermissaoPerfil, int IdPerfil, bool Permite);

    // ---- the permissions screen -----------------------------------------------------------------
    // Profiles whose rights can be edited: every profile but the administrator, by description.
    qm::ClientDataSet cdsComboPerfis;
    // The rows of one profile; PERMISSAO_SN ("Tem Permissão ?") shows "SIM" for a granting row
    // and "NÃO" otherwise.
    qm::ClientDataSet CdsPermissoes;

    // Re-reads cdsComboPerfis; returns how many profiles it holds.
    int AbreCdsComboPerfis();
    // Re-reads the rows of `IdPerfil` into CdsPermissoes, by code. A column the list was sorted
    // by stays the sort column.
    void AbrePermissoesPerfil(int IdPerfil);
    // The profile CdsPermissoes was last read for; 0 before the first read.
    int IdPerfilPermissoes() const { return idPerfilPermissoes_; }
    // Turns the current row of CdsPermissoes over (a granting row gets the deny mark, any other
    // the grant mark) and writes it to the database at once. False when the row could not be
    // written; the rows are then read again from the database, so the list shows what is stored.
    // On an empty list there is no row to turn: false, and nothing is read or written.
    bool AlteraPermissao();

private:
    int idPerfilPermissoes_ = 0;
};

// The program's single TdmPermissoes.
TdmPermissoes* dmPermissoes();
