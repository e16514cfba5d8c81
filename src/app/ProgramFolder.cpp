/*
 * Gives the program folder: a cleaned path from setProgramFolder, else the executable's folder; an
 * empty path restores that, and programFile appends '/name'.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& overridden()
{
    static QString folder;
    return folder;
}
} // namespace

QString programFolder()
{
    if (!overridden().isEmpty())
        return overridden();
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString& folder) { overridden() = QDir::cleanPath(folder); }

QString programFile(const QString& name) { return programFolder() + u'/' + name; }
