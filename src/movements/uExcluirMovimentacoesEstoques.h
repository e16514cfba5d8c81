#pragma once

// "Excluir/Reverter Movimentações de Estoques": the journal rows of one stock in a date range
// (optionally of one product), and the button that reverts the chosen one through the movement
// engine's Excluir, which puts balances, lots, costs and loans back and deletes the row. Only the
// movements of the stock screens are reverted here; those of a requisition or a purchase order
// are undone by cancelling or deleting it, and the screen sends the user there.

#include "DialogoQ.h"

#include <QString>

#include <optional>

class DBGrid;
class QGroupBox;
class TBitBtnQ;
class TComboBoxQ;
class TEditQ;
struct TProdutoEstoque;

class TfExcluirMovimentacoesEstoques : public DialogoQ {
    Q_OBJECT

public:
    explicit TfExcluirMovimentacoesEstoques(QWidget* parent = nullptr);
    ~TfExcluirMovimentacoesEstoques() override;

    QGroupBox* gbFiltro;
    TComboBoxQ* cbEstoque;
    TEditQ* edDataInicial;
    TEditQ* edDataFinal;
    TEditQ* edCodigo;
    TEditQ* edCodigoBarras;
    TEditQ* edDescricao;
    TEditQ* edUnidade;
    TBitBtnQ* btnBProduto;
    TBitBtnQ* btnFiltrar;
    DBGrid* dbgExcluir;
    TBitBtnQ* btnExcluir;
    TBitBtnQ* btnFechar;

    void FormShow() override;
    void edCodigoExit();
    void edCodigoBarrasExit();
    void btnBProdutoClick();
    void btnFiltrarClick();
    void btnExcluirClick();
    void btnFecharClick();
    void dbgExcluirTitleClick(int coluna);

    // The chosen stock's key; 0 when none.
    int IdEstoque() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void carregaEstoques();
    void buscaProduto(bool porCodigoBarras);
    // Re-opens the list with the filter; failures are shown, not thrown.
    void Filtrar();
};

TfExcluirMovimentacoesEstoques* fExcluirMovimentacoesEstoques();
