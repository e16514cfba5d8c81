/*
 * Configures the screen for adding and changing applications on the generic description-only
 * register screen. configuracaoTela gives the captions, the success and error texts, the list and
 * its key field; textosTela gives the label, the refusals for an empty or repeated description,
 * the user-log texts and three callbacks. Reading a record's description, checking for a repeated
 * one and saving all reach dmAplicacoes through those callbacks. One instance is created on first
 * use and kept.
 */
#include "uDadosAplicacoes.h"

#include "DataModuleAplicacoes.h"

namespace {

TfDadosCadastro::Configuracao configuracaoTela()
{
    TfDadosCadastro::Configuracao c;
    c.nome = QStringLiteral("fDadosAplicacoes");
    c.captionNovo = QStringLiteral("Cadastramento de Novas Aplicacoes");
    c.captionAlterar = QStringLiteral("Alteração de uma Aplicação");
    c.sucessoNovo = QStringLiteral("Aplicação cadastrada com sucesso.");
    c.sucessoAlterar = QStringLiteral("Aplicação alterada com sucesso.");
    c.prefixoErroNovo = QStringLiteral("Não foi possível cadastrar a nova aplicação, mensagem:");
    c.prefixoErroAlterar = QStringLiteral("Não foi possível alterar a aplicação, mensagem:");
    // The list the screen works on, whose rows are identified by the ID_APLICACAO field.
    c.lista = &dmAplicacoes()->cdsAplicacoes;
    c.campoChave = QStringLiteral("ID_APLICACAO");
    return c;
}

TTelaDescricao textosTela()
{
    TTelaDescricao t;
    t.rotulo = QStringLiteral("Descriçao da Aplicação");
    t.descricaoVazia = QStringLiteral("A descrição não foi preenchida. Preencha a descrição da aplicação e tente novamente.");
    t.descricaoRepetida = QStringLiteral("Já existe outra aplicação com a mesma descrição, não é possível ter duas ou "
                                         "mais aplicações com a mesma descrição.");
    t.logInclusao = QStringLiteral("Nova aplicação cadastrada, descrição:");
    t.logAlteracaoAntes = QStringLiteral("Aplicação alterada, descrição antiga:");
    t.logAlteracaoDepois = QStringLiteral(", nova descrição:");
    // Each callback calls dmAplicacoes() when it runs, so none of them holds the data module from
    // when the screen was built.
    t.retornaDescricao = [](int id) { return dmAplicacoes()->RetornaDescricao(id); };
    // The record's id goes along with the description, so the data module knows which record is
    // being checked.
    t.descricaoExiste = [](int id, const QString& descricao) { return dmAplicacoes()->DescricaoExiste(id, descricao); };
    // The operation text the screen supplies is passed on unchanged to Gravar, and Gravar's result
    // is returned as it is.
    t.gravar = [](int id, const QString& descricao, const QString& operacao) {
        return dmAplicacoes()->Gravar(id, descricao, operacao);
    };
    return t;
}

} // namespace

TfDadosAplicacoes::TfDadosAplicacoes(QWidget* parent) : TfDadosCadastroDescricao(configuracaoTela(), textosTela(), parent)
{}

TfDadosAplicacoes* fDadosAplicacoes()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfDadosAplicacoes;
    return instancia;
}
