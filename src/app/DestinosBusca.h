#pragma once

// Where a list screen opened to pick a record ("Busca") hands the chosen code. A screen that asks
// for records joins here once, when it is built, naming the list it asks (the list screen's
// objectName, "fManutFornecedores"), the name it gives as `Modulo` ("Entrada") and what receives
// the code (usually: put it in the code field, whose own handling then takes over). Later screens
// only join; neither side needs to know the other's class, so a screen may ask a list of a
// subsystem built after its own.

#include <QString>
#include <QVariant>

#include <functional>

using RecebeCodigo = std::function<void(const QVariant& codigo)>;

// Puts `recebe` in place for (`lista`, `modulo`), replacing an earlier one; an empty function
// removes it.
void RegistraDestinoBusca(const QString& lista, const QString& modulo, RecebeCodigo recebe);

// Hands `codigo` to the screen registered for (`lista`, `modulo`); false when none is.
bool EntregaBusca(const QString& lista, const QString& modulo, const QVariant& codigo);

// Opens the list screen registered in registroTelas() as `tela` ("TfManutFornecedores") in mode
// "Busca" for `modulo`, modally; false when that screen is not registered.
bool AbreBusca(const QString& tela, const QString& modulo);

// The `Modulo` of the search being opened by AbreBusca, read by the list screen's opener when it
// is called with "Busca"; empty otherwise.
QString ModuloBuscaPedida();
