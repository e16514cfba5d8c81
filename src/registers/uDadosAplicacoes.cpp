#include "uDadosAplicacoes.h"

#include "DataModuleAplicacoes.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "Mensagens.h"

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
    c.lista = &dmAplicacoes()->cdsAplicacoes;
    c.campoChave = QStringLiteral("ID_APLICACAO");
    return c;
}

} // namespace

TfDadosAplicacoes::TfDadosAplicacoes(QWidget* parent) : TfDadosCadastro(configuracaoTela(), parent)
{
    lbDescricao = new TLabelQ(QStringLiteral("Descriçao da Aplicação"), Campos());
    lbDescricao->setObjectName(QStringLiteral("lbDescricao"));
    edDescricao = new TEditQ(Campos());
    edDescricao->setObjectName(QStringLiteral("edDescricao"));
    edDescricao->setUpperCase(true);
    edDescricao->setMaxLength(30);
    AdicionaCampo(lbDescricao, edDescricao);
}

void TfDadosAplicacoes::LimparCampos() { edDescricao->clear(); }

void TfDadosAplicacoes::CarregaRegistro()
{
    edDescricao->setText(dmAplicacoes()->RetornaDescricao(Id));
}

QWidget* TfDadosAplicacoes::CampoInicial() const { return edDescricao; }

bool TfDadosAplicacoes::ValidaCampos()
{
    const QString descricao = edDescricao->text();
    if (descricao.trimmed().isEmpty()) {
        MensagemInformacao(QStringLiteral("A descrição não foi preenchida. Preencha a descrição da aplicação e tente novamente."));
        edDescricao->setFocus();
        return false;
    }
    if (dmAplicacoes()->DescricaoExiste(Id, descricao)) {
        MensagemInformacao(QStringLiteral("Já existe outra aplicação com a mesma descrição, não é possível ter duas ou "
                                          "mais aplicações com a mesma descrição."));
        edDescricao->setFocus();
        return false;
    }
    return true;
}

int TfDadosAplicacoes::Grava()
{
    return dmAplicacoes()->Gravar(Id, edDescricao->text(), Operacao);
}

QString TfDadosAplicacoes::TextoLogInclusao() const
{
    return QStringLiteral("Nova aplicação cadastrada, descrição:") + edDescricao->text();
}

QString TfDadosAplicacoes::TextoLogAlteracao() const
{
    return QStringLiteral("Aplicação alterada, descrição antiga:")
        + dmAplicacoes()->cdsAplicacoes.asString(QStringLiteral("DESCRICAO"))
        + QStringLiteral(", nova descrição:") + edDescricao->text();
}

QVariantHash TfDadosAplicacoes::ValoresLista() const
{
    return {{QStringLiteral("DESCRICAO"), edDescricao->text()}};
}

TfDadosAplicacoes* fDadosAplicacoes()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfDadosAplicacoes;
    return instancia;
}
