#pragma once

// One order or requisition printed by its code, as the print-by-code dialogs and the qm-relatorio
// command take it: the code is read, the document looked up, and an empty code, an unknown one and
// a cancelled or reproved document are refused with the dialog's messages.

#include "Relatorios.h"

#include <QString>

namespace qm::relatorios {

struct ImpressaoPorCodigo {
    QString sql;  // id and situacao by :codigo
    QString vazio;
    QString naoEncontrado;
    QString cancelado;
    QString reprovado;
    int EscolhasRelatorio::*destino;  // where the id goes

    static const ImpressaoPorCodigo& Pedido();
    static const ImpressaoPorCodigo& Requisicao();
    static const ImpressaoPorCodigo& Inventario();  // a stock-take, by its number
};

struct ConferenciaCodigo {
    int id = 0;       // the document to print; 0 when refused
    QString recusa;   // the message of the refusal
    bool noCampo = false;  // the code itself is wrong (empty or unknown): the cursor goes back to it
};

// Looks the typed `codigo` up. Throws qm::DbError when the query fails.
ConferenciaCodigo ConfereCodigo(const ImpressaoPorCodigo& impressao, const QString& codigo);

} // namespace qm::relatorios
