#pragma once

// "Pedidos de Compra": the list of purchase orders, narrowed by the situation boxes, the period of
// the order date and a supplier, or found by number or by document (quick searches, which ignore
// the other filters). Cancelled orders are drawn in red; a sort chosen by a click on a title
// stays when the list is filtered again, and every opening starts sorted by the order date. One
// button per action of the order workflow, each checking its permission first (04.01 to 04.12),
// then the selection, then the order's situation as it is stored now (another workstation may
// have moved it on since the list was read), before it opens the order screen in its mode, the
// reproval or cancellation dialog, or deletes; the list is filtered again afterwards. The data
// module checks the situation once more under the order's lock when it writes.
//
// "Imprimir" and "Importar NFE" stay disabled while the order print and the NF-e import are not
// part of the program.
//
// Keys: F5 in the supplier code presses its search button.

#include "DialogoQ.h"

#include <optional>
#include <utility>
#include <vector>

class DBGrid;
class QGroupBox;
class TBitBtnQ;
class TCampoCodigoCadastro;
class TCheckBoxQ;
class TDmPedidos;
struct TFiltroPedidos;
class TEditQ;

class TfManutPedidos : public DialogoQ {
    Q_OBJECT

public:
    // `dm`: the lists the screen shows (the program's DmPedidos() when none).
    explicit TfManutPedidos(QWidget* parent = nullptr, TDmPedidos* dm = nullptr);

    // Empty: the filters; "Codigo" / "Documento": the quick search by number / by document.
    QString Filtro;

    QGroupBox* gbMostrar;
    TCheckBoxQ* cbAbertos;
    TCheckBoxQ* cbAprovados;
    TCheckBoxQ* cbReprovados;
    TCheckBoxQ* cbCancelados;
    TCheckBoxQ* cbRecebidos;
    QGroupBox* gbFiltro;
    TEditQ* edDataInicial;
    TEditQ* edDataFinal;
    TCampoCodigoCadastro* Fornecedor;
    TEditQ* edCodigoFornecedor;
    TEditQ* edRazaoFornecedor;
    TBitBtnQ* btnBFornecedor;
    TBitBtnQ* btnFiltrar;
    QGroupBox* gbBuscaRapida;
    TEditQ* edBuscaCodigo;
    TBitBtnQ* btnFiltrarCodigo;
    TEditQ* edBuscaDocumento;
    TBitBtnQ* btnFiltrarDocumento;
    DBGrid* dbgPedidos;
    TBitBtnQ* btnNovo;
    TBitBtnQ* btnAlterarDados;
    TBitBtnQ* btnContinuar;
    TBitBtnQ* btnAprovar;
    TBitBtnQ* btnReceber;
    TBitBtnQ* btnReceberParcialmente;
    TBitBtnQ* btnReprovar;
    TBitBtnQ* btnCancelar;
    TBitBtnQ* btnExcluir;
    TBitBtnQ* btnConsultar;
    TBitBtnQ* btnImprimir;
    TBitBtnQ* btnImportarNFE;
    TBitBtnQ* btnFechar;

    void FormShow() override;
    // Re-opens the list by `Filtro`, keeping the grid's sort; the first row is current.
    void Filtrar();
    void btnFiltrarClick();
    void btnFiltrarCodigoClick();
    void btnFiltrarDocumentoClick();
    void edCodigoFornecedorExit();
    void dbgPedidosTitleClick(int coluna);
    void btnNovoClick();
    void btnAlterarDadosClick();
    void btnContinuarClick();
    void btnAprovarClick();
    void btnReceberClick();
    void btnReceberParcialmenteClick();
    void btnReprovarClick();
    void btnCancelarClick();
    void btnExcluirClick();
    void btnConsultarClick();
    void btnImportarNFEClick();
    void btnImprimirClick();
    void btnFecharClick();

private:
    using Recusas = std::vector<std::pair<QString, QString>>;

    // The permission, the selection and the order's situation as stored now: the situation when
    // the action may go on, nothing (with the message shown) when not. `permitidas`: the
    // situation letters the action takes (empty: any); another one shows its text from `recusas`
    // (letter -> text), when it has one.
    std::optional<QString> confere(const QString& permissao, const QString& naoSelecionado,
                                   const QString& permitidas = {}, const Recusas& recusas = {});
    // The receiving buttons' common guard.
    bool confereRecebimento(const QString& permissao);
    // Opens the order screen in `operacao` on `idPedido` (0 for a new one), then filters again.
    void abreDados(const QString& operacao, int idPedido);
    // The situation boxes, the period and the supplier as the screen shows them.
    TFiltroPedidos filtroDaTela() const;

    TDmPedidos* dm_;
};

TfManutPedidos* fManutPedidos();
