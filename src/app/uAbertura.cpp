/*
 * Connects the program to its database in one of two ways: embedded, on the qm.fdb of the program
 * folder when the "single" marker file exists, or at the path Config.INI names. The screen
 * start-up goes through passoConexao, which falls back to the configuration screen when no
 * database is named or the configured one cannot be opened. The path without screens throws
 * instead. Both paths end by reporting any interrupted restore the connection recorded.
 */
#include "uAbertura.h"

#include "ConfigIni.h"
#include "DataModuleConexao.h"
#include "Mensagens.h"
#include "ProgramFolder.h"
#include "uConfigBancoDados.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

const QString kContato = QStringLiteral(" com o suporte técnico do sistema.");

bool existeSingle() { return QFileInfo::exists(programFile(QStringLiteral("single"))); }

// Shows the configuration screen modally; false when the user ended the program there.
bool mostraConfiguracao()
{
    TfConfigBancoDados* f = fConfigBancoDados();
    f->exec();
    return !f->SairDoSistema;
}

bool passoConexao()
{
    // A failure here is only reported. Because the marker is present, the configured branch below
    // is skipped and the step still returns true.
    if (existeSingle()) {
        try {
            dmConexao()->ConectaSingle();
        } catch (const qm::DbError& e) {
            MensagemErro(QStringLiteral("Não consegui encontrar o banco de dados, as possíveis causas podem ser:\r 1 - Verifique se o arquivo FBCLIENT.DLL está na pasta onde está instalado o programa\r 2 - Verique se o arquivo QM.FDB está na mesma pasta onde está instalado o sistema\r Caso não consiga resolver entre em contato")
                         + kContato + QStringLiteral("\r E informe a mensagem de erro:") + e.message());
        }
    }

    // A Config.INI that holds only sections of our own (BANCO, SUPORTE) names no database yet.
    if (!existePathDados() && !existeSingle()) {
        if (!mostraConfiguracao())
            return false;
        // If the screen closed without naming a database, it is shown once more, and its answer is
        // final.
        if (!existePathDados() && !existeSingle())
            return mostraConfiguracao();
    }

    if (!existeSingle()) {
        try {
            dmConexao()->ConectaConfigurado(lerPathDados());
        } catch (const qm::DbError& e) {
            MensagemErro(QStringLiteral("Não consegui encontrar o Bbnco de dados, as possíveis causas podem ser:\r 1 - Verifique se o FireBird está ativo\r 2 - Verique no arquivo config.ini se o path dos dados está correto\r Caso não consiga resolver entre em contato")
                         + kContato + QStringLiteral("\r E informe a mensagem de erro:") + e.message());
            // The screen's answer is returned as it stands; the connection is not tried again
            // here.
            return mostraConfiguracao();
        }
    }
    if (!dmConexao()->AvisoRestauracao.isEmpty())
        MensagemAviso(dmConexao()->AvisoRestauracao);
    return true;
}

} // namespace

bool ConectaBancoDados()
{
    const bool continua = passoConexao();
    liberaConfigBancoDados();  // not used again in this run
    return continua;
}

void ConectaSemTela()
{
    // Without the marker, a qm.fdb beside the program is used only when Config.INI names no
    // database.
    if (existeSingle() || (!existePathDados() && QFileInfo::exists(programFile(QStringLiteral("qm.fdb"))))) {
        dmConexao()->ConectaSingle();
    } else {
        if (!existePathDados())
            throw qm::DbError(QStringLiteral("A pasta %1 não tem o banco de dados qm.fdb nem o arquivo Config.INI que "
                                             "diga onde ele está.")
                                  .arg(QDir::toNativeSeparators(programFolder())));
        dmConexao()->ConectaConfigurado(lerPathDados());
    }
    AvisaRestauracaoSemTela();
}

void AvisaRestauracaoSemTela()
{
    if (!dmConexao()->AvisoRestauracao.isEmpty())
        std::fprintf(stderr, "%s\n", dmConexao()->AvisoRestauracao.toLocal8Bit().constData());
}
