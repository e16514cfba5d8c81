/*
 * Posts stock movements (entries, exits, loan returns and the reversal of any of them) against
 * three balance levels kept in step: the product's total in produtos, each stock's row in
 * estoques_produtos and, for lot-controlled products, the lot in lotes, with one journal row in
 * movimentacoes_estoques per movement. Each of the four operations runs inside executa and first
 * refuses to run outside the caller's transaction. Rows are locked with FOR UPDATE WITH LOCK, the
 * product before the stock row and the lot, and the new balances are written from the values read
 * under those locks. Entries re-average the moving cost in exact 128-bit arithmetic rounded
 * half-to-even to the configured value places, and Excluir undoes that averaging with the inverse
 * formula. Devolucao closes part of a loan and posts the goods back through Entrada; Excluir also
 * unwinds the loan rows that a loan exit or a return entry left behind.
 */
#include "DataModuleMovimentacoesEstoques.h"

#include "Ambiente.h"
#include "uFuncoes.h"
#include "ValoresColuna.h"

#include <QVariant>

#include <stdexcept>

using qm::Connection;
using qm::DbError;
using qm::Decimal;
using qm::Query;

namespace {

using int128 = __int128;

// Places of the quantity columns (NUMERIC(18,3)).
constexpr int kCasasQuantidade = 3;

// Every refusal in this file goes through here. The throw only unwinds the operation: whatever it
// had already written stays in the caller's transaction until the caller ends it.
[[noreturn]] void recusa(const QString& mensagem)
{
    throw DbError(mensagem);
}

// The engine's writes belong to the caller's transaction; run without one, each statement would
// commit on its own and a refusal half-way would leave its first writes behind.
void exigeTransacao(Connection& conexao)
{
    // Checked before any read, so even a request that would be refused on its data is refused
    // first for having no transaction.
    if (!conexao.inTransaction())
        recusa(QStringLiteral("Não há transação ativa."));
}

// Runs an operation turning the arithmetic errors of Decimal (a value beyond its range) into the
// engine's one error type, so the caller's handler sees them like any other refusal.
template <typename F>
void executa(F&& operacao)
{
    // Only these two types are converted. DbError thrown by recusa or by the queries, and any
    // other exception, passes through unchanged.
    try {
        operacao();
    } catch (const std::overflow_error& e) {
        // what() is read as UTF-8, so the text of foraDoLimite ("Valor fora do limite") becomes
        // the DbError's message as it stands.
        throw DbError(QString::fromUtf8(e.what()));
    } catch (const std::domain_error& e) {
        throw DbError(QString::fromUtf8(e.what()));
    }
}

// Normalises a yes/no column: only the exact "S" stays "S". Anything else, whether empty,
// lowercase "s" or " S" with a space, is stored and tested as "N".
QString flag(const QString& valor)
{
    return valor == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
}

// A quantity as the balance columns keep it. Every level adds the same, already rounded,
// quantity; otherwise each column would round old + Q on its own and, with a fourth decimal in
// Q, the product total could drift away from the sum of its stock rows.
Decimal quantidadeArmazenada(Decimal quantidade)
{
    // Every later comparison and sum in an operation uses this rounded value, not the caller's, so
    // a quantity such as 0.0004 rounds to 0 and is refused as not greater than 0.
    return quantidade.rounded(kCasasQuantidade);
}

int casasDecimaisValor()
{
    // The setting is clamped to 0..Decimal::kScale. A negative setting yields whole values, and a
    // larger one cannot ask for more places than Decimal holds or index past the powers table in
    // custoArredondado.
    const int casas = ambiente().AMB_CasasDecimaisVALOR;
    return casas < 0 ? 0 : (casas > Decimal::kScale ? Decimal::kScale : casas);
}

[[noreturn]] void foraDoLimite()
{
    // Thrown as std::overflow_error so that executa converts it like Decimal's own range errors.
    throw std::overflow_error("Valor fora do limite");
}

// __builtin_mul_overflow reports a product that does not fit in 128 bits instead of letting it
// wrap.
int128 multiplica(int128 a, int128 b)
{
    int128 r;
    if (__builtin_mul_overflow(a, b, &r))
        foraDoLimite();
    return r;
}

// Same guard for a sum; the cost formulas add two 128-bit products, and either could already be
// near the limit.
int128 soma(int128 a, int128 b)
{
    int128 r;
    if (__builtin_add_overflow(a, b, &r))
        foraDoLimite();
    return r;
}

// Integer division rounded half-to-even. Example: 5/2 gives q 2 with a tie, and 2 is even, so 2
// stays; 7/2 gives 3 with a tie, and 3 is odd, so the result is 4.
int128 divideMeioParaPar(int128 n, int128 d)
{
    // C++ truncates toward zero and the remainder takes the sign of n: for -7/2 this gives q -3
    // and r -1.
    int128 q = n / d;
    const int128 r = n % d;
    if (r == 0)
        return q;
    // Compares twice the remainder with the divisor, both made positive: more than the divisor is
    // above the half, and equal to it is exactly the half.
    const int128 dobroResto = (r < 0 ? -r : r) * 2;
    const int128 divisor = d < 0 ? -d : d;
    // On a tie, q & 1 tests the parity, and for negative q this also works in two's complement.
    // -7/2 has q -3, which is odd, so it moves one step away from zero to -4.
    if (dobroResto > divisor || (dobroResto == divisor && (q & 1) != 0))
        q += ((n < 0) != (d < 0)) ? -1 : 1;
    return q;
}

// numerador / denominador rounded half-to-even to the value places, where the numerator is a
// sum of products of two raw Decimals (scale 10^8) and the denominator a raw quantity (10^4).
// Computed in one exact division: rounding Qo x Co first and the quotient again afterwards
// could round twice.
Decimal custoArredondado(int128 numerador, int128 denominador)
{
    // Indexed by casasDecimaisValor, whose clamp keeps the index inside this table.
    static constexpr int64_t potencias[] = {1, 10, 100, 1000, 10000};
    const int casas = casasDecimaisValor();
    // Scales the quotient to the value places. With a numerator at scale 10^8 and a denominator at
    // 10^4 times kFactor, n/d comes out as the cost times 10^casas.
    const int128 n = multiplica(numerador, potencias[casas]);
    const int128 d = multiplica(denominador, Decimal::kFactor);
    // Example with 2 places: 10 units at 2.00 plus 5 units at 3.50 give a numerator of 37.5 x
    // 10^8. Times 100, divided by 15 x 10^8, that is 250, which means 2.50.
    const int128 q = divideMeioParaPar(n, d);
    // The quotient must fit the 64-bit raw value of Decimal::fromScaled, or the operation is
    // refused through executa.
    if (q > INT64_MAX || q < INT64_MIN)
        foraDoLimite();
    // fromScaled takes q as a count of units of 10^-casas, so 250 with 2 places becomes 2.50.
    return Decimal::fromScaled(int64_t(q), casas);
}

// The moving average after an entry of `quantidade` at `valorUnitario` into a balance of
// `quantidadeAnterior` at `custoAnterior`; an empty or negative balance takes the entry's value.
Decimal custoAposEntrada(Decimal quantidadeAnterior, Decimal custoAnterior, Decimal quantidade,
                         Decimal valorUnitario)
{
    // When the balance is at or below zero there is nothing valid to weight, so the entry's unit
    // value becomes the average. Example: -2 units held at 5.00, then 10 entering at 3.00, leaves
    // 3.00.
    if (quantidadeAnterior <= Decimal(0))
        return valorUnitario.rounded(casasDecimaisValor());
    // Old value plus entry value, each a product of two raw values, which keeps everything at
    // scale 10^8 with no rounding until custoArredondado.
    const int128 numerador = soma(multiplica(quantidadeAnterior.raw(), custoAnterior.raw()),
                                  multiplica(valorUnitario.raw(), quantidade.raw()));
    // The denominator is the new balance, old plus entering quantity, as raw values.
    return custoArredondado(numerador, soma(quantidadeAnterior.raw(), quantidade.raw()));
}

// The average without an entry of `quantidade` worth `valorTotal`. Kept as it was when nothing
// would be left to average over (the balance empty, or the entry all of it or more, its goods
// having left since), and when the result would fall below zero: the goods left carry what the
// earlier, dearer ones did not take out, and a negative cost would spoil every later average.
Decimal custoSemEntrada(Decimal quantidadeAtual, Decimal custoAtual, Decimal quantidade, Decimal valorTotal)
{
    // Computed in 128 bits, so subtracting two 64-bit raw values cannot overflow.
    const int128 restante = int128(quantidadeAtual.raw()) - quantidade.raw();
    // Example of keeping the cost: a balance of 5 from which an entry of 5 is taken out leaves 0
    // to average over, so the current cost stays.
    if (quantidadeAtual <= Decimal(0) || restante <= 0)
        return custoAtual;
    const int128 numerador = soma(multiplica(quantidadeAtual.raw(), custoAtual.raw()),
                                  -multiplica(valorTotal.raw(), Decimal::kFactor));
    // Example: 15 units at 2.50 without an entry of 5 worth 17.50 gives (37.50 - 17.50) / 10 =
    // 2.00, undoing the worked entry above.
    const Decimal custo = custoArredondado(numerador, restante);
    // A negative average is thrown away and the current cost is kept.
    return custo < Decimal(0) ? custoAtual : custo;
}

// The column order here is the order in which bloqueiaProduto reads the values by index (0 to 4),
// so changing one means changing the other.
const QString kSelectProduto = QStringLiteral(
    "SELECT validade, aplicacao, ativo_inativo, quantidade, custo_medio FROM produtos "
    "WHERE id_produto = :id_produto FOR UPDATE WITH LOCK");

// The product's row as read under its lock. The operations write old + Q or old - Q from these
// values, which holds only while the lock taken in the same transaction is kept.
struct ProdutoBloqueado {
    QString validade;
    QString aplicacao;
    QString ativoInativo;
    Decimal quantidade;
    Decimal custoMedio;
};

// Locks the product row; false when it does not exist.
bool bloqueiaProduto(Connection& conexao, int idProduto, ProdutoBloqueado& produto)
{
    // The query locks the row, so a second operation on the same product waits here until this
    // transaction ends.
    Query q(conexao, kSelectProduto);
    q.bind(QStringLiteral("id_produto"), idProduto);
    // A missing product leaves `produto` untouched and lets the caller choose the refusal text.
    if (!q.first())
        return false;
    produto.validade = textoDe(q.value(0));
    produto.aplicacao = textoDe(q.value(1));
    produto.ativoInativo = textoDe(q.value(2));
    produto.quantidade = decimalDe(q.value(3));
    produto.custoMedio = decimalDe(q.value(4));
    return true;
}

} // namespace

// Function-local static: it is built on the first call, and every caller shares that one instance.
TdmMovimentacoesEstoques* dmMovimentacoesEstoques()
{
    static TdmMovimentacoesEstoques instance;
    return &instance;
}

// Order of work: checks, product lock and cost, lot fields, supplier, stock row, lot, journal row,
// then the product's new quantity and cost last, all written from values read under the locks.
void TdmMovimentacoesEstoques::Entrada(const TVOEntrada& VOEntrada, Connection& conexao)
{
    executa([&] {
        exigeTransacao(conexao);
        const QString devolucaoEmprestimo = flag(VOEntrada.DevolucaoEmprestimo);
        const QString transferencia = flag(VOEntrada.Transferencia);
        // Both flags are tested after flag(), so only the exact "S" marks a loan return or a
        // transfer.
        const bool devolucao = devolucaoEmprestimo == QLatin1String("S");
        const bool entreEstoques = transferencia == QLatin1String("S");

        // 0 means not selected, for both the stock and the product.
        if (VOEntrada.IdEstoque == 0)
            recusa(QStringLiteral("O estoque não foi selecionado."));
        if (VOEntrada.IdProduto == 0)
            recusa(QStringLiteral("O produto não foi selecionado"));
        // The stock row, the lot, the journal and the product all add this same rounded quantity.
        const Decimal quantidade = quantidadeArmazenada(VOEntrada.Quantidade);
        if (quantidade <= Decimal(0))
            recusa(QStringLiteral("A quantidade que está entrando deve ser maior que 0."));

        ProdutoBloqueado produto;
        // The product lock comes before every other lock taken by this entry, which is the order
        // Excluir and Devolucao also keep.
        if (!bloqueiaProduto(conexao, VOEntrada.IdProduto, produto))
            recusa(QStringLiteral("Produto não encontrado."));
        // Goods coming back from a loan are no new business: a tool lent before its product was
        // made inactive must still be able to come back.
        if (produto.ativoInativo == QLatin1String("I") && !devolucao)
            recusa(QStringLiteral("O produto está inativo."));
        // The product's cost averages what comes into the organisation: a loan coming back (at no
        // value) and goods moved between its own stocks leave it as it is. The receiving stock
        // still averages a transfer in, below.
        const Decimal custoProduto = devolucao || entreEstoques
            ? produto.custoMedio
            : custoAposEntrada(produto.quantidade, produto.custoMedio, quantidade, VOEntrada.ValorUnitario);

        // The column validade marks a lot-controlled product: only then are a lot name and its
        // date of validity required.
        const bool controlaLote = produto.validade == QLatin1String("S");
        if (controlaLote) {
            if (VOEntrada.Lote.trimmed().isEmpty())
                recusa(QStringLiteral("O lote precisa ser preenchido."));
            if (!VOEntrada.Validade.isValid())
                recusa(QStringLiteral("A data de validade do lote precisa ser preenchida."));
        }

        // The supplier is only checked when one is given; 0 stands for no supplier and is not
        // looked up.
        if (VOEntrada.IdFornecedor > 0) {
            Query fornecedor(conexao, QStringLiteral(
                "SELECT codigo, ativo_inativo FROM fornecedores WHERE id_fornecedor = :id_fornecedor"));
            fornecedor.bind(QStringLiteral("id_fornecedor"), VOEntrada.IdFornecedor);
            if (!fornecedor.first())
                recusa(QStringLiteral("Fornecedor não encontrado."));
            if (textoDe(fornecedor.value(1)) == QLatin1String("I"))
                recusa(QStringLiteral("Fornecedor está inativo."));
        }

        {
            Query estoque(conexao, QStringLiteral(
                "SELECT quantidade, custo_medio FROM estoques_produtos WHERE id_estoque = :id_estoque "
                "AND id_produto =:id_produto FOR UPDATE WITH LOCK"));
            estoque.bind(QStringLiteral("id_estoque"), VOEntrada.IdEstoque);
            estoque.bind(QStringLiteral("id_produto"), VOEntrada.IdProduto);
            // An entry never creates the stock's row; a product with no row in this stock is
            // refused here.
            if (!estoque.first())
                recusa(QStringLiteral("Estoque do produto não encontrado."));
            const Decimal quantidadeEstoque = decimalDe(estoque.value(0));
            const Decimal custoEstoqueAnterior = decimalDe(estoque.value(1));
            estoque.close();
            // Unlike the product's cost, the stock's cost averages a transfer in, at the value the
            // transfer carries; only a loan return leaves it as it is.
            const Decimal custoEstoque = devolucao
                ? custoEstoqueAnterior
                : custoAposEntrada(quantidadeEstoque, custoEstoqueAnterior, quantidade, VOEntrada.ValorUnitario);

            Query atualiza(conexao, QStringLiteral(
                "UPDATE estoques_produtos SET custo_medio = :custo_medio, quantidade  = :quantidade "
                "WHERE id_estoque = :id_estoque AND id_produto = :id_produto"));
            atualiza.bind(QStringLiteral("custo_medio"), decimal(custoEstoque));
            atualiza.bind(QStringLiteral("quantidade"), decimal(quantidadeEstoque + quantidade));
            atualiza.bind(QStringLiteral("id_estoque"), VOEntrada.IdEstoque);
            atualiza.bind(QStringLiteral("id_produto"), VOEntrada.IdProduto);
            atualiza.exec();
        }

        QVariant idLote;
        if (controlaLote) {
            // The lot is looked up by its name inside this stock and product, and its row is
            // locked before it is added to.
            Query lote(conexao, QStringLiteral(
                "SELECT id_lote, quantidade FROM lotes WHERE id_estoque = :id_estoque AND id_produto = :id_produto "
                "AND descricao = :descricao FOR UPDATE WITH LOCK "));
            lote.bind(QStringLiteral("id_estoque"), VOEntrada.IdEstoque);
            lote.bind(QStringLiteral("id_produto"), VOEntrada.IdProduto);
            lote.bind(QStringLiteral("descricao"), VOEntrada.Lote);
            if (lote.first()) {
                const int id = inteiroDe(lote.value(0));
                const Decimal quantidadeLote = decimalDe(lote.value(1));
                lote.close();
                // For a lot that already exists only the quantity changes; the validity given with
                // this entry is used only when the lot is created below.
                Query atualiza(conexao, QStringLiteral("UPDATE lotes SET quantidade = :quantidade WHERE id_lote = :id_lote"));
                atualiza.bind(QStringLiteral("quantidade"), decimal(quantidadeLote + quantidade));
                atualiza.bind(QStringLiteral("id_lote"), id);
                atualiza.exec();
                idLote = id;
            } else {
                lote.close();
                // A name not yet used in this stock opens a new lot holding just this entry's
                // quantity.
                const int id = GeraNovoId(conexao, QStringLiteral("id_lote"));
                Query insere(conexao, QStringLiteral(
                    "INSERT INTO lotes (id_lote, id_estoque, descricao, id_produto, validade, quantidade) "
                    "VALUES (:id_lote, :id_estoque, :descricao, :id_produto, :validade, :quantidade)"));
                insere.bind(QStringLiteral("id_lote"), id);
                insere.bind(QStringLiteral("id_estoque"), VOEntrada.IdEstoque);
                insere.bind(QStringLiteral("descricao"), VOEntrada.Lote);
                insere.bind(QStringLiteral("id_produto"), VOEntrada.IdProduto);
                insere.bind(QStringLiteral("validade"), dataOuNula(VOEntrada.Validade));
                insere.bind(QStringLiteral("quantidade"), decimal(quantidade));
                insere.exec();
                idLote = id;
            }
        }

        // The journal row is written with operation 'EE'; Excluir tells entries from exits by this
        // code.
        const int idMovimentacao = GeraNovoId(conexao, QStringLiteral("id_movimentacao_estoque"));
        Query movimentacao(conexao, QStringLiteral(
            "INSERT INTO movimentacoes_estoques (id_movimentacao_estoque, operacao, data, valor, id_lote, "
            "id_estoque, quantidade, id_produto, documento, devolucao_emprestimo, id_fornecedor, modulo, "
            "id_modulo, transferencia) VALUES (:id_movimentacao_estoque, 'EE', :data, :valor, :id_lote, "
            ":id_estoque, :quantidade, :id_produto, :documento, :devolucao_emprestimo, :id_fornecedor, "
            ":modulo, :id_modulo, :transferencia)"));
        movimentacao.bind(QStringLiteral("id_movimentacao_estoque"), idMovimentacao);
        movimentacao.bind(QStringLiteral("data"), dataOuNula(VOEntrada.Data));
        // The journal keeps the total value, unit value times the rounded quantity; a loan return
        // is recorded at 0, and Excluir uses this total when it undoes the entry's averaging.
        movimentacao.bind(QStringLiteral("valor"), decimal(devolucao ? Decimal() : VOEntrada.ValorUnitario * quantidade));
        // Left without a value for a product without lots, since idLote is only set in the lot
        // branch.
        movimentacao.bind(QStringLiteral("id_lote"), idLote);
        movimentacao.bind(QStringLiteral("id_estoque"), VOEntrada.IdEstoque);
        movimentacao.bind(QStringLiteral("quantidade"), decimal(quantidade));
        movimentacao.bind(QStringLiteral("id_produto"), VOEntrada.IdProduto);
        movimentacao.bind(QStringLiteral("documento"), VOEntrada.Documento);
        movimentacao.bind(QStringLiteral("devolucao_emprestimo"), devolucaoEmprestimo);
        movimentacao.bind(QStringLiteral("id_fornecedor"), idOuNulo(VOEntrada.IdFornecedor));
        movimentacao.bind(QStringLiteral("modulo"), VOEntrada.Modulo);
        movimentacao.bind(QStringLiteral("id_modulo"), idOuNulo(VOEntrada.IdModulo));
        movimentacao.bind(QStringLiteral("transferencia"), transferencia);
        movimentacao.exec();

        Query atualizaProduto(conexao, QStringLiteral(
            "UPDATE produtos SET quantidade = :quantidade, custo_medio = :custo_medio WHERE id_produto = :id_produto "));
        // The product row is written last, from the quantity read under its lock plus the entry.
        atualizaProduto.bind(QStringLiteral("quantidade"), decimal(produto.quantidade + quantidade));
        atualizaProduto.bind(QStringLiteral("custo_medio"), decimal(custoProduto));
        atualizaProduto.bind(QStringLiteral("id_produto"), VOEntrada.IdProduto);
        atualizaProduto.exec();
    });
}

// An exit never changes a cost. Baixado decides whether the balances are deducted now, and
// GeraMovimentacao decides whether the journal row (and, for a loan, its loan record) is written;
// either step can happen without the other.
void TdmMovimentacoesEstoques::Saida(const TVOSaida& VOSaida, Connection& conexao)
{
    executa([&] {
        exigeTransacao(conexao);
        const QString devolucaoEmprestimo = flag(VOSaida.DevolucaoEmprestimo);
        const QString transferencia = flag(VOSaida.Transferencia);
        // Baixado "N" means not yet taken off, so this call deducts it. Any other value leaves all
        // three balance levels alone.
        const bool baixarAgora = VOSaida.Baixado == QLatin1String("N");
        const bool geraMovimentacao = VOSaida.GeraMovimentacao == QLatin1String("S");

        // Rounded before the check, like Entrada, so every level and the journal take off the same
        // quantity.
        const Decimal quantidade = quantidadeArmazenada(VOSaida.Quantidade);
        if (quantidade <= Decimal(0))
            recusa(QStringLiteral("A quantidade que está saindo do estoque deve ser maior que 0."));

        ProdutoBloqueado produto;
        if (!bloqueiaProduto(conexao, VOSaida.IdProduto, produto))
            recusa(QStringLiteral("Produto não encontadao."));
        // Unlike Entrada, there is no exception for loans: an inactive product cannot leave at
        // all.
        if (produto.ativoInativo == QLatin1String("I"))
            recusa(QStringLiteral("O produto está inativo, produtos inativos não podem ser movimentados."));
        const bool controlaLote = produto.validade == QLatin1String("S");

        QVariant idDepartamento;
        // A requisitant is optional. When one is given it must exist and be active, and its
        // department is carried onto the journal and the loan record.
        if (VOSaida.IdRequisitante > 0) {
            Query requisitante(conexao, QStringLiteral(
                "SELECT codigo, ativo_inativo, id_departamento FROM requisitantes "
                "WHERE id_requisitante = :id_requisitante "));
            requisitante.bind(QStringLiteral("id_requisitante"), VOSaida.IdRequisitante);
            if (!requisitante.first())
                recusa(QStringLiteral("Requisitante não encontrado."));
            if (textoDe(requisitante.value(1)) == QLatin1String("I"))
                recusa(QStringLiteral("Requisitante inativo, um requisitante inativo não pode gerar saídas do estoque."));
            idDepartamento = requisitante.value(2);
            requisitante.close();
            // Permission for the stock is only checked when the exit is deducted now.
            if (baixarAgora) {
                Query permissao(conexao, QStringLiteral(
                    "SELECT id_requisitante FROM estoques_requisitantes WHERE id_estoque = :id_estoque "
                    "AND id_requisitante = :id_requisitante"));
                permissao.bind(QStringLiteral("id_estoque"), VOSaida.IdEstoque);
                permissao.bind(QStringLiteral("id_requisitante"), VOSaida.IdRequisitante);
                if (!permissao.first())
                    recusa(QStringLiteral("Esse requisitante não possui permissão para efetuar saídas nesse estoque."));
            }
        }

        // Every check and write in this block belongs to the deduction: an exit that is not
        // deducted now skips lot, application, return-date and stock checks.
        if (baixarAgora) {
            Decimal quantidadeLote;
            if (controlaLote) {
                // The lot must be one of this product in this stock: a lot of another stock or
                // product would be deducted while this stock row is, and the levels would part.
                Query lote(conexao, QStringLiteral(
                    "SELECT quantidade FROM lotes WHERE id_lote = :id_lote AND id_estoque = :id_estoque "
                    "AND id_produto = :id_produto FOR UPDATE WITH LOCK"));
                lote.bind(QStringLiteral("id_lote"), VOSaida.IdLote);
                lote.bind(QStringLiteral("id_estoque"), VOSaida.IdEstoque);
                lote.bind(QStringLiteral("id_produto"), VOSaida.IdProduto);
                if (!lote.first())
                    recusa(QStringLiteral("Lote não encontrado."));
                quantidadeLote = decimalDe(lote.value(0));
                // For a lot-controlled product the lot's quantity is the only limit, with no
                // exception for module "REQUI" or for the setting below.
                if (quantidadeLote < quantidade)
                    recusa(QStringLiteral("A quantidade que está saindo deve sermenor ou igual a quantidade total no lote."));
            }

            // The goods of a transfer stay in the organisation, and a stock-take's shortage ("INV")
            // went nowhere anyone knows: neither is used for an application.
            if (produto.aplicacao == QLatin1String("S") && transferencia != QLatin1String("S")
                && VOSaida.Modulo != QLatin1String("INV")) {
                if (VOSaida.IdAplicacao == 0)
                    recusa(QStringLiteral("A aplicação precisa ser preenchida."));
                Query aplicacao(conexao, QStringLiteral(
                    "SELECT id_aplicacao FROM aplicacoes WHERE id_aplicacao = :id_aplicacao"));
                aplicacao.bind(QStringLiteral("id_aplicacao"), VOSaida.IdAplicacao);
                if (!aplicacao.first())
                    recusa(QStringLiteral("Aplicação não encontada."));
            }

            // A loan must say when it comes back, but this is only enforced when the exit is
            // deducted now.
            if (devolucaoEmprestimo == QLatin1String("S") && !VOSaida.DataDevolucao.isValid())
                recusa(QStringLiteral("A data da devolução precisa ser preenchida."));

            Query estoque(conexao, QStringLiteral(
                "SELECT quantidade FROM estoques_produtos WHERE id_estoque = :id_estoque "
                "AND id_produto = :id_produto FOR UPDATE WITH LOCK"));
            estoque.bind(QStringLiteral("id_estoque"), VOSaida.IdEstoque);
            estoque.bind(QStringLiteral("id_produto"), VOSaida.IdProduto);
            if (!estoque.first())
                recusa(QStringLiteral("Estoque não encontrado."));
            const Decimal quantidadeEstoque = decimalDe(estoque.value(0));
            estoque.close();

            // Example without lots: 2 in stock and 5 leaving is refused, unless the module is
            // "REQUI" or AMB_REQ_RequisitarProdutoZerado is "S", in which case the stock row is
            // left at -3.
            if (!controlaLote && quantidadeEstoque < quantidade && VOSaida.Modulo != QLatin1String("REQUI")
                && ambiente().AMB_REQ_RequisitarProdutoZerado != QLatin1String("S"))
                recusa(QStringLiteral("A quantidade que está saindo deve ser menor ou igual a quantidade total em estoque."));

            Query atualiza(conexao, QStringLiteral(
                "UPDATE estoques_produtos SET quantidade = :quantidade WHERE id_estoque = :id_estoque "
                "AND id_produto = :id_produto"));
            atualiza.bind(QStringLiteral("quantidade"), decimal(quantidadeEstoque - quantidade));
            atualiza.bind(QStringLiteral("id_estoque"), VOSaida.IdEstoque);
            atualiza.bind(QStringLiteral("id_produto"), VOSaida.IdProduto);
            atualiza.exec();

            if (controlaLote) {
                Query atualizaLote(conexao, QStringLiteral("UPDATE lotes SET quantidade = :quantidade WHERE id_lote = :id_lote"));
                // Written from the lot quantity read under its lock above, so both the lot and the
                // stock row drop by the same quantity.
                atualizaLote.bind(QStringLiteral("quantidade"), decimal(quantidadeLote - quantidade));
                atualizaLote.bind(QStringLiteral("id_lote"), VOSaida.IdLote);
                atualizaLote.exec();
            }
        }

        if (geraMovimentacao) {
            const QVariant idRequisitante = idOuNulo(VOSaida.IdRequisitante);
            // With no requisitant, the department from an earlier lookup is not kept either.
            if (!idRequisitante.isValid())
                idDepartamento = QVariant();
            const int idMovimentacao = GeraNovoId(conexao, QStringLiteral("id_movimentacao_estoque"));
            Query movimentacao(conexao, QStringLiteral(
                "INSERT INTO movimentacoes_estoques (id_movimentacao_estoque, operacao, data, valor, id_lote, "
                "id_estoque, quantidade, id_produto, documento, devolucao_emprestimo, id_requisitante, "
                "id_departamento, id_aplicacao, id_modulo, modulo, transferencia) VALUES "
                "(:id_movimentacao_estoque, 'SS', :data, :valor, :id_lote, :id_estoque, :quantidade, "
                ":id_produto, :documento, :devolucao_emprestimo, :id_requisitante, :id_departamento, "
                ":id_aplicacao, :id_modulo, :modulo, :transferencia)"));
            movimentacao.bind(QStringLiteral("id_movimentacao_estoque"), idMovimentacao);
            movimentacao.bind(QStringLiteral("data"), dataOuNula(VOSaida.Data));
            // The journal value is the caller's unit value times the rounded quantity; no cost is
            // computed for an exit.
            movimentacao.bind(QStringLiteral("valor"), decimal(VOSaida.ValorUnitario * quantidade));
            movimentacao.bind(QStringLiteral("id_lote"), idOuNulo(VOSaida.IdLote));
            movimentacao.bind(QStringLiteral("id_estoque"), VOSaida.IdEstoque);
            movimentacao.bind(QStringLiteral("quantidade"), decimal(quantidade));
            movimentacao.bind(QStringLiteral("id_produto"), VOSaida.IdProduto);
            movimentacao.bind(QStringLiteral("documento"), VOSaida.Documento);
            movimentacao.bind(QStringLiteral("devolucao_emprestimo"), devolucaoEmprestimo);
            movimentacao.bind(QStringLiteral("id_requisitante"), idRequisitante);
            movimentacao.bind(QStringLiteral("id_departamento"), idDepartamento);
            movimentacao.bind(QStringLiteral("id_aplicacao"), idOuNulo(VOSaida.IdAplicacao));
            movimentacao.bind(QStringLiteral("id_modulo"), idOuNulo(VOSaida.IdModulo));
            movimentacao.bind(QStringLiteral("modulo"), VOSaida.Modulo);
            movimentacao.bind(QStringLiteral("transferencia"), transferencia);
            movimentacao.exec();

            // The loan record points at this journal row. Devolucao finds the exit through that
            // link, and Excluir finds the loan from the exit the same way.
            if (devolucaoEmprestimo == QLatin1String("S")) {
                const int idEmprestimo = GeraNovoId(conexao, QStringLiteral("id_mov_nao_consumivel"));
                Query emprestimo(conexao, QStringLiteral(
                    "INSERT INTO movimentacoes_nao_consumiveis (id_mov_nao_consumivel, id_produto, id_requisitante, "
                    "id_departamento, data, data_devolucao, id_movimentacao_estoque, quantidade) VALUES "
                    "(:id_mov_nao_consumivel, :id_produto, :id_requisitante, :id_departamento, :data, "
                    ":data_devolucao, :id_movimentacao_estoque, :quantidade)"));
                emprestimo.bind(QStringLiteral("id_mov_nao_consumivel"), idEmprestimo);
                emprestimo.bind(QStringLiteral("id_produto"), VOSaida.IdProduto);
                emprestimo.bind(QStringLiteral("id_requisitante"), idRequisitante);
                emprestimo.bind(QStringLiteral("id_departamento"), idDepartamento);
                emprestimo.bind(QStringLiteral("data"), dataOuNula(VOSaida.Data));
                emprestimo.bind(QStringLiteral("data_devolucao"), dataOuNula(VOSaida.DataDevolucao));
                emprestimo.bind(QStringLiteral("id_movimentacao_estoque"), idMovimentacao);
                emprestimo.bind(QStringLiteral("quantidade"), decimal(quantidade));
                emprestimo.exec();
            }
        }

        // Last, and only when deducting now: the product's total drops from its locked value while
        // its average cost stays.
        if (baixarAgora) {
            Query atualizaProduto(conexao, QStringLiteral(
                "UPDATE produtos SET quantidade = :quantidade WHERE id_produto = :id_produto"));
            atualizaProduto.bind(QStringLiteral("quantidade"), decimal(produto.quantidade - quantidade));
            atualizaProduto.bind(QStringLiteral("id_produto"), VOSaida.IdProduto);
            atualizaProduto.exec();
        }
    });
}

// Returns part or all of a loan: it locks the loan first, records the return, then posts the goods
// back through Entrada, which takes the product's lock after the loan's.
void TdmMovimentacoesEstoques::Devolucao(int idMovimentacaoNaoConsumivel, Decimal QuantidadeADevolver,
                                          const QDate& Data, Connection& conexao)
{
    executa([&] {
        exigeTransacao(conexao);
        // Rounded first, so the pending check compares the same quantity that is added to the
        // returned total and posted.
        const Decimal quantidade = quantidadeArmazenada(QuantidadeADevolver);
        if (quantidade <= Decimal(0))
            recusa(QStringLiteral("A quantidade deve ser maior que 0."));

        Query emprestimo(conexao, QStringLiteral(
            "SELECT quantidade, quantidade_devolvida, id_movimentacao_estoque, id_produto "
            "FROM movimentacoes_nao_consumiveis WHERE id_mov_nao_consumivel = :id_mov_nao_consumivel "
            "FOR UPDATE WITH LOCK"));
        emprestimo.bind(QStringLiteral("id_mov_nao_consumivel"), idMovimentacaoNaoConsumivel);
        if (!emprestimo.first())
            recusa(QStringLiteral("A movimentação não foi encontrada. Tente novmaente caso o problema persista "
                                  "entre em contato com o suporte técnico."));
        const Decimal quantidadeEmprestada = decimalDe(emprestimo.value(0));
        const Decimal quantidadeDevolvida = decimalDe(emprestimo.value(1));
        const int idMovimentacaoSaida = inteiroDe(emprestimo.value(2));
        emprestimo.close();

        // Example: 5 lent and 2 returned leave 3 pending; returning 4 is refused.
        const Decimal pendente = quantidadeEmprestada - quantidadeDevolvida;
        if (quantidade > pendente)
            recusa(QStringLiteral("A quantidade que está devolvendo é maior que a quantidade a ser devolvida, "
                                  "corrija os valores e tente novamente."));

        Query atualiza(conexao, QStringLiteral(
            "UPDATE movimentacoes_nao_consumiveis SET quantidade_devolvida = :quantidade_devolvida, "
            "devolvido = :devolvido WHERE id_mov_nao_consumivel = :id_mov_nao_consumivel"));
        atualiza.bind(QStringLiteral("quantidade_devolvida"), decimal(quantidadeDevolvida + quantidade));
        // The loan is marked returned only when this return takes exactly what was pending:
        // returning 3 of the 3 sets "S", and returning 1 sets "N".
        atualiza.bind(QStringLiteral("devolvido"), quantidade == pendente ? QStringLiteral("S") : QStringLiteral("N"));
        atualiza.bind(QStringLiteral("id_mov_nao_consumivel"), idMovimentacaoNaoConsumivel);
        atualiza.exec();

        const int idDevolucao = GeraNovoId(conexao, QStringLiteral("id_devolucao"));
        Query devolucao(conexao, QStringLiteral(
            "INSERT INTO devolucoes (id_devolucao, id_mov_nao_consumivel, data, quantidade) "
            "VALUES (:id_devolucao, :id_mov_nao_consumivel, :data, :quantidade)"));
        devolucao.bind(QStringLiteral("id_devolucao"), idDevolucao);
        devolucao.bind(QStringLiteral("id_mov_nao_consumivel"), idMovimentacaoNaoConsumivel);
        devolucao.bind(QStringLiteral("data"), dataOuNula(Data));
        devolucao.bind(QStringLiteral("quantidade"), decimal(quantidade));
        devolucao.exec();

        // The exit's own journal row gives the stock, the document and, through the left join, the
        // name and validity of its lot, so Entrada adds to that same lot by name.
        Query saida(conexao, QStringLiteral(
            "SELECT m.id_lote, m.id_estoque, m.documento, m.id_produto, l.validade, l.descricao AS descricao_lote "
            "FROM movimentacoes_estoques m LEFT OUTER JOIN lotes l ON (m.id_lote = l.id_lote) "
            "WHERE m.id_movimentacao_estoque = :id_movimentacao_estoque"));
        saida.bind(QStringLiteral("id_movimentacao_estoque"), idMovimentacaoSaida);
        if (!saida.first())
            recusa(QStringLiteral("A movimentação de estoque não foi encontada."));

        TVOEntrada entrada;
        entrada.IdEstoque = inteiroDe(saida.value(1));
        entrada.IdProduto = inteiroDe(saida.value(3));
        entrada.Quantidade = quantidade;
        // Value 0, so the entry's value does not move the cost, and DevolucaoEmprestimo "S" below
        // keeps Entrada from averaging at either level.
        entrada.ValorUnitario = Decimal();
        entrada.Data = Data;
        entrada.Documento = saida.value(2).toString();
        entrada.Lote = saida.value(5).toString();
        entrada.Validade = saida.value(4).toDate();
        entrada.DevolucaoEmprestimo = QStringLiteral("S");
        entrada.Transferencia = QStringLiteral("N");
        // This pair of id_modulo (the loan) and module "MOVNCONSU" is how Excluir recognises a
        // return entry and finds its loan.
        entrada.IdModulo = idMovimentacaoNaoConsumivel;
        entrada.Modulo = QStringLiteral("MOVNCONSU");
        entrada.IdFornecedor = 0;
        saida.close();

        // Runs inside this operation's executa and the same transaction; its own exigeTransacao
        // check passes again, and any refusal it raises unwinds this return as well.
        Entrada(entrada, conexao);
    });
}

// Reverts one journal row. An entry is taken back out, undoing its cost averaging unless it was a
// loan return; an exit is put back; a loan's records are removed or reopened; then the row itself
// is deleted.
void TdmMovimentacoesEstoques::Excluir(int idMovimentacaoEstoque, Connection& conexao)
{
    executa([&] {
        exigeTransacao(conexao);

        // Read without a lock, only to learn which loan and product the row belongs to (none of
        // these columns ever changes): the row itself is locked after them, below.
        Query movimentacao(conexao, QStringLiteral(
            "SELECT quantidade, id_lote, id_estoque, id_produto, operacao, valor, devolucao_emprestimo, modulo, "
            "id_modulo, transferencia FROM movimentacoes_estoques "
            "WHERE id_movimentacao_estoque = :id_movimentacao_estoque"));
        movimentacao.bind(QStringLiteral("id_movimentacao_estoque"), idMovimentacaoEstoque);
        if (!movimentacao.first())
            recusa(QStringLiteral("A movimentação de estoque não foi encontada."));
        // Not const: for a loan's exit it is reduced below by what was already returned.
        Decimal quantidade = decimalDe(movimentacao.value(0));
        const int idLote = inteiroDe(movimentacao.value(1));
        const int idEstoque = inteiroDe(movimentacao.value(2));
        const int idProduto = inteiroDe(movimentacao.value(3));
        // Only 'EE' counts as an entry; every other operation code is reverted as an exit.
        const bool entrada = textoDe(movimentacao.value(4)) == QLatin1String("EE");
        const Decimal valor = decimalDe(movimentacao.value(5));
        const bool emprestimo = textoDe(movimentacao.value(6)) == QLatin1String("S");
        const QString modulo = textoDe(movimentacao.value(7));
        const int idModulo = inteiroDe(movimentacao.value(8));
        const bool entreEstoques = textoDe(movimentacao.value(9)) == QLatin1String("S");
        movimentacao.close();

        // The rows are locked in the order every path takes them: the loan, the product, then the
        // journal rows, the stock row and the lot. A return holds the loan and then takes the
        // product; reverting a loan's exit and reverting one of its return entries both take the
        // loan first, so the second waits for the first and then works on what it left, instead
        // of each holding its own journal row and waiting for the other's.
        int idEmprestimo = 0;
        bool emprestimoDaDevolucaoEncontrado = false;
        Decimal devolvidaDoEmprestimo;
        // For a loan's exit the loan is found through the exit's journal id; for a return entry
        // this lookup finds nothing and the id comes from id_modulo below.
        if (emprestimo) {
            Query loan(conexao, QStringLiteral(
                "SELECT id_mov_nao_consumivel, quantidade_devolvida FROM movimentacoes_nao_consumiveis "
                "WHERE id_movimentacao_estoque = :id_movimentacao_estoque FOR UPDATE WITH LOCK"));
            loan.bind(QStringLiteral("id_movimentacao_estoque"), idMovimentacaoEstoque);
            if (loan.first()) {
                idEmprestimo = inteiroDe(loan.value(0));
                if (!entrada)
                    quantidade -= decimalDe(loan.value(1));
            }
            loan.close();
            // A return entry points at its loan through id_modulo; the loan's returned total is
            // read under the loan's lock so that reopening it below works from the value this
            // transaction holds.
            if (entrada && modulo == QLatin1String("MOVNCONSU")) {
                idEmprestimo = idModulo;
                Query devolvida(conexao, QStringLiteral(
                    "SELECT quantidade_devolvida FROM movimentacoes_nao_consumiveis "
                    "WHERE id_mov_nao_consumivel = :id_mov_nao_consumivel FOR UPDATE WITH LOCK"));
                devolvida.bind(QStringLiteral("id_mov_nao_consumivel"), idEmprestimo);
                if (devolvida.first()) {
                    emprestimoDaDevolucaoEncontrado = true;
                    devolvidaDoEmprestimo = decimalDe(devolvida.value(0));
                }
            }
        }

        ProdutoBloqueado produto;
        // The product lock comes after the loan's, the same order Devolucao takes through Entrada.
        if (!bloqueiaProduto(conexao, idProduto, produto))
            recusa(QStringLiteral("O produto não foi encontrado."));

        // Gone when another workstation reverted it (or the loan exit it returned) while this one
        // waited for the loan or the product.
        {
            // Locking the journal row after the loan and the product makes a second workstation
            // reverting the same row wait, then find it gone and be refused.
            Query bloqueia(conexao, QStringLiteral(
                "SELECT id_movimentacao_estoque FROM movimentacoes_estoques "
                "WHERE id_movimentacao_estoque = :id_movimentacao_estoque FOR UPDATE WITH LOCK"));
            bloqueia.bind(QStringLiteral("id_movimentacao_estoque"), idMovimentacaoEstoque);
            if (!bloqueia.first())
                recusa(QStringLiteral("A movimentação de estoque não foi encontada."));
        }

        // Without the entry, the costs are averaged again as it had never come in; a loan coming
        // back did not move them, and the entry half of a transfer did not move the product's.
        const bool recalculaCusto = entrada && !emprestimo;
        {
            // The product's cost is not re-averaged for the entry half of a transfer, because
            // Entrada did not average it there; the stock's cost below still is.
            const Decimal custo = recalculaCusto && !entreEstoques
                ? custoSemEntrada(produto.quantidade, produto.custoMedio, quantidade, valor)
                : produto.custoMedio;
            Query atualiza(conexao, QStringLiteral(
                "UPDATE produtos SET quantidade = :quantidade, custo_medio = :custo_medio WHERE id_produto = :id_produto"));
            // The signs mirror the movement: an entry is taken back out, an exit is added back.
            atualiza.bind(QStringLiteral("quantidade"),
                          decimal(entrada ? produto.quantidade - quantidade : produto.quantidade + quantidade));
            atualiza.bind(QStringLiteral("custo_medio"), decimal(custo));
            atualiza.bind(QStringLiteral("id_produto"), idProduto);
            atualiza.exec();
        }

        {
            Query estoque(conexao, QStringLiteral(
                "SELECT quantidade, custo_medio FROM estoques_produtos WHERE id_produto = :id_produto "
                "AND id_estoque = :id_estoque FOR UPDATE WITH LOCK"));
            estoque.bind(QStringLiteral("id_produto"), idProduto);
            estoque.bind(QStringLiteral("id_estoque"), idEstoque);
            if (!estoque.first())
                recusa(QStringLiteral("Estoque não encontrado."));
            const Decimal quantidadeEstoque = decimalDe(estoque.value(0));
            const Decimal custoEstoque = decimalDe(estoque.value(1));
            estoque.close();
            // Same inverse averaging at the stock level, worked from the stock row's own locked
            // quantity and cost.
            const Decimal custo = recalculaCusto
                ? custoSemEntrada(quantidadeEstoque, custoEstoque, quantidade, valor)
                : custoEstoque;
            Query atualiza(conexao, QStringLiteral(
                "UPDATE estoques_produtos SET quantidade = :quantidade, custo_medio = :custo_medio "
                "WHERE id_produto = :id_produto AND id_estoque = :id_estoque"));
            atualiza.bind(QStringLiteral("quantidade"),
                          decimal(entrada ? quantidadeEstoque - quantidade : quantidadeEstoque + quantidade));
            atualiza.bind(QStringLiteral("custo_medio"), decimal(custo));
            atualiza.bind(QStringLiteral("id_produto"), idProduto);
            atualiza.bind(QStringLiteral("id_estoque"), idEstoque);
            atualiza.exec();
        }

        // Whether a lot is touched follows the product's current flag, and the lot is found by the
        // id stored on the journal row.
        if (produto.validade == QLatin1String("S")) {
            Query lote(conexao, QStringLiteral("SELECT quantidade FROM lotes WHERE id_lote = :id_lote FOR UPDATE WITH LOCK"));
            lote.bind(QStringLiteral("id_lote"), idLote);
            if (!lote.first())
                recusa(QStringLiteral("Lote não encontrado."));
            const Decimal quantidadeLote = decimalDe(lote.value(0));
            lote.close();
            Query atualiza(conexao, QStringLiteral("UPDATE lotes SET quantidade = :quantidade WHERE id_lote = :id_lote"));
            atualiza.bind(QStringLiteral("quantidade"),
                          decimal(entrada ? quantidadeLote - quantidade : quantidadeLote + quantidade));
            atualiza.bind(QStringLiteral("id_lote"), idLote);
            atualiza.exec();
        }

        if (emprestimo) {
            if (idEmprestimo > 0) {
                Query apaga(conexao, QStringLiteral("DELETE FROM devolucoes WHERE id_mov_nao_consumivel = :id_mov_nao_consumivel"));
                apaga.bind(QStringLiteral("id_mov_nao_consumivel"), idEmprestimo);
                apaga.exec();
            }
            if (!entrada) {
                Query apaga(conexao, QStringLiteral(
                    "DELETE FROM movimentacoes_nao_consumiveis WHERE id_movimentacao_estoque = :id_movimentacao_estoque"));
                apaga.bind(QStringLiteral("id_movimentacao_estoque"), idMovimentacaoEstoque);
                apaga.exec();
            } else {
                // A return entry whose loan was not found is refused here, after the balances were
                // written in this transaction.
                if (!emprestimoDaDevolucaoEncontrado)
                    recusa(QStringLiteral("Quantidade devolvida não encontrada."));
                Query reabre(conexao, QStringLiteral(
                    "UPDATE movimentacoes_nao_consumiveis SET quantidade_devolvida = :quantidade_devolvida, "
                    "devolvido = 'N' WHERE id_mov_nao_consumivel = :id_mov_nao_consumivel"));
                // Example: the loan had 3 returned and this return entry held 2, so the loan goes
                // back to 1 returned and is marked not returned.
                reabre.bind(QStringLiteral("quantidade_devolvida"), decimal(devolvidaDoEmprestimo - quantidade));
                reabre.bind(QStringLiteral("id_mov_nao_consumivel"), idEmprestimo);
                reabre.exec();
            }
            // Only after reverting a loan's exit: the loan's return entries lose their journal
            // rows, leaving the balances alone.
            if (!entrada && idEmprestimo > 0) {
                // The returns put their quantity back when they were posted, and the quantity
                // reverted above left it out; their journal rows go without touching a balance.
                Query apaga(conexao, QStringLiteral(
                    "DELETE FROM movimentacoes_estoques WHERE id_modulo = :id_modulo AND modulo = 'MOVNCONSU' "));
                apaga.bind(QStringLiteral("id_modulo"), idEmprestimo);
                apaga.exec();
            }
        }

        // The reverted row is deleted last, once every balance and loan record it affected has
        // been put back.
        Query apaga(conexao, QStringLiteral(
            "DELETE FROM movimentacoes_estoques WHERE id_movimentacao_estoque = :id_movimentacao_estoque"));
        apaga.bind(QStringLiteral("id_movimentacao_estoque"), idMovimentacaoEstoque);
        apaga.exec();
    });
}
