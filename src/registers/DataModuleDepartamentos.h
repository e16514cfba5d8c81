#pragma once

// Departments, each in one place: the list of their register screens (one place at a time), the
// places of the screens' place combos, and the register's operations. Writes through the list
// (see TdmCadastroLista); the calling screen owns the transaction.

#include "DataModuleCadastroLista.h"

class TdmDepartamentos : public TdmCadastroLista {
public:
    TdmDepartamentos();

    // ID_DEPARTAMENTO (hidden key), NOME "Nome do Departamento", ID_LOCAL (hidden). Empty and
    // closed until Filtrar runs.
    qm::ClientDataSet cdsDepartamentos;
    // The places by name (ID_LOCAL, NOME), for the place combos; see AbreCdsLocais.
    qm::ClientDataSet cdsLocais;

    // Inserts ("Novo", "Novo_Fora"; a new identifier from "ID_DEPARTAMENTO") or changes
    // ("Alterar": name and place) the department in the list and applies it; returns its
    // identifier. A name empty after trimming raises "O campo do nome do departamento precisa
    // ser preenchido.".
    int Gravar(int Id, const QString& Nome, int IdLocal, const QString& Operacao);
    // Requesters, stock movements, movements of non-consumable products and requisitions that
    // name the department; empty when none.
    QString PreExclusao(int Id);
    bool Delete(int Id);
    QString RetornaNome(int Id);
    // The department's place; -1 when there is no such department.
    int RetornaLocal(int Id);
    // Whether another department of the place `IdLocal` has exactly this name.
    bool NomeExiste(int Id, const QString& Nome, int IdLocal);
    // Re-opens the list with the departments of `IdLocal`: all, or those whose name contains
    // `Filtro`, keeping the sort of `grid`.
    void Filtrar(bool Todos, int IdLocal, const QString& Filtro = {}, DBGrid* grid = nullptr);
    // Re-opens the place list, first place current.
    void AbreCdsLocais();
};

TdmDepartamentos* dmDepartamentos();
