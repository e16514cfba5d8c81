/*
 * Builds the lot picker's three fields on the screen and keeps them in step with lotes_, the lots
 * loaded by Carrega. Every change the code makes to cbLote runs under a QSignalBlocker and is
 * followed by an explicit Atualiza. That way only a user's choice reaches escolhido, through
 * activated. aceito_ is the index restored when the user declines an expired lot.
 * vencidoConfirmado_ is the lot id already confirmed, which is not asked about again until the
 * next Carrega or Mostra(false).
 */
#include "PecaLote.h"

#include "ComboBoxQ.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"

#include <QApplication>
#include <QBrush>
#include <QDate>
#include <QSignalBlocker>

TPecaLote::TPecaLote(QWidget* tela, bool validadeEditavel) : QObject(tela)
{
    cbLote = new TComboBoxQ(tela);
    cbLote->setObjectName(QStringLiteral("cbLote"));
    cbLote->setMinimumWidth(150);
    edValidade = NovoEditQ(tela, QStringLiteral("edValidade"), 10);
    edValidade->setData(true);
    // The chosen lot's validity, or nothing: never a date of its own.
    edValidade->setDataRequerida(false);
    if (!validadeEditavel)
        SomenteLeitura(edValidade);
    edQuantidadeLote = NovoEditQ(tela, QStringLiteral("edQuantidadeLote"), 18);
    edQuantidadeLote->setNumero(true);
    SomenteLeitura(edQuantidadeLote);
    // currentIndexChanged refreshes validity and quantity on any unblocked change; activated fires
    // only on the user's own choice, so the expiry question is asked only then.
    connect(cbLote, &QComboBox::currentIndexChanged, this, &TPecaLote::Atualiza);
    connect(cbLote, &QComboBox::activated, this, &TPecaLote::escolhido);
}

void TPecaLote::Rotulos(TLabelQ* lote, TLabelQ* validade, TLabelQ* quantidade)
{
    lbLote_ = lote;
    lbValidade_ = validade;
    lbQuantidadeLote_ = quantidade;
}

void TPecaLote::Mostra(bool sim)
{
    // The captions stay null until Rotulos is called, hence the check.
    for (QWidget* w : std::initializer_list<QWidget*>{lbLote_, cbLote, lbValidade_, edValidade, lbQuantidadeLote_,
                                                      edQuantidadeLote})
        if (w)
            w->setVisible(sim);
    // The combo is cleared under the blocker, so Atualiza does not run on the emptied list; the
    // two fields are emptied here instead.
    if (!sim) {
        lotes_.clear();
        aceito_ = -1;
        vencidoConfirmado_ = 0;
        {
            const QSignalBlocker bloqueio(cbLote);
            cbLote->clear();
        }
        edValidade->clear();
        edQuantidadeLote->setValor(qm::Decimal());
    }
}

// isHidden reads the combo's own hidden flag, so the answer does not depend on whether the screen
// itself is on display yet.
bool TPecaLote::Visivel() const { return !cbLote->isHidden(); }

void TPecaLote::Carrega(int idProduto, int idEstoque, bool comSaldo)
{
    lotes_.clear();
    vencidoConfirmado_ = 0;
    retirada_ = comSaldo;
    // On a database error the message is shown and lotes_ stays empty, so the combo ends empty and
    // no lot is accepted.
    try {
        lotes_ = comSaldo ? LotesComSaldo(idProduto, idEstoque) : LotesDoProduto(idProduto, idEstoque);
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
    }
    const QDate hoje = QDate::currentDate();
    {
        const QSignalBlocker bloqueio(cbLote);
        cbLote->clear();
        for (const TLote& lote : lotes_) {
            cbLote->addItem(lote.Descricao, lote.IdLote);
            if (lote.Vencido(hoje))
                cbLote->setItemData(cbLote->count() - 1, QBrush(Qt::red), Qt::ForegroundRole);
        }
    }
    // An exit proposes the first unexpired lot, or -1 (nothing chosen) when all have expired; a
    // count takes the first lot, expired or not.
    aceito_ = retirada_ ? LoteProposto(lotes_, hoje) : (lotes_.empty() ? -1 : 0);
    selecionaAceito();
}

// The index is set with signals blocked, so Atualiza is called by hand to show the restored lot's
// validity and quantity; -1 leaves the combo without a choice.
void TPecaLote::selecionaAceito()
{
    {
        const QSignalBlocker bloqueio(cbLote);
        cbLote->setCurrentIndex(aceito_);
    }
    Atualiza();
}

void TPecaLote::escolhido(int i)
{
    if (i < 0 || i >= int(lotes_.size()))
        return;
    const TLote& lote = lotes_[size_t(i)];
    // Example: the user picks expired lot 12 and answers Sim, so vencidoConfirmado_ becomes 12;
    // picking another lot and then 12 again asks nothing. Answering Não puts aceito_ back without
    // changing it.
    if (retirada_ && lote.Vencido(QDate::currentDate()) && lote.IdLote != vencidoConfirmado_) {
        const QString pergunta = QStringLiteral("O lote %1 está vencido desde %2, confirma a saída do produto desse "
                                                "lote ?")
                                     .arg(lote.Descricao.trimmed(), lote.Validade.toString(QStringLiteral("dd/MM/yyyy")));
        if (MensagemConfirmacao(pergunta, QMessageBox::No) != QMessageBox::Yes) {
            selecionaAceito();
            return;
        }
        vencidoConfirmado_ = lote.IdLote;
    }
    aceito_ = i;
}

void TPecaLote::Atualiza()
{
    const int i = cbLote->currentIndex();
    const bool existe = i >= 0 && i < int(lotes_.size());
    // The chosen lot's own colour in the closed list too: an expired lot stays red.
    QPalette paleta = cbLote->palette();
    const bool vencido = existe && lotes_[size_t(i)].Vencido(QDate::currentDate());
    // A lot that has not expired takes the application's colours, undoing the red left by an
    // expired lot chosen before.
    paleta.setColor(QPalette::Text, vencido ? QColor(Qt::red) : QApplication::palette(cbLote).color(QPalette::Text));
    paleta.setColor(QPalette::ButtonText,
                    vencido ? QColor(Qt::red) : QApplication::palette(cbLote).color(QPalette::ButtonText));
    cbLote->setPalette(paleta);
    // With no lot selected (-1 or past the list), the fields are emptied instead of indexing
    // lotes_.
    if (!existe) {
        edValidade->clear();
        edQuantidadeLote->setValor(qm::Decimal());
        return;
    }
    edValidade->setDate(lotes_[size_t(i)].Validade);
    edQuantidadeLote->setValor(lotes_[size_t(i)].Quantidade);
}
