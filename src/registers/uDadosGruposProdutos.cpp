/*
 * Builds the product-group edit screen from two value bundles. A Configuracao holds the captions,
 * the result texts, the list dataset and its key field. A TTelaDescricao holds the description
 * caption, the validation and log texts, and callbacks into the product-group data module. The
 * constructor passes both to TfDadosCadastroDescricao. fDadosGruposProdutos returns one instance,
 * created on its first call.
 */
#include "uDadosGruposProdutos.h"

#include "DataModuleGruposProdutos.h"

namespace {

TfDadosCadastro::Configuracao configuracaoTela()
{
    TfDadosCadastro::Configuracao c;
    c.nome = QStringLiteral("fDadosGruposProdutos");
    c.captionNovo = QStringLiteral("Cadastramento de Novos Grupos de Produtos");
    c.captionAlterar = QStringLiteral("Alteração de um Grupo de Produtos");
    c.sucessoNovo = QStringLiteral("Grupo de produtos cadastrado com sucesso.");
    c.sucessoAlterar = QStringLiteral("Grupo de produtos alterado com sucesso.");
    c.prefixoErroNovo = QStringLiteral("Não foi possível cadastrar o novo grupo de produtos, mensagem:");
    c.prefixoErroAlterar = QStringLiteral("Não foi possível alterar o grupo de produtos, mensagem:");
    // Stores a pointer to the data module's own dataset, not a copy of it.
    c.lista = &dmGruposProdutos()->cdsGruposProdutos;
    // Must name the key column of cdsGruposProdutos.
    c.campoChave = QStringLiteral("ID_GRUPO_PRODUTOS");
    return c;
}

TTelaDescricao textosTela()
{
    TTelaDescricao t;
    t.rotulo = QStringLiteral("Descriçao do Grupo de Produtos");
    t.descricaoVazia = QStringLiteral("A descrição não foi preenchida. Preencha a descrição do grupo e tente novamente.");
    t.descricaoRepetida = QStringLiteral("Já existe outro grupo de produtos com a mesma descrição, não é possível ter "
                                         "dois ou mais grupos de produtos com a mesma descrição.");
    t.logInclusao = QStringLiteral("Novo grupo de produtos cadastrado:");
    t.logAlteracaoAntes = QStringLiteral("Novo grupo de produtos alterado, desc.antiga:");
    t.logAlteracaoDepois = QStringLiteral(", nova descrição:");
    // The lambdas capture nothing and look up dmGruposProdutos() on every call.
    t.retornaDescricao = [](int id) { return dmGruposProdutos()->RetornaDescricao(id); };
    t.descricaoExiste = [](int id, const QString& descricao) { return dmGruposProdutos()->DescricaoExiste(id, descricao); };
    t.gravar = [](int id, const QString& descricao, const QString& operacao) {
        return dmGruposProdutos()->Gravar(id, descricao, operacao);
    };
    return t;
}

} // namespace

// The helpers run before the base constructor, so construction already reaches dmGruposProdutos().
TfDadosGruposProdutos::TfDadosGruposProdutos(QWidget* parent) : TfDadosCadastroDescricao(configuracaoTela(), textosTela(), parent)
{}

TfDadosGruposProdutos* fDadosGruposProdutos()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfDadosGruposProdutos;
    return instancia;
}
