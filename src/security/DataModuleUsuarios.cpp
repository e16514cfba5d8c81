/*
 * Keeps the users list and the user checks on the shared connection handed to TdmCadastro. Filtrar
 * fills cdsUsuarios. Gravar inserts or edits that list's current row and applies it, Exclui
 * deletes and applies it, and DescartaAlteracoes drops whatever a failed apply left pending. The
 * lookups run single statements through PrimeiroValor, Existe and Comando. Autentica reads every
 * row of a login, checks each stored password with ConfereSenha and rewrites a hash that needs it;
 * an unknown login still spends one slow verification.
 */
#include "DataModuleUsuarios.h"

#include "DataModuleConexao.h"
#include "Senhas.h"

namespace {

// Ends in a space so that Filtrar can append its WHERE clause directly. The LEFT join keeps users
// who have no profile, and their DESCRICAO is then null.
const QString kSQLUsuarios = QStringLiteral(
    "SELECT u.id_usuario,u.nome, u.login, u.senha, u.id_perfil, u.ativo_inativo, u.motivo_inatividade, p.descricao, "
    "u.id_requisitante, u.tipo FROM usuarios u LEFT OUTER JOIN perfis p ON (u.id_perfil = p.id_perfil ) ");

const QString kChave = QStringLiteral("ID_USUARIO");
const QString kTabela = QStringLiteral("usuarios");

// Turns 0 or a negative key into NULL: idPerfil 0 stores NULL and 5 stores 5, so a profile or
// requester that was not chosen is never written as 0.
QVariant nuloSeZero(int valor) { return valor > 0 ? QVariant(valor) : QVariant(); }

} // namespace

TdmUsuarios::TdmUsuarios() : TdmCadastro(dmConexao()->SQLCHA)
{
    qm::ClientDataSet& c = cdsUsuarios;
    c.addField(qm::Field::data(QStringLiteral("NOME"), qm::FieldType::Text, 50, QStringLiteral("Nome Completo do Usuário")));
    c.addField(qm::Field::data(QStringLiteral("LOGIN"), qm::FieldType::Text, 20, QStringLiteral("Login")));
    {
        qm::Field& f = c.addField(qm::Field::data(QStringLiteral("DESCRICAO"), qm::FieldType::Text, 50, QStringLiteral("Perfil")));
        f.flags = qm::ProviderFlags::none();  // the profile's, joined
    }
    {
        qm::Field& f = c.addField(qm::Field::data(kChave, qm::FieldType::Integer));
        f.flags = qm::ProviderFlags::key();
        f.visible = false;
    }
    // Sized by kTamanhoHashSenha, the width the password hash has to fit into.
    c.addField(qm::Field::data(QStringLiteral("SENHA"), qm::FieldType::Text, kTamanhoHashSenha)).visible = false;
    c.addField(qm::Field::data(QStringLiteral("ID_PERFIL"), qm::FieldType::Integer)).visible = false;
    c.addField(qm::Field::data(QStringLiteral("ATIVO_INATIVO"), qm::FieldType::Text, 1)).visible = false;
    c.addField(qm::Field::data(QStringLiteral("MOTIVO_INATIVIDADE"), qm::FieldType::Text, 50)).visible = false;
    c.addField(qm::Field::data(QStringLiteral("ID_REQUISITANTE"), qm::FieldType::Integer)).visible = false;
    c.addField(qm::Field::data(QStringLiteral("TIPO"), qm::FieldType::Text, 1)).visible = false;
}

void TdmUsuarios::Filtrar(bool Todos, const QString& Campo, const QString& Filtro, DBGrid* grid)
{
    if (Todos || Campo.isEmpty()) {
        ReabreLista(cdsUsuarios, grid, kSQLUsuarios);
        return;
    }
    // Only the two columns of the screen's options reach the statement.
    const QString coluna = Campo.compare(QLatin1String("login"), Qt::CaseInsensitive) == 0 ? QStringLiteral("login")
                                                                                            : QStringLiteral("nome");
    // The column name doubles as the parameter name. For example, Campo "Login" with Filtro "ana"
    // gives WHERE login LIKE :login bound to "%ana%"; any other Campo searches nome.
    ReabreLista(cdsUsuarios, grid, kSQLUsuarios + QStringLiteral("WHERE %1 LIKE :%1").arg(coluna),
                {{coluna, QStringLiteral("%") + Filtro + QStringLiteral("%")}});
}

int TdmUsuarios::NroUsuariosAdministradoresAtivos()
{
    // Counts only the rows with profile 1 whose ATIVO_INATIVO is exactly 'A'.
    return PrimeiroValor(QStringLiteral("SELECT COUNT(id_usuario) AS quantidade FROM usuarios WHERE id_perfil = 1 AND "
                                        "ativo_inativo = 'A' "))
        .toInt();
}

bool TdmUsuarios::LoginExiste(int IdUsuario, const QString& Login)
{
    // Leaving out IdUsuario lets a user keep its own login when it is saved again.
    return Existe(QStringLiteral("SELECT login FROM usuarios WHERE login = :login AND ID_USUARIO != :id_usuario"),
                  {{QStringLiteral("login"), Login}, {QStringLiteral("id_usuario"), IdUsuario}});
}

QString TdmUsuarios::UsuarioDoRequisitante(int IdRequisitante, int IdUsuario)
{
    // Returns only the first matching user's name; when nothing matches, the QVariant is invalid
    // and the result is an empty string.
    const QVariant nome = PrimeiroValor(
        QStringLiteral("SELECT nome FROM usuarios WHERE id_requisitante = :id_requisitante AND id_usuario != :id_usuario"),
        {{QStringLiteral("id_requisitante"), IdRequisitante}, {QStringLiteral("id_usuario"), IdUsuario}});
    // A user without a name still holds the requester.
    return nome.isValid() ? (nome.toString().isEmpty() ? QStringLiteral(" ") : nome.toString()) : QString();
}

namespace {

TdmUsuarios::Requisitante leRequisitante(qm::Query& q)
{
    TdmUsuarios::Requisitante r;
    // With no row, encontrado stays false and every other field keeps its default; the query is
    // closed in both cases.
    if (q.first()) {
        r.encontrado = true;
        r.id = q.value(0).toInt();
        r.codigo = q.value(1).toInt();
        r.nome = q.value(2).toString();
        // Any value other than "I" after trimming, empty or null included, counts as active.
        r.ativo = q.value(3).toString().trimmed() != QLatin1String("I");
    }
    q.close();
    return r;
}

} // namespace

TdmUsuarios::Requisitante TdmUsuarios::RequisitantePorId(int IdRequisitante)
{
    return leRequisitante(Comando(QStringLiteral("SELECT id_requisitante, codigo, nome, ativo_inativo FROM requisitantes "
                                                 "WHERE id_requisitante = :id_requisitante"),
                                  {{QStringLiteral("id_requisitante"), IdRequisitante}}));
}

bool TdmUsuarios::Gravar(int IdUsuario, const DadosUsuario& Dados, const QString& Operacao)
{
    // Made before the row is touched: a hash that cannot be made leaves the list as it was.
    const QString senha = GeraHashSenha(Dados.login, Dados.senha);
    qm::ClientDataSet& c = cdsUsuarios;
    // ModoInclusao chooses between a new row keyed by IdUsuario and the list's current row, so for
    // an edit the caller must first position the list.
    if (ModoInclusao(Operacao)) {
        c.append();
        c.setValue(kChave, IdUsuario);
    } else {
        c.edit();
    }
    c.setValue(QStringLiteral("NOME"), Dados.nome);
    c.setValue(QStringLiteral("LOGIN"), Dados.login);
    // The password is hashed again from the typed text on every save, whether it is an insert or
    // an edit.
    c.setValue(QStringLiteral("SENHA"), senha);
    c.setValue(QStringLiteral("ATIVO_INATIVO"), Dados.ativo ? QStringLiteral("A") : QStringLiteral("I"));
    c.setValue(QStringLiteral("MOTIVO_INATIVIDADE"), Dados.ativo ? QVariant() : QVariant(Dados.motivoInatividade));
    // A requester clears the profile and a stock-keeper clears the requester, so a row never holds
    // both; DESCRICAO only feeds the list display.
    if (Dados.requisitante) {
        c.setValue(QStringLiteral("TIPO"), QStringLiteral("R"));
        c.setValue(QStringLiteral("ID_REQUISITANTE"), nuloSeZero(Dados.idRequisitante));
        c.setValue(QStringLiteral("ID_PERFIL"), QVariant());
        c.setValue(QStringLiteral("DESCRICAO"), QString());
    } else {
        c.setValue(QStringLiteral("TIPO"), QStringLiteral("A"));
        c.setValue(QStringLiteral("ID_REQUISITANTE"), QVariant());
        c.setValue(QStringLiteral("ID_PERFIL"), nuloSeZero(Dados.idPerfil));
        c.setValue(QStringLiteral("DESCRICAO"), Dados.descricaoPerfil);
    }
    c.post();
    // A nonzero result means failure, and the posted row then stays pending until
    // DescartaAlteracoes drops it.
    return c.applyUpdates(Conexao(), kTabela) == 0;
}

void TdmUsuarios::Exclui()
{
    qm::ClientDataSet& c = cdsUsuarios;
    const int id = c.asInteger(kChave);
    // The log lines go first, using the key read before the row is removed from the list.
    Executa(QStringLiteral("DELETE FROM log_usuarios WHERE id_usuario = :id_usuario"), {{QStringLiteral("id_usuario"), id}});
    c.deleteCurrent();
    if (c.applyUpdates(Conexao(), kTabela) != 0)
        throw qm::DbError(QStringLiteral("Não foi possível excluir o usuário."));
}

void TdmUsuarios::DescartaAlteracoes()
{
    qm::ClientDataSet& c = cdsUsuarios;
    if (!c.isActive())
        return;
    // cancel() is called only for a row still being edited or inserted; cancelUpdates then drops
    // changes that were posted but not applied.
    if (c.state() == qm::ClientDataSet::State::Edit || c.state() == qm::ClientDataSet::State::Insert)
        c.cancel();
    c.cancelUpdates();
}

TdmUsuarios::UsuarioLogin TdmUsuarios::Autentica(const QString& Login, const QString& Senha)
{
    struct Linha {
        UsuarioLogin usuario;
        QString senha;
    };
    // The hash is salted, so the password cannot be part of the WHERE: the login's rows are read
    // and their stored password checked here.
    std::vector<Linha> linhas;
    {
        qm::Query& q = Comando(QStringLiteral("SELECT id_usuario, ativo_inativo, id_perfil, tipo, id_requisitante, senha "
                                              "FROM usuarios WHERE login = :login"),
                               {{QStringLiteral("login"), Login}});
        // The query is closed before the exception is rethrown, so a failed read does not leave it
        // open on the shared connection.
        try {
            q.open();
            while (q.next()) {
                Linha l;
                l.usuario.idUsuario = q.value(0).toInt();
                l.usuario.ativo = q.value(1).toString().trimmed() != QLatin1String("I");
                l.usuario.idPerfil = q.value(2).toInt();
                l.usuario.tipo = q.value(3).toString().trimmed();
                l.usuario.idRequisitante = q.value(4).toInt();
                l.senha = q.value(5).toString();
                linhas.push_back(std::move(l));
            }
        } catch (...) {
            q.close();
            throw;
        }
        // Closed before any password is checked, so the UPDATE below runs with this query already
        // closed.
        q.close();
    }

    // Each row of the login is tried in order and the first whose stored password matches wins, so
    // every row of a duplicated login gets checked.
    for (Linha& l : linhas) {
        const ConferenciaSenha c = ConfereSenha(Login, Senha, l.senha);
        if (!c.confere)
            continue;
        if (c.precisaAtualizar) {
            try {
                Executa(QStringLiteral("UPDATE usuarios SET senha = :senha WHERE id_usuario = :id_usuario"),
                        {{QStringLiteral("senha"), GeraHashSenha(Login, Senha)},
                         {QStringLiteral("id_usuario"), l.usuario.idUsuario}});
            } catch (const std::exception&) {
                // The password was right: the user gets in, and the old form is replaced at a
                // later login (a column not yet widened, a lock held by another workstation).
            }
        }
        // encontrado is set only here; every other path returns a default UsuarioLogin with
        // encontrado false.
        l.usuario.encontrado = true;
        return l.usuario;
    }
    // An unknown login costs what a wrong password costs, so the time taken does not tell which
    // logins exist.
    if (linhas.empty())
        ConfereSenhaSemUsuario(Login, Senha);
    // When rows existed but none matched, each one already cost a slow check inside ConfereSenha,
    // so only the empty case adds a check.
    return {};
}

TdmUsuarios* dmUsuarios()
{
    // Lives for the whole run; never destroyed, so no grid outlives its list at exit.
    static auto* instancia = new TdmUsuarios;
    return instancia;
}
