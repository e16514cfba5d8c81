#pragma once

// The stock-take screen (physical count, DataModuleInventarios.h): the stock (and, for a new count,
// the product group) and "Abrir/Continuar", which continues the stock's open count or opens one;
// the product row of the movement screens; every line of the count with what the system holds,
// what was counted and the difference; the close with its reason and the choice of zeroing what
// was not counted; the count's report.
//
// Keyboard and scanner only. A scanner reading into the barcode field ends with Enter: one unit of
// the product is counted at once and the cursor stays for the next reading (a lot-controlled
// product first asks its lot: Enter in the lot list goes to the quantity; later readings of the
// same product count on the lot chosen). To count many at once: the code (typed or read), F4 or
// Tab to the quantity, the quantity, Enter. Enter in the code field (typed by hand) also goes to
// the quantity. F8 instead of Enter takes the quantity back (a reading too many). Every reading
// is written at once, so the count survives anything and is continued from any workstation.

#include "DialogoQ.h"

#include <QString>

#include <functional>
#include <optional>

class DBGrid;
class QTimer;
class TBitBtnQ;
class TCheckBoxQ;
class TComboBoxQ;
class TEditQ;
class TLabelQ;
class TLinhaProduto;
class TPecaLote;
struct TProdutoEstoque;
namespace qm {
class Decimal;
}

class TfInventario : public DialogoQ {
    Q_OBJECT

public:
    explicit TfInventario(QWidget* parent = nullptr);
    ~TfInventario() override;

    TLabelQ* lbStatus;
    QTimer* Timer1;
    TComboBoxQ* cbEstoque;
    TComboBoxQ* cbGrupoProdutos;
    TBitBtnQ* btnAbrir;
    TLabelQ* lbInventario;
    TEditQ* edCodigo;
    TEditQ* edCodigoBarras;
    TEditQ* edDescricao;
    TEditQ* edUnidade;
    TBitBtnQ* btnBProduto;
    TPecaLote* Lote;
    TEditQ* edQuantidadeAtual;  // what the system holds (of the lot, for a lot-controlled product)
    TEditQ* edContado;
    TEditQ* edDiferenca;
    TEditQ* edQuantidade;
    DBGrid* dbgItens;
    TCheckBoxQ* cbZerarNaoContados;
    TEditQ* edMotivo;
    TBitBtnQ* btnFecharInventario;
    TBitBtnQ* btnImprimir;
    TBitBtnQ* btnFechar;
    TLinhaProduto* Produto;

    void FormShow() override;
    void btnAbrirClick();
    void btnFecharInventarioClick();
    void btnImprimirClick();
    void btnFecharClick();

    // The count shown; 0 when none.
    int IdInventario() const { return idInventario_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void carregaListas();
    void mostraInventario(int idInventario);
    void mostraProduto(const TProdutoEstoque& produto, bool mudou);
    void mostraLinha();
    // Counts `quantidade` of the product shown (on the chosen lot); false, with the message shown
    // and the cursor put back, when it was refused.
    bool conta(const qm::Decimal& quantidade);
    // Enter with a product read or typed: counts one (`umaUnidade`) or goes on to the lot or the
    // quantity.
    void leituraConfirmada(bool umaUnidade);
    void limpaProduto();
    void mostraStatus(const QString& texto);
    int idEstoque() const;
    TEditQ* campoProduto() const;

    int idInventario_ = 0;
    int idEstoqueInventario_ = 0;
    bool aberto_ = false;
    int idProduto_ = 0;       // the product shown
    bool controlaLote_ = false;
    bool loteEscolhido_ = false;  // Enter was given in the lot list: readings count on its lot
};

TfInventario* fInventario();

// The count's report. The report family puts it in place (the reports sit above this layer);
// without it "Imprimir" says the report is not available.
void RegistraImpressaoInventario(std::function<void(int IdInventario)> imprime);
