// The report families of the stock and product reports, the header screen and the barcode labels
// take their places.
#include "Relatorios.h"
#include "RelatoriosItensAbaixo.h"
#include "RelatoriosItensEstoque.h"
#include "RelatoriosProdutos.h"
#include "Telas.h"
#include "uCabecalhoRelatorios.h"
#include "uEtiquetasCodigoBarras.h"

void RegistraRelatorios()
{
    CatalogoRelatorios& catalogo = catalogoRelatorios();
    qm::relatorios::RegistraRelatoriosItensEstoque(catalogo);
    qm::relatorios::RegistraRelatoriosItensAbaixo(catalogo);
    qm::relatorios::RegistraRelatoriosProdutos(catalogo);
    registroTelas().registra(QStringLiteral("TfCabecalhoRelatorios"), [](const QString&) { fCabecalhoRelatorios()->exec(); });
    registroTelas().registra(QStringLiteral("TfEtiquetasCodigoBarras"), [](const QString&) { fEtiquetasCodigoBarras()->exec(); });
}
