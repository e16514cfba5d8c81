// Quelmar Almoxarifado: opens the single-machine database of the program folder and shows the
// main window. The full start-up (configured mode, database configuration screen, login) is
// built on this.
#include "DataModuleConexao.h"
#include "Mensagens.h"
#include "ProgramFolder.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quelmar Almoxarifado"));
    TraduzDialogos();

    if (QFileInfo::exists(programFile(QStringLiteral("single")))) {
        try {
            dmConexao()->SQLCHA.open({programFile(QStringLiteral("qm.fdb"))});
        } catch (const qm::DbError& e) {
            MensagemErro(QStringLiteral("Não consegui encontrar o banco de dados.\r E informe a mensagem de erro:") + e.message());
        }
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quelmar Almoxarifado"));
    auto* status = new QLabel(dmConexao()->SQLCHA.isOpen() ? QStringLiteral("Banco de dados conectado.")
                                                           : QStringLiteral("Sem conexão com o banco de dados."));
    status->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(status);
    window.resize(800, 600);
    window.show();
    return app.exec();
}
