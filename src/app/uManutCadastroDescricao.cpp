/*
 * Connects a TfManutCadastro list to a TdmCadastroDescricao data module. Loading (with the filter
 * field's text and the grid), the links check and the deletion all go to the module. The edit
 * screen comes from the function given at construction. The log text given there is kept for the
 * deletion's log line.
 */
#include "uManutCadastroDescricao.h"

#include "DataModuleCadastroDescricao.h"
#include "EditQ.h"

TfManutCadastroDescricao::TfManutCadastroDescricao(const Configuracao& configuracao, TdmCadastroDescricao* dados,
                                                   std::function<TfDadosCadastro*()> telaDados, QString logExclusao,
                                                   QWidget* parent)
    : TfManutCadastro(configuracao, parent),
      dados_(dados),
      telaDados_(std::move(telaDados)),
      logExclusao_(std::move(logExclusao))
{
}

void TfManutCadastroDescricao::Filtrar(bool Todos) { dados_->Filtrar(Todos, edFiltro->text(), dbg); }

TfDadosCadastro* TfManutCadastroDescricao::TelaDados() { return telaDados_(); }

QString TfManutCadastroDescricao::PreExclusao(int id) { return dados_->PreExclusao(id); }

QString TfManutCadastroDescricao::TextoLogExclusao() const
{
    return logExclusao_ + Lista().asString(QStringLiteral("DESCRICAO"));
}

void TfManutCadastroDescricao::Exclui(int id) { dados_->Delete(id); }
