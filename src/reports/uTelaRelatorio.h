#pragma once

// The parameter dialogs of the reports: one small modal screen with "Confirmar" and "Fechar"
// built from pieces (a dates pair, a stock box, a supplier code...). Each piece resets itself
// when the dialog opens, refuses an empty choice on Confirmar and hands its choice over in an
// EscolhasRelatorio. Confirmar runs the report the menu named in `Relatorio` and leaves the
// dialog open, so another report can be run with the same choices.

#include "Relatorios.h"

#include <QDialog>
#include <QString>

#include <vector>

class QFormLayout;
class QWidget;
class TBitBtnQ;
class TfTelaRelatorio;

// One part of a dialog. It puts its fields on the dialog when built.
class PecaTelaRelatorio {
public:
    explicit PecaTelaRelatorio(TfTelaRelatorio* tela) : tela_(tela) {}
    virtual ~PecaTelaRelatorio() = default;
    PecaTelaRelatorio(const PecaTelaRelatorio&) = delete;
    PecaTelaRelatorio& operator=(const PecaTelaRelatorio&) = delete;

    // Every opening of the dialog: dates to today, lists read again at their first row, codes
    // emptied.
    virtual void Reinicia() = 0;
    // Confirmar: false after showing why (the cursor goes to the field) when no choice was made.
    virtual bool Valida() { return true; }
    virtual void Preenche(EscolhasRelatorio& escolhas) const = 0;
    // Where the cursor goes when the dialog opens.
    virtual QWidget* PrimeiroCampo() const = 0;

protected:
    TfTelaRelatorio* tela_;
};

class TfTelaRelatorio : public QDialog {
    Q_OBJECT

public:
    ~TfTelaRelatorio() override;

    // The report key set by the menu before the dialog opens.
    QString Relatorio;

    TBitBtnQ* btnConfirmar;
    TBitBtnQ* btnFechar;

    // The name the dialog gives the lists it opens for a pick ("TelaDatasFornecedor").
    QString NomeChamador() const { return chamador_; }

    // Sets `Relatorio` and shows the dialog modally.
    void Abre(const QString& relatorio);

    void FormShow();
    virtual void btnConfirmarClick();
    void btnFecharClick();

    // For the pieces: a captioned line of the dialog.
    void AdicionaLinha(const QString& rotulo, QWidget* campo, const QString& nomeRotulo);

protected:
    // `classe` is the dialog's class name ("TfTelaDatas"): its objectName is the name without the
    // leading "T", its caller name the name without "Tf".
    TfTelaRelatorio(const QString& classe, const QString& caption, QWidget* parent = nullptr);

    template <class Peca, class... Args>
    Peca* adiciona(Args&&... args)
    {
        auto* p = new Peca(this, std::forward<Args>(args)...);
        pecas_.push_back(p);
        return p;
    }

    // Runs the report with the choices (default: the key of `Relatorio`, the dialog stays open).
    virtual void Gera(EscolhasRelatorio escolhas);

    void showEvent(QShowEvent* event) override;

private:
    QString chamador_;
    QFormLayout* campos_;
    std::vector<PecaTelaRelatorio*> pecas_;
};

// Runs the report of `chave` with `escolhas`: a product list of the group dialog first asks
// whether inactive products go in, and a key naming a sort passes it on. A key no family has
// registered shows that the report is not available. Errors reach the error box.
void ExecutaRelatorio(const QString& chave, EscolhasRelatorio escolhas);
