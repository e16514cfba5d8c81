/*
 * Builds and reads the stock picker row used by screens that work on one stock. LinhaEstoque adds
 * the caption and the list to the layout. CarregaEstoques fills the list from
 * dmProdutos()->Estoques(), keeping each stock's key as item data, and EstoqueEscolhido reads that
 * key back. CarregaEstoques must run after LinhaEstoque has created the list.
 */
#include "EscolhaEstoque.h"

#include "ComboBoxQ.h"
#include "DataModuleProdutos.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"

#include <QBoxLayout>
#include <QSignalBlocker>

TComboBoxQ* LinhaEstoque(QWidget* tela, QBoxLayout* raiz)
{
    auto* linha = new QHBoxLayout;
    auto* lbEstoque = new TLabelQ(QStringLiteral("Estoque"), tela);
    lbEstoque->setObjectName(QStringLiteral("lbEstoque"));
    auto* cbEstoque = new TComboBoxQ(tela);
    cbEstoque->setObjectName(QStringLiteral("cbEstoque"));
    cbEstoque->setMinimumWidth(320);
    lbEstoque->setBuddy(cbEstoque);
    linha->addWidget(lbEstoque);
    linha->addWidget(cbEstoque);
    linha->addStretch(1);
    raiz->addLayout(linha);
    return cbEstoque;
}

void CarregaEstoques(TComboBoxQ* cbEstoque)
{
    // Blocks the list's signals across clear, the additions and the final selection, so no change
    // handler fires while the list is being rebuilt.
    const QSignalBlocker bloqueio(cbEstoque);
    cbEstoque->clear();
    try {
        for (const TEstoqueProduto& e : dmProdutos()->Estoques())
            cbEstoque->addItem(e.Nome, e.IdEstoque);
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
    }
    // Selects the first stock, or nothing when the read failed or returned no stock.
    cbEstoque->setCurrentIndex(cbEstoque->count() > 0 ? 0 : -1);
}

int EstoqueEscolhido(const TComboBoxQ* cbEstoque)
{
    // Without a selection the item data would be invalid, so 0 is returned explicitly.
    return cbEstoque->currentIndex() < 0 ? 0 : cbEstoque->currentData().toInt();
}
