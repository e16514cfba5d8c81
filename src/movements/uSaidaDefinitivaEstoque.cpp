/*
 * Builds the definitive-exit screen by giving the shared exit screen its own name, caption,
 * requester-list caller and texts. It also sets three options: no loan fields for non-consumables,
 * an optional requester, and a non-empty refusal for consumables, so any product whose Consumivel
 * is "S" is turned away. fSaidaDefinitivaEstoque creates the one window lazily.
 */
#include "uSaidaDefinitivaEstoque.h"

TfSaidaDefinitivaEstoque::TfSaidaDefinitivaEstoque(QWidget* parent)
    : TfSaidaEstoque(
          {.configuracao = ConfiguracaoSaida(QStringLiteral("fSaidaDefinitivaEstoque"),
                                             QStringLiteral("Saída Definitiva de Produtos Não Consumíveis do Estoque"),
                                             QStringLiteral("SaidaDefinitiva")),
           .emprestaNaoConsumivel = false,
           .requisitanteObrigatorio = false,
           .produtoInativoCodigo =
               QStringLiteral("O produto está inativo, produtos inativos não pode gerar novas saídas do estoque."),
           .produtoInativoGravar = QStringLiteral("Produto inativo, um produto inativo não pode gerar saídas don estoque"),
           .recusaConsumivel = QStringLiteral("Este módulo é somente para saída de produtos não consumíveis, para saída "
                                              "de produtos consumíveis utilize o módulo de Saída no Estoque."),
           .assuntoLog = QStringLiteral("Saída definitiva do estoque"),
           .textoSucesso = QStringLiteral("Saída definitiva do estoque efetuada com sucesso"),
           .prefixoErro = QStringLiteral("Não foi possível efetuar a saída definitiva do estoque. Mensagem:")},
          parent)
{
}

TfSaidaDefinitivaEstoque* fSaidaDefinitivaEstoque()
{
    // Created on the first call and never deleted; every later call returns the same window, so
    // its fields outlive each closing.
    static auto* instancia = new TfSaidaDefinitivaEstoque;
    return instancia;
}
