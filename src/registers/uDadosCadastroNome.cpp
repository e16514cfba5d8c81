/*
 * Base for the register screens whose own field is a name. CriaCampoNome builds the caption and
 * the field into the shared field area. The overrides make that field the one that is cleared and
 * focused first. The derived screen's ValidaCampos calls the two checks, and its Grava calls
 * GeraLogNome before writing, while the list row still holds the old name.
 */
#include "uDadosCadastroNome.h"

#include "EditQ.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"

TfDadosCadastroNome::TfDadosCadastroNome(const Configuracao& configuracao, QWidget* parent)
    : TfDadosCadastro(configuracao, parent)
{
}

void TfDadosCadastroNome::CriaCampoNome(const QString& rotulo)
{
    lbNome = new TLabelQ(rotulo, Campos());
    lbNome->setObjectName(QStringLiteral("lbNome"));
    edNome = new TEditQ(Campos());
    edNome->setObjectName(QStringLiteral("edNome"));
    edNome->setUpperCase(true);
    // The length limit is what keeps names within the 30 letters the header promises; upper case
    // is forced as the user types.
    edNome->setMaxLength(30);
    AdicionaCampo(lbNome, edNome);
}

void TfDadosCadastroNome::LimparCampos() { edNome->clear(); }

QWidget* TfDadosCadastroNome::CampoInicial() const { return edNome; }

bool TfDadosCadastroNome::NomePreenchido(const QString& mensagemVazio)
{
    // Trimming makes a name of only spaces count as empty, so "   " gets the message.
    if (!edNome->text().trimmed().isEmpty())
        return true;
    MensagemInformacao(mensagemVazio);
    edNome->setFocus();
    return false;
}

bool TfDadosCadastroNome::NomeUnico(bool existe, const QString& mensagemRepetido)
{
    // The caller does the database lookup and passes its result; this only turns a hit into the
    // message and the focus.
    if (!existe)
        return true;
    MensagemInformacao(mensagemRepetido);
    edNome->setFocus();
    return false;
}

void TfDadosCadastroNome::GeraLogNome(const QString& antes, const QString& depois, const QString& inclusao) const
{
    // Example: antes "Estoque alterado, nome antigo:", list NOME "GERAL", depois ", novo
    // estoque:", field "CENTRAL" gives "Estoque alterado, nome antigo:GERAL, novo
    // estoque:CENTRAL". No spaces are added between the parts. NOME comes from the list's current
    // row, so this must run before that row is rewritten.
    if (ModoAlterar())
        qm::cadastros::GeraLog(antes + Cfg().lista->asString(QStringLiteral("NOME")) + depois + edNome->text());
    else if (!ModoFora())
        qm::cadastros::GeraLog(inclusao);
}
