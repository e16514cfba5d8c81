#pragma once

// List screen of the product groups ("Cadastros" > "Grupos de Produtos").

#include "uManutCadastro.h"

class TfManutGruposProdutos : public TfManutCadastro {
    Q_OBJECT

public:
    explicit TfManutGruposProdutos(QWidget* parent = nullptr);

    DBGrid* dbgGruposProdutos;  // the grid (dbg)

protected:
    void Filtrar(bool Todos) override;
    TfDadosCadastro* TelaDados() override;
    QString PreExclusao(int id) override;
    QString TextoLogExclusao() const override;
    void Exclui(int id) override;
};

// The program's single TfManutGruposProdutos, created on first use.
TfManutGruposProdutos* fManutGruposProdutos();
