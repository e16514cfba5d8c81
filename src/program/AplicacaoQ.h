#pragma once

#include <QApplication>

// The program's application object: every event is delivered under EntregaProtegida, so no
// exception thrown by a handler or slot ends the program.
class AplicacaoQ : public QApplication {
public:
    AplicacaoQ(int& argc, char** argv);
    bool notify(QObject* receptor, QEvent* evento) override;
};
