#pragma once

// The update check (ChecaAtualizacoes, put in place as rotinasSistema().ChecaAtualizacoes) and the
// update screen "Atualização" (TfAtualizacoes). The check never blocks the window: the version
// file is asked for beside it, and its answer opens the screen when there is something to say.
// At start a failure says nothing.

#include "Atualizacoes.h"
#include "DialogoQ.h"

#include <optional>

class QCheckBox;
class QLabel;
class QProgressBar;
class TBitBtnQ;
class TEditQ;

class TfAtualizacoes : public DialogoQ {
    Q_OBJECT

public:
    explicit TfAtualizacoes(QWidget* parent = nullptr);

    // Set by the caller before showing: what the server offers (nothing when no address is
    // configured or the check failed).
    std::optional<qm::atualizacoes::VersaoDisponivel> Disponivel;

    TEditQ* edVersao;
    QLabel* lbSituacao;
    TBitBtnQ* btnDownload;
    TBitBtnQ* btnFechar;
    TBitBtnQ* btnHistorico;
    QCheckBox* cbChecarAoIniciar;
    QProgressBar* pbDownload;
    QLabel* lbAguarde;

    void FormShow() override;
    void cbChecarAoIniciarClick();
    void btnDownloadClick();
    void btnHistoricoClick();
    void btnFecharClick();

private:
    qm::atualizacoes::ClienteAtualizacoes* cliente_;
    bool carregando_ = false;
};

TfAtualizacoes* fAtualizacoes();

// The check: "Inicializacao" at start (only with the setting on and an address configured, and
// silent on failure) or "Utilitarios" from the menu.
void ChecaAtualizacoes(const QString& origem);
