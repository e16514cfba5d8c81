#pragma once

// List screen of the places ("Cadastros" > "Locais").

#include "uManutCadastro.h"

class TfManutLocais : public TfManutCadastro {
    Q_OBJECT

public:
    explicit TfManutLocais(QWidget* parent = nullptr);

    DBGrid* dbgLocais;  // the grid (dbg)

protected:
    void Filtrar(bool Todos) override;
    TfDadosCadastro* TelaDados() override;
    QString PreExclusao(int id) override;
    QString TextoLogExclusao() const override;
    void Exclui(int id) override;
    // The deletion already took the row out of the list.
    void RemoveDaLista() override {}
};

TfManutLocais* fManutLocais();
