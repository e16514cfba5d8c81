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

QString TfObsRequisicoes::Le(int id) { return DmRequisicoes()->LeObservacoes(id); }

void TfObsRequisicoes::Grava(int id, const QString& observacoes) { DmRequisicoes()->GravarObservacoes(id, observacoes); }

TfObsRequisicoes* fObsRequisicoes()
{
    static auto* instancia = new TfObsRequisicoes;
    return instancia;
}
