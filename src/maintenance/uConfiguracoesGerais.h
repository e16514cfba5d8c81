#pragma once

// "Configurações de Casas Decimais" (TfConfiguracoesCasasDecimais) and "Configurações da Tela
// Principal" (TfConfiguracoesTelaPrincipal). Both write their row, their user-log line and commit
// in one transaction, then apply the new values at once: the environment's decimal places, the
// main window's picture.

#include "DialogoQ.h"

#include <QByteArray>

class QGroupBox;
class QLabel;
class TBitBtnQ;
class TComboBoxQ;
class TEditQ;

class TfConfiguracoesCasasDecimais : public DialogoQ {
    Q_OBJECT

public:
    explicit TfConfiguracoesCasasDecimais(QWidget* parent = nullptr);

    TEditQ* edValor;
    TEditQ* edQuantidade;
    TBitBtnQ* btnGravar;
    TBitBtnQ* btnFechar;

    void FormShow() override;
    void edValorExit();
    void edQuantidadeExit();
    void btnGravarClick();
    void btnFecharClick();
};

class TfConfiguracoesTelaPrincipal : public DialogoQ {
    Q_OBJECT

public:
    explicit TfConfiguracoesTelaPrincipal(QWidget* parent = nullptr);

    TComboBoxQ* cbMostrarImagem;
    QGroupBox* gbImagem;
    QLabel* Imagem;  // the preview, proportional
    TBitBtnQ* btnEscolherImagem;
    TEditQ* edLargura;
    TEditQ* edAltura;
    TEditQ* edMargemSuperior;
    TEditQ* edMargemEsquerda;
    TComboBoxQ* cbMostrarVisaoGeral;
    TBitBtnQ* btnGravar;
    TBitBtnQ* btnFechar;

    void FormShow() override;
    void cbMostrarImagemChange();
    void btnEscolherImagemClick();
    void btnGravarClick();
    void btnFecharClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Puts `dados` in the preview; false when it is no picture.
    bool MostraPrevia(const QByteArray& dados);

    QByteArray imagem_;  // what the preview shows, as it will be stored
};

TfConfiguracoesCasasDecimais* fConfiguracoesCasasDecimais();
TfConfiguracoesTelaPrincipal* fConfiguracoesTelaPrincipal();
