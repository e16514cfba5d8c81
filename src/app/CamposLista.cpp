/*
 * Builds the fields of list datasets through one helper, campo, which data, numero and oculto all
 * call, so every field gets no provider flags. data adds the date mask, numero the scale and a
 * mask, and oculto hides the field.
 */
#include "CamposLista.h"

namespace lista {

const QString kMascaraData = QStringLiteral("dd/mm/yyyy");
const QString kMascaraMoeda = QStringLiteral("R$ ,###,###,##0.00");
const QString kMascaraQuantidade = QStringLiteral(",###,###,##0.00");

qm::Field& campo(qm::ClientDataSet& cds, const QString& nome, qm::FieldType tipo, int tamanho, const QString& titulo)
{
    qm::Field& f = cds.addField(qm::Field::data(nome, tipo, tamanho, titulo));
    f.flags = qm::ProviderFlags::none();  // lists only: every change goes through the operations
    return f;
}

qm::Field& data(qm::ClientDataSet& cds, const QString& nome, const QString& titulo)
{
    qm::Field& f = campo(cds, nome, qm::FieldType::Date, 0, titulo);
    f.displayMask = kMascaraData;
    return f;
}

qm::Field& numero(qm::ClientDataSet& cds, const QString& nome, int casas, const QString& mascara, const QString& titulo)
{
    qm::Field& f = campo(cds, nome, qm::FieldType::Decimal, 0, titulo);
    f.scale = casas;
    f.displayMask = mascara;
    return f;
}

void oculto(qm::ClientDataSet& cds, const QString& nome, qm::FieldType tipo, int tamanho)
{
    campo(cds, nome, tipo, tamanho).visible = false;
}

void aplicaMascara(qm::ClientDataSet& cds, const QString& nome, void (*mascara)(QString&))
{
    // Starts from the field's current mask, lets mascara edit it in place, and stores the result
    // back through the dataset.
    QString texto = cds.field(nome).displayMask;
    mascara(texto);
    cds.setDisplayMask(nome, texto);
}

int inteiroAtual(const qm::ClientDataSet& cds, const QString& nome)
{
    // Checks active and non-empty first, so a closed or empty list yields 0 instead of reading a
    // row that is not there.
    return cds.isActive() && !cds.isEmpty() ? cds.asInteger(nome) : 0;
}

QString textoAtual(const qm::ClientDataSet& cds, const QString& nome)
{
    return cds.isActive() && !cds.isEmpty() ? cds.asString(nome).trimmed() : QString();
}

} // namespace lista
