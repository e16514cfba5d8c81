#pragma once

#include <QString>

// The program folder: where Config.INI, Local.ini, the marker "single", qm.fdb, versao.txt and
// aversoes/ live. It is the executable's folder unless a test (or a start-up rule) sets another.
QString programFolder();
void setProgramFolder(const QString& folder);
// programFolder() + "/" + name
QString programFile(const QString& name);
