#include "Cadastros.h"

#include "Telas.h"
#include "uManutGruposFornecedores.h"

void AbreTelaCadastro(TfManutCadastro* tela, const QString& operacao)
{
    tela->Operacao = operacao.isEmpty() ? QStringLiteral("Manutencao") : operacao;
    tela->Modulo.clear();
    tela->exec();
}

void RegistraTelasCadastros()
{
    RegistroTelas& telas = registroTelas();
    telas.registra(QStringLiteral("TfManutGruposFornecedores"),
                   [](const QString& operacao) { AbreTelaCadastro(fManutGruposFornecedores(), operacao); });
}
