/*
 * Keeps the product subgroups through the list machinery of TdmCadastroLista. The constructor lays
 * out the fields of the subgroup list and of the group list. Filtrar fills the subgroup list with
 * one group's subgroups, and Gravar and Delete change a row of that list and apply it to
 * subgrupos_produtos. A change or a delete finds its row in the list with PosicionaLista, which is
 * given that operation's error message. RetornaDescricao, RetornaGrupo, DescricaoExiste and
 * PreExclusao query the tables directly and leave the list alone.
 */
#include "DataModuleSubgruposProdutos.h"

#include "DataModuleConexao.h"
#include "uFuncoes.h"

namespace {

// Both filters start from this text. kFiltroDescricao is appended only in the filtered case, so
// the trailing space keeps the two texts apart, and only the filtered list gets ORDER BY
// descricao.
const QString kSQLSubgruposProdutos =
    QStringLiteral("SELECT * FROM subgrupos_produtos WHERE id_grupo_produtos = :id_grupo_produtos ");
const QString kFiltroDescricao = QStringLiteral("AND descricao LIKE :descricao ORDER BY descricao");
// Selects by identifier -1; Gravar hands this text to GaranteLista when a subgroup is added.
const QString kSQLVazio = QStringLiteral("SELECT * FROM subgrupos_produtos WHERE id_subgrupo_produtos =-1");
const QString kSQLGruposProdutos = QStringLiteral("SELECT * FROM grupos_produtos ORDER BY descricao");
const QString kChave = QStringLiteral("ID_SUBGRUPO_PRODUTOS");
const QString kDescricao = QStringLiteral("DESCRICAO");
const QString kGrupo = QStringLiteral("ID_GRUPO_PRODUTOS");
const QString kTabela = QStringLiteral("subgrupos_produtos");

const QString kErroInclusao = QStringLiteral("Erro ao cadastrar um novo subgrupo de produtos. Tente novamente, caso o "
                                             "problema persista entre em contato com o suporte técnico.");
const QString kErroAlteracao = QStringLiteral("Erro ao alterar o subgrupo de produtos. ente novamente, caso o problema "
                                              "persista entre em contato com o suporte técnico.");
const QString kErroExclusao = QStringLiteral("Erro ao excluir o subgrupo de produtos. Tente novamente, caso o problema "
                                             "persista entre em contato com o suporte técnico.");

} // namespace

TdmSubgruposProdutos::TdmSubgruposProdutos() : TdmCadastroLista(dmConexao()->SQLCHA)
{
    // The key flag tells the apply which column identifies the row; the grid doesn't show it.
    qm::Field& id = cdsSubgruposProdutos.addField(qm::Field::data(kChave, qm::FieldType::Integer));
    id.flags = qm::ProviderFlags::key();
    id.visible = false;
    cdsSubgruposProdutos.addField(qm::Field::data(kGrupo, qm::FieldType::Integer)).visible = false;
    cdsSubgruposProdutos.addField(qm::Field::data(kDescricao, qm::FieldType::Text, 50, QStringLiteral("Descrição")));

    cdsGruposProdutos.addField(qm::Field::data(kGrupo, qm::FieldType::Integer)).visible = false;
    cdsGruposProdutos.addField(qm::Field::data(kDescricao, qm::FieldType::Text, 50, QStringLiteral("Descrição")));
}

int TdmSubgruposProdutos::Gravar(int Id, const QString& Descricao, int IdGrupo, const QString& Operacao)
{
    // Checked before anything else, so an empty description leaves both the list and the database
    // untouched.
    if (Descricao.trimmed().isEmpty())
        throw qm::DbError(QStringLiteral("O campo da descrição do subgrupo de produtos precisa ser preenchido."));

    // Every operation that ModoInclusao accepts adds a row, and only "Alterar" changes one. Any
    // other text does nothing and returns Id as given.
    if (ModoInclusao(Operacao)) {
        GaranteLista(cdsSubgruposProdutos, kSQLVazio);
        // The identifier comes from the counter "ID_LOCAL", so subgroups and places draw from one
        // sequence.
        Id = GeraNovoId(Conexao(), QStringLiteral("ID_LOCAL"));
        cdsSubgruposProdutos.append();
        cdsSubgruposProdutos.setValue(kChave, Id);
        cdsSubgruposProdutos.setValue(kGrupo, IdGrupo);
        cdsSubgruposProdutos.setValue(kDescricao, Descricao);
        cdsSubgruposProdutos.post();
        AplicaLista(cdsSubgruposProdutos, kTabela, kErroInclusao);
    } else if (Operacao == QLatin1String("Alterar")) {
        // The UPDATE below reads the old group and key from the current row, so it must run after
        // positioning and before edit(). Example: moving subgroup 7 from group 2 to group 5 moves
        // the products with group 2 and subgroup 7 to group 5.
        PosicionaLista(cdsSubgruposProdutos, kChave, Id, kErroAlteracao);
        // The products go along with their subgroup; those of the old group in other
        // subgroups stay where they are.
        Executa(QStringLiteral("UPDATE produtos SET id_grupo_produtos = :id_grupo_produtos WHERE id_grupo_produtos = "
                               ":old_id_grupo_produtos AND id_subgrupo_produtos = :old_id_subgrupo_produtos "),
                {{QStringLiteral("id_grupo_produtos"), IdGrupo},
                 {QStringLiteral("old_id_grupo_produtos"), cdsSubgruposProdutos.value(kGrupo)},
                 {QStringLiteral("old_id_subgrupo_produtos"), cdsSubgruposProdutos.value(kChave)}});
        cdsSubgruposProdutos.edit();
        cdsSubgruposProdutos.setValue(kGrupo, IdGrupo);
        cdsSubgruposProdutos.setValue(kDescricao, Descricao);
        cdsSubgruposProdutos.post();
        AplicaLista(cdsSubgruposProdutos, kTabela, kErroAlteracao);
    }
    return Id;
}

// Counts the rows of produtos with this subgroup; the last two texts are the singular and plural
// endings.
QString TdmSubgruposProdutos::PreExclusao(int Id)
{
    return TextoVinculos(QStringLiteral("id_subgrupo_produtos"), Id,
                         {{QStringLiteral("produtos"), QStringLiteral(" produto"), QStringLiteral(" produtos")}});
}

// Any call that returns gives true; a missing row or a refused apply is left to PosicionaLista and
// AplicaLista.
bool TdmSubgruposProdutos::Delete(int Id)
{
    PosicionaLista(cdsSubgruposProdutos, kChave, Id, kErroExclusao);
    cdsSubgruposProdutos.deleteCurrent();
    AplicaLista(cdsSubgruposProdutos, kTabela, kErroExclusao);
    return true;
}

QString TdmSubgruposProdutos::RetornaDescricao(int Id)
{
    return PrimeiroValor(QStringLiteral("SELECT descricao FROM subgrupos_produtos WHERE id_subgrupo_produtos = "
                                        ":id_subgrupo_produtos"),
                         {{QStringLiteral("id_subgrupo_produtos"), Id}})
        .toString();
}

int TdmSubgruposProdutos::RetornaGrupo(int Id)
{
    const QVariant grupo = PrimeiroValor(QStringLiteral("SELECT id_grupo_produtos FROM subgrupos_produtos WHERE "
                                                        "id_subgrupo_produtos = :id_subgrupo_produtos"),
                                         {{QStringLiteral("id_subgrupo_produtos"), Id}});
    // An invalid value, meaning the query gave nothing, is read as "no such subgroup".
    return grupo.isValid() ? grupo.toInt() : -1;
}

bool TdmSubgruposProdutos::DescricaoExiste(int Id, const QString& Descricao, int IdGrupo)
{
    // Leaving out the subgroup's own row means that saving it again unchanged is not a duplicate.
    // The match is exact, with no trimming or case folding here.
    return Existe(QStringLiteral("SELECT descricao FROM subgrupos_produtos WHERE descricao = :descricao AND "
                                 "id_grupo_produtos = :id_grupo_produtos AND id_subgrupo_produtos <> :id_subgrupo_produtos "),
                  {{QStringLiteral("descricao"), Descricao},
                   {QStringLiteral("id_grupo_produtos"), IdGrupo},
                   {QStringLiteral("id_subgrupo_produtos"), Id}});
}

void TdmSubgruposProdutos::Filtrar(bool Todos, int IdGrupo, const QString& Filtro, DBGrid* grid)
{
    if (Todos)
        ReabreLista(cdsSubgruposProdutos, grid, kSQLSubgruposProdutos, {{QStringLiteral("id_grupo_produtos"), IdGrupo}});
    else
        ReabreLista(cdsSubgruposProdutos, grid, kSQLSubgruposProdutos + kFiltroDescricao,
                    {{QStringLiteral("id_grupo_produtos"), IdGrupo},
                     {QStringLiteral("descricao"), QStringLiteral("%") + Filtro + QStringLiteral("%")}});
}

void TdmSubgruposProdutos::AbreCdsGruposProdutos()
{
    AbreCombo(cdsGruposProdutos, kSQLGruposProdutos, kGrupo, kDescricao, false);
}

TdmSubgruposProdutos* dmSubgruposProdutos()
{
    // Lives for the whole run; never destroyed, so no grid outlives its list at exit.
    static auto* instancia = new TdmSubgruposProdutos;
    return instancia;
}
