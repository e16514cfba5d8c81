#pragma once

#include "Database.h"

#include <QString>

// Config.INI of the program folder: where the database is (section PASTA, key PATH), and the
// database login of our own section BANCO (USUARIO, SENHA), read when present. The file name is
// matched without regard to case.

// Path of the existing Config.INI, whatever its case; empty when there is none.
QString arquivoConfigIni();
bool existeConfigIni();
// Whether Config.INI names the database folder (PASTA/PATH holds something).
bool existePathDados();
// PASTA/PATH, or empty when the file or the key is missing.
QString lerPathDados();
// Writes PASTA/PATH (creating the file when missing) and reads it back.
QString gravarPathDados(const QString& path);
// Forgets PASTA/PATH, so the next start asks for the folder again. The sections of our own
// (BANCO, SUPORTE) stay; a file left empty is removed.
void apagarPathDados();

// The database login: BANCO/USUARIO and BANCO/SENHA when present, else the installation default.
// The password is never shown, logged or written by the program.
qm::ConnectionParams credenciaisBanco();

// "folder" + separator + "qm.fdb"; a folder that already ends in a separator gives a doubled one,
// which the server accepts.
QString caminhoBancoDados(const QString& pasta);
