#include "DataModuleAplicacoes.h"

#include "DataModuleConexao.h"
#include "uFuncoes.h"

namespace {

const QString kSQLAplicacoes = QStringLiteral("SELECT * FROM aplicacoes ");
const QString kFiltroDescricao = QStringLiteral("WHERE descricao LIKE :descricao ORDER BY descricao");
const QString kSqlComboAplicacoes = QStringLiteral("SELECT * FROM aplicacoes ORDER BY descricao");

const QString kChave = QStringLiteral("ID_APLICACAO");
const QString kDescricao = QStringLiteral("DESCRICAO");

void declaraCampos(qm::ClientDataSet& cds)
{
    qm::Field& id = cds.addField(qm::Field::data(kChave, qm::FieldType::Integer));
    id.flags = qm::ProviderFlags::key();
    id.visible = false;
    cds.addField(qm::Field::data(kDescricao, qm::FieldType::Text, 50, QStringLiteral("Descrição")));
}

} // namespace

TdmAplicacoes::TdmAplicacoes() : TdmCadastro(dmConexao()->SQLCHA)
{
    declaraCampos(cdsAplicacoes);
    declaraCampos(cdsComboAplicacoes);
}

int TdmAplicacoes::Gravar(int Id, const QString& Descricao, const QString& Operacao)
{
    if (Descricao.trimmed().isEmpty())
        throw qm::DbError(QStringLiteral("O campo da descrição da aplicação precisa ser preenchido."));

    if (ModoInclusao(Operacao)) {
        Id = GeraNovoId(Conexao(), QStringLiteral("ID_APLICACAO"));
        Executa(QStringLiteral("INSERT INTO aplicacoes (id_aplicacao, descricao) VALUES "
                               "(:id_aplicacao, :descricao)"),
                {{QStringLiteral("id_aplicacao"), Id}, {QStringLiteral("descricao"), Descricao}});
    } else if (Operacao == QLatin1String("Alterar")) {
        Executa(QStringLiteral("UPDATE aplicacoes SET descricao = :descricao WHERE id_aplicacao = "
                               ":id_aplicacao"),
                {{QStringLiteral("id_aplicacao"), Id}, {QStringLiteral("descricao"), Descricao}});
    }
    return Id;
}

QString TdmAplicacoes::PreExclusao(int Id)
{
    return TextoVinculos(QStringLiteral("id_aplicacao"), Id,
                         {{QStringLiteral("movimentacoes_estoques"), QStringLiteral(" movimentação de estoque"),
                           QStringLiteral(" movimentações de estoque")},
                          {QStringLiteral("produtos_requisicoes"), QStringLiteral(" item de requisição"),
                           QStringLiteral(" itens de requisições")}});
}

bool TdmAplicacoes::Delete(int Id)
{
    Executa(QStringLiteral("DELETE FROM aplicacoes WHERE id_aplicacao = :id_aplicacao"),
            {{QStringLiteral("id_aplicacao"), Id}});
    return true;
}

QString TdmAplicacoes::RetornaDescricao(int Id)
{
    return PrimeiroValor(QStringLiteral("SELECT descricao FROM aplicacoes WHERE id_aplicacao = "
                                        ":id_aplicacao"),
                         {{QStringLiteral("id_aplicacao"), Id}})
        .toString();
}

bool TdmAplicacoes::DescricaoExiste(int Id, const QString& Descricao)
{
    return Existe(QStringLiteral("SELECT descricao FROM aplicacoes WHERE descricao = :descricao AND "
                                 "id_aplicacao <> :id_aplicacao"),
                  {{QStringLiteral("descricao"), Descricao}, {QStringLiteral("id_aplicacao"), Id}});
}

void TdmAplicacoes::Filtrar(bool Todos, const QString& Filtro, DBGrid* grid)
{
    if (Todos)
        ReabreLista(cdsAplicacoes, grid, kSQLAplicacoes);
    else
        ReabreLista(cdsAplicacoes, grid, kSQLAplicacoes + kFiltroDescricao,
                    {{QStringLiteral("descricao"), QStringLiteral("%") + Filtro + QStringLiteral("%")}});
}

void TdmAplicacoes::AbreCdsComboAplicacoes(bool RegistroEmBranco)
{
    AbreCombo(cdsComboAplicacoes, kSqlComboAplicacoes, kChave, kDescricao, RegistroEmBranco);
}

TdmAplicacoes* dmAplicacoes()
{
    // Lives for the whole run; never destroyed, so no grid outlives its list at exit.
    static auto* instancia = new TdmAplicacoes;
    return instancia;
}
