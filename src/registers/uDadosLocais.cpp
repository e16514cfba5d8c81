#include "uDadosLocais.h"

#include "DataModuleLocais.h"
#include "EditQ.h"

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

TfDadosLocais::TfDadosLocais(QWidget* parent) : TfDadosCadastroNome(configuracaoTela(), parent)
{
    CriaCampoNome(QStringLiteral("Local"));
}

void TfDadosLocais::CarregaRegistro() { edNome->setText(dmLocais()->RetornaNome(Id)); }

bool TfDadosLocais::ValidaCampos()
{
    return NomePreenchido(QStringLiteral("O local não foi preenchido. Preencha o local e tente novamente."))
        && NomeUnico(dmLocais()->NomeExiste(Id, edNome->text()),
                     QStringLiteral("Já existe outro registro com esse local, não é possível ter dois locais cadastrados."));
}

int TfDadosLocais::Grava()
{
    // The log line goes first: once the list has applied the row, nothing may fail after it
    // that the list would not know of.
    const QString nome = edNome->text();
    GeraLogNome(QStringLiteral("Local alterado, nome antigo:"), QStringLiteral(", novo nome:"),
                QStringLiteral("Novo local cadastrado:") + nome);
    return dmLocais()->Gravar(Id, nome, Operacao);
}

TfDadosLocais* fDadosLocais()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfDadosLocais;
    return instancia;
}
