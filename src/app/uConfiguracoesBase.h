#pragma once

// The settings dialogs (classes TfConfiguracoes...): rows of a caption and a drop-down list, in
// groups where the screen has them, and the buttons "Gravar" and "Fechar". "Gravar" writes what
// the screen stores in the database, its user-log line and its Local.ini keys, then commits; only
// after the commit do the environment fields take the new values and the screen says
// "Configurações gravadas com sucesso."; the dialog stays open. A failure (the database, a
// Local.ini that cannot be written) rolls back and leaves the environment fields as they were.

#include "DialogoQ.h"

#include <QStringList>

class QBoxLayout;
class QGroupBox;
class TBitBtnQ;
class TComboBoxQ;
class TLabelQ;

class TfConfiguracoesBase : public DialogoQ {
    Q_OBJECT

public:
    TfConfiguracoesBase(const QString& nome, const QString& caption, QWidget* parent = nullptr);

    TBitBtnQ* btnGravar;
    TBitBtnQ* btnFechar;

    void btnGravarClick();
    void btnFecharClick();

protected:
    // A group box of rows under the screen's earlier rows; rows added after it go inside.
    QGroupBox* NovoGrupo(const QString& titulo);
    // One row: the caption (objectName `nomeLabel`) over the drop-down list (`nomeCombo`).
    TComboBoxQ* NovaLista(const QString& nomeLabel, const QString& caption, const QString& nomeCombo,
                          const QStringList& itens);

    // ---- what a settings screen supplies ------------------------------------------------------
    // Inside the open transaction: the database part of the settings (nothing when it has none).
    virtual void GravaBanco() {}
    // The user-log line of the change.
    virtual QString TextoLog() const = 0;
    // Inside the open transaction, after the log line: the Local.ini keys.
    virtual void GravaLocal() {}
    // After the commit: the environment fields.
    virtual void AtualizaAmbiente() = 0;

private:
    QBoxLayout* conteudo_;    // the rows and groups, above the buttons
    QBoxLayout* linhas_;      // where the next row goes: the screen or its last group
    QWidget* donoLinhas_;
};

// "SIM"/"NÃO" lists show "NÃO" only for "N"; they store "S" or "N".
extern const QString kSimNao_Sim;
extern const QString kSimNao_Nao;
int IndiceSimNao(const QString& valor);  // 0 = "NÃO", 1 = "SIM" (the item order of such lists)
QString ValorSimNao(const TComboBoxQ& lista);
