#pragma once

// Several writes that must stand or fall together, whoever calls them.

#include "Database.h"

// Within the caller's transaction when one is open on the connection: nothing is done here, and
// the caller's commit or rollback decides. Otherwise a transaction is begun on the connection
// (so every statement on it joins), committed by commit() and rolled back if the scope is left
// without it, by an exception for instance.
class TransacaoSeNecessaria {
public:
    explicit TransacaoSeNecessaria(qm::Connection& conexao)
        : conexao_(conexao), propria_(!conexao.inTransaction())
    {
        if (propria_)
            conexao_.startTransaction();
    }

    ~TransacaoSeNecessaria()
    {
        if (propria_ && conexao_.inTransaction()) {
            try {
                conexao_.rollback();
            } catch (...) {
                // The error that brought us here is the one the caller must see.
            }
        }
    }

    TransacaoSeNecessaria(const TransacaoSeNecessaria&) = delete;
    TransacaoSeNecessaria& operator=(const TransacaoSeNecessaria&) = delete;

    void commit()
    {
        if (propria_)
            conexao_.commit();
    }

private:
    qm::Connection& conexao_;
    bool propria_;
};
