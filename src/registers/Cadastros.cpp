/*
 * Binds each register screen's class name, in the registry that registroTelas() returns, to a
 * function that opens that screen, so the main window can open a screen by name with the mode its
 * menu passes. Each register screen goes through AbreTelaCadastro, which sets the screen's
 * Operacao and Modulo and then shows it modally. The spreadsheet import is opened directly and
 * ignores the mode.
 */
#include "Cadastros.h"

#include "DestinosBusca.h"
#include "Telas.h"
#include "uImportacaoPlanilhas.h"
#include "uManutGruposFornecedores.h"
#include "uManutAplicacoes.h"
#include "uManutDepartamentos.h"
#include "uManutEstoques.h"
#include "uManutFornecedores.h"
#include "uManutGruposProdutos.h"
#include "uManutLocais.h"
#include "uManutProdutos.h"
#include "uManutRequisitantes.h"
#include "uManutSubgruposProdutos.h"

void AbreTelaCadastro(TfManutCadastro* tela, const QString& operacao)
{
    // An empty mode falls back to "Manutencao". Any other text, including one no screen knows,
    // reaches the screen unchanged.
    tela->Operacao = operacao.isEmpty() ? QStringLiteral("Manutencao") : operacao;
    // Modulo is assigned on every call. Outside "Busca" it is set to an empty string, so whatever
    // the screen held from an earlier opening is replaced.
    tela->Modulo = operacao == QLatin1String("Busca") ? ModuloBuscaPedida() : QString();
    // exec() blocks until the screen is closed, so the registered function returns only then.
    tela->exec();
}

void RegistraTelasCadastros()
{
    RegistroTelas& telas = registroTelas();
    // Each function calls the screen's accessor when the screen is opened, not when it is
    // registered.
    telas.registra(QStringLiteral("TfManutGruposFornecedores"),
                   [](const QString& operacao) { AbreTelaCadastro(fManutGruposFornecedores(), operacao); });
    telas.registra(QStringLiteral("TfManutLocais"),
                   [](const QString& operacao) { AbreTelaCadastro(fManutLocais(), operacao); });
    telas.registra(QStringLiteral("TfManutDepartamentos"),
                   [](const QString& operacao) { AbreTelaCadastro(fManutDepartamentos(), operacao); });
    telas.registra(QStringLiteral("TfManutEstoques"),
                   [](const QString& operacao) { AbreTelaCadastro(fManutEstoques(), operacao); });
    telas.registra(QStringLiteral("TfManutAplicacoes"),
                   [](const QString& operacao) { AbreTelaCadastro(fManutAplicacoes(), operacao); });
    telas.registra(QStringLiteral("TfManutGruposProdutos"),
                   [](const QString& operacao) { AbreTelaCadastro(fManutGruposProdutos(), operacao); });
    telas.registra(QStringLiteral("TfManutFornecedores"),
                   [](const QString& operacao) { AbreTelaCadastro(fManutFornecedores(), operacao); });
    telas.registra(QStringLiteral("TfManutProdutos"),
                   [](const QString& operacao) { AbreTelaCadastro(fManutProdutos(), operacao); });
    telas.registra(QStringLiteral("TfManutRequisitantes"),
                   [](const QString& operacao) { AbreTelaCadastro(fManutRequisitantes(), operacao); });
    telas.registra(QStringLiteral("TfManutSubgruposProdutos"),
                   [](const QString& operacao) { AbreTelaCadastro(fManutSubgruposProdutos(), operacao); });
    // The import takes no mode: the operation text is ignored and neither Operacao nor Modulo is
    // set.
    telas.registra(QStringLiteral("TfImportacaoPlanilhas"), [](const QString&) { fImportacaoPlanilhas()->exec(); });
}
