#pragma once

// The dialogs that end a record of a workflow (a requisition, a purchase order) with a date and a
// reason: its reproval or its cancellation. The caller sets the record and the mode (`Operacao`):
// "Reprovar" / "Cancelar" (date today, reason empty, both editable, the action button) or
// "Consultar" (the stored date and reason, read-only, no action button); a record 0 closes the
// dialog at once. The action checks the date, reads the record's situation as it is stored now
// (gone: says so and stays open; a situation that refuses the action: says so and closes), runs
// the data module's operation in one transaction with its user-log line (the prefix and the
// record's number), says so and closes; the caller refreshes what it shows. On a failure the
// transaction is rolled back and the prefix of the failure comes before the error's text.

#include "DialogoQ.h"

#include <QDate>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class TBitBtnQ;
class TEditQ;
class TMemoQ;

class TfMotivosBase : public DialogoQ {
    Q_OBJECT

public:
    QString Operacao;

    TEditQ* edData;
    TMemoQ* edMotivo;
    TBitBtnQ* btnAcao;
    TBitBtnQ* btnFechar;

    void FormShow() override;
    void btnAcaoClick();
    void btnFecharClick();

protected:
    struct Textos {
        QString nome, caption;
        QString nomeData, captionData, captionMotivo;
        QString nomeBotao, captionBotao;
        QString dataVazia;     // the refusal of an empty date
        QString naoEncontrado; // the record is gone
        // The situations that refuse the action, with their texts (see Recusa).
        std::vector<std::pair<QString, QString>> recusas;
        QString log, sucesso, prefixoErro;
    };
    TfMotivosBase(const Textos& textos, QWidget* parent);

    // `textos` with what every cancellation / reproval dialog shows the same way: the date and
    // reason fields, the action button and the refusal of an empty date.
    static Textos DeCancelamento(Textos textos);
    static Textos DeReprovacao(Textos textos);

    // What the action needs of the record as it is stored now.
    struct Estado {
        QString Situacao;
        int Codigo = 0;  // the number the user sees, for the log line
    };

    // The record's key; 0 when the caller named none.
    virtual int Id() const = 0;
    // Situation and number of the record; nothing when it is gone, or may not be acted on here.
    virtual std::optional<Estado> LeEstado() = 0;
    // The stored date and reason (mode "Consultar").
    virtual std::pair<QDate, QString> Le() = 0;
    // The data module's operation, inside the transaction; it checks the situation again under
    // the record's lock.
    virtual void Executa(const QDate& data, const QString& motivo) = 0;
    // The text of a situation that refuses the action (the dialog closes after it); empty when
    // the action may go on. By default the texts of `recusas`.
    virtual QString Recusa(const Estado& estado);

private:
    Textos textos_;
};
