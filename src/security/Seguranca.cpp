/*
 * Connects the security data modules to the program-wide routines and builds new databases.
 * RegistraRotinasSeguranca stores lambdas that reach dmPermissoes(), DmLogs() and dmPerfis() only
 * when they are called. CriaBancoDados creates the file and then fills the administrator profile
 * through GeraPermissoesAdministrador.
 */
#include "Seguranca.h"

#include "DatabaseCreation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "DataModuleLogs.h"
#include "DataModulePerfis.h"
#include "DataModulePermissoes.h"
#include "Telas.h"

void RegistraRotinasSeguranca()
{
    RotinasSistema& rotinas = rotinasSistema();
    rotinas.TemPermissao = [](const QString& codigo, bool mostraMensagem) {
        return dmPermissoes()->TemPermissao(codigo, mostraMensagem);
    };
    rotinas.GeraLog = [](const QString& descricao) { DmLogs()->GeraLog(descricao); };
    rotinas.InsertPermissaoPerfil = [](int idPerfil, const QString& codigoModulo, const QString& modulo) {
        dmPerfis()->InsertPermissaoPerfil(idPerfil, codigoModulo, modulo);
    };
    rotinas.CompletaPermissoesAdministradores = [](qm::Connection& conexao) { return GeraPermissoesAdministrador(conexao); };
}

int GeraPermissoesAdministrador(qm::Connection& conexao)
{
    return dmPerfis()->CompletaPermissoes(1, conexao);
}

void CriaBancoDados(const QString& pasta)
{
    qm::createDatabase(pasta);
    const QString arquivo = QDir(QFileInfo(pasta).absoluteFilePath()).filePath(QStringLiteral("qm.fdb"));
    try {
        qm::Connection conexao;
        conexao.open({arquivo});
        GeraPermissoesAdministrador(conexao);
        conexao.close();
    } catch (...) {
        // Removes the half-made file and rethrows; a failure inside createDatabase itself is not
        // caught here.
        QFile::remove(arquivo);
        throw;
    }
}
