#include "TamanhoTelas.h"

#include "Configuracoes.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <exception>

namespace {

const QString kSecaoTelas = QStringLiteral("TELAS");

// "largura x altura" as Local.ini keeps it; an invalid size when it holds anything else.
QSize tamanhoGuardado(const QString& tela)
{
    const QStringList partes = LeLocalIni(kSecaoTelas, tela).split(u'x');
    if (partes.size() != 2)
        return {};
    bool okLargura = false;
    bool okAltura = false;
    const QSize tamanho(partes[0].trimmed().toInt(&okLargura), partes[1].trimmed().toInt(&okAltura));
    return okLargura && okAltura && tamanho.width() > 0 && tamanho.height() > 0 ? tamanho : QSize();
}

class TamanhoTela : public QObject {
public:
    explicit TamanhoTela(QWidget* janela) : QObject(janela), janela_(janela)
    {
        // A size the screen's own code gave it before the first showing is the designed one;
        // without it the window system would give it its content's, cut to two thirds of the
        // screen, which depends on what the lists held at that moment.
        if (janela->testAttribute(Qt::WA_Resized))
            projetado_ = janela->size();
    }

    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto == janela_ && !evento->spontaneous()) {
            if (evento->type() == QEvent::Show)
                ajusta();
            else if (evento->type() == QEvent::Hide)
                guarda();
        }
        return false;
    }

private:
    void ajusta()
    {
        if (primeiraVez_) {
            primeiraVez_ = false;
            // The screen's constructor may have set its size after the rule was put in place.
            if (!projetado_.isValid() && janela_->testAttribute(Qt::WA_Resized))
                projetado_ = janela_->size();
        }
        if (QLayout* layout = janela_->layout())
            layout->activate();
        QSize tamanho = janela_->objectName().isEmpty() ? QSize() : tamanhoGuardado(janela_->objectName());
        // Measured once, before the show handler fills the lists, so it opens at the same size
        // every time whatever they hold (a longer name widens it only as far as it must).
        if (!tamanho.isValid() && !aberto_.isValid())
            aberto_ = janela_->sizeHint().expandedTo(projetado_);
        if (!tamanho.isValid())
            tamanho = aberto_;
        if (const QScreen* tela = janela_->screen()) {
            // The title bar and borders must fit too; before the first showing the window
            // system has not said how big they are.
            QSize moldura = janela_->frameGeometry().size() - janela_->size();
            if (moldura.isEmpty())
                moldura = QSize(16, 40);
            tamanho = tamanho.boundedTo(tela->availableGeometry().size() - moldura);
        }
        janela_->resize(tamanho.expandedTo(janela_->minimumSize()));
        mostrado_ = janela_->size();
    }

    void guarda()
    {
        if (janela_->objectName().isEmpty() || !mostrado_.isValid() || janela_->size() == mostrado_)
            return;
        mostrado_ = janela_->size();
        try {
            GravaLocalIni(kSecaoTelas, janela_->objectName(),
                          QStringLiteral("%1x%2").arg(mostrado_.width()).arg(mostrado_.height()));
        } catch (const std::exception&) {
            // A folder that cannot be written only loses the size: the screen opens as designed.
        }
    }

    QWidget* janela_;
    QSize projetado_;
    QSize aberto_;    // the size it opens at while the user has given it none
    QSize mostrado_;  // the size it was shown at, to know whether the user changed it
    bool primeiraVez_ = true;
};

} // namespace

void LembraTamanho(QWidget* janela)
{
    janela->installEventFilter(new TamanhoTela(janela));
}
