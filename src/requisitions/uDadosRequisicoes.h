#pragma once

// The stock-keeper's screen for one requisition, opened by the requisitions list with `Operacao`
// and `IdRequisicao` set: "Nova" (header first; once saved, items at once), "Continuar" (items of
// an open one), "Alterar" (its header), "Aprovar", "Entregar" and "Consultar". Every item added
// reserves its quantity at once (TDmRequisicoes::IncluirItem); removing one gives it back.
//
// The product row is the one the exit screen uses (TLinhaProduto): code or barcode in the
// requisition's stock, lot, loan with its return date, application.
//
// Keys: F5/F7 in the requester code press its search / new buttons; those of the product row;
// Enter in the quantity adds the item (F4 only goes back to the code or barcode field, as the
// setting AMB_REQ_FocoCodBar says). With AMB_REQ_GravarItemCodBar "S" a barcode found adds the
// item at once with quantity 1. Alt+G presses "Gravar" (header, approval or delivery).

#include "DialogoQ.h"
#include "Decimal.h"

#include <QString>

#include <optional>

class DBGrid;
class QGroupBox;
class TBitBtnQ;
class TCampoCodigoCadastro;
class TComboBoxQ;
class TEditQ;
class TLabelQ;
class TLinhaProduto;
class TPecaLote;
class TDmRequisicoes;
struct TDadosRequisicao;
struct TProdutoEstoque;

class TfDadosRequisicoes : public DialogoQ {
    Q_OBJECT

public:
    // `dm`: the lists the screen shows (the program's DmRequisicoes() when none); `modulo`: the
    // name the product and requester searches hand their pick back to (one per screen).
    explicit TfDadosRequisicoes(QWidget* parent = nullptr, TDmRequisicoes* dm = nullptr,
                                const QString& modulo = QStringLiteral("DadosRequisicoes"));

    // Set by the caller before showing.
    QString Operacao = QStringLiteral("Nova");
    int IdRequisicao = 0;
    // The requisition's requester (once loaded or saved).
    int IdRequisitante = 0;

    QGroupBox* gbDadosRequisicao;
    TComboBoxQ* cbEstoque;
    TEditQ* edCodigo;
    TEditQ* edData;
    TCampoCodigoCadastro* Requisitante;
    TEditQ* edCodigoRequisitante;
    TEditQ* edNomeRequisitante;
    TBitBtnQ* btnBRequisitante;
    TBitBtnQ* btnNRequisitante;
    TEditQ* edDepartamento;
    TLabelQ* lbDataAprovacao;
    TEditQ* edDataAprovacao;
    TLabelQ* lbDataEntrega;
    TEditQ* edDataEntrega;
    TBitBtnQ* btnGravar;

    QGroupBox* gbProdutosRequisicao;
    TLinhaProduto* Produto;
    TEditQ* edCodigoProduto;
    TEditQ* edCodigoBarras;
    TEditQ* edDescricaoProduto;
    TEditQ* edUnidadeProduto;
    TBitBtnQ* btnBProduto;
    TEditQ* edQuantidadeAtual;
    TPecaLote* Lote;
    TComboBoxQ* cbLote;
    TEditQ* edValidade;
    TEditQ* edQuantidadeLote;
    TEditQ* edQuantidade;
    TEditQ* edValorUnitario;
    TEditQ* edValorTotal;
    TEditQ* edConsumivel;
    TEditQ* edDataDevolucao;
    TComboBoxQ* cbAplicacao;
    TBitBtnQ* btnNAplicacao;
    TBitBtnQ* btnIncluirItem;
    DBGrid* dbgProdutosRequisicao;
    TBitBtnQ* btnExcluirItem;
    TLabelQ* lbTotal;

    TBitBtnQ* btnMotivo;
    TBitBtnQ* btnObservacoes;
    TBitBtnQ* btnFechar;

    void FormShow() override;
    void btnGravarClick();
    void btnIncluirItemClick();
    void btnExcluirItemClick();
    virtual void btnMotivoClick();
    virtual void btnObservacoesClick();
    void btnFecharClick();
    void edCodigoExit();
    void edCodigoRequisitanteExit();
    void cbEstoqueExit();
    void dbgProdutosRequisicaoTitleClick(int coluna);

    // Gravar in the modes "Aprovar" and "Entregar".
    void Aprovar();
    void Entregar();

    // The chosen stock's key; 0 when none.
    int IdEstoque() const;
    // The data module the screen works through (its dialogs write through it too).
    TDmRequisicoes* Dm() const { return dm_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The stocks offered in the combo.
    virtual void carregaEstoques();
    // Whether the requisition read may be shown here; when not, it is "Requisição não
    // encontrada." as if it were gone.
    virtual bool aceitaRequisicao(const TDadosRequisicao&) const { return true; }
    // The user-log line of a new requisition, before its code.
    virtual QString logNovaRequisicao() const { return QStringLiteral("Nova requisição gerada, código:"); }

    // Closes the screen once it is up (also from the show handler).
    void fecha();

    TDmRequisicoes* dm_;
    QString situacao_;

private:
    void gravaCabecalho();
    void limpaCampos();
    void limpaProduto();
    bool carregaRequisicao();
    void abreItens();
    void travaCabecalho(bool trava);
    void travaProdutos(bool trava);
    void mostraDatas(bool aprovacao, bool entrega);
    // Where the cursor goes after an item and from the quantity: barcode unless the setting is "N".
    TEditQ* campoProduto() const;
    void mostraProduto(const TProdutoEstoque& produto, bool mudou);
    // The quantity check: false (message shown, cursor in the quantity) when the quantity is
    // beyond what may be reserved.
    bool confereQuantidade();
    void edQuantidadeExit();
    QString codigoTexto() const;

    int estoqueAoEntrar_ = 0;
    // The quantity whose refusal was shown on leaving the field: leaving again with it goes on
    // (Incluir Item refuses it anyway), so the cursor is never trapped.
    std::optional<qm::Decimal> quantidadeAvisada_;
};

TfDadosRequisicoes* fDadosRequisicoes();
