#pragma once

// "Devoluções de Produtos Não Consumíveis": the loans still open in one stock, narrowed by
// requester and product, and "Devolver", which opens the return dialog on the chosen loan. After
// a return the list is filtered again, so a loan returned in full leaves it.
//
// Keys: F5 in the requester, code or barcode field presses the matching search button.

#include "DialogoQ.h"

class DBGrid;
class QGroupBox;
class TBitBtnQ;
class TCampoCodigoCadastro;
class TComboBoxQ;
class TEditQ;

class TfManutDevolucoes : public DialogoQ {
    Q_OBJECT

public:
    explicit TfManutDevolucoes(QWidget* parent = nullptr);
    ~TfManutDevolucoes() override;

    QGroupBox* gbFiltro;
    TComboBoxQ* cbEstoque;
    TCampoCodigoCadastro* Requisitante;
    TEditQ* edCodigoRequisitante;
    TEditQ* edNomeRequisitante;
    TBitBtnQ* btnBRequisitante;
    TEditQ* edCodigo;
    TEditQ* edCodigoBarras;
    TEditQ* edDescricao;
    TEditQ* edUnidade;
    TBitBtnQ* btnBProduto;
    TBitBtnQ* btnFiltrar;
    DBGrid* dbgDevolucoes;
    TBitBtnQ* btnDevolver;
    TBitBtnQ* btnFechar;

    void FormShow() override;
    void edCodigoExit();
    void edCodigoBarrasExit();
    void edCodigoRequisitanteExit();
    void btnBProdutoClick();
    void btnFiltrarClick();
    void btnDevolverClick();
    void btnFecharClick();
    void dbgDevolucoesTitleClick(int coluna);

    // Re-opens the list by the filters shown, keeping the grid's sort; false (with the message
    // shown and the list emptied) when a filter names a requester or product that is not there.
    bool Filtrar();
    // The chosen stock's key; 0 when none.
    int IdEstoque() const;
    // The requester code typed in the filter; 0 when none.
    int CodigoRequisitante() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void carregaEstoques();
    // Shows the product found by the code (or barcode) field; false when it is refused.
    bool buscaProduto(bool porCodigoBarras);
};

TfManutDevolucoes* fManutDevolucoes();
