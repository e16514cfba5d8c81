#include "uDadosGruposProdutos.h"

#include "DataModuleGruposProdutos.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "Mensagens.h"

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
    c.lista = &dmGruposProdutos()->cdsGruposProdutos;
    c.campoChave = QStringLiteral("ID_GRUPO_PRODUTOS");
    return c;
}

} // namespace

TfDadosGruposProdutos::TfDadosGruposProdutos(QWidget* parent) : TfDadosCadastro(configuracaoTela(), parent)
{
    lbDescricao = new TLabelQ(QStringLiteral("Descriçao do Grupo de Produtos"), Campos());
    lbDescricao->setObjectName(QStringLiteral("lbDescricao"));
    edDescricao = new TEditQ(Campos());
    edDescricao->setObjectName(QStringLiteral("edDescricao"));
    edDescricao->setUpperCase(true);
    edDescricao->setMaxLength(30);
    AdicionaCampo(lbDescricao, edDescricao);
}

void TfDadosGruposProdutos::LimparCampos() { edDescricao->clear(); }

void TfDadosGruposProdutos::CarregaRegistro()
{
    edDescricao->setText(dmGruposProdutos()->RetornaDescricao(Id));
}

QWidget* TfDadosGruposProdutos::CampoInicial() const { return edDescricao; }

bool TfDadosGruposProdutos::ValidaCampos()
{
    const QString descricao = edDescricao->text();
    if (descricao.trimmed().isEmpty()) {
        MensagemInformacao(QStringLiteral("A descrição não foi preenchida. Preencha a descrição do grupo e tente novamente."));
        edDescricao->setFocus();
        return false;
    }
    if (dmGruposProdutos()->DescricaoExiste(Id, descricao)) {
        MensagemInformacao(QStringLiteral("Já existe outro grupo de produtos com a mesma descrição, não é possível ter "
                                          "dois ou mais grupos de produtos com a mesma descrição."));
        edDescricao->setFocus();
        return false;
    }
    return true;
}

int TfDadosGruposProdutos::Grava()
{
    return dmGruposProdutos()->Gravar(Id, edDescricao->text(), Operacao);
}

QString TfDadosGruposProdutos::TextoLogInclusao() const
{
    return QStringLiteral("Novo grupo de produtos cadastrado:") + edDescricao->text();
}

QString TfDadosGruposProdutos::TextoLogAlteracao() const
{
    return QStringLiteral("Novo grupo de produtos alterado, desc.antiga:")
        + dmGruposProdutos()->cdsGruposProdutos.asString(QStringLiteral("DESCRICAO"))
        + QStringLiteral(", nova descrição:") + edDescricao->text();
}

QVariantHash TfDadosGruposProdutos::ValoresLista() const
{
    return {{QStringLiteral("DESCRICAO"), edDescricao->text()}};
}

TfDadosGruposProdutos* fDadosGruposProdutos()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfDadosGruposProdutos;
    return instancia;
}
