/*
 * Builds the supplier-group edit screen from two value bundles. A Configuracao holds the captions,
 * the success and error texts, the list dataset and its key field. A TTelaDescricao holds the
 * description caption, the validation and log texts, and three callbacks into the supplier-group
 * data module. The constructor passes both bundles to TfDadosCadastroDescricao and adds no
 * behaviour of its own. fDadosGruposFornecedores returns one instance, created on its first call.
 */
#include "uDadosGruposFornecedores.h"

#include "DataModuleGruposFornecedores.h"

namespace {

TfDadosCadastro::Configuracao configuracaoTela()
{
    TfDadosCadastro::Configuracao c;
    c.nome = QStringLiteral("fDadosGruposFornecedores");
    c.captionNovo = QStringLiteral("Cadastramento de Novos Grupos de Fornecedores");
    c.captionAlterar = QStringLiteral("Alteração de um Grupo de Fornecedores");
    c.sucessoNovo = QStringLiteral("Grupo de fornecedores cadastrado com sucesso.");
    c.sucessoAlterar = QStringLiteral("Grupo de fornecedores alterado com sucesso.");
    c.prefixoErroNovo = QStringLiteral("Não foi possível cadastrar o novo grupo de fornecedores, mensagem:");
    c.prefixoErroAlterar = QStringLiteral("Não foi possível alterar o grupo de fornecedores, mensagem:");
    // Stores a pointer to the data module's own dataset rather than a copy of it, so the screen
    // works on the same list the data module holds.
    c.lista = &dmGruposFornecedores()->cdsGruposFornecedores;
    // Must name the key column of cdsGruposFornecedores.
    c.campoChave = QStringLiteral("ID_GRUPO_FORNECEDORES");
    return c;
}

TTelaDescricao textosTela()
{
    TTelaDescricao t;
    t.rotulo = QStringLiteral("Descriçao do Grupo de Fornecedores");
    t.descricaoVazia = QStringLiteral("A descrição não foi preenchida. Preencha a descrição do grupo e tente novamente.");
    t.descricaoRepetida = QStringLiteral("Já existe outro grupo de fornecedores com a mesma descrição, não é possível ter "
                                         "dois ou mais grupos de fornecedores com a mesma descrição.");
    t.logInclusao = QStringLiteral("Novo grupo de fornecedores:");
    t.logAlteracaoAntes = QStringLiteral("Alterou grupo de fornecedores, desc.antiga:");
    t.logAlteracaoDepois = QStringLiteral(", nova desc:");
    // The lambdas capture nothing and call dmGruposFornecedores() each time they run, so they
    // reach the module as it is at that moment.
    t.retornaDescricao = [](int id) { return dmGruposFornecedores()->RetornaDescricao(id); };
    t.descricaoExiste = [](int id, const QString& descricao) { return dmGruposFornecedores()->DescricaoExiste(id, descricao); };
    t.gravar = [](int id, const QString& descricao, const QString& operacao) {
        return dmGruposFornecedores()->Gravar(id, descricao, operacao);
    };
    return t;
}

} // namespace

// Both helpers run before the base constructor, so building the screen already calls
// dmGruposFornecedores() to take the dataset's address.
TfDadosGruposFornecedores::TfDadosGruposFornecedores(QWidget* parent) : TfDadosCadastroDescricao(configuracaoTela(), textosTela(), parent)
{}

TfDadosGruposFornecedores* fDadosGruposFornecedores()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfDadosGruposFornecedores;
    return instancia;
}
