#pragma once

// The two dialogs that end a requisition with a date and a reason: "Reprovação de Requisições"
// (TfReprovarRequisicoes) and "Cancelamento de Requisições" (TfCancelarRequisicoes). The caller
// sets the requisition (IdRequisicao; 0 closes the dialog at once) and the mode: "Reprovar" /
// "Cancelar" (date today, reason empty, both editable, the action button) or "Consultar" (the
// stored date and reason, read-only, no action button). The action checks the date and the
// situation, runs the data module's operation in one transaction with its user-log line, says
// so and closes; the caller refreshes what it shows.

#include "uMotivosBase.h"

struct TDadosRequisicao;

class TfMotivoRequisicoes : public TfMotivosBase {
    Q_OBJECT

public:
    int IdRequisicao = 0;

protected:
    TfMotivoRequisicoes(const Textos& textos, QWidget* parent);

    int Id() const override { return IdRequisicao; }
    std::optional<Estado> LeEstado() override;
    // Whether the requisition read may be acted on here; when not, it is as if it were gone.
    virtual bool Aceita(const TDadosRequisicao&) const { return true; }
};

class TfReprovarRequisicoes : public TfMotivoRequisicoes {
    Q_OBJECT

public:
    explicit TfReprovarRequisicoes(QWidget* parent = nullptr);

    TEditQ* edDataReprovacao;
    TBitBtnQ* btnReprovar;

protected:
    std::pair<QDate, QString> Le() override;
    void Executa(const QDate& data, const QString& motivo) override;
};

class TfCancelarRequisicoes : public TfMotivoRequisicoes {
    Q_OBJECT

public:
    explicit TfCancelarRequisicoes(QWidget* parent = nullptr);

    TEditQ* edDataCancelamento;
    TBitBtnQ* btnCancelar;

protected:
    // The stock-keeper's texts; another cancellation dialog starts from them.
    static Textos TextosCancelamento();
    TfCancelarRequisicoes(const Textos& textos, QWidget* parent);

    std::pair<QDate, QString> Le() override;
    void Executa(const QDate& data, const QString& motivo) override;
};

TfReprovarRequisicoes* fReprovarRequisicoes();
TfCancelarRequisicoes* fCancelarRequisicoes();
