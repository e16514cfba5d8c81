#pragma once

// "Cópia de Segurança dos Dados - Backup" (TfBackup) and "Restauração de Backup"
// (TfRestauraBackup): the user chooses the file, the work runs beside the window (which keeps
// repainting, with its progress bar moving) and the outcome is told in a box. The rules of the
// work itself are Backup.h's.

#include "DialogoQ.h"

class QLabel;
class QProgressBar;
class TBitBtnQ;

// What the two screens share: the action button, "Fechar" and the progress of the work.
class TfManutencaoBanco : public DialogoQ {
    Q_OBJECT

public:
    TBitBtnQ* btnFechar;
    QProgressBar* pbProgresso;
    QLabel* lbProgresso;

    void FormShow() override;
    void btnFecharClick();

protected:
    TfManutencaoBanco(const QString& nome, const QString& caption, const QString& nomeBotao,
                      const QString& captionBotao, QWidget* parent);
    TBitBtnQ* botaoAcao() const { return btnAcao_; }
    // Shows the progress of `bytes` (of `total`; 0 when unknown) from any thread.
    void MostraProgresso(qint64 bytes, qint64 total);
    // Runs `tarefa` beside the window with the progress showing and the buttons disabled.
    void Executa(const std::function<void()>& tarefa);

private:
    TBitBtnQ* btnAcao_;
};

class TfBackup : public TfManutencaoBanco {
    Q_OBJECT

public:
    explicit TfBackup(QWidget* parent = nullptr);

    TBitBtnQ* btnBackup;

    void btnBackupClick();
};

class TfRestauraBackup : public TfManutencaoBanco {
    Q_OBJECT

public:
    explicit TfRestauraBackup(QWidget* parent = nullptr);

    TBitBtnQ* btnRestaura;

    void btnRestauraClick();
};

TfBackup* fBackup();
TfRestauraBackup* fRestauraBackup();
