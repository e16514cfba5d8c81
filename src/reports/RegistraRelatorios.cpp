// The report families, the header screen and the barcode labels take their places.
#include "Relatorios.h"
#include "RelatoriosDevolucoes.h"
#include "RelatoriosItensAbaixo.h"
#include "RelatoriosInventario.h"
#include "RelatoriosItensEstoque.h"
#include "RelatoriosMovimentacoes.h"
#include "RelatoriosPedidos.h"
#include "RelatoriosProdutos.h"
#include "RelatoriosRequisicoes.h"
#include "Telas.h"
#include "uCabecalhoRelatorios.h"
#include "uEtiquetasCodigoBarras.h"

// Fills the shared report catalogue with every family's report keys, then adds the header screen
// and the barcode-label screen to the screen registry under their class names.
void RegistraRelatorios()
{
    CatalogoRelatorios& catalogo = catalogoRelatorios();
    // Each family registers its own variants into the same catalogue object taken above.
    qm::relatorios::RegistraRelatoriosItensEstoque(catalogo);
    qm::relatorios::RegistraRelatoriosItensAbaixo(catalogo);
    qm::relatorios::RegistraRelatoriosProdutos(catalogo);
    qm::relatorios::RegistraRelatoriosPedidos(catalogo);
    qm::relatorios::RegistraRelatoriosRequisicoes(catalogo);
    qm::relatorios::RegistraRelatoriosDevolucoes(catalogo);
    qm::relatorios::RegistraRelatoriosMovimentacoes(catalogo);
    qm::relatorios::RegistraRelatoriosInventario(catalogo);
    // The handler ignores the string it receives and only calls exec() on the form that
    // fCabecalhoRelatorios returns.
    registroTelas().registra(QStringLiteral("TfCabecalhoRelatorios"), [](const QString&) { fCabecalhoRelatorios()->exec(); });
    registroTelas().registra(QStringLiteral("TfEtiquetasCodigoBarras"), [](const QString&) { fEtiquetasCodigoBarras()->exec(); });
}
