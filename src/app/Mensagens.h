#pragma once

#include <QMessageBox>
#include <QString>

// The four standard message boxes of the program. Every box the program shows goes through one
// presenter, so a test can put its own in place and read what would have been shown.

enum class MessageKind {
    Informacao,   // information icon, title "Informação"
    Erro,         // error icon, title "Erro"
    Aviso,        // warning icon, title "Informação"
    Confirmacao,  // question icon, title "Confirme", buttons "Sim" / "Não"
};

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Shows an information, error or warning box with an OK button and returns once it is closed.
    virtual void show(MessageKind kind, const QString& text) = 0;
    // Asks a yes/no question whose `defaultButton` (Yes or No) is what Enter presses; answers
    // QMessageBox::Yes or QMessageBox::No.
    virtual QMessageBox::StandardButton confirm(const QString& text, QMessageBox::StandardButton defaultButton) = 0;
};

// Puts `presenter` in charge of every box (not owned); nullptr restores the program's own.
void setMessagePresenter(MessagePresenter* presenter);
MessagePresenter* messagePresenter();

void MensagemInformacao(const QString& texto);
void MensagemErro(const QString& texto);
void MensagemAviso(const QString& texto);
// "Sim" is the default button unless `padrao` says QMessageBox::No (a question whose "Sim" does
// something unusual).
QMessageBox::StandardButton MensagemConfirmacao(const QString& texto,
                                                QMessageBox::StandardButton padrao = QMessageBox::Yes);

// Portuguese for the dialogs: Qt's own translation of its dialogs and standard buttons ("Sim",
// "Não", ...) when installed, and the Brazilian locale (decimal separator ",", dates dd/MM/yyyy)
// as the default of the whole program. The program's boxes carry their Portuguese captions
// themselves, so they read right even where the translation is missing. Run once, when the main
// window is created.
void TraduzDialogos();

