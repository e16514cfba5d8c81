#include "TelasRelatorios.h"

#include "Relatorios.h"
#include "Telas.h"
#include "uTelasParametros.h"

#include <functional>
#include <utility>

namespace {

// Each dialog by its class name and the accessor of its single object.
const std::vector<std::pair<QString, std::function<TfTelaRelatorio*()>>>& telas()
{
    static const std::vector<std::pair<QString, std::function<TfTelaRelatorio*()>>> t = {
        {QStringLiteral("TfTelaDatas"), fTelaDatas},
        {QStringLiteral("TfTelaDias"), fTelaDias},
        {QStringLiteral("TfTelaEstoque"), fTelaEstoque},
        {QStringLiteral("TfTelaGrupoProdutos"), fTelaGrupoProdutos},
        {QStringLiteral("TfTelaDatasEstoque"), fTelaDatasEstoque},
        {QStringLiteral("TfTelaDatasGrupoProdutos"), fTelaDatasGrupoProdutos},
        {QStringLiteral("TfTelaDatasAplicacao"), fTelaDatasAplicacao},
        {QStringLiteral("TfTelaDatasDepartamento"), fTelaDatasDepartamento},
        {QStringLiteral("TfTelaDatasEstoqueDepartamento"), fTelaDatasEstoqueDepartamento},
        {QStringLiteral("TfTelaDatasFornecedor"), fTelaDatasFornecedor},
        {QStringLiteral("TfTelaDatasEstoqueFornecedor"), fTelaDatasEstoqueFornecedor},
        {QStringLiteral("TfTelaDatasRequisitante"), fTelaDatasRequisitante},
        {QStringLiteral("TfTelaDatasEstoqueRequisitante"), fTelaDatasEstoqueRequisitante},
        {QStringLiteral("TfTelaDatasProduto"), fTelaDatasProduto},
        {QStringLiteral("TfTelaDatasEstoqueProduto"), fTelaDatasEstoqueProduto},
        {QStringLiteral("TfTelaDocumentoFornecedor"), fTelaDocumentoFornecedor},
        {QStringLiteral("TfTelaRequisicao"), fTelaRequisicao},
        {QStringLiteral("TfTelaPedido"), fTelaPedido},
        {QStringLiteral("TfTelaInventario"), fTelaInventario},
    };
    return t;
}

} // namespace

QStringList NomesTelasRelatorios()
{
    QStringList nomes;
    for (const auto& [nome, tela] : telas())
        nomes << nome;
    return nomes;
}

void RegistraTelasRelatorios()
{
    // The menu asks the catalogue which reports exist and runs the direct entries through it;
    // put in place before the dialogs, whose registration makes the main window list the menu.
    RotinasSistema& rotinas = rotinasSistema();
    rotinas.RelatorioExiste = [](const QString& chave) { return catalogoRelatorios().existe(chave); };
    rotinas.GeraRelatorio = [](const QString& chave, const QString& ordem) {
        EscolhasRelatorio escolhas;
        escolhas.ordem = ordem;
        ExecutaRelatorio(chave, escolhas);
    };

    for (const auto& [nome, tela] : telas()) {
        // Created when first opened, not here: the program builds its screens after connecting.
        registroTelas().registra(nome, [tela](const QString& relatorio) { tela()->Abre(relatorio); });
    }
}
