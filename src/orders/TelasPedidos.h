#pragma once

// The purchase-order screens the main window opens. Called once by main() before the main window
// is shown.
void RegistraTelasPedidos();
