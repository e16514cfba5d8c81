#pragma once

// The maintenance and general settings screens the main window opens. Called once by main()
// before the main window is shown.
void RegistraTelasManutencao();
