/*
 * Connects the observations dialog to the requisition editing screen. The record id and the mode
 * come from the screen Tela returns, and reading and saving go through that screen's own data
 * module. A subclass that returns another screen from Tela therefore also changes which data
 * module reads and saves.
 */
#include "uObsRequisicoes.h"

#include "DataModuleRequisicoes.h"
#include "uDadosRequisicoes.h"

TfObsRequisicoes::TfObsRequisicoes(QWidget* parent)
    : TfObservacoesBase(QStringLiteral("fObsRequisicoes"), QStringLiteral("Observações da Requisição"), parent)
{
}

TfDadosRequisicoes* TfObsRequisicoes::Tela() const { return fDadosRequisicoes(); }

int TfObsRequisicoes::IdRegistro() const { return Tela()->IdRequisicao; }

QString TfObsRequisicoes::OperacaoTela() const { return Tela()->Operacao; }

// Through the screen's own data module: the requester's refuses a requisition that is not his.
QString TfObsRequisicoes::Le(int id) { return Tela()->Dm()->LeObservacoes(id); }

void TfObsRequisicoes::Grava(int id, const QString& observacoes) { Tela()->Dm()->GravarObservacoes(id, observacoes); }

TfObsRequisicoes* fObsRequisicoes()
{
    static auto* instancia = new TfObsRequisicoes;
    return instancia;
}
