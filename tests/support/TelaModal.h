#pragma once

// Driving a screen that another one opens modally: the action runs inside the screen's own event
// loop, once, as soon as the screen is the active modal window. A screen the action leaves open
// is closed afterwards, so a test never hangs on it.

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace qm::test {

template <class Tela>
class AoAbrir {
public:
    explicit AoAbrir(std::function<void(Tela*)> acao) : acao_(std::move(acao))
    {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { verifica(); });
        timer_.start();
    }
    ~AoAbrir() { timer_.stop(); }
    AoAbrir(const AoAbrir&) = delete;
    AoAbrir& operator=(const AoAbrir&) = delete;

    bool abriu() const { return abriu_; }
    // The action left the screen open and it had to be closed here.
    bool ficouAberta() const { return ficouAberta_; }

private:
    void verifica()
    {
        auto* tela = qobject_cast<Tela*>(QApplication::activeModalWidget());
        if (!tela || !tela->isVisible())
            return;
        timer_.stop();
        abriu_ = true;
        acao_(tela);
        if (tela->isVisible()) {
            ficouAberta_ = true;
            tela->done(QDialog::Rejected);
        }
    }

    std::function<void(Tela*)> acao_;
    QTimer timer_;
    bool abriu_ = false;
    bool ficouAberta_ = false;
};

} // namespace qm::test
