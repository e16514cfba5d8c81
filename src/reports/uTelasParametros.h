/*
 * Declares the report parameter dialogs. Each is a TfTelaRelatorio subclass with one public typed
 * pointer per input piece, set by its constructor, and a free accessor returning its single
 * instance. TfTelaImprimeCodigo is the base of the dialogs that print by code. Its constructor is
 * protected, so it is only built through TfTelaRequisicao, TfTelaPedido and TfTelaInventario,
 * which pass their ImpressaoPorCodigo up to it.
 */
#pragma once

// The parameter dialogs of the report catalogue, each composed of the pieces its reports read
// (uTelaRelatorioPecas.h), and the two dialogs that print one requisition or order by its code.
// Every dialog is created on first use and kept for the run.

#include "ImpressaoPorCodigo.h"
#include "uTelaRelatorio.h"
#include "uTelaRelatorioPecas.h"

class TfTelaDatas : public TfTelaRelatorio {
    Q_OBJECT

public:
    explicit TfTelaDatas(QWidget* parent = nullptr);
    // Points at the date piece the constructor added. It is valid as soon as construction ends and
    // lives as long as the dialog.
    qm::relatorios::PecaDatas* datas;
};
// Returns the same instance on every call. The first call constructs it.
TfTelaDatas* fTelaDatas();

class TfTelaDias : public TfTelaRelatorio {
    Q_OBJECT

public:
    explicit TfTelaDias(QWidget* parent = nullptr);
    // The days piece, set in the constructor.
    qm::relatorios::PecaDias* dias;
};
TfTelaDias* fTelaDias();

class TfTelaEstoque : public TfTelaRelatorio {
    Q_OBJECT

public:
    explicit TfTelaEstoque(QWidget* parent = nullptr);
    // A PecaLista built with the stock factory.
    qm::relatorios::PecaLista* estoque;
};
TfTelaEstoque* fTelaEstoque();

class TfTelaGrupoProdutos : public TfTelaRelatorio {
    Q_OBJECT

public:
    explicit TfTelaGrupoProdutos(QWidget* parent = nullptr);
    // A PecaLista built with the product group factory.
    qm::relatorios::PecaLista* grupo;
};
TfTelaGrupoProdutos* fTelaGrupoProdutos();

class TfTelaDatasEstoque : public TfTelaRelatorio {
    Q_OBJECT

public:
    explicit TfTelaDatasEstoque(QWidget* parent = nullptr);
    qm::relatorios::PecaLista* estoque;
    qm::relatorios::PecaDatas* datas;
};
TfTelaDatasEstoque* fTelaDatasEstoque();

class TfTelaDatasGrupoProdutos : public TfTelaRelatorio {
    Q_OBJECT

public:
    explicit TfTelaDatasGrupoProdutos(QWidget* parent = nullptr);
    qm::relatorios::PecaLista* grupo;
    qm::relatorios::PecaDatas* datas;
};
TfTelaDatasGrupoProdutos* fTelaDatasGrupoProdutos();

class TfTelaDatasAplicacao : public TfTelaRelatorio {
    Q_OBJECT

public:
    explicit TfTelaDatasAplicacao(QWidget* parent = nullptr);
    // A PecaLista built with the application factory.
    qm::relatorios::PecaLista* aplicacao;
    qm::relatorios::PecaDatas* datas;
};
TfTelaDatasAplicacao* fTelaDatasAplicacao();

class TfTelaDatasDepartamento : public TfTelaRelatorio {
    Q_OBJECT

public:
    explicit TfTelaDatasDepartamento(QWidget* parent = nullptr);
    // A PecaDepartamento, not a list piece.
    qm::relatorios::PecaDepartamento* departamento;
    qm::relatorios::PecaDatas* datas;
};
TfTelaDatasDepartamento* fTelaDatasDepartamento();

class TfTelaDatasEstoqueDepartamento : public TfTelaRelatorio {
    Q_OBJECT

public:
    explicit TfTelaDatasEstoqueDepartamento(QWidget* parent = nullptr);
    qm::relatorios::PecaDepartamento* departamento;
    // The stock list, added after the department piece in the constructor.
    qm::relatorios::PecaLista* estoque;
    qm::relatorios::PecaDatas* datas;
};
TfTelaDatasEstoqueDepartamento* fTelaDatasEstoqueDepartamento();

class TfTelaDatasFornecedor : public TfTelaRelatorio {
    Q_OBJECT

public:
    explicit TfTelaDatasFornecedor(QWidget* parent = nullptr);
    // The supplier variant of PecaCodigoCadastro.
    qm::relatorios::PecaCodigoCadastro* fornecedor;
    qm::relatorios::PecaDatas* datas;
};
TfTelaDatasFornecedor* fTelaDatasFornecedor();

class TfTelaDatasEstoqueFornecedor : public TfTelaRelatorio {
    Q_OBJECT

public:
    explicit TfTelaDatasEstoqueFornecedor(QWidget* parent = nullptr);
    qm::relatorios::PecaLista* estoque;
    // Supplier piece, added between the stock list and the dates.
    qm::relatorios::PecaCodigoCadastro* fornecedor;
    qm::relatorios::PecaDatas* datas;
};
TfTelaDatasEstoqueFornecedor* fTelaDatasEstoqueFornecedor();

class TfTelaDatasRequisitante : public TfTelaRelatorio {
    Q_OBJECT

public:
    explicit TfTelaDatasRequisitante(QWidget* parent = nullptr);
    // The requisitant variant of PecaCodigoCadastro.
    qm::relatorios::PecaCodigoCadastro* requisitante;
    qm::relatorios::PecaDatas* datas;
};
TfTelaDatasRequisitante* fTelaDatasRequisitante();

class TfTelaDatasEstoqueRequisitante : public TfTelaRelatorio {
    Q_OBJECT

public:
    explicit TfTelaDatasEstoqueRequisitante(QWidget* parent = nullptr);
    qm::relatorios::PecaLista* estoque;
    qm::relatorios::PecaCodigoCadastro* requisitante;
    qm::relatorios::PecaDatas* datas;
};
TfTelaDatasEstoqueRequisitante* fTelaDatasEstoqueRequisitante();

class TfTelaDatasProduto : public TfTelaRelatorio {
    Q_OBJECT

public:
    explicit TfTelaDatasProduto(QWidget* parent = nullptr);
    // A PecaProduto, added before the dates.
    qm::relatorios::PecaProduto* produto;
    qm::relatorios::PecaDatas* datas;
};
TfTelaDatasProduto* fTelaDatasProduto();

class TfTelaDatasEstoqueProduto : public TfTelaRelatorio {
    Q_OBJECT

public:
    explicit TfTelaDatasEstoqueProduto(QWidget* parent = nullptr);
    qm::relatorios::PecaLista* estoque;
    qm::relatorios::PecaProduto* produto;
    qm::relatorios::PecaDatas* datas;
};
TfTelaDatasEstoqueProduto* fTelaDatasEstoqueProduto();

class TfTelaDocumentoFornecedor : public TfTelaRelatorio {
    Q_OBJECT

public:
    explicit TfTelaDocumentoFornecedor(QWidget* parent = nullptr);
    qm::relatorios::PecaCodigoCadastro* fornecedor;
    // The document piece, added after the supplier.
    qm::relatorios::PecaDocumento* documento;
};
TfTelaDocumentoFornecedor* fTelaDocumentoFornecedor();

// Prints one requisition or order by its code and closes; refuses an empty code, an unknown one
// and a cancelled or reproved document (ImpressaoPorCodigo.h).
class TfTelaImprimeCodigo : public TfTelaRelatorio {
    Q_OBJECT

public:
    // Public, and used by btnConfirmarClick through codigo->edCodigo to read the typed text and to
    // refocus the field after a refusal.
    qm::relatorios::PecaCodigo* codigo;

    // Replaces the base confirm. It validates the code, runs the report and closes only on
    // success, so a refused code keeps the dialog open for another try.
    void btnConfirmarClick() override;

protected:
    // Protected: only subclasses build it, each passing its class name, the code field's label and
    // its printing rule.
    TfTelaImprimeCodigo(const QString& classe, const QString& rotulo, const qm::relatorios::ImpressaoPorCodigo& impressao,
                        QWidget* parent);

private:
    // A reference to the rule given at construction. It supplies both the check used by
    // ConfereCodigo and the EscolhasRelatorio member that receives the id.
    const qm::relatorios::ImpressaoPorCodigo& impressao_;
};

// Prints by requisition code, with the label for a requisition.
class TfTelaRequisicao : public TfTelaImprimeCodigo {
    Q_OBJECT

public:
    explicit TfTelaRequisicao(QWidget* parent = nullptr);
};
TfTelaRequisicao* fTelaRequisicao();

// Prints by order code, with the label for an order.
class TfTelaPedido : public TfTelaImprimeCodigo {
    Q_OBJECT

public:
    explicit TfTelaPedido(QWidget* parent = nullptr);
};
TfTelaPedido* fTelaPedido();

// The report of one stock-take, by its number.
class TfTelaInventario : public TfTelaImprimeCodigo {
    Q_OBJECT

public:
    explicit TfTelaInventario(QWidget* parent = nullptr);
};
TfTelaInventario* fTelaInventario();
