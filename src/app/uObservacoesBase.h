#pragma once

// The observations of a record of a workflow (a requisition, a purchase order): its free text in
// an upper-case memo, read when the dialog opens and saved by "Gravar" in a transaction of its
// own (no user-log line); the dialog stays open after saving. Editable in every mode of the
// record's screen but "Consultar", where it only shows and "Gravar" is hidden; a record 0 closes
// the dialog at once.

#include "DialogoQ.h"

#include <QString>

class TBitBtnQ;
class TMemoQ;

class TfObservacoesBase : public DialogoQ {
    Q_OBJECT

public:
    TMemoQ* edObservacoes;
    TBitBtnQ* btnGravar;
    TBitBtnQ* btnFechar;

    void FormShow() override;
    void btnGravarClick();
    void btnFecharClick();

protected:
    TfObservacoesBase(const QString& nome, const QString& caption, QWidget* parent);

    // The record and the mode of the screen the dialog belongs to, as it opens.
    virtual int IdRegistro() const = 0;
    virtual QString OperacaoTela() const = 0;
    // The data module's reading and writing of the text.
    virtual QString Le(int id) = 0;
    virtual void Grava(int id, const QString& observacoes) = 0;

    int id_ = 0;  // the record on show
};
