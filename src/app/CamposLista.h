#pragma once

// The fields of the lists a data module fills from its own statements (orders, requisitions):
// read-only fields (every change goes through the module's operations) with their captions and
// masks, declared in the order of the grid's columns.

#include "ClientDataSet.h"

#include <QString>

namespace lista {

extern const QString kMascaraData;        // "dd/mm/yyyy"
extern const QString kMascaraMoeda;       // "R$ ,###,###,##0.00"
extern const QString kMascaraQuantidade;  // ",###,###,##0.00"

qm::Field& campo(qm::ClientDataSet& cds, const QString& nome, qm::FieldType tipo, int tamanho = 0,
                 const QString& titulo = {});
qm::Field& data(qm::ClientDataSet& cds, const QString& nome, const QString& titulo);
qm::Field& numero(qm::ClientDataSet& cds, const QString& nome, int casas, const QString& mascara,
                  const QString& titulo);
void oculto(qm::ClientDataSet& cds, const QString& nome, qm::FieldType tipo = qm::FieldType::Integer, int tamanho = 0);

// Re-applies the decimal places configured now to a field's mask (`mascara` is MascaraValor or
// MascaraQuantidade): the settings may have changed them since the last opening.
void aplicaMascara(qm::ClientDataSet& cds, const QString& nome, void (*mascara)(QString&));

// A field of the list's current row: 0 / "" (trimmed) when the list is closed or empty.
int inteiroAtual(const qm::ClientDataSet& cds, const QString& nome);
QString textoAtual(const qm::ClientDataSet& cds, const QString& nome);

} // namespace lista
