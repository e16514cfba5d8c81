#pragma once

#include "Database.h"

#include <QObject>
#include <QString>

#include <memory>

// Asks the database server whether it answers, on an attachment of its own in a thread of its
// own, so the connection watchdog never freezes the window while the server is stopped or the
// network hangs. The main window touches its shared connection only once the server has just
// answered, when doing so cannot block for long.
class SondaConexao : public QObject {
    Q_OBJECT

public:
    explicit SondaConexao(QObject* parent = nullptr);
    ~SondaConexao() override;

    // Starts one probe of the database `parametros` name (the statement `sql` in a short
    // transaction). False, and nothing started, while the previous probe has not answered yet.
    bool inicia(const qm::ConnectionParams& parametros, const QString& sql);
    bool aguardando() const;
    // Closes the probe's attachment (after the probe under way, if any); the next probe opens it
    // again.
    void fecha();

signals:
    // The probe's answer: the server ran the statement, or the error that came instead.
    void respondeu(bool respondeu, const QString& mensagem);

private:
    struct Estado;
    std::shared_ptr<Estado> estado_;
};
