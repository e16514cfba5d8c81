// main() of every test executable: a QApplication on the offscreen platform, so screens can be
// created and driven without a display.
#include "FimClienteBanco.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    // A test that needs a screen of a given size names its own offscreen configuration before
    // main() runs (LayoutTelasTest).
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen:"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int resultado = RUN_ALL_TESTS();
    // As the program ends: the database client shut down while the application stands, its
    // threads (a window's background work a test left running) waited for.
    qm::EncerraClienteBanco();
    return resultado;
}
