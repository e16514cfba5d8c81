#pragma once

// List screen of the supplier groups ("Cadastros" > "Grupos de Fornecedores").

#include "uManutCadastro.h"

class TfManutGruposFornecedores : public TfManutCadastro {
    Q_OBJECT

public:
    explicit TfManutGruposFornecedores(QWidget* parent = nullptr);

    DBGrid* dbgGruposFornecedores;  // the grid (dbg)

protected:
    void Filtrar(bool Todos) override;
    TfDadosCadastro* TelaDados() override;
    QString PreExclusao(int id) override;
    QString TextoLogExclusao() const override;
    void Exclui(int id) override;
};

// The program's single TfManutGruposFornecedores, created on first use.
TfManutGruposFornecedores* fManutGruposFornecedores();
