#pragma once

// "Configuração do Cabeçalho dos Relatórios": what the header band of every report prints, five
// text lines or a JPEG picture of a given size in millimetres.

#include <QByteArray>
#include <QDialog>

class QGroupBox;
class QLabel;
class TBitBtnQ;
class TComboBoxQ;
class TEditQ;
class TLabelQ;

class TfCabecalhoRelatorios : public QDialog {
    Q_OBJECT

public:
    explicit TfCabecalhoRelatorios(QWidget* parent = nullptr);

    TLabelQ* lbTextoImagem;
    TComboBoxQ* cbTextoImagem;  // "Texto", "Imagem"
    QGroupBox* gbTexto;
    TEditQ* edTexto1;
    TEditQ* edTexto2;
    TEditQ* edTexto3;
    TEditQ* edTexto4;
    TEditQ* edTexto5;
    QGroupBox* gbImagem;
    QLabel* Imagem;  // the picture, kept in proportion
    TEditQ* edLarguraI;
    TEditQ* edAlturaI;
    TBitBtnQ* btnEscolherImagem;
    TBitBtnQ* btnGravar;
    TBitBtnQ* btnFechar;

    // The JPEG bytes of the picture shown; empty when there is none.
    const QByteArray& BytesImagem() const { return bytesImagem_; }

    void FormShow();
    void cbTextoImagemChange();
    void btnEscolherImagemClick();
    void btnGravarClick();
    void btnFecharClick();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;  // "Fechar" is the way out

private:
    TEditQ* texto(int i) const;
    // Shows the picture of `bytes`; false (and nothing shown) when they are not a picture.
    bool MostraImagem(const QByteArray& bytes);

    QByteArray bytesImagem_;
};

// The program's single TfCabecalhoRelatorios, created on first use.
TfCabecalhoRelatorios* fCabecalhoRelatorios();
