/*
 * Keeps the list of unique constraints the registers need, each naming its table, its columns and
 * the message to show the user, and adds the missing ones at start. CriaRestricoesUnicas walks
 * that list in order. A constraint already in the database is skipped. One whose columns already
 * hold repeated values is not created; CodigosRepetidos reports those values instead. The rest are
 * added with ALTER TABLE, each in its own transaction. MensagemCodigoUnico maps a constraint name
 * back to its message, and toDbError uses it when a save breaks a constraint.
 */
#include "CodigosUnicos.h"

#include <firebird/Interface.h>

#include <QStringList>

namespace qm {

const std::vector<CodigoUnico>& CodigosUnicos()
{
    // Built once on the first call and never changed afterwards. Its order is the order in which
    // constraints are tried and repetitions reported. The colunas text is both pasted into SQL and
    // split on ", ", so a multi-column entry must keep exactly that separator.
    static const std::vector<CodigoUnico> codigos = {
        {"UQ_FORNECEDORES_CODIGO", "fornecedores", "codigo",
         "O código digitado pertence a outro fornecedor já cadastrado, tente outro código."},
        {"UQ_PRODUTOS_CODIGO", "produtos", "codigo",
         "Já existe um outro produto com esse mesmo código, tente outro código."},
        {"UQ_REQUISITANTES_CODIGO", "requisitantes", "codigo",
         "O código digitado pertence a outro requisitante já cadastrado, tente outro código."},
        {"UQ_REQUISICOES_CODIGO", "requisicoes", "codigo",
         "O código digitado pertence a outra requisição já cadastrada, tente outro código."},
        {"UQ_PEDIDOS_CODIGO", "pedidos", "codigo",
         "O código digitado pertence a outro pedido de compra já cadastrado, tente outro código."},
        {"UQ_GRUPOS_FORNEC_DESCRICAO", "grupos_fornecedores", "descricao",
         "Já existe outro grupo de fornecedores com a mesma descrição, não é possível ter dois ou mais grupos de "
         "fornecedores com a mesma descrição."},
        {"UQ_LOCAIS_NOME", "locais", "nome",
         "Já existe outro registro com esse local, não é possível ter dois locais cadastrados."},
        {"UQ_DEPARTAMENTOS_NOME", "departamentos", "id_local, nome",
         "Já existe outro departamento nesse local com esse nome, não é possível ter dois ou mais departamentos com o "
         "mesmo nome no mesmo local."},
        {"UQ_ESTOQUES_NOME", "estoques", "nome",
         "Já existe outro registro com esse nome de estoque, não é possível ter dois nome de estoques iguais."},
        {"UQ_APLICACOES_DESCRICAO", "aplicacoes", "descricao",
         "Já existe outra aplicação com a mesma descrição, não é possível ter duas ou mais aplicações com a mesma "
         "descrição."},
        {"UQ_GRUPOS_PRODUTOS_DESCRICAO", "grupos_produtos", "descricao",
         "Já existe outro grupo de produtos com a mesma descrição, não é possível ter dois ou mais grupos de produtos "
         "com a mesma descrição."},
        {"UQ_SUBGRUPOS_PRODUTOS_DESCRICAO", "subgrupos_produtos", "id_grupo_produtos, descricao",
         "Já existe outro subgrupo nesse grupo com essa descrição, não é possível ter dois ou mais subgrupos com a "
         "mesma descrição no mesmo grupo de produtos."},
        {"UQ_PERFIS_DESCRICAO", "perfis", "descricao",
         "Já existe outro perfil com a mesma descrição, não é possível ter dois ou mais perfis de usuários com a mesma "
         "descrição."},
        {"UQ_USUARIOS_LOGIN", "usuarios", "login", "Esse login já está sendo usuado por outro usuário, tente outro login."},
    };
    return codigos;
}

QString CodigoRepetido::Texto() const
{
    // The two-argument arg fills %1 and %2, and the next one fills %3. With tabela "produtos",
    // valor "codigo = 12" and linhas 3 this gives "Código repetido em produtos: codigo = 12 (3
    // linhas).".
    return QStringLiteral("Código repetido em %1: %2 (%3 linhas).").arg(tabela, valor).arg(linhas);
}

std::vector<CodigoRepetido> CodigosRepetidos(Connection& conexao, const CodigoUnico& codigo)
{
    const QString colunas = QString::fromLatin1(codigo.colunas);
    // "id_local, nome" becomes {"id_local", "nome"}, while a single column gives a one-item list;
    // both the null filter and the value text are built from this list.
    const QStringList lista = colunas.split(QStringLiteral(", "));
    // A null is no code: the constraint lets any number of rows go without one.
    const QString semNulos = lista.join(QStringLiteral(" IS NOT NULL AND ")) + QStringLiteral(" IS NOT NULL");
    // Groups on the same columns the constraint would cover, so each row returned is one
    // combination the ALTER TABLE would refuse. For departamentos it reads SELECT id_local, nome,
    // COUNT(*) FROM departamentos WHERE id_local IS NOT NULL AND nome IS NOT NULL GROUP BY
    // id_local, nome HAVING COUNT(*) > 1 ORDER BY id_local, nome.
    Query q(conexao, QStringLiteral("SELECT %1, COUNT(*) FROM %2 WHERE %3 GROUP BY %1 HAVING COUNT(*) > 1 ORDER BY %1")
                         .arg(colunas, QString::fromLatin1(codigo.tabela), semNulos));
    q.open();
    std::vector<CodigoRepetido> repetidos;
    while (q.next()) {
        CodigoRepetido r;
        r.tabela = QString::fromLatin1(codigo.tabela);
        r.colunas = colunas;
        QStringList valores;
        for (int i = 0; i < lista.size(); ++i)
            valores << lista[i] + QStringLiteral(" = ") + q.value(i).toString().trimmed();
        r.valor = valores.join(QStringLiteral(", "));
        // The count comes right after the key columns: index 1 for a one-column key, index 2 for a
        // two-column key.
        r.linhas = q.value(int(lista.size())).toInt();
        repetidos.push_back(r);
    }
    return repetidos;
}

bool TemRestricaoUnica(Connection& conexao, const CodigoUnico& codigo)
{
    // Looks the name up in the database's catalogue of constraints, so restricao must be spelled
    // exactly as the database keeps it.
    Query q(conexao, QStringLiteral("SELECT COUNT(*) FROM rdb$relation_constraints WHERE rdb$constraint_name = :nome"));
    q.bind(QStringLiteral("nome"), QString::fromLatin1(codigo.restricao));
    // first() opens the query and fetches one row; a COUNT always yields a row, so the answer
    // rests on the count alone.
    return q.first() && q.value(0).toInt() > 0;
}

std::vector<CodigoRepetido> CriaRestricoesUnicas(Connection& conexao)
{
    std::vector<CodigoRepetido> impedem;
    for (const CodigoUnico& codigo : CodigosUnicos()) {
        // A constraint already in place is never checked for repetitions again.
        if (TemRestricaoUnica(conexao, codigo))
            continue;
        const std::vector<CodigoRepetido> repetidos = CodigosRepetidos(conexao, codigo);
        // Repeated values would make the ALTER TABLE fail. They are collected for the caller, this
        // constraint is left out until the data is resolved, and the loop goes on with the next
        // entry.
        if (!repetidos.empty()) {
            impedem.insert(impedem.end(), repetidos.begin(), repetidos.end());
            continue;
        }
        try {
            // The connection must have no transaction open, since startTransaction refuses a
            // second one. A transaction per constraint lets each ALTER TABLE commit on its own,
            // whatever happens to the others.
            conexao.startTransaction();
            conexao.execute(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 UNIQUE (%3)")
                                .arg(QString::fromLatin1(codigo.tabela), QString::fromLatin1(codigo.restricao),
                                     QString::fromLatin1(codigo.colunas)));
            conexao.commit();
        } catch (const DbError& e) {
            // Rolled back before the error is either swallowed or rethrown, so the next entry's
            // startTransaction finds no transaction open.
            conexao.rollback();
            // A row written meanwhile that repeats a code, or a table in use: the next start tries
            // again. Anything else is a fault to show.
            if (e.gdsCode() != isc_obj_in_use && e.gdsCode() != isc_no_dup && e.gdsCode() != isc_unique_key_violation
                && !e.message().contains(QLatin1String("in use")))
                throw;
        }
    }
    return impedem;
}

QString MensagemCodigoUnico(const QString& restricao)
{
    // Names are compared without regard to case. An empty QString comes back when nothing matches,
    // and toDbError then keeps the database's own text.
    for (const CodigoUnico& codigo : CodigosUnicos())
        if (restricao.compare(QLatin1String(codigo.restricao), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(codigo.mensagem);
    return {};
}

} // namespace qm
