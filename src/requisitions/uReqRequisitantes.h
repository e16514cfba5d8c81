#pragma once

// The requester's own module: a user of the requester type works only here (the main window
// opens "Requisições" for him, with his requester). He sees his own requisitions, starts new
// ones, adds and removes their items while they are open, cancels an open one, consults any of
// them and writes their observations; approval, reproval and delivery stay with the stock room.
// The screens are the stock-keeper's with what a requester may not see or do taken away: no
// value anywhere (the module's own lists, DmReqRequisitantes(), hide them), only the stocks he
// may draw from and, in the product search, only their active products (the search dialog of the
// chosen stock, never the product register), the requester always himself, no permission asked
// (a requester user has no profile; a new application too is registered without one). Every
// requisition taken from the list is checked again against the logged-in requester
// (ambiente().IdRequisitante) on what the data module reads, so another requester's is refused as
// if it did not exist; his observations are written through that data module too. "Fechar" on
// the list ends the program: there is nothing else for a requester. "Imprimir" prints his
// requisition without values.

#include "uDadosRequisicoes.h"
#include "uManutRequisicoes.h"
#include "uMotivosRequisicoes.h"
#include "uObsRequisicoes.h"

class TfManutReqRequisitantes : public TfManutRequisicoes {
    Q_OBJECT

public:
    explicit TfManutReqRequisitantes(QWidget* parent = nullptr);

    // The requester whose requisitions are listed (set by the main window).
    int IdRequisitante = 0;

    void Filtrar() override;
    void btnCancelarClick() override;
    void btnImprimirClick() override;
    void btnFecharClick() override;

protected:
    void abreDados(const QString& operacao, int idRequisicao) override;
    bool permite(const QString&) override { return true; }
};

class TfDadosReqRequisitantes : public TfDadosRequisicoes {
    Q_OBJECT

public:
    explicit TfDadosReqRequisitantes(QWidget* parent = nullptr);

    void FormShow() override;
    void btnMotivoClick() override;
    void btnObservacoesClick() override;

protected:
    void carregaEstoques() override;
    bool aceitaRequisicao(const TDadosRequisicao& dados) const override;
    QString logNovaRequisicao() const override;
};

class TfCancelarReqRequisitantes : public TfCancelarRequisicoes {
    Q_OBJECT

public:
    explicit TfCancelarReqRequisitantes(QWidget* parent = nullptr);

protected:
    // The stock-keeper's texts, with every situation but open refused.
    static Textos TextosDoRequisitante();
    std::pair<QDate, QString> Le() override;
    void Executa(const QDate& data, const QString& motivo) override;
    bool Aceita(const TDadosRequisicao& dados) const override;
};

class TfObsReqRequisitantes : public TfObsRequisicoes {
    Q_OBJECT

public:
    explicit TfObsReqRequisitantes(QWidget* parent = nullptr);

    void FormShow() override;

protected:
    TfDadosRequisicoes* Tela() const override;
};

TfManutReqRequisitantes* fManutReqRequisitantes();
TfDadosReqRequisitantes* fDadosReqRequisitantes();
TfCancelarReqRequisitantes* fCancelarReqRequisitantes();
TfObsReqRequisitantes* fObsReqRequisitantes();
