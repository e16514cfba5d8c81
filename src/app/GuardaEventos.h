#pragma once

// The last line of defence of the event loop: an exception that escapes an event handler or a
// slot would otherwise end the program and lose whatever the user had typed.

#include <exception>
#include <utility>

// Rolls back the transaction the interrupted work left open on the shared connection and shows
// the error in the standard error box.
void MostraExcecaoEscapada(std::exception_ptr excecao);

// Runs `entrega` (the delivery of one event); an exception escaping it goes to
// MostraExcecaoEscapada and the event counts as handled, so the program goes on.
template <class Entrega>
bool EntregaProtegida(Entrega&& entrega)
{
    try {
        return std::forward<Entrega>(entrega)();
    } catch (...) {
        MostraExcecaoEscapada(std::current_exception());
        return true;
    }
}
