#include "PecaLote.h"

#include "ComboBoxQ.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"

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
    connect(cbLote, &QComboBox::currentIndexChanged, this, &TPecaLote::Atualiza);
}

void TPecaLote::Rotulos(TLabelQ* lote, TLabelQ* validade, TLabelQ* quantidade)
{
    lbLote_ = lote;
    lbValidade_ = validade;
    lbQuantidadeLote_ = quantidade;
}

void TPecaLote::Mostra(bool sim)
{
    for (QWidget* w : std::initializer_list<QWidget*>{lbLote_, cbLote, lbValidade_, edValidade, lbQuantidadeLote_,
                                                      edQuantidadeLote})
        if (w)
            w->setVisible(sim);
    if (!sim) {
        lotes_.clear();
        {
            const QSignalBlocker bloqueio(cbLote);
            cbLote->clear();
        }
        edValidade->clear();
        edQuantidadeLote->setValor(qm::Decimal());
    }
}

bool TPecaLote::Visivel() const { return !cbLote->isHidden(); }

void TPecaLote::Carrega(int idProduto, int idEstoque, bool comSaldo)
{
    lotes_.clear();
    try {
        lotes_ = comSaldo ? LotesComSaldo(idProduto, idEstoque) : LotesDoProduto(idProduto, idEstoque);
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
    }
    {
        const QSignalBlocker bloqueio(cbLote);
        cbLote->clear();
        for (const TLote& lote : lotes_)
            cbLote->addItem(lote.Descricao, lote.IdLote);
        cbLote->setCurrentIndex(lotes_.empty() ? -1 : 0);
    }
    Atualiza();
}

void TPecaLote::Atualiza()
{
    const int i = cbLote->currentIndex();
    if (i < 0 || i >= int(lotes_.size())) {
        edValidade->clear();
        edQuantidadeLote->setValor(qm::Decimal());
        return;
    }
    edValidade->setDate(lotes_[size_t(i)].Validade);
    edQuantidadeLote->setValor(lotes_[size_t(i)].Quantidade);
}
