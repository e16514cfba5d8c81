#pragma once

// Every subsystem's screens, reports and dialogs take their places in the screen registry
// (Telas.h): what the main window's menu and toolbar open. One list, so the program and the
// tests that go over every screen see the same screens.
void RegistraTelasDoPrograma();
