/*
 * Decides whether the logged-in profile may enter a module and backs the permissions screen.
 * TemPermissao reads the profile's row for a code and passes its stored mark to RetornaPermissao,
 * which rebuilds the grant mark from the row's keys through MarcaPermissao and compares the two.
 * The screen opens cdsComboPerfis, then AbrePermissoesPerfil for the chosen profile, whose
 * PERMISSAO_SN column is computed the same way. AlteraPermissao turns the current row's mark over
 * and applies it, and uses the profile kept in idPerfilPermissoes_ to re-read the list after a
 * failed write.
 */
#include "DataModulePermissoes.h"

#include "Ambiente.h"
#include "DataModuleConexao.h"
#include "Mensagens.h"
#include "ReabreLista.h"
#include "uFuncoes.h"

namespace {

const QString kSemPermissao = QStringLiteral("Sem permissão para entrar nesse módulo.");

// Every query and apply in this file runs on the shared connection held by dmConexao().
qm::Connection& conexao() { return dmConexao()->SQLCHA; }

} // namespace

TdmPermissoes::TdmPermissoes()
{
    {
        qm::Field& id = cdsComboPerfis.addField(qm::Field::data(QStringLiteral("ID_PERFIL"), qm::FieldType::Integer));
        id.flags = qm::ProviderFlags::key();
        id.visible = false;
        cdsComboPerfis.addField(qm::Field::data(QStringLiteral("DESCRICAO"), qm::FieldType::Text, 50,
                                                QStringLiteral("Descrição")));
    }
    {
        qm::Field& id = CdsPermissoes.addField(
            qm::Field::data(QStringLiteral("ID_PERMISSAO_PERFIL"), qm::FieldType::Integer));
        // Marked as key so that the row AlteraPermissao applies is matched in permissoes_perfis by
        // ID_PERMISSAO_PERFIL.
        id.flags = qm::ProviderFlags::key();
        id.visible = false;
        qm::Field& perfil = CdsPermissoes.addField(qm::Field::data(QStringLiteral("ID_PERFIL"), qm::FieldType::Integer));
        perfil.visible = false;
        CdsPermissoes.addField(qm::Field::data(QStringLiteral("CODIGO_MODULO"), qm::FieldType::Text, 20,
                                               QStringLiteral("Código")));
        CdsPermissoes.addField(qm::Field::data(QStringLiteral("MODULO"), qm::FieldType::Text, 100,
                                               QStringLiteral("Módulo")));
        qm::Field& marca = CdsPermissoes.addField(qm::Field::data(QStringLiteral("PERMISSAO"), qm::FieldType::Text, 32));
        marca.visible = false;
        // Kept with the row (not recomputed on display), so the grid can sort by it.
        CdsPermissoes.addField(qm::Field::internalCalc(QStringLiteral("PERMISSAO_SN"), qm::FieldType::Text, 3,
                                                       QStringLiteral("Tem Permissão ?")));
        // Runs for each row and uses only that row's own keys and stored mark. For example, row 7
        // of profile 3 shows SIM only when PERMISSAO equals GeraMD5("73S").
        CdsPermissoes.setCalcHandler([this](qm::ClientDataSet& ds) {
            const bool permite = RetornaPermissao(ds.asInteger(QStringLiteral("ID_PERMISSAO_PERFIL")),
                                                  ds.asInteger(QStringLiteral("ID_PERFIL")),
                                                  ds.asString(QStringLiteral("PERMISSAO")))
                                 == QLatin1String("S");
            ds.setValue(QStringLiteral("PERMISSAO_SN"), permite ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
        });
    }
}

bool TdmPermissoes::TemPermissao(const QString& CodigoModulo, bool MostraMensagem)
{
    const Ambiente& amb = ambiente();
    // Login off ("N") and the administrator profile (1) return before any query, so neither needs
    // a row for the code.
    if (amb.AMB_Login == QLatin1String("N"))
        return true;
    if (amb.AMB_IdPerfilUsuario == 1)
        return true;

    bool permitido = false;
    {
        qm::Query q(conexao(), QStringLiteral("SELECT id_permissao_perfil, permissao FROM permissoes_perfis WHERE "
                                              "id_perfil = :id_perfil AND codigo_modulo = :codigo_modulo "));
        q.bind(QStringLiteral("id_perfil"), amb.AMB_IdPerfilUsuario);
        q.bind(QStringLiteral("codigo_modulo"), CodigoModulo);
        // Only the first returned row is checked; when there is no row, permitido stays false and
        // the code is denied.
        if (q.first()) {
            permitido = RetornaPermissao(q.value(0).toInt(), amb.AMB_IdPerfilUsuario,
                                         q.value(1).toString())
                        == QLatin1String("S");
        }
        q.close();
    }

    if (!permitido && MostraMensagem)
        MensagemInformacao(kSemPermissao);
    return permitido;
}

QString TdmPermissoes::RetornaPermissao(int IdPermissaoPerfil, int IdPerfil, const QString& PermissaoMD5) const
{
    // Only the grant mark is rebuilt, so anything else, the deny mark included, gives "N".
    return PermissaoMD5 == MarcaPermissao(IdPermissaoPerfil, IdPerfil, true) ? QStringLiteral("S")
                                                                             : QStringLiteral("N");
}

QString TdmPermissoes::MarcaPermissao(int IdPermissaoPerfil, int IdPerfil, bool Permite)
{
    // The keys are joined as decimal text and the marker is appended, e.g. (12, 4, false) hashes
    // "124N".
    return GeraMD5(QString::number(IdPermissaoPerfil) + QString::number(IdPerfil)
                   + QLatin1Char(Permite ? kMarcadorPermite : kMarcadorNega));
}

int TdmPermissoes::AbreCdsComboPerfis()
{
    cdsComboPerfis.close();
    // Profile 1 is left out, so the administrator's rights never appear for editing.
    cdsComboPerfis.open(conexao(), QStringLiteral("SELECT * FROM perfis WHERE id_perfil != 1 ORDER BY\ndescricao"));
    return cdsComboPerfis.recordCount();
}

void TdmPermissoes::AbrePermissoesPerfil(int IdPerfil)
{
    ReabreMantendoOrdem(CdsPermissoes, [&] {
        CdsPermissoes.open(conexao(),
                           QStringLiteral("SELECT * FROM permissoes_perfis WHERE\nid_perfil = :id_perfil ORDER BY codigo_modulo"),
                           {{QStringLiteral("id_perfil"), IdPerfil}});
    });
    // Set only after the open returns, and read by AlteraPermissao to reload this profile after a
    // failed write.
    idPerfilPermissoes_ = IdPerfil;
}

bool TdmPermissoes::AlteraPermissao()
{
    if (!CdsPermissoes.isActive() || CdsPermissoes.isEmpty())
        return false;

    const int idPermissaoPerfil = CdsPermissoes.asInteger(QStringLiteral("ID_PERMISSAO_PERFIL"));
    const int idPerfil = CdsPermissoes.asInteger(QStringLiteral("ID_PERFIL"));
    // The decision is read from the stored mark before edit(), and the new mark is its opposite.
    const bool permitia = RetornaPermissao(idPermissaoPerfil, idPerfil, CdsPermissoes.asString(QStringLiteral("PERMISSAO")))
                          == QLatin1String("S");

    bool gravou = false;
    try {
        CdsPermissoes.edit();
        CdsPermissoes.setValue(QStringLiteral("PERMISSAO"), MarcaPermissao(idPermissaoPerfil, idPerfil, !permitia));
        CdsPermissoes.post();
        // A nonzero applyUpdates result counts as a failed write, and so does a std::exception
        // thrown by edit, setValue, post or applyUpdates.
        gravou = CdsPermissoes.applyUpdates(conexao(), QStringLiteral("permissoes_perfis")) == 0;
    } catch (const std::exception&) {
        gravou = false;
    }
    if (!gravou) {
        // A failure before post() leaves the row in edit state, which has to be cancelled before
        // cancelUpdates drops what was posted.
        if (CdsPermissoes.state() == qm::ClientDataSet::State::Edit)
            CdsPermissoes.cancel();
        CdsPermissoes.cancelUpdates();
        // Falls back to the row's own profile while idPerfilPermissoes_ is still 0; locate then
        // puts the cursor back on the row that was being turned.
        AbrePermissoesPerfil(idPerfilPermissoes_ ? idPerfilPermissoes_ : idPerfil);
        CdsPermissoes.locate(QStringLiteral("ID_PERMISSAO_PERFIL"), idPermissaoPerfil);
    }
    return gravou;
}

TdmPermissoes* dmPermissoes()
{
    // Built on the first call and kept for the rest of the run.
    static TdmPermissoes instance;
    return &instance;
}
