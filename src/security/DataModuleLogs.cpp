/*
 * Writes the user activity log and fills the two in-memory lists of the log query screen. The
 * constructor only declares the fields of both datasets, so it must run before any open; DmLogs()
 * creates it on first use. GeraLog inserts one row under a key from GeraNovoId, tagged with the
 * user held in the shared environment. Filtrar builds its SELECT by appending optional conditions
 * and their parameters together. AbreCdsComboUsuarios reads the users and then appends the extra
 * row that stands for every user.
 */
#include "DataModuleLogs.h"

#include "Ambiente.h"
#include "DataModuleConexao.h"
#include "ReabreLista.h"
#include "uFuncoes.h"

namespace {

// This one constant sets both the DESCRICAO field's width and the cut applied in GeraLog. Changing
// the column means changing it here, and both uses follow.
constexpr int kTamanhoDescricao = 200;  // log_usuarios.descricao

qm::Connection& conexao() { return dmConexao()->SQLCHA; }

} // namespace

TDmLogs::TDmLogs()
{
    // The visible fields are declared first and the two keys last, hidden.
    CdsLogs.addField(qm::Field::data(QStringLiteral("LOGIN"), qm::FieldType::Text, 20, QStringLiteral("Login")));
    CdsLogs.addField(qm::Field::data(QStringLiteral("NOME"), qm::FieldType::Text, 50, QStringLiteral("Nome")));
    CdsLogs.addField(qm::Field::data(QStringLiteral("DATA"), qm::FieldType::Date, 0, QStringLiteral("Data")));
    CdsLogs.addField(qm::Field::data(QStringLiteral("HORA"), qm::FieldType::Time, 0, QStringLiteral("Hora")));
    CdsLogs.addField(qm::Field::data(QStringLiteral("DESCRICAO"), qm::FieldType::Text, kTamanhoDescricao,
                                     QStringLiteral("Descrição")));
    {
        qm::Field& id = CdsLogs.addField(qm::Field::data(QStringLiteral("ID_LOG"), qm::FieldType::BigInt));
        id.flags = qm::ProviderFlags::key();
        id.visible = false;
    }
    {
        qm::Field& usuario = CdsLogs.addField(qm::Field::data(QStringLiteral("ID_USUARIO"), qm::FieldType::Integer));
        usuario.visible = false;
    }
    // Joined from usuarios: never written back.
    CdsLogs.field(QStringLiteral("LOGIN")).flags = qm::ProviderFlags::none();
    CdsLogs.field(QStringLiteral("NOME")).flags = qm::ProviderFlags::none();

    {
        qm::Field& id = CdsComboUsuarios.addField(qm::Field::data(QStringLiteral("ID_USUARIO"), qm::FieldType::Integer));
        id.flags = qm::ProviderFlags::key();
        id.visible = false;
    }
    CdsComboUsuarios.addField(qm::Field::data(QStringLiteral("NOME"), qm::FieldType::Text, 50, QStringLiteral("Nome")));
}

void TDmLogs::GeraLog(const QString& Descricao)
{
    const Ambiente& amb = ambiente();
    // Only the exact text "N" switches logging off. Any other value, including an empty one,
    // writes a line.
    if (amb.AMB_Login == QLatin1String("N"))
        return;

    const int id = GeraNovoId(conexao(), QStringLiteral("ID_LOG"));
    qm::Query q(conexao(), QStringLiteral("INSERT INTO log_usuarios (id_log, id_usuario, descricao, data, hora) VALUES "
                                          "(:id_log, :id_usuario, :descricao, CURRENT_DATE, CURRENT_TIMESTAMP)"));
    q.bind(QStringLiteral("id_log"), qint64(id));
    q.bind(QStringLiteral("id_usuario"), amb.AMB_IdUsuario);
    // A line that does not fit must not make the action it records fail.
    q.bind(QStringLiteral("descricao"), Descricao.toUpper().left(kTamanhoDescricao));
    q.exec();
}

void TDmLogs::Filtrar(const QDate& DataInicial, const QDate& DataFinal, int IdUsuario, const QString& Descricao)
{
    ReabreMantendoOrdem(CdsLogs, [&] {
        QString sql = QStringLiteral("SELECT log.*, u.login, u.nome FROM LOG_USUARIOS log left outer Join usuarios u "
                                     "on(log.id_usuario = u.id_usuario) WHERE log.data BETWEEN :datainicial AND "
                                     ":datafinal ");
        QVariantHash params{{QStringLiteral("datainicial"), DataInicial}, {QStringLiteral("datafinal"), DataFinal}};
        // Any value of 0 or below means every user. This includes the -1 of the combo's extra row,
        // so choosing that row removes the user condition.
        if (IdUsuario > 0) {
            sql += QStringLiteral(" AND log.id_usuario = :id_usuario ");
            params.insert(QStringLiteral("id_usuario"), IdUsuario);
        }
        // Blankness is tested on the trimmed text, but the pattern keeps the text as typed. " abc
        // " therefore matches only descriptions that contain the spaces too.
        if (!Descricao.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND log.descricao LIKE :descricao ");
            // For example, "backup" becomes the pattern "%BACKUP%". This matches lines stored in
            // upper case by GeraLog.
            params.insert(QStringLiteral("descricao"), QStringLiteral("%") + Descricao.toUpper() + QStringLiteral("%"));
        }
        CdsLogs.open(conexao(), sql, params);
    });
}

void TDmLogs::AbreCdsComboUsuarios()
{
    CdsComboUsuarios.close();
    CdsComboUsuarios.open(conexao(), QStringLiteral("SELECT id_usuario, nome FROM usuarios ORDER by nome"));
    // The extra row is appended after the users read by name, so it is the last row, not the
    // first.
    CdsComboUsuarios.append();
    CdsComboUsuarios.setValue(QStringLiteral("ID_USUARIO"), -1);
    CdsComboUsuarios.setValue(QStringLiteral("NOME"), QString());
    CdsComboUsuarios.post();
    CdsComboUsuarios.mergeChangeLog();
    // The cursor lands on the first user by name. It lands on the extra row only when no user
    // exists.
    CdsComboUsuarios.first();
}

TDmLogs* DmLogs()
{
    // A function-local static: built on the first call and shared by every later one.
    static TDmLogs instance;
    return &instance;
}
