#include "Mensagens.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTranslator>

namespace {

const QString kTituloInformacao = QStringLiteral("Informação");
const QString kTituloErro = QStringLiteral("Erro");
const QString kTituloConfirmacao = QStringLiteral("Confirme");
const QString kBotaoSim = QStringLiteral("Sim");
const QString kBotaoNao = QStringLiteral("Não");

// Messages of the program break lines with "\r" as well as "\n"; a label only knows "\n".
QString normalizeLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// A parentless box: QDialog centres it on the screen when it is shown.
void prepare(QMessageBox& box, const QString& text)
{
    box.setTextFormat(Qt::PlainText);  // database messages may hold "<" and must show as typed
    box.setText(normalizeLineBreaks(text));
}

class QtMessagePresenter final : public MessagePresenter {
public:
    void show(MessageKind kind, const QString& text) override
    {
        QMessageBox box;
        switch (kind) {
        case MessageKind::Erro:
            box.setIcon(QMessageBox::Critical);
            box.setWindowTitle(kTituloErro);
            break;
        case MessageKind::Aviso:
            box.setIcon(QMessageBox::Warning);
            box.setWindowTitle(kTituloInformacao);
            break;
        case MessageKind::Informacao:
        case MessageKind::Confirmacao:
            box.setIcon(QMessageBox::Information);
            box.setWindowTitle(kTituloInformacao);
            break;
        }
        prepare(box, text);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
    }

    QMessageBox::StandardButton confirm(const QString& text, QMessageBox::StandardButton defaultButton) override
    {
        QMessageBox box;
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(kTituloConfirmacao);
        prepare(box, text);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(kBotaoSim);
        box.button(QMessageBox::No)->setText(kBotaoNao);
        box.setDefaultButton(defaultButton == QMessageBox::No ? QMessageBox::No : QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        box.exec();
        // Closing the box any other way than "Sim" counts as "Não".
        return box.clickedButton() == box.button(QMessageBox::Yes) ? QMessageBox::Yes
                                                                   : QMessageBox::No;
    }
};

QtMessagePresenter& programPresenter()
{
    static QtMessagePresenter presenter;
    return presenter;
}

MessagePresenter* currentPresenter = nullptr;

} // namespace

void setMessagePresenter(MessagePresenter* presenter)
{
    currentPresenter = presenter;
}

MessagePresenter* messagePresenter()
{
    return currentPresenter ? currentPresenter : &programPresenter();
}

void MensagemInformacao(const QString& texto)
{
    messagePresenter()->show(MessageKind::Informacao, texto);
}

void MensagemErro(const QString& texto)
{
    messagePresenter()->show(MessageKind::Erro, texto);
}

void MensagemAviso(const QString& texto)
{
    messagePresenter()->show(MessageKind::Aviso, texto);
}

QMessageBox::StandardButton MensagemConfirmacao(const QString& texto, QMessageBox::StandardButton padrao)
{
    return messagePresenter()->confirm(texto, padrao) == QMessageBox::Yes ? QMessageBox::Yes
                                                                          : QMessageBox::No;
}

void TraduzDialogos()
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brasil);

    // Qt's own dialogs (files, printing) and standard buttons; installed once per application
    // (the translator is a child of the application, so a new application gets a new one).
    static QPointer<QTranslator> translator;
    QCoreApplication* app = QCoreApplication::instance();
    if (translator || !app)
        return;
    auto* candidate = new QTranslator(app);
    if (candidate->load(brasil, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(candidate)) {
        translator = candidate;
    } else {
        delete candidate;
    }
}
