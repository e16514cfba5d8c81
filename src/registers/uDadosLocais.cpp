#include "uDadosLocais.h"

#include "DataModuleLocais.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"

namespace {

TfDadosCadastro::Configuracao configuracaoTela()
{
    TfDadosCadastro::Configuracao c;
    c.nome = QStringLiteral("fDadosLocais");
    c.captionNovo = QStringLiteral("Cadastramento de Novos Locais");
    c.captionAlterar = QStringLiteral("Alteração de um Local");
    c.sucessoNovo = QStringLiteral("Local cadastrado com sucesso.");
    c.sucessoAlterar = QStringLiteral("Local alterado com sucesso.");
    c.prefixoErroNovo = QStringLiteral("Não foi possível cadastrar o novo local, mensagem:");
    c.prefixoErroAlterar = QStringLiteral("Não foi possível alterar o local, mensagem:");
    c.lista = &dmLocais()->cdsLocais;
    c.campoChave = QStringLiteral("ID_LOCAL");
    return c;
}

} // namespace

TfDadosLocais::TfDadosLocais(QWidget* parent) : TfDadosCadastro(configuracaoTela(), parent)
{
    lbNome = new TLabelQ(QStringLiteral("Local"), Campos());
    lbNome->setObjectName(QStringLiteral("lbNome"));
    edNome = new TEditQ(Campos());
    edNome->setObjectName(QStringLiteral("edNome"));
    edNome->setUpperCase(true);
    edNome->setMaxLength(30);
    AdicionaCampo(lbNome, edNome);
}

void TfDadosLocais::LimparCampos() { edNome->clear(); }

void TfDadosLocais::CarregaRegistro() { edNome->setText(dmLocais()->RetornaNome(Id)); }

QWidget* TfDadosLocais::CampoInicial() const { return edNome; }

bool TfDadosLocais::ValidaCampos()
{
    const QString nome = edNome->text();
    if (nome.trimmed().isEmpty()) {
        MensagemInformacao(QStringLiteral("O local não foi preenchido. Preencha o local e tente novamente."));
        edNome->setFocus();
        return false;
    }
    if (dmLocais()->NomeExiste(Id, nome)) {
        MensagemInformacao(QStringLiteral("Já existe outro registro com esse local, não é possível ter dois locais cadastrados."));
        edNome->setFocus();
        return false;
    }
    return true;
}

int TfDadosLocais::Grava()
{
    // The log line goes first: once the list has applied the row, nothing may fail after it
    // that the list would not know of.
    const QString nome = edNome->text();
    if (ModoAlterar())
        qm::cadastros::GeraLog(QStringLiteral("Local alterado, nome antigo:")
                               + dmLocais()->cdsLocais.asString(QStringLiteral("NOME"))
                               + QStringLiteral(", novo nome:") + nome);
    else if (!ModoFora())
        qm::cadastros::GeraLog(QStringLiteral("Novo local cadastrado:") + nome);
    return dmLocais()->Gravar(Id, nome, Operacao);
}

TfDadosLocais* fDadosLocais()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfDadosLocais;
    return instancia;
}
