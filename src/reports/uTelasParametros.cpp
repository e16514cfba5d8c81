/*
 * Builds each report parameter dialog by passing its class name and instruction text to
 * TfTelaRelatorio and then adding, through adiciona, the input pieces its reports read. A typed
 * pointer to each piece is kept in a public field. Each dialog has a free accessor that creates it
 * with no parent on the first call and returns that same instance on every later call.
 * TfTelaImprimeCodigo adds a single code piece and overrides the confirm click. The typed code is
 * checked through ConfereCodigo, and only an accepted code is written into the report choices,
 * after which the report runs and the dialog closes as accepted.
 */
#include "uTelasParametros.h"

#include "DataModuleConexao.h"
#include "EditQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"

using namespace qm::relatorios;

// Passes its own class name and the instruction shown to the user up to the base, then adds its
// pieces. Every dialog constructor below follows this same shape.
TfTelaDatas::TfTelaDatas(QWidget* parent)
    : TfTelaRelatorio(QStringLiteral("TfTelaDatas"),
                      QStringLiteral("Escolha uma Data Inicial e Data Final e Clique em Confirmar"), parent)
{
    // adiciona returns the piece it created, typed as its template argument, and that pointer is
    // stored in the public field the header declares.
    datas = adiciona<PecaDatas>();
}

// A function-local static, so the dialog is built on the first call only. C++ runs that
// initialisation once even if several threads call at the same time. Later calls return the same
// object, which is never deleted and has no parent.
TfTelaDatas* fTelaDatas()
{
    static auto* instancia = new TfTelaDatas;
    return instancia;
}

TfTelaDias::TfTelaDias(QWidget* parent)
    : TfTelaRelatorio(QStringLiteral("TfTelaDias"),
                      QStringLiteral("Digite o número de dias e clique em confirmar"), parent)
{
    // A piece of its own type for the number of days, not one of the date or list pieces.
    dias = adiciona<PecaDias>();
}

TfTelaDias* fTelaDias()
{
    static auto* instancia = new TfTelaDias;
    return instancia;
}

TfTelaEstoque::TfTelaEstoque(QWidget* parent)
    : TfTelaRelatorio(QStringLiteral("TfTelaEstoque"),
                      QStringLiteral("Escolha um Estoque e Clique em Confirmar"), parent)
{
    // PecaLista::Estoque() chooses which list the piece offers. The same PecaLista type serves the
    // stock, product group and application lists through different factory arguments.
    estoque = adiciona<PecaLista>(PecaLista::Estoque());
}

TfTelaEstoque* fTelaEstoque()
{
    static auto* instancia = new TfTelaEstoque;
    return instancia;
}

TfTelaGrupoProdutos::TfTelaGrupoProdutos(QWidget* parent)
    : TfTelaRelatorio(QStringLiteral("TfTelaGrupoProdutos"),
                      QStringLiteral("Escolha um Grupo de Produtos e Clique em Confirmar"), parent)
{
    // Same piece type as the stock list, built with the product group factory instead.
    grupo = adiciona<PecaLista>(PecaLista::GrupoProdutos());
}

TfTelaGrupoProdutos* fTelaGrupoProdutos()
{
    static auto* instancia = new TfTelaGrupoProdutos;
    return instancia;
}

TfTelaDatasEstoque::TfTelaDatasEstoque(QWidget* parent)
    : TfTelaRelatorio(QStringLiteral("TfTelaDatasEstoque"),
                      QStringLiteral("Escolha um Estoque, Data Inicial e Data Final e Clique em Confirmar"), parent)
{
    // Two pieces in one dialog: the stock list is added before the date piece, and each has its
    // own field.
    estoque = adiciona<PecaLista>(PecaLista::Estoque());
    datas = adiciona<PecaDatas>();
}

TfTelaDatasEstoque* fTelaDatasEstoque()
{
    static auto* instancia = new TfTelaDatasEstoque;
    return instancia;
}

TfTelaDatasGrupoProdutos::TfTelaDatasGrupoProdutos(QWidget* parent)
    : TfTelaRelatorio(QStringLiteral("TfTelaDatasGrupoProdutos"),
                      QStringLiteral("Escolha a Data Inicial, Data Final e o Grupo de Produtos e Clique em Confirmar"), parent)
{
    grupo = adiciona<PecaLista>(PecaLista::GrupoProdutos());
    datas = adiciona<PecaDatas>();
}

TfTelaDatasGrupoProdutos* fTelaDatasGrupoProdutos()
{
    static auto* instancia = new TfTelaDatasGrupoProdutos;
    return instancia;
}

TfTelaDatasAplicacao::TfTelaDatasAplicacao(QWidget* parent)
    : TfTelaRelatorio(QStringLiteral("TfTelaDatasAplicacao"),
                      QStringLiteral("Escolha uma Aplicação, Data Inicial e Data Final e Clique em Confirmar"), parent)
{
    // The application list is one more PecaLista variant, paired here with the date piece.
    aplicacao = adiciona<PecaLista>(PecaLista::Aplicacao());
    datas = adiciona<PecaDatas>();
}

TfTelaDatasAplicacao* fTelaDatasAplicacao()
{
    static auto* instancia = new TfTelaDatasAplicacao;
    return instancia;
}

TfTelaDatasDepartamento::TfTelaDatasDepartamento(QWidget* parent)
    : TfTelaRelatorio(QStringLiteral("TfTelaDatasDepartamento"),
                      QStringLiteral("Escolha um Departamento, Data Inicial e Data Final e Clique em Confirmar"), parent)
{
    // Departments use a piece type of their own, PecaDepartamento, rather than a PecaLista.
    departamento = adiciona<PecaDepartamento>();
    datas = adiciona<PecaDatas>();
}

TfTelaDatasDepartamento* fTelaDatasDepartamento()
{
    static auto* instancia = new TfTelaDatasDepartamento;
    return instancia;
}

TfTelaDatasEstoqueDepartamento::TfTelaDatasEstoqueDepartamento(QWidget* parent)
    : TfTelaRelatorio(QStringLiteral("TfTelaDatasEstoqueDepartamento"),
                      QStringLiteral("Escolha um Estoque, Departamento, Data Inicial e Data Final e Clique em Confirmar"), parent)
{
    // Three pieces, added in the order department, stock, dates; the header declares the fields in
    // the same order.
    departamento = adiciona<PecaDepartamento>();
    estoque = adiciona<PecaLista>(PecaLista::Estoque());
    datas = adiciona<PecaDatas>();
}

TfTelaDatasEstoqueDepartamento* fTelaDatasEstoqueDepartamento()
{
    static auto* instancia = new TfTelaDatasEstoqueDepartamento;
    return instancia;
}

TfTelaDatasFornecedor::TfTelaDatasFornecedor(QWidget* parent)
    : TfTelaRelatorio(QStringLiteral("TfTelaDatasFornecedor"),
                      QStringLiteral("Escolha um Fornecedor, Data Inicial e Data Final e Clique em Confirmar"), parent)
{
    // Supplier and requisitant are both PecaCodigoCadastro, told apart only by the factory
    // argument passed in.
    fornecedor = adiciona<PecaCodigoCadastro>(PecaCodigoCadastro::Fornecedor());
    datas = adiciona<PecaDatas>();
}

TfTelaDatasFornecedor* fTelaDatasFornecedor()
{
    static auto* instancia = new TfTelaDatasFornecedor;
    return instancia;
}

TfTelaDatasEstoqueFornecedor::TfTelaDatasEstoqueFornecedor(QWidget* parent)
    : TfTelaRelatorio(QStringLiteral("TfTelaDatasEstoqueFornecedor"),
                      QStringLiteral("Escolha um Estoque, um Fornecedor, Data Inicial e Data Final e Clique em Confirmar"), parent)
{
    estoque = adiciona<PecaLista>(PecaLista::Estoque());
    fornecedor = adiciona<PecaCodigoCadastro>(PecaCodigoCadastro::Fornecedor());
    datas = adiciona<PecaDatas>();
}

TfTelaDatasEstoqueFornecedor* fTelaDatasEstoqueFornecedor()
{
    static auto* instancia = new TfTelaDatasEstoqueFornecedor;
    return instancia;
}

TfTelaDatasRequisitante::TfTelaDatasRequisitante(QWidget* parent)
    : TfTelaRelatorio(QStringLiteral("TfTelaDatasRequisitante"),
                      QStringLiteral("Escolha um Requisitante, Data Inicial e Data Final e Clique em Confirmar"), parent)
{
    // The requisitant variant of PecaCodigoCadastro, the counterpart of the supplier variant
    // above.
    requisitante = adiciona<PecaCodigoCadastro>(PecaCodigoCadastro::Requisitante());
    datas = adiciona<PecaDatas>();
}

TfTelaDatasRequisitante* fTelaDatasRequisitante()
{
    static auto* instancia = new TfTelaDatasRequisitante;
    return instancia;
}

TfTelaDatasEstoqueRequisitante::TfTelaDatasEstoqueRequisitante(QWidget* parent)
    : TfTelaRelatorio(QStringLiteral("TfTelaDatasEstoqueRequisitante"),
                      QStringLiteral("Escolha um Estoque, um Requisitante, Data Inicial e Data Final e Clique em Confirmar"), parent)
{
    estoque = adiciona<PecaLista>(PecaLista::Estoque());
    requisitante = adiciona<PecaCodigoCadastro>(PecaCodigoCadastro::Requisitante());
    datas = adiciona<PecaDatas>();
}

TfTelaDatasEstoqueRequisitante* fTelaDatasEstoqueRequisitante()
{
    static auto* instancia = new TfTelaDatasEstoqueRequisitante;
    return instancia;
}

TfTelaDatasProduto::TfTelaDatasProduto(QWidget* parent)
    : TfTelaRelatorio(QStringLiteral("TfTelaDatasProduto"),
                      QStringLiteral("Escolha um Produto, Data Inicial e Data Final e Clique em Confirmar"), parent)
{
    // Products use PecaProduto, a type separate from the code-and-register piece used for
    // suppliers and requisitants.
    produto = adiciona<PecaProduto>();
    datas = adiciona<PecaDatas>();
}

TfTelaDatasProduto* fTelaDatasProduto()
{
    static auto* instancia = new TfTelaDatasProduto;
    return instancia;
}

TfTelaDatasEstoqueProduto::TfTelaDatasEstoqueProduto(QWidget* parent)
    : TfTelaRelatorio(QStringLiteral("TfTelaDatasEstoqueProduto"),
                      QStringLiteral("Escolha um Estoque, Produto, Data Inicial e Data Final e Clique em Confirmar"), parent)
{
    estoque = adiciona<PecaLista>(PecaLista::Estoque());
    produto = adiciona<PecaProduto>();
    datas = adiciona<PecaDatas>();
}

TfTelaDatasEstoqueProduto* fTelaDatasEstoqueProduto()
{
    static auto* instancia = new TfTelaDatasEstoqueProduto;
    return instancia;
}

TfTelaDocumentoFornecedor::TfTelaDocumentoFornecedor(QWidget* parent)
    : TfTelaRelatorio(QStringLiteral("TfTelaDocumentoFornecedor"),
                      QStringLiteral("Escolha um Documento e um Fornecedor e Clique em Confirmar"), parent)
{
    // This dialog has no date piece: it pairs the supplier with a document piece.
    fornecedor = adiciona<PecaCodigoCadastro>(PecaCodigoCadastro::Fornecedor());
    documento = adiciona<PecaDocumento>();
}

TfTelaDocumentoFornecedor* fTelaDocumentoFornecedor()
{
    static auto* instancia = new TfTelaDocumentoFornecedor;
    return instancia;
}

// ---------------------------------------------------------------------------------------------

TfTelaImprimeCodigo::TfTelaImprimeCodigo(const QString& classe, const QString& rotulo, const ImpressaoPorCodigo& impressao,
                                         QWidget* parent)
    : TfTelaRelatorio(classe, QStringLiteral("Digite um Código e Clique em Confirmar"), parent), impressao_(impressao)
{
    // Each subclass supplies the class name, the code field's label and its ImpressaoPorCodigo;
    // the instruction text is the same for all of them. impressao_ binds by reference to the
    // object passed in, so that object must stay alive as long as the dialog.
    codigo = adiciona<PecaCodigo>(rotulo);
}

// Checks the typed code and either refuses it, leaving the dialog open, or runs the report for the
// id found and closes with Accepted.
void TfTelaImprimeCodigo::btnConfirmarClick()
{
    TEditQ* ed = codigo->edCodigo;
    // Declared outside the try so the result is still in scope after the catch.
    ConferenciaCodigo conferencia;
    try {
        // If ConfereCodigo throws, the error text comes from MensagemDe and the handler returns.
        // The dialog stays open with the code still as typed.
        conferencia = ConfereCodigo(impressao_, ed->text());
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        return;
    }
    // An id of 0 means the code was refused, and recusa carries the text shown to the user.
    if (conferencia.id == 0) {
        MensagemInformacao(conferencia.recusa);
        // Only when noCampo is set does focus go back to the code field with its whole text
        // selected, so the next keystroke replaces the code.
        if (conferencia.noCampo) {
            ed->setFocus();
            ed->selectAll();
        }
        return;
    }
    // A fresh EscolhasRelatorio on each confirm, so no choice from an earlier run carries over.
    EscolhasRelatorio escolhas;
    // destino is a pointer to a member of EscolhasRelatorio. Each ImpressaoPorCodigo names which
    // field receives the id, so this one handler serves requisitions, orders and stock-takes
    // alike.
    escolhas.*impressao_.destino = conferencia.id;
    ExecutaRelatorio(Relatorio, escolhas);
    // Reached only after the report ran. Each refusal above returns without closing.
    done(QDialog::Accepted);
}

// Only the class name, the label and the Requisicao rule differ among the subclasses; all the
// behaviour comes from TfTelaImprimeCodigo.
TfTelaRequisicao::TfTelaRequisicao(QWidget* parent)
    : TfTelaImprimeCodigo(QStringLiteral("TfTelaRequisicao"), QStringLiteral("Código da Requisição"),
                          ImpressaoPorCodigo::Requisicao(), parent)
{
}

TfTelaRequisicao* fTelaRequisicao()
{
    static auto* instancia = new TfTelaRequisicao;
    return instancia;
}

// Same as TfTelaRequisicao but with the order label and the Pedido rule.
TfTelaPedido::TfTelaPedido(QWidget* parent)
    : TfTelaImprimeCodigo(QStringLiteral("TfTelaPedido"), QStringLiteral("Código do Pedido"), ImpressaoPorCodigo::Pedido(),
                          parent)
{
}

TfTelaPedido* fTelaPedido()
{
    static auto* instancia = new TfTelaPedido;
    return instancia;
}

// Uses the Inventario rule, so the id found is written to whichever choice field that rule names.
TfTelaInventario::TfTelaInventario(QWidget* parent)
    : TfTelaImprimeCodigo(QStringLiteral("TfTelaInventario"), QStringLiteral("Número do Inventário"),
                          ImpressaoPorCodigo::Inventario(), parent)
{
}

TfTelaInventario* fTelaInventario()
{
    static auto* instancia = new TfTelaInventario;
    return instancia;
}
