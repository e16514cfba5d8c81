#pragma once

// The pieces the parameter dialogs are composed of (uTelaRelatorio.h).

#include "uTelaRelatorio.h"

#include <QObject>
#include <QVariant>

class TBitBtnQ;
class TComboBoxQ;
class TEditQ;

namespace qm::relatorios {

// "Data Inicial" and "Data Final", today on every opening.
class PecaDatas : public PecaTelaRelatorio {
public:
    explicit PecaDatas(TfTelaRelatorio* tela);
    void Reinicia() override;
    void Preenche(EscolhasRelatorio& escolhas) const override;
    QWidget* PrimeiroCampo() const override;

    TEditQ* edDataInicial;
    TEditQ* edDataFinal;
};

// A number of days (up to 4 digits), "0" on every opening.
class PecaDias : public PecaTelaRelatorio {
public:
    explicit PecaDias(TfTelaRelatorio* tela);
    void Reinicia() override;
    void Preenche(EscolhasRelatorio& escolhas) const override;
    QWidget* PrimeiroCampo() const override;

    TEditQ* edDias;
};

// A lookup box over a query (stocks, product groups, applications), its first row chosen on
// every opening; a choice counts when its key is above 0.
class PecaLista : public PecaTelaRelatorio {
public:
    struct Configuracao {
        QString nome;        // "cbEstoque"
        QString rotulo;      // "Estoque"
        QString sql;         // "SELECT * FROM estoques ORDER BY nome"
        QString campoChave;  // "ID_ESTOQUE"
        QString campoTexto;  // "NOME"
        QString recusa;      // shown by Confirmar without a choice
        int EscolhasRelatorio::*destino;
    };
    PecaLista(TfTelaRelatorio* tela, Configuracao cfg);
    void Reinicia() override;
    bool Valida() override;
    void Preenche(EscolhasRelatorio& escolhas) const override;
    QWidget* PrimeiroCampo() const override;

    TComboBoxQ* combo;

    static Configuracao Estoque();
    static Configuracao GrupoProdutos();
    static Configuracao Aplicacao();

private:
    Configuracao cfg_;
};

// A place box and the departments of the chosen place.
class PecaDepartamento : public PecaTelaRelatorio {
public:
    explicit PecaDepartamento(TfTelaRelatorio* tela);
    void Reinicia() override;
    bool Valida() override;
    void Preenche(EscolhasRelatorio& escolhas) const override;
    QWidget* PrimeiroCampo() const override;
    // Reads the departments of the chosen place and selects the first one.
    void cbLocalChange();

    TComboBoxQ* cbLocal;
    TComboBoxQ* cbDepartamento;
};

// A supplier or requester chosen by its code: leaving the code field looks it up and shows its
// name; F5 in the field (or the search button) opens its list for a pick.
class PecaCodigoCadastro : public QObject, public PecaTelaRelatorio {
    Q_OBJECT

public:
    struct Configuracao {
        QString prefixo;      // component names: "edCodigo" + prefixo, "edNome" + prefixo, "btnBusca" + prefixo
        QString rotulo;       // "Fornecedor"
        QString sql;          // id, code and name by :codigo
        QString campoNome;    // "RAZAO"
        QString telaLista;    // "TfManutFornecedores"
        QString nomeLista;    // the list's objectName: "fManutFornecedores"
        QString naoEncontrado;
        QString recusa;
        int EscolhasRelatorio::*destino;
    };
    PecaCodigoCadastro(TfTelaRelatorio* tela, Configuracao cfg);
    ~PecaCodigoCadastro() override;
    void Reinicia() override;
    bool Valida() override;
    void Preenche(EscolhasRelatorio& escolhas) const override;
    QWidget* PrimeiroCampo() const override;

    // Leaving the code field: look the code up.
    void edCodigoExit();
    // F5 or the search button: the list in mode "Busca" under the dialog's caller name.
    void Busca();

    int Id() const { return id_; }

    TEditQ* edCodigo;
    TEditQ* edNome;
    TBitBtnQ* btnBusca;

    static Configuracao Fornecedor();
    static Configuracao Requisitante();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    Configuracao cfg_;
    int id_ = 0;
};

// A product chosen by its code or its barcode.
class PecaProduto : public QObject, public PecaTelaRelatorio {
    Q_OBJECT

public:
    explicit PecaProduto(TfTelaRelatorio* tela);
    ~PecaProduto() override;
    void Reinicia() override;
    bool Valida() override;
    void Preenche(EscolhasRelatorio& escolhas) const override;
    QWidget* PrimeiroCampo() const override;

    void edCodigoProdutoExit();
    void edCodigoBarrasExit();
    void Busca();

    int Id() const { return id_; }

    TEditQ* edCodigoProduto;
    TEditQ* edCodigoBarras;
    TEditQ* edDescricao;
    TEditQ* edUnidade;
    TBitBtnQ* btnBuscaProduto;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void procura(const QString& campo, const QString& valor);
    void limpa(bool tambemCodigos);
    int id_ = 0;
};

// The supplier's document number of a movement.
class PecaDocumento : public PecaTelaRelatorio {
public:
    explicit PecaDocumento(TfTelaRelatorio* tela);
    void Reinicia() override;
    void Preenche(EscolhasRelatorio& escolhas) const override;
    QWidget* PrimeiroCampo() const override;

    TEditQ* edDocumento;
};

// The code of one requisition or order to print.
class PecaCodigo : public PecaTelaRelatorio {
public:
    PecaCodigo(TfTelaRelatorio* tela, const QString& rotulo);
    void Reinicia() override;
    void Preenche(EscolhasRelatorio&) const override {}
    QWidget* PrimeiroCampo() const override;

    TEditQ* edCodigo;
};

} // namespace qm::relatorios
