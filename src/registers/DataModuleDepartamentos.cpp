/*
 * Implements the department register on two lists that the constructor defines field by field:
 * departments filtered by place, and the places for the combos. Writes append a row or position on
 * one in cdsDepartamentos and apply it at once through the TdmCadastroLista helpers. Reads and
 * checks go straight to the database as single-value queries. Changes and deletes need the row to
 * be in the list Filtrar loaded; inserts open an empty list when none is loaded.
 */
#include "DataModuleDepartamentos.h"

#include "DataModuleConexao.h"
#include "uFuncoes.h"

namespace {

// The place condition is always present. kFiltroNome is appended after it, so it starts with AND
// and carries the ordering, which the unfiltered list does not have.
const QString kSQLDepartamentos = QStringLiteral("SELECT * FROM departamentos WHERE id_local = :id_local ");
const QString kFiltroNome = QStringLiteral("AND nome LIKE :nome ORDER BY nome");
// Opens the list's columns with no rows, for inserts made before any Filtrar.
const QString kSQLVazio = QStringLiteral("SELECT * FROM departamentos WHERE id_departamento =-1");
const QString kSQLLocais = QStringLiteral("SELECT * FROM locais ORDER BY nome");
const QString kChave = QStringLiteral("ID_DEPARTAMENTO");
const QString kNome = QStringLiteral("NOME");
const QString kLocal = QStringLiteral("ID_LOCAL");
const QString kTabela = QStringLiteral("departamentos");

const QString kErroInclusao = QStringLiteral("Erro ao cadastrar um novo departamento. Tente novamente, caso o problema "
                                             "persista entre em contato com o suporte técnico.");
const QString kErroAlteracao = QStringLiteral("Erro ao alterar o departamento. Tente novamente, caso o problema persista "
                                              "entre em contato com o suporte técnico.");
const QString kErroExclusao = QStringLiteral("Erro ao excluir o departamento. Tente novamente, caso o problema persista "
                                             "entre em contato com o suporte técnico.");

} // namespace

TdmDepartamentos::TdmDepartamentos() : TdmCadastroLista(dmConexao()->SQLCHA)
{
    // The key flag lets the apply find the row by ID_DEPARTAMENTO. The field stays hidden in the
    // grid.
    qm::Field& id = cdsDepartamentos.addField(qm::Field::data(kChave, qm::FieldType::Integer));
    id.flags = qm::ProviderFlags::key();
    id.visible = false;
    cdsDepartamentos.addField(qm::Field::data(kNome, qm::FieldType::Text, 50, QStringLiteral("Nome do Departamento")));
    cdsDepartamentos.addField(qm::Field::data(kLocal, qm::FieldType::Integer)).visible = false;

    cdsLocais.addField(qm::Field::data(kLocal, qm::FieldType::Integer)).visible = false;
    cdsLocais.addField(qm::Field::data(kNome, qm::FieldType::Text, 50, QStringLiteral("Local")));
}

int TdmDepartamentos::Gravar(int Id, const QString& Nome, int IdLocal, const QString& Operacao)
{
    // A name of only spaces is rejected, but a non-empty name is stored untrimmed.
    if (Nome.trimmed().isEmpty())
        throw qm::DbError(QStringLiteral("O campo do nome do departamento precisa ser preenchido."));

    // On insert the Id argument is discarded and replaced by the next value of the counter.
    if (ModoInclusao(Operacao)) {
        GaranteLista(cdsDepartamentos, kSQLVazio);
        Id = GeraNovoId(Conexao(), QStringLiteral("ID_DEPARTAMENTO"));
        cdsDepartamentos.append();
        cdsDepartamentos.setValue(kChave, Id);
        cdsDepartamentos.setValue(kNome, Nome);
        cdsDepartamentos.setValue(kLocal, IdLocal);
        cdsDepartamentos.post();
        AplicaLista(cdsDepartamentos, kTabela, kErroInclusao);
    } else if (Operacao == QLatin1String("Alterar")) {
        // A department that is not in the loaded list, for example one of a place other than the
        // filtered one, raises the change error.
        PosicionaLista(cdsDepartamentos, kChave, Id, kErroAlteracao);
        cdsDepartamentos.edit();
        cdsDepartamentos.setValue(kNome, Nome);
        cdsDepartamentos.setValue(kLocal, IdLocal);
        cdsDepartamentos.post();
        AplicaLista(cdsDepartamentos, kTabela, kErroAlteracao);
    }
    return Id;
}

QString TdmDepartamentos::PreExclusao(int Id)
{
    // Counts rows whose id_departamento equals Id in each listed table, using the singular or
    // plural label for each count.
    return TextoVinculos(
        QStringLiteral("id_departamento"), Id,
        {{QStringLiteral("requisitantes"), QStringLiteral(" requisitante"), QStringLiteral(" requisitantes")},
         {QStringLiteral("movimentacoes_estoques"), QStringLiteral(" movimentação de estoque"),
          QStringLiteral(" movimentações de estoque")},
         {QStringLiteral("movimentacoes_nao_consumiveis"), QStringLiteral(" movimentação de estoque de produto não consumível"),
          QStringLiteral(" movimentações de estoque de produtos não consumíveis")},
         {QStringLiteral("requisicoes"), QStringLiteral(" requisição"), QStringLiteral(" requisições")}});
}

bool TdmDepartamentos::Delete(int Id)
{
    // The row is removed only after it is found. A failed apply restores it in memory through
    // cancelUpdates.
    PosicionaLista(cdsDepartamentos, kChave, Id, kErroExclusao);
    cdsDepartamentos.deleteCurrent();
    AplicaLista(cdsDepartamentos, kTabela, kErroExclusao);
    return true;
}

QString TdmDepartamentos::RetornaNome(int Id)
{
    return PrimeiroValor(QStringLiteral("SELECT nome FROM departamentos WHERE id_departamento = :id_departamento"),
                         {{QStringLiteral("id_departamento"), Id}})
        .toString();
}

int TdmDepartamentos::RetornaLocal(int Id)
{
    const QVariant local = PrimeiroValor(QStringLiteral("SELECT id_local FROM departamentos WHERE id_departamento = "
                                                        ":id_departamento"),
                                         {{QStringLiteral("id_departamento"), Id}});
    return local.isValid() ? local.toInt() : -1;
}

bool TdmDepartamentos::NomeExiste(int Id, const QString& Nome, int IdLocal)
{
    // The department itself is excluded by id, so saving it under its own name is no clash. An id
    // that no department has checks the name against every department of the place.
    return Existe(QStringLiteral("SELECT nome FROM departamentos WHERE nome = :nome AND id_local = :id_local AND "
                                 "id_departamento <> :id_departamento "),
                  {{QStringLiteral("nome"), Nome},
                   {QStringLiteral("id_local"), IdLocal},
                   {QStringLiteral("id_departamento"), Id}});
}

void TdmDepartamentos::Filtrar(bool Todos, int IdLocal, const QString& Filtro, DBGrid* grid)
{
    // Filtro is wrapped in % on both sides: "comp" binds :nome to "%comp%", which matches any name
    // containing "comp".
    if (Todos)
        ReabreLista(cdsDepartamentos, grid, kSQLDepartamentos, {{QStringLiteral("id_local"), IdLocal}});
    else
        ReabreLista(cdsDepartamentos, grid, kSQLDepartamentos + kFiltroNome,
                    {{QStringLiteral("id_local"), IdLocal},
                     {QStringLiteral("nome"), QStringLiteral("%") + Filtro + QStringLiteral("%")}});
}

void TdmDepartamentos::AbreCdsLocais() { AbreCombo(cdsLocais, kSQLLocais, kLocal, kNome, false); }

TdmDepartamentos* dmDepartamentos()
{
    // Lives for the whole run; never destroyed, so no grid outlives its list at exit.
    static auto* instancia = new TdmDepartamentos;
    return instancia;
}
