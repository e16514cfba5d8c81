// The report families of the stock and product reports and the header screen take their places.
#include "Relatorios.h"
#include "RelatoriosItensAbaixo.h"
#include "RelatoriosItensEstoque.h"
#include "RelatoriosProdutos.h"
#include "Telas.h"
#include "uCabecalhoRelatorios.h"

void RegistraRelatorios()
{
    CatalogoRelatorios& catalogo = catalogoRelatorios();
    qm::relatorios::RegistraRelatoriosItensEstoque(catalogo);
    qm::relatorios::RegistraRelatoriosItensAbaixo(catalogo);
    qm::relatorios::RegistraRelatoriosProdutos(catalogo);
    registroTelas().registra(QStringLiteral("TfCabecalhoRelatorios"), [](const QString&) { fCabecalhoRelatorios()->exec(); });
}
