#pragma once

// The overview window ("Visão Geral"): four charts (stock value by product group, entries and
// exits by month over twelve months, consumption by department, the ten products most delivered)
// and two lists (loans overdue, lots expiring within 30 days) whose double-click opens the
// matching screen (loan returns, products), each behind its own permission.
//
// It never holds the main window up: it is shown without modality, and its figures
// (DataModuleVisaoGeral.h) are computed on an attachment of its own in a thread of its own; each
// one is drawn as it arrives. "Atualizar" computes them again; a load still running when another
// starts is left to finish and its figures are dropped.

#include "ClientDataSet.h"
#include "DataModuleVisaoGeral.h"
#include "DialogoQ.h"

#include <QElapsedTimer>

#include <memory>

class DBGrid;
class QChartView;
class QLabel;
class TBitBtnQ;

class TfVisaoGeral : public DialogoQ {
    Q_OBJECT

public:
    explicit TfVisaoGeral(QWidget* parent = nullptr);
    ~TfVisaoGeral() override;

    QLabel* lbSituacao;
    QChartView* chValorGrupos;
    QChartView* chMovimentoMes;
    QChartView* chConsumoDepartamentos;
    QChartView* chMaisEntregues;
    DBGrid* dbgEmprestimos;
    DBGrid* dbgLotes;
    TBitBtnQ* btnAtualizar;
    TBitBtnQ* btnFechar;

    // Shown: CODIGO_PRODUTO "Cód.Produto", DESCRICAO_PRODUTO "Descrição do Produto", REQUISITANTE
    // "Requisitante", DATA_DEVOLUCAO "D.Prevista p/Devolução", QUANTIDADE "Quant.a Devolver".
    qm::ClientDataSet CdsEmprestimos;
    // Shown: VALIDADE "Validade", CODIGO_PRODUTO "Cód.Produto", DESCRICAO_PRODUTO "Descrição do
    // Produto", LOTE "Lote", ESTOQUE "Estoque", QUANTIDADE "Quantidade".
    qm::ClientDataSet CdsLotes;

    // Starts computing the figures (on every show, and by "Atualizar").
    void FormShow() override;
    void Atualiza();
    // Whether the last load has delivered every figure.
    bool Carregada() const { return pendentes_ == 0; }

signals:
    // One figure has been drawn (the first one is what the user first sees filled in).
    void figuraMostrada();
    // Every figure of the load is drawn, or the load failed (lbSituacao says why).
    void carregada();

private:
    struct Estado;
    void recebe(int geracao, const std::function<void()>& mostra);
    void falhou(int geracao, const QString& mensagem);
    void mostraValorGrupos(const std::vector<TValorRotulado>& valores);
    void mostraMovimentoMes(const std::vector<TMovimentoMes>& meses);
    void mostraBarras(QChartView* grafico, const QString& serie, const std::vector<TValorRotulado>& valores);
    void mostraEmprestimos(const std::vector<TEmprestimoAtrasado>& emprestimos);
    void mostraLotes(const std::vector<TLoteAVencer>& lotes);
    void dbgEmprestimosDblClick();
    void dbgLotesDblClick();
    void btnFecharClick();

    std::shared_ptr<Estado> estado_;
    int pendentes_ = 0;
    QElapsedTimer relogio_;
};

TfVisaoGeral* fVisaoGeral();

// Opens the overview without modality, or brings it to the front when it is already open.
void AbreVisaoGeral();
// Puts "TfVisaoGeral" in the screen registry. Called once by main().
void RegistraTelasVisaoGeral();
