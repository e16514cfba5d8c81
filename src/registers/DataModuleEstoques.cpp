/*
 * Implements the stock register on a list of stocks that is written through TdmCadastroLista.
 * Registering a stock also writes one estoques_produtos row per existing product, with zero cost
 * and limits. Deleting a stock first removes its product rows and requester links with direct
 * statements, then removes the stock through the list. Name lookups, the stock count and the link
 * checks are single-value queries.
 */
#include "DataModuleEstoques.h"

#include "DataModuleConexao.h"
#include "uFuncoes.h"

#include <vector>

namespace {

// The trailing space lets kFiltroNome be appended. The unfiltered list has no ORDER BY.
const QString kSQLEstoques = QStringLiteral("SELECT * FROM estoques ");
const QString kFiltroNome = QStringLiteral("WHERE nome LIKE :nome ORDER BY nome");
// Opens the list's columns with no rows, for inserts made before any Filtrar.
const QString kSQLVazio = QStringLiteral("SELECT * FROM estoques WHERE id_estoque =-1");
const QString kChave = QStringLiteral("ID_ESTOQUE");
const QString kNome = QStringLiteral("NOME");
const QString kTabela = QStringLiteral("estoques");

const QString kErroInclusao = QStringLiteral("Erro ao gravar o novo estoque no banco de dados. Tente novamente, caso o "
                                             "problema persista entre em contato com o suporte técnico.");
const QString kErroAlteracao = QStringLiteral("Erro ao alterar o estoque. Tente novamente, caso o problema persista entre "
                                              "em contato com o suporte técnico.");
const QString kErroExclusao = QStringLiteral("Erro ao excluir o estoque.");

} // namespace

TdmEstoques::TdmEstoques() : TdmCadastroLista(dmConexao()->SQLCHA)
{
    qm::Field& id = cdsEstoques.addField(qm::Field::data(kChave, qm::FieldType::Integer));
    id.flags = qm::ProviderFlags::key();
    id.visible = false;
    cdsEstoques.addField(qm::Field::data(kNome, qm::FieldType::Text, 50, QStringLiteral("Nome do Estoque")));
}

int TdmEstoques::Gravar(int Id, const QString& Nome, const QString& Operacao)
{
    // Only an all-blank name is rejected; the name is stored as typed.
    if (Nome.trimmed().isEmpty())
        throw qm::DbError(QStringLiteral("O campo nome do estoque precisa ser preenchido."));

    if (ModoInclusao(Operacao)) {
        GaranteLista(cdsEstoques, kSQLVazio);
        // The Id argument is discarded on insert and replaced by the counter's next value.
        Id = GeraNovoId(Conexao(), QStringLiteral("ID_ESTOQUE"));

        // The product rows go before the stock row: once the list has applied the stock,
        // nothing may fail after it that the list would not know of.
        std::vector<int> produtos;
        {
            // All product ids are collected and the query is closed before any insert runs, so the
            // inserts never run while its cursor is open.
            qm::Query& q = Comando(QStringLiteral("SELECT id_produto FROM produtos"));
            try {
                q.open();
                while (q.next())
                    produtos.push_back(q.value(0).toInt());
            } catch (...) {
                // The query is closed on failure too, and then the error propagates unchanged.
                q.close();
                throw;
            }
            q.close();
        }
        // Each product row draws its own identifier from "id_estoque_produto": three products mean
        // three counter calls, plus one for the stock.
        for (const int produto : produtos) {
            // Average cost, minimum and maximum start at 0 and the location starts empty.
            Executa(QStringLiteral("INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto,  "
                                   "custo_medio, estoque_minimo, estoque_maximo, localizacao )VALUES "
                                   "(:id_estoque_produto,:id_estoque, :id_produto, 0, 0,0, '')"),
                    {{QStringLiteral("id_estoque_produto"), GeraNovoId(Conexao(), QStringLiteral("id_estoque_produto"))},
                     {QStringLiteral("id_estoque"), Id},
                     {QStringLiteral("id_produto"), produto}});
        }

        cdsEstoques.append();
        cdsEstoques.setValue(kChave, Id);
        cdsEstoques.setValue(kNome, Nome);
        cdsEstoques.post();
        AplicaLista(cdsEstoques, kTabela, kErroInclusao);
    } else if (Operacao == QLatin1String("Alterar")) {
        PosicionaLista(cdsEstoques, kChave, Id, kErroAlteracao);
        cdsEstoques.edit();
        cdsEstoques.setValue(kNome, Nome);
        cdsEstoques.post();
        AplicaLista(cdsEstoques, kTabela, kErroAlteracao);
    }
    return Id;
}

QString TdmEstoques::PreExclusao(int Id)
{
    return TextoVinculos(
        QStringLiteral("id_estoque"), Id,
        {{QStringLiteral("movimentacoes_estoques"), QStringLiteral(" movimentação de estoque"),
          QStringLiteral(" movimentações de estoques")},
         {QStringLiteral("requisicoes"), QStringLiteral(" requisição"), QStringLiteral(" requisições")},
         {QStringLiteral("pedidos"), QStringLiteral(" pedido de compra"), QStringLiteral(" pedidos de compras")}});
}

bool TdmEstoques::Delete(int Id)
{
    // Positioning comes first, so a stock missing from the list raises before any dependent row is
    // deleted.
    PosicionaLista(cdsEstoques, kChave, Id, kErroExclusao);
    const QVariantHash id{{QStringLiteral("id_estoque"), Id}};
    // These deletes go straight to the database. If the list's apply then fails, they are undone
    // only when the caller's transaction is rolled back.
    Executa(QStringLiteral("DELETE FROM estoques_produtos WHERE id_estoque = :id_estoque"), id);
    Executa(QStringLiteral("DELETE FROM estoques_requisitantes WHERE id_estoque = :id_estoque"), id);
    cdsEstoques.deleteCurrent();
    AplicaLista(cdsEstoques, kTabela, kErroExclusao);
    return true;
}

QString TdmEstoques::RetornaNome(int Id)
{
    return PrimeiroValor(QStringLiteral("SELECT nome FROM estoques WHERE id_estoque = :id_estoque"),
                         {{QStringLiteral("id_estoque"), Id}})
        .toString();
}

bool TdmEstoques::NomeExiste(int Id, const QString& Nome)
{
    return Existe(QStringLiteral("SELECT nome FROM estoques WHERE nome = :nome AND id_estoque <> :id_estoque"),
                  {{QStringLiteral("nome"), Nome}, {QStringLiteral("id_estoque"), Id}});
}

int TdmEstoques::GetIdByNome(const QString& Nome)
{
    const QVariant id = PrimeiroValor(QStringLiteral("SELECT id_estoque FROM estoques WHERE nome = :nome"),
                                      {{QStringLiteral("nome"), Nome}});
    // With several stocks of the same name, the first value the query returns is used.
    return id.isValid() ? id.toInt() : -1;
}

int TdmEstoques::QuantidadeEstoques()
{
    // count gives 0 on an empty table, so no stocks means 0.
    return PrimeiroValor(QStringLiteral("SELECT count(id_estoque) AS quantidade FROM estoques ")).toInt();
}

void TdmEstoques::Filtrar(bool Todos, const QString& Filtro, DBGrid* grid)
{
    // As in the other registers, "abc" is bound as "%abc%"; only the filtered query is ordered by
    // name.
    if (Todos)
        ReabreLista(cdsEstoques, grid, kSQLEstoques);
    else
        ReabreLista(cdsEstoques, grid, kSQLEstoques + kFiltroNome,
                    {{QStringLiteral("nome"), QStringLiteral("%") + Filtro + QStringLiteral("%")}});
}

TdmEstoques* dmEstoques()
{
    // Lives for the whole run; never destroyed, so no grid outlives its list at exit.
    static auto* instancia = new TdmEstoques;
    return instancia;
}
