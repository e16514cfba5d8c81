#pragma once

// The "Estoque" row of a screen that works on one stock (the NF-e import, the reorder
// suggestion): its caption and the list of every stock.

class QBoxLayout;
class QWidget;
class TComboBoxQ;

// Adds the row to `raiz` and answers its list (objectName "cbEstoque", the caption its buddy).
TComboBoxQ* LinhaEstoque(QWidget* tela, QBoxLayout* raiz);
// Fills the list with every stock, the first one chosen, without telling of the change; a
// failing read is shown and leaves the list empty.
void CarregaEstoques(TComboBoxQ* cbEstoque);
// The chosen stock's key; 0 when none.
int EstoqueEscolhido(const TComboBoxQ* cbEstoque);
