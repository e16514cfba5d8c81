#pragma once

// The user-log query ("Utilitários" > "Usuários" > "Consulta de Log de Usuários"): the lines of a
// period, of one user or of all, whose text contains what is typed.

#include <QDialog>

class DBGrid;
class QGroupBox;
class TBitBtnQ;
class TComboBoxQ;
class TEditQ;
class TLabelQ;

class TfConsultaLogsUsuarios : public QDialog {
    Q_OBJECT

public:
    explicit TfConsultaLogsUsuarios(QWidget* parent = nullptr);
    ~TfConsultaLogsUsuarios() override;

    QGroupBox* gbFiltro;
    TLabelQ* lbDataInicial;
    TEditQ* edDataInicial;
    TLabelQ* lbDataFinal;
    TEditQ* edDataFinal;
    TLabelQ* lbUsuarios;
    TComboBoxQ* cbUsuarios;  // the last entry, empty, stands for every user
    TLabelQ* lbDescricao;
    TEditQ* edDescricao;
    TBitBtnQ* btnFiltrar;
    DBGrid* dbgLogs;
    TBitBtnQ* btnFechar;

    void FormShow();
    void btnFiltrarClick();
    void dbgLogsTitleClick(int coluna);
    void btnFecharClick();

protected:
    void showEvent(QShowEvent* event) override;
};

// The program's single TfConsultaLogsUsuarios, created on first use.
TfConsultaLogsUsuarios* fConsultaLogsUsuarios();
