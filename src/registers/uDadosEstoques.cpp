#include "uDadosEstoques.h"

#include "DataModuleEstoques.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"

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

TfDadosEstoques::TfDadosEstoques(QWidget* parent) : TfDadosCadastro(configuracaoTela(), parent)
{
    lbNome = new TLabelQ(QStringLiteral("Nome do Estoque"), Campos());
    lbNome->setObjectName(QStringLiteral("lbNome"));
    edNome = new TEditQ(Campos());
    edNome->setObjectName(QStringLiteral("edNome"));
    edNome->setUpperCase(true);
    edNome->setMaxLength(30);
    AdicionaCampo(lbNome, edNome);
}

void TfDadosEstoques::LimparCampos() { edNome->clear(); }

void TfDadosEstoques::CarregaRegistro() { edNome->setText(dmEstoques()->RetornaNome(Id)); }

QWidget* TfDadosEstoques::CampoInicial() const { return edNome; }

bool TfDadosEstoques::ValidaCampos()
{
    const QString nome = edNome->text();
    if (nome.trimmed().isEmpty()) {
        MensagemInformacao(QStringLiteral("O nome do estoque não foi preenchido. Preencha o nome do estoque e tente novamente."));
        edNome->setFocus();
        return false;
    }
    if (dmEstoques()->NomeExiste(Id, nome)) {
        MensagemInformacao(QStringLiteral("Já existe outro registro com esse nome de estoque, não é possível ter dois nome "
                                          "de estoques iguais."));
        edNome->setFocus();
        return false;
    }
    return true;
}

int TfDadosEstoques::Grava()
{
    // The log line goes first: once the list has applied the row, nothing may fail after it
    // that the list would not know of.
    const QString nome = edNome->text();
    if (ModoAlterar())
        qm::cadastros::GeraLog(QStringLiteral("Estoque alterado, nome antigo:")
                               + dmEstoques()->cdsEstoques.asString(QStringLiteral("NOME"))
                               + QStringLiteral(", novo estoque:") + nome);
    else if (!ModoFora())
        qm::cadastros::GeraLog(QStringLiteral("Novo estoque cadastrado:") + nome);
    return dmEstoques()->Gravar(Id, nome, Operacao);
}

TfDadosEstoques* fDadosEstoques()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfDadosEstoques;
    return instancia;
}
