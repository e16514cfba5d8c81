#pragma once

// A record of another register named by its code on a task screen (the supplier of an entry, the
// requester of an exit): the code field, the name found for it (read-only), a search button that
// opens the register's list in "Busca" for this screen and a button that opens the register's
// edit screen in "Novo_Fora" (AbreInclusaoFora, which checks the permission). F5 and F7 in the code field press the
// two buttons when they are enabled. The screen handles leaving the field (the lookup and its
// messages) through edCodigo's exited signal.

#include <QString>
#include <QWidget>

#include <functional>

class TBitBtnQ;
class TEditQ;

class TCampoCodigoCadastro : public QWidget {
    Q_OBJECT

public:
    struct Configuracao {
        QString nomeCodigo;     // "edCodigoFornecedor"
        QString nomeNome;       // "edRazaoFornecedor"
        QString nomeBusca;      // "btnBFornecedor"
        QString nomeNovo;       // "btnNFornecedor"; empty: no such button
        int digitos = 6;
        int larguraNome = 50;
        QString lista;          // objectName of the list screen: "fManutFornecedores"
        QString telaLista;      // its name in registroTelas(): "TfManutFornecedores"
        QString modulo;         // this screen's name for the list's `Modulo`: "Entrada"
        std::function<void()> abreNovo;  // opens the edit screen in "Novo_Fora"
    };

    explicit TCampoCodigoCadastro(const Configuracao& configuracao, QWidget* parent = nullptr);
    ~TCampoCodigoCadastro() override;

    TEditQ* edCodigo;
    TEditQ* edNome;
    TBitBtnQ* btnBusca;
    TBitBtnQ* btnNovo = nullptr;

    void btnBuscaClick();
    void btnNovoClick();
    // Empties code and name.
    void Limpa();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Configuracao cfg_;
};
