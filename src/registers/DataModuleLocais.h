#pragma once

// Places: the list of their register screens and the register's operations. Writes through the
// list (see TdmCadastroLista); the calling screen owns the transaction.

#include "DataModuleCadastroLista.h"

class TdmLocais : public TdmCadastroLista {
public:
    TdmLocais();

    // ID_LOCAL (hidden key), NOME "Local". Empty and closed until Filtrar runs.
    qm::ClientDataSet cdsLocais;

    // Inserts ("Novo", "Novo_Fora"; a new identifier from "ID_LOCAL") or changes ("Alterar") the
    // place in the list and applies it; returns its identifier. A name empty after trimming
    // raises "O campo do local precisa ser preenchido.".
    int Gravar(int Id, const QString& Nome, const QString& Operacao);
    // "1 departamento", "2 departamentos"; empty when none.
    QString PreExclusao(int Id);
    // Removes the place from the list and applies it.
    bool Delete(int Id);
    QString RetornaNome(int Id);
    bool NomeExiste(int Id, const QString& Nome);
    void Filtrar(bool Todos, const QString& Filtro = {}, DBGrid* grid = nullptr);
};

TdmLocais* dmLocais();
