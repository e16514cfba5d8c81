#pragma once

// The file dialogs of the maintenance screens, in one place so a test can answer them as the user
// would (the chosen path, or empty for "Cancelar").

#include <QString>

#include <functional>

class QWidget;

struct DialogosArquivo {
    // A file to write; the dialog asks before overwriting. Empty when the user gave up.
    std::function<QString(QWidget* pai, const QString& titulo, const QString& filtro, const QString& sugestao)> salvar;
    // An existing file to read. Empty when the user gave up.
    std::function<QString(QWidget* pai, const QString& titulo, const QString& filtro)> abrir;
};

// The dialogs in use; an empty routine is the program's own window.
DialogosArquivo& dialogosArquivo();

// The file to write, with the extension of `filtro` ("*.gbk") when the user typed none; an existing
// file is replaced only when the user said so.
QString EscolheArquivoParaSalvar(QWidget* pai, const QString& titulo, const QString& filtro, const QString& sugestao);
QString EscolheArquivoParaAbrir(QWidget* pai, const QString& titulo, const QString& filtro);
