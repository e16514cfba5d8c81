/*
 * Finds Config.INI in the program folder by name without regard to case, and reads or writes it
 * through QSettings in INI format. Each function looks the file up again, so changes on disk are
 * seen at once. gravarPathDados creates the file when missing and answers what it reads back.
 * apagarPathDados removes the key, then an emptied section, then an emptied file. credenciaisBanco
 * starts from built-in defaults that the BANCO section overrides key by key.
 */
#include "ConfigIni.h"

#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace {

const QString kNomeConfigIni = QStringLiteral("Config.INI");
const QString kUsuarioPadrao = QStringLiteral("SYSDBA");
const QString kSenhaPadrao = QStringLiteral("brovintal");

} // namespace

QString arquivoConfigIni()
{
    const QDir dir(programFolder());
    // Hidden files are listed too, and the first name in list order that equals Config.INI without
    // regard to case wins.
    const QStringList found = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : found)
        if (name.compare(kNomeConfigIni, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return {};
}

bool existeConfigIni() { return !arquivoConfigIni().isEmpty(); }

bool existePathDados() { return !lerPathDados().isEmpty(); }

QString lerPathDados()
{
    const QString file = arquivoConfigIni();
    if (file.isEmpty())
        return {};
    QSettings ini(file, QSettings::IniFormat);
    return ini.value(QStringLiteral("PASTA/PATH")).toString();
}

QString gravarPathDados(const QString& path)
{
    QString file = arquivoConfigIni();
    if (file.isEmpty())
        file = programFile(kNomeConfigIni);
    {
        QSettings ini(file, QSettings::IniFormat);
        ini.setValue(QStringLiteral("PASTA/PATH"), path);
        ini.sync();
    }
    return lerPathDados();
}

void apagarPathDados()
{
    const QString file = arquivoConfigIni();
    if (file.isEmpty())
        return;
    bool vazio = false;
    {
        QSettings ini(file, QSettings::IniFormat);
        ini.remove(QStringLiteral("PASTA/PATH"));
        ini.beginGroup(QStringLiteral("PASTA"));
        const bool pastaVazia = ini.allKeys().isEmpty();
        ini.endGroup();
        if (pastaVazia)
            ini.remove(QStringLiteral("PASTA"));
        ini.sync();
        // Counted after sync, so the decision to delete the file reflects what was just removed.
        vazio = ini.allKeys().isEmpty();
    }
    // A file left with nothing in it is gone, as it was before the folder was first saved.
    if (vazio)
        QFile::remove(file);
}

qm::ConnectionParams credenciaisBanco()
{
    qm::ConnectionParams params;
    params.user = kUsuarioPadrao;
    params.password = kSenhaPadrao;
    const QString file = arquivoConfigIni();
    if (!file.isEmpty()) {
        QSettings ini(file, QSettings::IniFormat);
        params.user = ini.value(QStringLiteral("BANCO/USUARIO"), kUsuarioPadrao).toString();
        params.password = ini.value(QStringLiteral("BANCO/SENHA"), kSenhaPadrao).toString();
    }
    return params;
}

QString caminhoBancoDados(const QString& pasta)
{
    // A backslash is used only when the folder contains backslashes and no slash: "C:\Dados" gives
    // "C:\Dados\qm.fdb", and a path with any "/" gets "/".
    const QChar separador = pasta.contains(u'\\') && !pasta.contains(u'/') ? u'\\' : u'/';
    return pasta + separador + QStringLiteral("qm.fdb");
}
