/*
 * Implements the profile register over the perfis and permissoes_perfis tables and keeps the
 * administrators' profile (key 1) out of change and deletion. Gravar validates first, then either
 * updates one row or, for a new profile, inserts the profile and its catalogue rows in one
 * transaction. Both GeraPermissoes and CompletaPermissoes create rows through
 * InsertPermissaoPerfil, each one inside its own TransacaoSeNecessaria and with a
 * BlocoIdentificadores sized to the rows it will insert. Delete removes the permission rows before
 * the profile. The two lists share one field layout declared in a helper.
 */
#include "DataModulePerfis.h"

#include "CatalogoPermissoes.h"
#include "DataModulePermissoes.h"
#include "ReabreLista.h"
#include "TransacaoSeNecessaria.h"
#include "uFuncoes.h"

#include <QSet>

#include <vector>

namespace {

const QString kDescricaoVazia = QStringLiteral("O campo da descrição do perfil precisa ser preenchido.");
const QString kAdministradorNaoAltera = QStringLiteral("O perfil de ADMINISTRADORES não pode ser alterado.");
const QString kAdministradorNaoExclui = QStringLiteral("O perfil de ADMINISTRADORES não pode ser excluído.");
const QString kPerfilNaoEncontrado = QStringLiteral("O perfil de usuário não foi encontrado.");

// The administrators' key is checked by Gravar before an update and by Delete before any
// statement.
constexpr int kIdAdministradores = 1;

qm::Connection& conexao() { return dmConexao()->SQLCHA; }

// Both datasets read "SELECT * FROM perfis", so they receive the same two fields.
void declaraCamposPerfis(qm::ClientDataSet& cds)
{
    qm::Field& id = cds.addField(qm::Field::data(QStringLiteral("ID_PERFIL"), qm::FieldType::Integer));
    id.flags = qm::ProviderFlags::key();
    id.visible = false;
    cds.addField(qm::Field::data(QStringLiteral("DESCRICAO"), qm::FieldType::Text, 50, QStringLiteral("Descrição")));
}

} // namespace

TdmPerfis::TdmPerfis()
{
    declaraCamposPerfis(CdsPerfis);
    declaraCamposPerfis(cdsComboPerfis);
}

void TdmPerfis::Filtrar(bool Todos, const QString& Filtro)
{
    ReabreMantendoOrdem(CdsPerfis, [&] {
        QString sql = QStringLiteral("SELECT * FROM perfis ");
        QVariantHash params;
        if (!Todos) {
            sql += QStringLiteral("WHERE descricao LIKE :descricao ORDER BY descricao");
            params.insert(QStringLiteral("descricao"), QStringLiteral("%") + Filtro + QStringLiteral("%"));
        }
        CdsPerfis.open(conexao(), sql, params);
    });
}

void TdmPerfis::AbreCdsComboPerfis(bool RegistroEmBranco)
{
    cdsComboPerfis.close();
    cdsComboPerfis.open(conexao(), QStringLiteral("SELECT * FROM perfis ORDER BY descricao"));
    // The blank row must come first. An empty result only allows an append; otherwise the cursor
    // moves to the first row and the blank row is inserted before it. For example, profiles "A"
    // and "B" give the rows blank, A, B.
    if (RegistroEmBranco) {
        if (cdsComboPerfis.isEmpty()) {
            cdsComboPerfis.append();
        } else {
            cdsComboPerfis.first();
            cdsComboPerfis.insert();
        }
        cdsComboPerfis.setValue(QStringLiteral("ID_PERFIL"), -1);
        cdsComboPerfis.setValue(QStringLiteral("DESCRICAO"), QString());
        cdsComboPerfis.post();
        cdsComboPerfis.mergeChangeLog();
        cdsComboPerfis.first();
    }
}

int TdmPerfis::Gravar(int IdPerfil, const QString& Descricao, const QString& Operacao)
{
    // "Novo_Fora" is handled exactly like "Novo".
    const bool novo = Operacao == QLatin1String("Novo") || Operacao == QLatin1String("Novo_Fora");
    // Unknown operations and empty descriptions are rejected before any statement runs.
    if (!novo && Operacao != QLatin1String("Alterar"))
        throw qm::DbError(QStringLiteral("Operação desconhecida: ") + Operacao);
    if (Descricao.trimmed().isEmpty())
        throw qm::DbError(kDescricaoVazia);

    if (!novo) {
        if (IdPerfil == kIdAdministradores)
            throw qm::DbError(kAdministradorNaoAltera);
        qm::Query q(conexao(), QStringLiteral("UPDATE perfis SET descricao = :descricao WHERE id_perfil = :id_perfil"));
        q.bind(QStringLiteral("descricao"), Descricao);
        q.bind(QStringLiteral("id_perfil"), IdPerfil);
        // An update that touched no row means the key is missing. It is reported as an error, not
        // returned as success.
        if (q.exec() == 0)
            throw qm::DbError(kPerfilNaoEncontrado);
        return IdPerfil;
    }

    // The profile row and all its permission rows are committed together. GeraPermissoes is called
    // with this same connection, so its writes belong to this transaction.
    TransacaoSeNecessaria transacao(conexao());
    const int id = GeraNovoId(conexao(), QStringLiteral("id_perfil"));
    {
        qm::Query q(conexao(), QStringLiteral("INSERT INTO perfis (id_perfil, descricao) VALUES (:id_perfil, :descricao)"));
        q.bind(QStringLiteral("id_perfil"), id);
        q.bind(QStringLiteral("descricao"), Descricao);
        q.exec();
    }
    GeraPermissoes(id, conexao());
    transacao.commit();
    return id;
}

QString TdmPerfis::PreExclusao(int /*IdPerfil*/)
{
    // No table keeps a profile that must outlive it: its permission rows go with it (Delete), and
    // the users that hold it simply lose every right until given another one.
    return {};
}

bool TdmPerfis::Delete(int IdPerfil)
{
    // The check comes before the transaction opens, so refusing the administrators' profile writes
    // nothing.
    if (IdPerfil == kIdAdministradores)
        throw qm::DbError(kAdministradorNaoExclui);

    TransacaoSeNecessaria transacao(conexao());
    const QVariantHash params{{QStringLiteral("id_perfil"), IdPerfil}};
    // The permission rows are deleted first because they belong to the profile being removed.
    conexao().execute(QStringLiteral("DELETE FROM permissoes_perfis WHERE id_perfil = :id_perfil"), params);
    conexao().execute(QStringLiteral("DELETE FROM perfis WHERE id_perfil = :id_perfil"), params);
    transacao.commit();
    // Failures arrive as exceptions, so the only value returned is true.
    return true;
}

QString TdmPerfis::RetornaDescricao(int IdPerfil)
{
    qm::Query q(conexao(), QStringLiteral("SELECT descricao FROM perfis WHERE id_perfil = :id_perfil"));
    q.bind(QStringLiteral("id_perfil"), IdPerfil);
    QString descricao;
    if (q.first())
        descricao = q.value(0).toString();
    q.close();
    return descricao;
}

bool TdmPerfis::DescricaoExiste(int IdPerfil, const QString& Descricao)
{
    // "<>" leaves the profile being edited out of the check. The comparison is exact, so "Vendas"
    // and "vendas " count as different descriptions.
    qm::Query q(conexao(), QStringLiteral("SELECT descricao FROM perfis WHERE descricao = :descricao AND id_perfil <> :id_perfil"));
    q.bind(QStringLiteral("descricao"), Descricao);
    q.bind(QStringLiteral("id_perfil"), IdPerfil);
    const bool existe = q.first();
    q.close();
    return existe;
}

void TdmPerfis::GeraPermissoes(int IdPerfil, qm::Connection& conexao)
{
    TransacaoSeNecessaria transacao(conexao);
    const auto& catalogo = CatalogoPermissoes();
    // The block is built with the number of rows about to be inserted. It lives through the loop,
    // so every GeraNovoId call in InsertPermissaoPerfil runs while it exists.
    BlocoIdentificadores ids(conexao, QStringLiteral("ID_PERMISSAO_PERFIL"), qint64(catalogo.size()));
    for (const ItemCatalogoPermissoes& item : catalogo)
        InsertPermissaoPerfil(IdPerfil, QString::fromUtf8(item.codigo), QString::fromUtf8(item.modulo), conexao);
    transacao.commit();
}

void TdmPerfis::InsertPermissaoPerfil(int IdPerfil, const QString& CodigoModulo, const QString& Modulo,
                                      qm::Connection& conexao)
{
    // The key is taken before the permission value, because MarcaPermissao is given this key.
    const int id = GeraNovoId(conexao, QStringLiteral("ID_PERMISSAO_PERFIL"));
    qm::Query q(conexao, QStringLiteral("INSERT INTO permissoes_perfis (id_permissao_perfil, id_perfil, codigo_modulo, "
                                        "modulo, permissao ) VALUES (:id_permissao_perfil, :id_perfil, :codigo_modulo, "
                                        ":modulo, :permissao)"));
    q.bind(QStringLiteral("id_permissao_perfil"), id);
    q.bind(QStringLiteral("id_perfil"), IdPerfil);
    q.bind(QStringLiteral("codigo_modulo"), CodigoModulo);
    q.bind(QStringLiteral("modulo"), Modulo);
    // The stored permission is computed from the row's own key, its profile and true. A row copied
    // with another key or profile would therefore not carry the same value.
    q.bind(QStringLiteral("permissao"), TdmPermissoes::MarcaPermissao(id, IdPerfil, true));
    q.exec();
}

int TdmPerfis::CompletaPermissoes(int IdPerfil, qm::Connection& conexao)
{
    TransacaoSeNecessaria transacao(conexao);
    QSet<QString> existentes;
    {
        // Collects the codes the profile already has, so the catalogue rows found here are
        // skipped.
        qm::Query q(conexao, QStringLiteral("SELECT codigo_modulo FROM permissoes_perfis WHERE id_perfil = :id_perfil"));
        q.bind(QStringLiteral("id_perfil"), IdPerfil);
        q.open();
        while (q.next())
            existentes.insert(q.value(0).toString());
    }
    std::vector<const ItemCatalogoPermissoes*> faltam;
    // Missing codes are kept in catalogue order. For example, a profile holding every code except
    // "06.11" gets one row and the call returns 1.
    for (const ItemCatalogoPermissoes& item : CatalogoPermissoes())
        if (!existentes.contains(QString::fromUtf8(item.codigo)))
            faltam.push_back(&item);
    BlocoIdentificadores ids(conexao, QStringLiteral("ID_PERMISSAO_PERFIL"), qint64(faltam.size()));
    for (const ItemCatalogoPermissoes* item : faltam)
        InsertPermissaoPerfil(IdPerfil, QString::fromUtf8(item->codigo), QString::fromUtf8(item->modulo), conexao);
    transacao.commit();
    // Returns 0 when the profile was already complete; nothing was inserted then.
    return int(faltam.size());
}

TdmPerfis* dmPerfis()
{
    // The same lazily built single instance serves every caller.
    static TdmPerfis instance;
    return &instance;
}
