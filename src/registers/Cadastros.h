#pragma once

// The registers' screens the main window opens from its "Cadastros" menu, and the spreadsheet
// import of the "Utilitários" menu.

#include <QString>

class TfManutCadastro;

// Puts every register's list screen in registroTelas(), so its menu item is enabled. Called once
// by main() before the main window is shown.
void RegistraTelasCadastros();

// Opens a list screen modally in the mode the menu passes ("Manutencao" when none); in "Busca"
// its `Modulo` is the asking screen AbreBusca names.
void AbreTelaCadastro(TfManutCadastro* tela, const QString& operacao);
