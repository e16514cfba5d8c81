/*
 * A register edit screen with one description field. Reading, the duplicate check and writing are
 * delegated to the TTelaDescricao functions, and its texts supply the messages and log lines.
 */
#include "uDadosCadastroDescricao.h"

#include "EditQ.h"
#include "LabelQ.h"
#include "Mensagens.h"

namespace {

const QString kDescricao = QStringLiteral("DESCRICAO");

} // namespace

TfDadosCadastroDescricao::TfDadosCadastroDescricao(const Configuracao& configuracao, TTelaDescricao textos,
                                                   QWidget* parent)
    : TfDadosCadastro(configuracao, parent), textos_(std::move(textos))
{
    lbDescricao = new TLabelQ(textos_.rotulo, Campos());
    lbDescricao->setObjectName(QStringLiteral("lbDescricao"));
    edDescricao = new TEditQ(Campos());
    edDescricao->setObjectName(QStringLiteral("edDescricao"));
    edDescricao->setUpperCase(true);
    edDescricao->setMaxLength(30);
    AdicionaCampo(lbDescricao, edDescricao);
}

void TfDadosCadastroDescricao::LimparCampos() { edDescricao->clear(); }

void TfDadosCadastroDescricao::CarregaRegistro() { edDescricao->setText(textos_.retornaDescricao(Id)); }

QWidget* TfDadosCadastroDescricao::CampoInicial() const { return edDescricao; }

bool TfDadosCadastroDescricao::ValidaCampos()
{
    const QString descricao = edDescricao->text();
    // Text made only of spaces counts as empty, but the untrimmed text is the one checked for
    // duplicates and saved.
    if (descricao.trimmed().isEmpty()) {
        MensagemInformacao(textos_.descricaoVazia);
        edDescricao->setFocus();
        return false;
    }
    // Id is -1 in the inclusion modes and the edited record's key otherwise; both reach
    // descricaoExiste.
    if (textos_.descricaoExiste(Id, descricao)) {
        MensagemInformacao(textos_.descricaoRepetida);
        edDescricao->setFocus();
        return false;
    }
    return true;
}

int TfDadosCadastroDescricao::Grava() { return textos_.gravar(Id, edDescricao->text(), Operacao); }

QString TfDadosCadastroDescricao::TextoLogInclusao() const { return textos_.logInclusao + edDescricao->text(); }

QString TfDadosCadastroDescricao::TextoLogAlteracao() const
{
    // The old description comes from the list's current row, which AposGravar has not yet changed.
    // A change from "A" to "B" logs logAlteracaoAntes, "A", logAlteracaoDepois, "B".
    return textos_.logAlteracaoAntes + Cfg().lista->asString(kDescricao) + textos_.logAlteracaoDepois
        + edDescricao->text();
}

// Uses the same DESCRICAO field that the change log reads the old value from.
QVariantHash TfDadosCadastroDescricao::ValoresLista() const { return {{kDescricao, edDescricao->text()}}; }
