#pragma once

// The size a screen opens at. The first time on a workstation: one that shows every field (at
// least the size the screen was designed with), never beyond the screen it opens on. Once the
// user has given it another size, that one: kept per screen in this workstation's Local.ini
// (section TELAS, the screen's objectName, "largura x altura"), so it comes back in the next run.

class QWidget;

// Puts the rule in place on `janela` (a top-level screen with an objectName): applied every time
// the program shows it, stored when the program hides it with a size the user changed.
void LembraTamanho(QWidget* janela);
