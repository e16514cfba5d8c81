#pragma once

// List screen of the user profiles ("Utilitários" > "Usuários" > "Perfis de Usuários"). The
// administrators' profile (1) is listed but can be neither changed nor deleted here.

#include "uManutCadastro.h"

class TfManutPerfis : public TfManutCadastro {
    Q_OBJECT

public:
    explicit TfManutPerfis(QWidget* parent = nullptr);

    DBGrid* dbgPerfis;  // the grid (dbg)

    // The administrators' profile is refused before anything is asked.
    void btnAlterarClick() override;
    void btnExcluirClick() override;

protected:
    void Filtrar(bool Todos) override;
    TfDadosCadastro* TelaDados() override;
    QString PreExclusao(int id) override;
    QString TextoLogExclusao() const override;
    void Exclui(int id) override;
};

// The program's single TfManutPerfis, created on first use.
TfManutPerfis* fManutPerfis();
