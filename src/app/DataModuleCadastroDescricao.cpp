/*
 * Implements a register whose rows hold only a key and a description, driven by a TTabelaDescricao
 * that supplies the table, key column, counter, dataset key field, empty-description message and
 * links. Statements are built by putting those names into fixed SQL and run through the base
 * class's scratch query on dmConexao()'s SQLCHA connection. The list and combo datasets share one
 * field layout.
 */
#include "DataModuleCadastroDescricao.h"

#include "DataModuleConexao.h"
#include "uFuncoes.h"

namespace {

const QString kDescricao = QStringLiteral("DESCRICAO");

} // namespace

TdmCadastroDescricao::TdmCadastroDescricao(TTabelaDescricao tabela)
    : TdmCadastro(dmConexao()->SQLCHA), tabela_(std::move(tabela))
{
    // Both datasets get a hidden key field flagged as the key, then a 50-character description
    // titled "Descrição".
    for (qm::ClientDataSet* cds : {&cdsLista, &cdsCombo}) {
        qm::Field& id = cds->addField(qm::Field::data(tabela_.campoChave, qm::FieldType::Integer));
        id.flags = qm::ProviderFlags::key();
        id.visible = false;
        cds->addField(qm::Field::data(kDescricao, qm::FieldType::Text, 50, QStringLiteral("Descrição")));
    }
}

QVariantHash TdmCadastroDescricao::Parametros(int Id, const QString& Descricao) const
{
    // The key parameter is named after the key column, matching the :%2 placeholders the
    // statements build.
    return {{tabela_.chave, Id}, {QStringLiteral("descricao"), Descricao}};
}

int TdmCadastroDescricao::Gravar(int Id, const QString& Descricao, const QString& Operacao)
{
    // A blank or whitespace-only description is refused before any statement runs.
    if (Descricao.trimmed().isEmpty())
        throw qm::DbError(tabela_.descricaoVazia);

    const QString& t = tabela_.tabela;
    const QString& k = tabela_.chave;
    // Inclusion modes take a new key from the counter before inserting, and "Alterar" updates in
    // place. Any other operation writes nothing and returns Id unchanged.
    if (ModoInclusao(Operacao)) {
        Id = GeraNovoId(Conexao(), tabela_.contador);
        Executa(QStringLiteral("INSERT INTO %1 (%2, descricao) VALUES (:%2, :descricao)").arg(t, k),
                Parametros(Id, Descricao));
    } else if (Operacao == QLatin1String("Alterar")) {
        Executa(QStringLiteral("UPDATE %1 SET descricao = :descricao WHERE %2 = :%2").arg(t, k), Parametros(Id, Descricao));
    }
    return Id;
}

QString TdmCadastroDescricao::PreExclusao(int Id) { return TextoVinculos(tabela_.chave, Id, tabela_.vinculos); }

bool TdmCadastroDescricao::Delete(int Id)
{
    Executa(QStringLiteral("DELETE FROM %1 WHERE %2 = :%2").arg(tabela_.tabela, tabela_.chave), {{tabela_.chave, Id}});
    return true;
}

QString TdmCadastroDescricao::RetornaDescricao(int Id)
{
    return PrimeiroValor(QStringLiteral("SELECT descricao FROM %1 WHERE %2 = :%2").arg(tabela_.tabela, tabela_.chave),
                         {{tabela_.chave, Id}})
        .toString();
}

bool TdmCadastroDescricao::DescricaoExiste(int Id, const QString& Descricao)
{
    // The row with the same key is excluded, so an edited record does not clash with its own
    // description.
    return Existe(QStringLiteral("SELECT descricao FROM %1 WHERE descricao = :descricao AND %2 <> :%2")
                      .arg(tabela_.tabela, tabela_.chave),
                  Parametros(Id, Descricao));
}

void TdmCadastroDescricao::Filtrar(bool Todos, const QString& Filtro, DBGrid* grid)
{
    // The trailing blank lets the WHERE clause be appended directly.
    const QString sql = QStringLiteral("SELECT * FROM %1 ").arg(tabela_.tabela);
    if (Todos)
        ReabreLista(cdsLista, grid, sql);
    else
        ReabreLista(cdsLista, grid, sql + QStringLiteral("WHERE descricao LIKE :descricao ORDER BY descricao"),
                    {{QStringLiteral("descricao"), QStringLiteral("%") + Filtro + QStringLiteral("%")}});
}

void TdmCadastroDescricao::AbreComboDescricao(bool RegistroEmBranco)
{
    AbreCombo(cdsCombo, QStringLiteral("SELECT * FROM %1 ORDER BY descricao").arg(tabela_.tabela),
              tabela_.campoChave, kDescricao, RegistroEmBranco);
}
