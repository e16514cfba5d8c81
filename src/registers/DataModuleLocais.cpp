/*
 * Register of places. The list cdsLocais is the write path: an insert appends a row and a change
 * or delete first finds its row by ID_LOCAL, and each of them is then applied to the locais table.
 * RetornaNome and NomeExiste ask the database directly. Filtrar re-opens the list, with every
 * place or with those whose name contains the filter. A change or a delete needs its row in the
 * list, so Filtrar, or an earlier insert, has to have filled it.
 */
#include "DataModuleLocais.h"

#include "DataModuleConexao.h"
#include "uFuncoes.h"

namespace {

const QString kSQLLocais = QStringLiteral("SELECT * FROM locais ");
// No place has id_local -1, so this statement gives the list its columns with no rows; Gravar uses
// it so that an insert can append to the list when no filter has run.
const QString kSQLVazio = QStringLiteral("SELECT * FROM locais WHERE id_local =-1");
// Appended after kSQLLocais. Filtrar puts % on both sides of the :nome value, so "sala" finds
// "sala 2" and "nova sala".
const QString kFiltroNome = QStringLiteral("WHERE nome LIKE :nome ORDER BY nome");
const QString kChave = QStringLiteral("ID_LOCAL");
const QString kNome = QStringLiteral("NOME");

const QString kErroInclusao = QStringLiteral("Erro ao gravar o novo local no banco de dados. Tente novamente, caso o "
                                             "problema persista entre em contato com o suporte técnico.");
const QString kErroAlteracao = QStringLiteral("Erro ao alterar o local. Tente novamente, caso o problema persista entre "
                                              "em contato com o suporte técnico.");
const QString kErroExclusao = QStringLiteral("Erro ao excluir o local.");

} // namespace

TdmLocais::TdmLocais() : TdmCadastroLista(dmConexao()->SQLCHA)
{
    // The key is flagged as such and hidden from the grid, so a written row is identified by
    // ID_LOCAL.
    qm::Field& id = cdsLocais.addField(qm::Field::data(kChave, qm::FieldType::Integer));
    id.flags = qm::ProviderFlags::key();
    id.visible = false;
    cdsLocais.addField(qm::Field::data(kNome, qm::FieldType::Text, 50, QStringLiteral("Local")));
}

int TdmLocais::Gravar(int Id, const QString& Nome, const QString& Operacao)
{
    // Only a blank name is refused here; a name that is already taken is not checked, and
    // NomeExiste answers that question.
    if (Nome.trimmed().isEmpty())
        throw qm::DbError(QStringLiteral("O campo do local precisa ser preenchido."));

    // Any operation other than the insert ones and "Alterar" writes nothing and returns Id as it
    // was given.
    if (ModoInclusao(Operacao)) {
        GaranteLista(cdsLocais, kSQLVazio);
        // The new identifier is taken before the append and is also the value returned, so the
        // caller learns the key of the new place.
        Id = GeraNovoId(Conexao(), QStringLiteral("ID_LOCAL"));
        cdsLocais.append();
        cdsLocais.setValue(kChave, Id);
        cdsLocais.setValue(kNome, Nome);
        cdsLocais.post();
        AplicaLista(cdsLocais, QStringLiteral("locais"), kErroInclusao);
    } else if (Operacao == QLatin1String("Alterar")) {
        // The row must already be in the list; kErroAlteracao is passed as the message for when it
        // is not found.
        PosicionaLista(cdsLocais, kChave, Id, kErroAlteracao);
        cdsLocais.edit();
        cdsLocais.setValue(kNome, Nome);
        cdsLocais.post();
        AplicaLista(cdsLocais, QStringLiteral("locais"), kErroAlteracao);
    }
    return Id;
}

QString TdmLocais::PreExclusao(int Id)
{
    // Only departamentos is counted through id_local, with the labels " departamento" and "
    // departamentos".
    return TextoVinculos(QStringLiteral("id_local"), Id,
                         {{QStringLiteral("departamentos"), QStringLiteral(" departamento"), QStringLiteral(" departamentos")}});
}

bool TdmLocais::Delete(int Id)
{
    PosicionaLista(cdsLocais, kChave, Id, kErroExclusao);
    cdsLocais.deleteCurrent();
    AplicaLista(cdsLocais, QStringLiteral("locais"), kErroExclusao);
    return true;
}

QString TdmLocais::RetornaNome(int Id)
{
    return PrimeiroValor(QStringLiteral("SELECT nome FROM locais WHERE id_local = :id_local"),
                         {{QStringLiteral("id_local"), Id}})
        .toString();
}

bool TdmLocais::NomeExiste(int Id, const QString& Nome)
{
    // The place's own id is left out, so a change that keeps the same name does not count as a
    // clash with itself.
    return Existe(QStringLiteral("SELECT nome FROM locais WHERE nome = :nome AND id_local <> :id_local"),
                  {{QStringLiteral("nome"), Nome}, {QStringLiteral("id_local"), Id}});
}

void TdmLocais::Filtrar(bool Todos, const QString& Filtro, DBGrid* grid)
{
    if (Todos)
        ReabreLista(cdsLocais, grid, kSQLLocais);
    else
        ReabreLista(cdsLocais, grid, kSQLLocais + kFiltroNome,
                    {{QStringLiteral("nome"), QStringLiteral("%") + Filtro + QStringLiteral("%")}});
}

TdmLocais* dmLocais()
{
    // Lives for the whole run; never destroyed, so no grid outlives its list at exit.
    static auto* instancia = new TdmLocais;
    return instancia;
}
