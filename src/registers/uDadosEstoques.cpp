/*
 * Stock edit screen built on the name base class. The configuration gives the base its texts and
 * the stock list. The constructor adds only the name field, so the inherited clearing and first
 * focus cover the whole screen. ValidaCampos runs the two name checks in order. Grava logs before
 * writing through the stock data module.
 */
#include "uDadosEstoques.h"

#include "DataModuleEstoques.h"
#include "EditQ.h"

namespace {

TfDadosCadastro::Configuracao configuracaoTela()
{
    TfDadosCadastro::Configuracao c;
    c.nome = QStringLiteral("fDadosEstoques");
    c.captionNovo = QStringLiteral("Cadastramento de Novos Estoques");
    c.captionAlterar = QStringLiteral("Alteração de um Estoque");
    c.sucessoNovo = QStringLiteral("Estoque cadastrado com sucesso.");
    c.sucessoAlterar = QStringLiteral("Estoque alterado com sucesso.");
    c.prefixoErroNovo = QStringLiteral("Não foi possível cadastrar o novo estoque, mensagem:");
    c.prefixoErroAlterar = QStringLiteral("Não foi possível alterar o estoque, mensagem:");
    c.lista = &dmEstoques()->cdsEstoques;
    c.campoChave = QStringLiteral("ID_ESTOQUE");
    return c;
}

} // namespace

TfDadosEstoques::TfDadosEstoques(QWidget* parent) : TfDadosCadastroNome(configuracaoTela(), parent)
{
    // The name is the only field, so the base's LimparCampos and CampoInicial need no override
    // here.
    CriaCampoNome(QStringLiteral("Nome do Estoque"));
}

void TfDadosEstoques::CarregaRegistro() { edNome->setText(dmEstoques()->RetornaNome(Id)); }

bool TfDadosEstoques::ValidaCampos()
{
    // The && stops at an empty name, so NomeExiste is never asked about one.
    return NomePreenchido(
               QStringLiteral("O nome do estoque não foi preenchido. Preencha o nome do estoque e tente novamente."))
        && NomeUnico(dmEstoques()->NomeExiste(Id, edNome->text()),
                     QStringLiteral("Já existe outro registro com esse nome de estoque, não é possível ter dois nome "
                                    "de estoques iguais."));
}

int TfDadosEstoques::Grava()
{
    // The log line goes first: once the list has applied the row, nothing may fail after it
    // that the list would not know of.
    const QString nome = edNome->text();
    // A change logs "Estoque alterado, nome antigo:" plus the old name, ", novo estoque:" and the
    // new name; a new stock logs "Novo estoque cadastrado:" plus its name.
    GeraLogNome(QStringLiteral("Estoque alterado, nome antigo:"), QStringLiteral(", novo estoque:"),
                QStringLiteral("Novo estoque cadastrado:") + nome);
    // Id and Operacao are the base's current record and mode; the result goes back to the base.
    return dmEstoques()->Gravar(Id, nome, Operacao);
}

TfDadosEstoques* fDadosEstoques()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfDadosEstoques;
    return instancia;
}
