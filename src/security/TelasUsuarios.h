#pragma once

// The users' screens the main window reaches: "Cadastro de Usuários", "Configurações de Login de
// Usuários" and the login of its start sequence.

// Registers "TfManutUsuarios" (opened with the `Operacao` the menu passes, "Manutencao" when
// none) and "TfConfiguracoesLogin" in registroTelas(), and puts the login screen in
// rotinasSistema().Login. Called once by main() before the main window is shown.
void RegistraTelasUsuarios();
