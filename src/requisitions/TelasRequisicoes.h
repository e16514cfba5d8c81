#pragma once

// The requisition screens the main window opens. Called once by main() before the main window is
// shown.
void RegistraTelasRequisicoes();
