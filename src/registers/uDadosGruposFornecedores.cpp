#include "uDadosGruposFornecedores.h"

#include "DataModuleGruposFornecedores.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "Mensagens.h"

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
    c.lista = &dmGruposFornecedores()->cdsGruposFornecedores;
    c.campoChave = QStringLiteral("ID_GRUPO_FORNECEDORES");
    return c;
}

} // namespace

TfDadosGruposFornecedores::TfDadosGruposFornecedores(QWidget* parent) : TfDadosCadastro(configuracaoTela(), parent)
{
    lbDescricao = new TLabelQ(QStringLiteral("Descriçao do Grupo de Fornecedores"), Campos());
    lbDescricao->setObjectName(QStringLiteral("lbDescricao"));
    edDescricao = new TEditQ(Campos());
    edDescricao->setObjectName(QStringLiteral("edDescricao"));
    edDescricao->setUpperCase(true);
    edDescricao->setMaxLength(30);
    AdicionaCampo(lbDescricao, edDescricao);
}

void TfDadosGruposFornecedores::LimparCampos() { edDescricao->clear(); }

void TfDadosGruposFornecedores::CarregaRegistro()
{
    edDescricao->setText(dmGruposFornecedores()->RetornaDescricao(Id));
}

QWidget* TfDadosGruposFornecedores::CampoInicial() const { return edDescricao; }

bool TfDadosGruposFornecedores::ValidaCampos()
{
    const QString descricao = edDescricao->text();
    if (descricao.trimmed().isEmpty()) {
        MensagemInformacao(QStringLiteral("A descrição não foi preenchida. Preencha a descrição do grupo e tente novamente."));
        edDescricao->setFocus();
        return false;
    }
    if (dmGruposFornecedores()->DescricaoExiste(Id, descricao)) {
        MensagemInformacao(QStringLiteral("Já existe outro grupo de fornecedores com a mesma descrição, não é possível ter "
                                          "dois ou mais grupos de fornecedores com a mesma descrição."));
        edDescricao->setFocus();
        return false;
    }
    return true;
}

int TfDadosGruposFornecedores::Grava()
{
    return dmGruposFornecedores()->Gravar(Id, edDescricao->text(), Operacao);
}

QString TfDadosGruposFornecedores::TextoLogInclusao() const
{
    return QStringLiteral("Novo grupo de fornecedores:") + edDescricao->text();
}

QString TfDadosGruposFornecedores::TextoLogAlteracao() const
{
    return QStringLiteral("Alterou grupo de fornecedores, desc.antiga:")
        + dmGruposFornecedores()->cdsGruposFornecedores.asString(QStringLiteral("DESCRICAO"))
        + QStringLiteral(", nova desc:") + edDescricao->text();
}

QVariantHash TfDadosGruposFornecedores::ValoresLista() const
{
    return {{QStringLiteral("DESCRICAO"), edDescricao->text()}};
}

TfDadosGruposFornecedores* fDadosGruposFornecedores()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfDadosGruposFornecedores;
    return instancia;
}
