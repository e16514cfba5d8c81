// The report families and the header screen take their places.
#include "Relatorios.h"
#include "RelatoriosDevolucoes.h"
#include "RelatoriosItensAbaixo.h"
#include "RelatoriosItensEstoque.h"
#include "RelatoriosPedidos.h"
#include "RelatoriosProdutos.h"
#include "RelatoriosRequisicoes.h"
#include "Telas.h"
#include "uCabecalhoRelatorios.h"

void RegistraRelatorios()
{
    CatalogoRelatorios& catalogo = catalogoRelatorios();
    qm::relatorios::RegistraRelatoriosItensEstoque(catalogo);
    qm::relatorios::RegistraRelatoriosItensAbaixo(catalogo);
    qm::relatorios::RegistraRelatoriosProdutos(catalogo);
    qm::relatorios::RegistraRelatoriosPedidos(catalogo);
    qm::relatorios::RegistraRelatoriosRequisicoes(catalogo);
    qm::relatorios::RegistraRelatoriosDevolucoes(catalogo);
    registroTelas().registra(QStringLiteral("TfCabecalhoRelatorios"), [](const QString&) { fCabecalhoRelatorios()->exec(); });
}
