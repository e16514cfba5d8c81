#pragma once

// The security screens the main window opens from "Utilitários" > "Usuários".

// Puts the profiles list ("TfManutPerfis"), the permissions screen ("TfManutPermissoes") and the
// user-log query ("TfConsultaLogsUsuarios") in registroTelas() (Telas.h), so their menu items are
// enabled. Called once by main() before the main window is shown.
void RegistraTelasSeguranca();
