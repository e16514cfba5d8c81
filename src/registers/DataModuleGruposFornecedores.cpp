#include "DataModuleGruposFornecedores.h"

#include "DataModuleConexao.h"
#include "uFuncoes.h"

namespace {

const QString kSQLGruposFornecedores = QStringLiteral("SELECT * FROM grupos_fornecedores ");
const QString kFiltroDescricao = QStringLiteral("WHERE descricao LIKE :descricao ORDER BY descricao");
const QString kSqlComboGruposFornecedores = QStringLiteral("SELECT * FROM grupos_fornecedores ORDER BY descricao");

const QString kChave = QStringLiteral("ID_GRUPO_FORNECEDORES");
const QString kDescricao = QStringLiteral("DESCRICAO");

void declaraCampos(qm::ClientDataSet& cds)
{
    qm::Field& id = cds.addField(qm::Field::data(kChave, qm::FieldType::Integer));
    id.flags = qm::ProviderFlags::key();
    id.visible = false;
    cds.addField(qm::Field::data(kDescricao, qm::FieldType::Text, 50, QStringLiteral("Descrição")));
}

} // namespace

TdmGruposFornecedores::TdmGruposFornecedores() : TdmCadastro(dmConexao()->SQLCHA)
{
    declaraCampos(cdsGruposFornecedores);
    declaraCampos(cdsComboGruposFornecedores);
}

int TdmGruposFornecedores::Gravar(int Id, const QString& Descricao, const QString& Operacao)
{
    if (Descricao.trimmed().isEmpty())
        throw qm::DbError(QStringLiteral("O campo da descrição do grupo de fornecedores precisa ser preenchido."));

    if (ModoInclusao(Operacao)) {
        Id = GeraNovoId(Conexao(), QStringLiteral("ID_GRUPO_FORNECEDORES"));
        Executa(QStringLiteral("INSERT INTO grupos_fornecedores (id_grupo_fornecedores, descricao) VALUES "
                               "(:id_grupo_fornecedores, :descricao)"),
                {{QStringLiteral("id_grupo_fornecedores"), Id}, {QStringLiteral("descricao"), Descricao}});
    } else if (Operacao == QLatin1String("Alterar")) {
        Executa(QStringLiteral("UPDATE grupos_fornecedores SET descricao = :descricao WHERE id_grupo_fornecedores = "
                               ":id_grupo_fornecedores"),
                {{QStringLiteral("id_grupo_fornecedores"), Id}, {QStringLiteral("descricao"), Descricao}});
    }
    return Id;
}

QString TdmGruposFornecedores::PreExclusao(int Id)
{
    return TextoVinculos(QStringLiteral("id_grupo_fornecedores"), Id,
                         {{QStringLiteral("fornecedores"), QStringLiteral(" fornecedor"), QStringLiteral(" fornecedores")}});
}

bool TdmGruposFornecedores::Delete(int Id)
{
    Executa(QStringLiteral("DELETE FROM grupos_fornecedores WHERE id_grupo_fornecedores = :id_grupo_fornecedores"),
            {{QStringLiteral("id_grupo_fornecedores"), Id}});
    return true;
}

QString TdmGruposFornecedores::RetornaDescricao(int Id)
{
    return PrimeiroValor(QStringLiteral("SELECT descricao FROM grupos_fornecedores WHERE id_grupo_fornecedores = "
                                        ":id_grupo_fornecedores"),
                         {{QStringLiteral("id_grupo_fornecedores"), Id}})
        .toString();
}

bool TdmGruposFornecedores::DescricaoExiste(int Id, const QString& Descricao)
{
    return Existe(QStringLiteral("SELECT descricao FROM grupos_fornecedores WHERE descricao = :descricao AND "
                                 "id_grupo_fornecedores <> :id_grupo_fornecedores"),
                  {{QStringLiteral("descricao"), Descricao}, {QStringLiteral("id_grupo_fornecedores"), Id}});
}

void TdmGruposFornecedores::Filtrar(bool Todos, const QString& Filtro, DBGrid* grid)
{
    if (Todos)
        ReabreLista(cdsGruposFornecedores, grid, kSQLGruposFornecedores);
    else
        ReabreLista(cdsGruposFornecedores, grid, kSQLGruposFornecedores + kFiltroDescricao,
                    {{QStringLiteral("descricao"), QStringLiteral("%") + Filtro + QStringLiteral("%")}});
}

void TdmGruposFornecedores::AbreCdsComboGruposFornecedores(bool RegistroEmBranco)
{
    AbreCombo(cdsComboGruposFornecedores, kSqlComboGruposFornecedores, kChave, kDescricao, RegistroEmBranco);
}

TdmGruposFornecedores* dmGruposFornecedores()
{
    // Lives for the whole run; never destroyed, so no grid outlives its list at exit.
    static auto* instancia = new TdmGruposFornecedores;
    return instancia;
}
