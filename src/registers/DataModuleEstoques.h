#pragma once

// Stocks: the list of their register screens and the register's operations. A stock owns one
// row of estoques_produtos per product, made when the stock is registered. Writes through the
// list (see TdmCadastroLista); the calling screen owns the transaction.

#include "DataModuleCadastroLista.h"

class TdmEstoques : public TdmCadastroLista {
public:
    TdmEstoques();

    // ID_ESTOQUE (hidden key), NOME "Nome do Estoque". Empty and closed until Filtrar runs.
    qm::ClientDataSet cdsEstoques;

    // Inserts ("Novo", "Novo_Fora"; a new identifier from "ID_ESTOQUE", and a row of every
    // product in it) or changes ("Alterar") the stock in the list and applies it; returns its
    // identifier. A name empty after trimming raises "O campo nome do estoque precisa ser
    // preenchido.".
    int Gravar(int Id, const QString& Nome, const QString& Operacao);
    // Stock movements, requisitions and purchase orders of the stock; empty when none.
    QString PreExclusao(int Id);
    // The stock's product rows and requester links, then the stock itself through the list.
    bool Delete(int Id);
    QString RetornaNome(int Id);
    bool NomeExiste(int Id, const QString& Nome);
    // The stock of this name; -1 when none has it.
    int GetIdByNome(const QString& Nome);
    // How many stocks there are.
    int QuantidadeEstoques();
    void Filtrar(bool Todos, const QString& Filtro = {}, DBGrid* grid = nullptr);
};

TdmEstoques* dmEstoques();
