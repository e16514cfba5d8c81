/*
 * Specialises the shared description-edit screen for user profiles. One function fills the
 * screen-wide settings: titles, messages, and the dataset and key of the profiles list. The other
 * supplies the texts and the three data-module calls that the base class uses to read, check and
 * write a description. The base class drives the flow, and this file gives it only data and
 * callbacks.
 */
#include "uDadosPerfis.h"

#include "DataModulePerfis.h"

namespace {

TfDadosCadastro::Configuracao configuracaoTela()
{
    TfDadosCadastro::Configuracao c;
    c.nome = QStringLiteral("fDadosPerfis");
    c.captionNovo = QStringLiteral("Cadastramento de Novos Perfis de Usuários");
    c.captionAlterar = QStringLiteral("Alteração de um Perfil de Usuários");
    c.sucessoNovo = QStringLiteral("Perfil de usuários cadastrado com sucesso.");
    c.sucessoAlterar = QStringLiteral("Perfil de usuários alterado com sucesso.");
    c.prefixoErroNovo = QStringLiteral("Não foi possível cadastrar o novo perfil de usuários, mensagem:");
    c.prefixoErroAlterar = QStringLiteral("Não foi possível alterar o perfil de usuários, mensagem:");
    // Rights are what the log is for: a profile made from the user screen is logged as well.
    c.logFora = true;
    // Points the base class at the profiles dataset of the data module; campoChave names its key
    // column.
    c.lista = &dmPerfis()->CdsPerfis;
    c.campoChave = QStringLiteral("ID_PERFIL");
    return c;
}

TTelaDescricao textosTela()
{
    TTelaDescricao t;
    t.rotulo = QStringLiteral("Descriçao do Perfil de Usuários");
    t.descricaoVazia = QStringLiteral("A descrição não foi preenchida. Preencha a descrição do perfil e tente novamente.");
    t.descricaoRepetida = QStringLiteral("Já existe outro perfil com a mesma descrição, não é possível ter dois ou mais "
                                         "perfis de usuários com a mesma descrição.");
    t.logInclusao = QStringLiteral("Novo perfil cadastrado, descrição:");
    t.logAlteracaoAntes = QStringLiteral("Alterou perfil cadastrado, descrição antiga:");
    t.logAlteracaoDepois = QStringLiteral(", nova descricao:");
    // Each callback calls dmPerfis() when it runs, not when the screen is built.
    t.retornaDescricao = [](int id) { return dmPerfis()->RetornaDescricao(id); };
    t.descricaoExiste = [](int id, const QString& descricao) { return dmPerfis()->DescricaoExiste(id, descricao); };
    // The operation is passed straight to Gravar, so the same callback serves both new and changed
    // profiles.
    t.gravar = [](int id, const QString& descricao, const QString& operacao) {
        return dmPerfis()->Gravar(id, descricao, operacao);
    };
    return t;
}

} // namespace

TfDadosPerfis::TfDadosPerfis(QWidget* parent) : TfDadosCadastroDescricao(configuracaoTela(), textosTela(), parent)
{
    setWindowTitle(QStringLiteral("Perfis"));
}

TfDadosPerfis* fDadosPerfis()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfDadosPerfis;
    return instancia;
}
