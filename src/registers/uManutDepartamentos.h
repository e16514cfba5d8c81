#pragma once

// List screen of the departments ("Cadastros" > "Departamentos"): the departments of the place
// chosen in the filter box.

#include "uManutCadastro.h"

class TComboBoxQ;

class TfManutDepartamentos : public TfManutCadastro {
    Q_OBJECT

public:
    explicit TfManutDepartamentos(QWidget* parent = nullptr);

    TComboBoxQ* cbLocal;
    DBGrid* dbgDepartamentos;  // the grid (dbg)

    void FormShow() override;
    // The place combo read again (the same place kept when it is still there) and the list
    // loaded again with the last "all" flag: after a place was created elsewhere.
    void RecarregaLocais();

protected:
    void Filtrar(bool Todos) override;
    TfDadosCadastro* TelaDados() override;
    QString PreExclusao(int id) override;
    QString TextoLogExclusao() const override;
    void Exclui(int id) override;
    // The deletion already took the row out of the list.
    void RemoveDaLista() override {}

private:
    void PreencheLocais();
};

TfManutDepartamentos* fManutDepartamentos();
