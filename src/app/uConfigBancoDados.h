#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks where the database is when the program cannot find it. It can only be left through its
// buttons: "Gravar" with a folder that opens, or "Sair do Sistema".
class TfConfigBancoDados : public QDialog {
    Q_OBJECT
public:
    explicit TfConfigBancoDados(QWidget* parent = nullptr);

    QLineEdit* edPathDados;
    QPushButton* btnSalvar_Dados;
    QPushButton* btnTestar;
    QPushButton* btnSair;

    // True once "Sair do Sistema" was pressed: the start-up ends the program.
    bool SairDoSistema = false;

    void FormShow();
    void BitBtnQ1Click();
    void btnTestarClick();
    void btnSairClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;  // no Escape, no close button

private:
    void falhaConexao(const QString& textoAtivo, const QString& mensagem);
};

// Created on first use; freed once the start-up has passed it.
TfConfigBancoDados* fConfigBancoDados();
void liberaConfigBancoDados();
