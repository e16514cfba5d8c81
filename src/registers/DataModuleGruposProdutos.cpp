#include "DataModuleGruposProdutos.h"

#include "DataModuleConexao.h"
#include "uFuncoes.h"

namespace {

const QString kSQLGruposProdutos = QStringLiteral("SELECT * FROM grupos_produtos ");
const QString kFiltroDescricao = QStringLiteral("WHERE descricao LIKE :descricao ORDER BY descricao");
const QString kSqlComboGruposProdutos = QStringLiteral("SELECT * FROM grupos_produtos ORDER BY descricao");

const QString kChave = QStringLiteral("ID_GRUPO_PRODUTOS");
const QString kDescricao = QStringLiteral("DESCRICAO");

void declaraCampos(qm::ClientDataSet& cds)
{
    qm::Field& id = cds.addField(qm::Field::data(kChave, qm::FieldType::Integer));
    id.flags = qm::ProviderFlags::key();
    id.visible = false;
    cds.addField(qm::Field::data(kDescricao, qm::FieldType::Text, 50, QStringLiteral("Descrição")));
}

} // namespace

TdmGruposProdutos::TdmGruposProdutos() : TdmCadastro(dmConexao()->SQLCHA)
{
    declaraCampos(cdsGruposProdutos);
    declaraCampos(cdsComboGruposProdutos);
}

int TdmGruposProdutos::Gravar(int Id, const QString& Descricao, const QString& Operacao)
{
    if (Descricao.trimmed().isEmpty())
        throw qm::DbError(QStringLiteral("O campo da descrição do grupo de produtos precisa ser preenchido."));

    if (ModoInclusao(Operacao)) {
        Id = GeraNovoId(Conexao(), QStringLiteral("ID_GRUPO_PRODUTOS"));
        Executa(QStringLiteral("INSERT INTO grupos_produtos (id_grupo_produtos, descricao) VALUES "
                               "(:id_grupo_produtos, :descricao)"),
                {{QStringLiteral("id_grupo_produtos"), Id}, {QStringLiteral("descricao"), Descricao}});
    } else if (Operacao == QLatin1String("Alterar")) {
        Executa(QStringLiteral("UPDATE grupos_produtos SET descricao = :descricao WHERE id_grupo_produtos = "
                               ":id_grupo_produtos"),
                {{QStringLiteral("id_grupo_produtos"), Id}, {QStringLiteral("descricao"), Descricao}});
    }
    return Id;
}

QString TdmGruposProdutos::PreExclusao(int Id)
{
    return TextoVinculos(QStringLiteral("id_grupo_produtos"), Id,
                         {{QStringLiteral("produtos"), QStringLiteral(" produto"), QStringLiteral(" produtos")},
                          {QStringLiteral("subgrupos_produtos"), QStringLiteral(" subgrupo de produtos"),
                           QStringLiteral(" subgrupos de produtos")}});
}

bool TdmGruposProdutos::Delete(int Id)
{
    Executa(QStringLiteral("DELETE FROM grupos_produtos WHERE id_grupo_produtos = :id_grupo_produtos"),
            {{QStringLiteral("id_grupo_produtos"), Id}});
    return true;
}

QString TdmGruposProdutos::RetornaDescricao(int Id)
{
    return PrimeiroValor(QStringLiteral("SELECT descricao FROM grupos_produtos WHERE id_grupo_produtos = "
                                        ":id_grupo_produtos"),
                         {{QStringLiteral("id_grupo_produtos"), Id}})
        .toString();
}

bool TdmGruposProdutos::DescricaoExiste(int Id, const QString& Descricao)
{
    return Existe(QStringLiteral("SELECT descricao FROM grupos_produtos WHERE descricao = :descricao AND "
                                 "id_grupo_produtos <> :id_grupo_produtos"),
                  {{QStringLiteral("descricao"), Descricao}, {QStringLiteral("id_grupo_produtos"), Id}});
}

void TdmGruposProdutos::Filtrar(bool Todos, const QString& Filtro, DBGrid* grid)
{
    if (Todos)
        ReabreLista(cdsGruposProdutos, grid, kSQLGruposProdutos);
    else
        ReabreLista(cdsGruposProdutos, grid, kSQLGruposProdutos + kFiltroDescricao,
                    {{QStringLiteral("descricao"), QStringLiteral("%") + Filtro + QStringLiteral("%")}});
}

void TdmGruposProdutos::AbreCdsComboGruposProdutos(bool RegistroEmBranco)
{
    AbreCombo(cdsComboGruposProdutos, kSqlComboGruposProdutos, kChave, kDescricao, RegistroEmBranco);
}

TdmGruposProdutos* dmGruposProdutos()
{
    // Lives for the whole run; never destroyed, so no grid outlives its list at exit.
    static auto* instancia = new TdmGruposProdutos;
    return instancia;
}
