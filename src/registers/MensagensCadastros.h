#pragma once

// The refusals of the product, supplier and requester registers that more than one place gives:
// their edit screens and data modules, and the spreadsheet import, which checks each row by the
// same rules.

#include <QString>

namespace qm::cadastros {

inline QString MensagemCodigoVazio()
{
    return QStringLiteral("O campo do código precisa ser preenchido, preencha o campo do código e tente novamente.");
}

inline QString MensagemDescricaoProdutoVazia()
{
    return QStringLiteral("A descrição do produto precisa ser preenchida, preencha o campo da descrição e tente "
                          "novamente.");
}

inline QString MensagemRazaoVazia()
{
    return QStringLiteral("O campo Razão Social/Nome precisa ser preenchido, preencha o campo e tente novamente.");
}

inline QString MensagemNomeRequisitanteVazio()
{
    return QStringLiteral("O campo Nome do Requisitante precisa ser preenchido, preencha o campo e tente novamente.");
}

inline QString MensagemDepartamentoVazio()
{
    return QStringLiteral("O departamento precisa ser escolhido, escolha o local e tente novamente.");
}

} // namespace qm::cadastros
