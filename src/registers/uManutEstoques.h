#pragma once

// List screen of the stocks ("Cadastros" > "Estoques").

#include "uManutCadastro.h"

class TfManutEstoques : public TfManutCadastro {
    Q_OBJECT

public:
    explicit TfManutEstoques(QWidget* parent = nullptr);

    DBGrid* dbgEstoques;  // the grid (dbg)

protected:
    void Filtrar(bool Todos) override;
    TfDadosCadastro* TelaDados() override;
    QString PreExclusao(int id) override;
    QString TextoLogExclusao() const override;
    void Exclui(int id) override;
    // The last stock is never deleted.
    bool PodeExcluir(int id) override;
    // The deletion already took the row out of the list.
    void RemoveDaLista() override {}
};

TfManutEstoques* fManutEstoques();
