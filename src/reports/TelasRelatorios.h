#pragma once

// The report dialogs' names in registroTelas(), the way RegistraTelasRelatorios() (Relatorios.h)
// puts them in place.

#include <QStringList>

// Every parameter dialog's class name ("TfTelaDatas" ... "TfTelaPedido"), in the order of the
// dialog table.
QStringList NomesTelasRelatorios();
