#pragma once

// What the commands share for talking to a terminal: a line of text on a stream (UTF-8, flushed
// at once so the lines of a long job show as they come), and the message boxes of the routines
// they run, written on standard error, since nobody is there to click them.

#include "Mensagens.h"

#include <QString>

#include <cstdio>

inline void escreve(std::FILE* saida, const QString& texto)
{
    std::fputs(texto.toUtf8().constData(), saida);
    std::fputc('\n', saida);
    std::fflush(saida);
}

// A question is answered "Não".
class MensagensNoTerminal : public MessagePresenter {
public:
    void show(MessageKind, const QString& texto) override
    {
        escreve(stderr, texto);
        ++mostradas;
    }
    QMessageBox::StandardButton confirm(const QString& texto, QMessageBox::StandardButton) override
    {
        escreve(stderr, texto);
        return QMessageBox::No;
    }
    int mostradas = 0;  // messages shown so far
};
