#pragma once

// List screen of the requesters ("Cadastros" > "Requisitantes", mode "Manutencao"; the requester
// search buttons of other screens, mode "Busca"): filtered by code or by name, inactive
// requesters in red. "&Selecionar" hands the chosen requester's code to the asking screen.

#include "uManutCadastro.h"

class QGroupBox;
class QRadioButton;

class TfManutRequisitantes : public TfManutCadastro {
    Q_OBJECT

public:
    explicit TfManutRequisitantes(QWidget* parent = nullptr);

    DBGrid* dbgRequisitantes;  // the grid (dbg)
    QGroupBox* gbFiltrarPor;
    QRadioButton* rbCodigo;
    QRadioButton* rbNome;

    void FormShow() override;

protected:
    void Filtrar(bool Todos) override;
    TfDadosCadastro* TelaDados() override;
    QString PreExclusao(int id) override;
    QString TextoLogExclusao() const override;
    // The allowed stocks and the requester; a refused delete reloads the list before failing.
    void Exclui(int id) override;
    // The deletion already took the row out of the list.
    void RemoveDaLista() override {}
};

TfManutRequisitantes* fManutRequisitantes();
