#pragma once

// The lot an order item will enter, named by its code (the order screen and the item dialogs): a
// code the stock already has for the product shows that lot's validity, read-only, and its
// current quantity; a code the stock does not have yet is a new lot, whose validity is typed (the
// lot is created, with quantity 0, when the item is written). The screen places the fields under
// their captions and calls Procura when the code field is left.

#include <QDate>
#include <QObject>
#include <QString>

class QWidget;
class TEditQ;
class TLabelQ;

class TPecaLoteDigitado : public QObject {
    Q_OBJECT

public:
    struct Nomes {
        QString lote = QStringLiteral("edLote");
        QString validade = QStringLiteral("edValidade");
        // The lot's current quantity; empty: the screen shows none.
        QString quantidade;
    };

    TPecaLoteDigitado(QWidget* tela, const Nomes& nomes);

    TEditQ* edLote;
    TEditQ* edValidade;
    TEditQ* edQuantidadeLote = nullptr;
    // The captions, given by the screen once it has placed the fields.
    void Rotulos(TLabelQ* lote, TLabelQ* validade, TLabelQ* quantidade = nullptr);

    // Shows or hides the fields; hidden, they hold no lot (none of an earlier product may reach
    // the recording).
    void Mostra(bool sim);
    bool Visivel() const;
    // No lot: code and validity empty, quantity 0.
    void Limpa();
    void ValidadeEditavel(bool sim);
    // Shows the lot of an item: its code and validity, the validity not to be typed over.
    void Preenche(const QString& lote, const QDate& validade);

    // Looks the typed code up for the product in the stock (see above); a new lot takes the cursor
    // to its validity. Database errors are shown.
    void Procura(int idProduto, int idEstoque);

    // The lot code typed when the fields are shown; empty otherwise.
    QString Codigo() const;
    QDate Validade() const;
    // A lot named without its validity is refused ("A data da validade do lote precisa ser
    // preenchido.", the cursor in the validity): false then.
    bool ConfereValidade();

private:
    TLabelQ* lbLote_ = nullptr;
    TLabelQ* lbValidade_ = nullptr;
    TLabelQ* lbQuantidade_ = nullptr;
};
