#pragma once

// "Requisições": the stock-keeper's list of requisitions, narrowed by the situation boxes, the
// period of the issue date and a requester, or found by code (quick search, which ignores the
// other filters). Cancelled requisitions are drawn in red; a sort chosen by a click on a title
// stays when the list is filtered again. One button per action, each checking its permission
// first (03.01 to 03.11), then the selection and the situation of the row, before it opens the
// editing screen in its mode or the reproval or cancellation dialog; the list is filtered again
// afterwards. "Imprimir" prints the requisition with its values, "Imprimir(Sem Valores)" without
// them (GeraRequisicao); neither prints a cancelled or reproved one.
//
// Keys: F5 in the requester code presses its search button.

#include "DialogoQ.h"

class DBGrid;
class QGroupBox;
class TBitBtnQ;
class TCampoCodigoCadastro;
class TCheckBoxQ;
class TDmRequisicoes;
struct TFiltroRequisicoes;
class TEditQ;

class TfManutRequisicoes : public DialogoQ {
    Q_OBJECT

public:
    // `dm`: the lists the screen shows (the program's DmRequisicoes() when none).
    explicit TfManutRequisicoes(QWidget* parent = nullptr, TDmRequisicoes* dm = nullptr);

    // Empty: the filters; "Codigo": the quick search.
    QString Filtro;

    QGroupBox* gbMostrar;
    TCheckBoxQ* cbAbertas;
    TCheckBoxQ* cbAprovadas;
    TCheckBoxQ* cbReprovadas;
    TCheckBoxQ* cbCanceladas;
    TCheckBoxQ* cbEntregues;
    QGroupBox* gbFiltro;
    TEditQ* edDataInicial;
    TEditQ* edDataFinal;
    TCampoCodigoCadastro* Requisitante;
    TEditQ* edCodigoRequisitante;
    TEditQ* edNomeRequisitante;
    TBitBtnQ* btnBRequisitante;
    TBitBtnQ* btnFiltrar;
    QGroupBox* gbBuscaRapida;
    TEditQ* edBuscaCodigo;
    TBitBtnQ* btnFiltrarCodigo;
    DBGrid* dbgRequisicoes;
    TBitBtnQ* btnNova;
    TBitBtnQ* btnContinuar;
    TBitBtnQ* btnAprovar;
    TBitBtnQ* btnEntregar;
    TBitBtnQ* btnReprovar;
    TBitBtnQ* btnCancelar;
    TBitBtnQ* btnExcluir;
    TBitBtnQ* btnConsultar;
    TBitBtnQ* btnImprimir;
    TBitBtnQ* btnImprimirSemValor;
    TBitBtnQ* btnAlterarDados;
    TBitBtnQ* btnFechar;

    void FormShow() override;
    // Re-opens the list by `Filtro`, keeping the grid's sort; the first row is current.
    virtual void Filtrar();
    void btnFiltrarClick();
    void btnFiltrarCodigoClick();
    void edCodigoRequisitanteExit();
    void dbgRequisicoesTitleClick(int coluna);
    void btnNovaClick();
    void btnAlterarDadosClick();
    void btnContinuarClick();
    void btnAprovarClick();
    void btnEntregarClick();
    void btnReprovarClick();
    virtual void btnCancelarClick();
    void btnExcluirClick();
    void btnConsultarClick();
    virtual void btnImprimirClick();
    void btnImprimirSemValorClick();
    virtual void btnFecharClick();

protected:
    // Opens the editing screen in `operacao` on the current row (0 for a new one), then filters
    // again.
    virtual void abreDados(const QString& operacao, int idRequisicao);
    // Whether the user may run the action of `permissao` (the check reports a refusal itself).
    virtual bool permite(const QString& permissao);
    // The permission, the selection and the situation of the current row: false (with the
    // message shown) when the action may not go on. `recusas`: situation letter -> text.
    bool confere(const QString& permissao, const QString& naoSelecionada,
                 const std::vector<std::pair<QString, QString>>& recusas = {});
    // The checks of the print buttons (the permission, the selection, neither cancelled nor
    // reproved): false, with the message shown, when the current requisition may not be printed.
    bool podeImprimir(const QString& permissao);
    // The situation boxes and the period as the screen shows them.
    TFiltroRequisicoes filtroDaTela() const;

    TDmRequisicoes* dm_;
};

TfManutRequisicoes* fManutRequisicoes();
