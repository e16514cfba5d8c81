/*
 * Keeps the lot fields of an order item consistent for the screen that owns them. The constructor
 * creates the fields by name, and Rotulos receives their captions so that Mostra can hide captions
 * and fields together. Procura fills the validity and quantity from the stock when the typed code
 * exists, and opens the validity for typing when it does not. Codigo and Validade report nothing
 * while the fields are hidden, so a hidden lot never reaches a recording.
 */
#include "PecaLoteDigitado.h"

#include "EditQ.h"
#include "LabelQ.h"
#include "Lotes.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"

#include <initializer_list>

TPecaLoteDigitado::TPecaLoteDigitado(QWidget* tela, const Nomes& nomes) : QObject(tela)
{
    // lotes.descricao holds 15 characters; codes are kept in upper case like every typed text.
    edLote = NovoEditQ(tela, nomes.lote, 15);
    edLote->setUpperCase(true);
    edValidade = NovoEditQ(tela, nomes.validade, 10);
    edValidade->setData(true);
    // Asked by the recording, and only of a lot that is named.
    edValidade->setDataRequerida(false);
    edValidade->setFixedWidth(110);
    // The quantity field exists only when the screen names it, which is why every later use first
    // tests edQuantidadeLote for null.
    if (!nomes.quantidade.isEmpty()) {
        edQuantidadeLote = NovoEditQ(tela, nomes.quantidade, 18);
        edQuantidadeLote->setNumero(true);
        SomenteLeitura(edQuantidadeLote);
    }
}

void TPecaLoteDigitado::Rotulos(TLabelQ* lote, TLabelQ* validade, TLabelQ* quantidade)
{
    lbLote_ = lote;
    lbValidade_ = validade;
    lbQuantidade_ = quantidade;
}

void TPecaLoteDigitado::Mostra(bool sim)
{
    // Captions that Rotulos never received, and a quantity field that was never created, are null
    // and are skipped.
    for (QWidget* w : std::initializer_list<QWidget*>{lbLote_, edLote, lbValidade_, edValidade, lbQuantidade_,
                                                      edQuantidadeLote})
        if (w)
            w->setVisible(sim);
    if (!sim)
        Limpa();
}

// Only edLote is tested, since Mostra shows and hides all the fields together.
bool TPecaLoteDigitado::Visivel() const { return !edLote->isHidden(); }

void TPecaLoteDigitado::Limpa()
{
    edLote->clear();
    edValidade->clear();
    if (edQuantidadeLote)
        edQuantidadeLote->setValor(qm::Decimal());
}

void TPecaLoteDigitado::ValidadeEditavel(bool sim)
{
    edValidade->setReadOnly(!sim);
    edValidade->setFocusPolicy(sim ? Qt::StrongFocus : Qt::NoFocus);
}

void TPecaLoteDigitado::Preenche(const QString& lote, const QDate& validade)
{
    edLote->setText(lote.trimmed());
    edValidade->setDate(validade);
    ValidadeEditavel(false);
}

void TPecaLoteDigitado::Procura(int idProduto, int idEstoque)
{
    // These are cleared before anything else, so an empty code or a failed lookup leaves no
    // validity or quantity from an earlier lot.
    edValidade->clear();
    if (edQuantidadeLote)
        edQuantidadeLote->setValor(qm::Decimal());
    if (Codigo().isEmpty())
        return;
    std::optional<TLote> lote;
    try {
        lote = RetornaLote(Codigo(), idEstoque, idProduto);
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        return;
    }
    if (!lote) {
        // A new lot: its validity comes next.
        ValidadeEditavel(true);
        edValidade->setFocus();
        return;
    }
    edValidade->setDate(lote->Validade);
    ValidadeEditavel(false);
    if (edQuantidadeLote)
        edQuantidadeLote->setValor(lote->Quantidade);
}

QString TPecaLoteDigitado::Codigo() const { return Visivel() ? edLote->text().trimmed() : QString(); }

// Follows Codigo, so a hidden or empty lot gives a null date even when the validity field still
// holds text.
QDate TPecaLoteDigitado::Validade() const { return Codigo().isEmpty() ? QDate() : edValidade->date(); }

bool TPecaLoteDigitado::ConfereValidade()
{
    // The test is on the typed text, so a lot with a code and a blank validity is the only case
    // refused.
    if (Codigo().isEmpty() || !edValidade->text().trimmed().isEmpty())
        return true;
    MensagemInformacao(QStringLiteral("A data da validade do lote precisa ser preenchido."));
    // A read-only validity came from an existing lot, so the cursor is left where it is.
    if (!edValidade->isReadOnly())
        edValidade->setFocus();
    return false;
}
