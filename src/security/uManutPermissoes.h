#pragma once

// The permissions screen ("Utilitários" > "Usuários" > "Define as Permissões dos Perfis de
// Usuários"): the rows of one profile, each granting or not, turned over one at a time and
// written at once. The administrators' profile is not offered: it is granted everything anyway.

#include <QDialog>

class DBGrid;
class TBitBtnQ;
class TComboBoxQ;
class TLabelQ;

class TfManutPermissoes : public QDialog {
    Q_OBJECT

public:
    explicit TfManutPermissoes(QWidget* parent = nullptr);
    ~TfManutPermissoes() override;

    // Whether a permission was turned over since the screen was shown; the log line of the
    // change is written once, when the screen closes.
    bool Alterado = false;

    TLabelQ* lbPerfis;
    TComboBoxQ* cbPerfis;
    DBGrid* dbgPermissoes;
    TBitBtnQ* btnAlterarPermissao;
    TBitBtnQ* btnFechar;

    // False when there is no profile to show: the screen then closes itself.
    bool FormShow();
    // Leaving the profile lookup: the rows of the profile now chosen.
    void cbPerfisExit();
    void btnAlterarPermissaoClick();
    void btnFecharClick();
    void dbgPermissoesTitleClick(int coluna);

    // Whether the grid's row `linha` (0 at the top) is one the profile does not grant; such rows
    // are drawn in red.
    bool LinhaSemPermissao(int linha) const;

    // Every way out (Fechar, Escape, the close box) passes here.
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CarregaPermissoes();
};

// The program's single TfManutPermissoes, created on first use.
TfManutPermissoes* fManutPermissoes();
