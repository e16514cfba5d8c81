#include "uDadosPerfis.h"

#include "DataModulePerfis.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "Mensagens.h"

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
    c.lista = &dmPerfis()->CdsPerfis;
    c.campoChave = QStringLiteral("ID_PERFIL");
    return c;
}

} // namespace

TfDadosPerfis::TfDadosPerfis(QWidget* parent) : TfDadosCadastro(configuracaoTela(), parent)
{
    setWindowTitle(QStringLiteral("Perfis"));
    lbDescricao = new TLabelQ(QStringLiteral("Descriçao do Perfil de Usuários"), Campos());
    lbDescricao->setObjectName(QStringLiteral("lbDescricao"));
    edDescricao = new TEditQ(Campos());
    edDescricao->setObjectName(QStringLiteral("edDescricao"));
    edDescricao->setUpperCase(true);
    edDescricao->setMaxLength(30);
    AdicionaCampo(lbDescricao, edDescricao);
}

void TfDadosPerfis::LimparCampos() { edDescricao->clear(); }

void TfDadosPerfis::CarregaRegistro()
{
    edDescricao->setText(dmPerfis()->RetornaDescricao(Id));
}

QWidget* TfDadosPerfis::CampoInicial() const { return edDescricao; }

bool TfDadosPerfis::ValidaCampos()
{
    const QString descricao = edDescricao->text();
    if (descricao.trimmed().isEmpty()) {
        MensagemInformacao(QStringLiteral("A descrição não foi preenchida. Preencha a descrição do perfil e tente novamente."));
        edDescricao->setFocus();
        return false;
    }
    if (dmPerfis()->DescricaoExiste(Id, descricao)) {
        MensagemInformacao(QStringLiteral("Já existe outro perfil com a mesma descrição, não é possível ter dois ou mais "
                                          "perfis de usuários com a mesma descrição."));
        edDescricao->setFocus();
        return false;
    }
    return true;
}

int TfDadosPerfis::Grava()
{
    return dmPerfis()->Gravar(Id, edDescricao->text(), Operacao);
}

QString TfDadosPerfis::TextoLogInclusao() const
{
    return QStringLiteral("Novo perfil cadastrado, descrição:") + edDescricao->text();
}

QString TfDadosPerfis::TextoLogAlteracao() const
{
    return QStringLiteral("Alterou perfil cadastrado, descrição antiga:")
        + dmPerfis()->CdsPerfis.asString(QStringLiteral("DESCRICAO")) + QStringLiteral(", nova descricao:")
        + edDescricao->text();
}

QVariantHash TfDadosPerfis::ValoresLista() const
{
    return {{QStringLiteral("DESCRICAO"), edDescricao->text()}};
}

TfDadosPerfis* fDadosPerfis()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfDadosPerfis;
    return instancia;
}
