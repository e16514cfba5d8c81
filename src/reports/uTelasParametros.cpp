#include "uTelasParametros.h"

#include "DataModuleConexao.h"
#include "EditQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"

using namespace qm::relatorios;

TfTelaDatas::TfTelaDatas(QWidget* parent)
    : TfTelaRelatorio(QStringLiteral("TfTelaDatas"),
                      QStringLiteral("Escolha uma Data Inicial e Data Final e Clique em Confirmar"), parent)
{
    datas = adiciona<PecaDatas>();
}

TfTelaDatas* fTelaDatas()
{
    static auto* instancia = new TfTelaDatas;
    return instancia;
}

TfTelaDias::TfTelaDias(QWidget* parent)
    : TfTelaRelatorio(QStringLiteral("TfTelaDias"),
                      QStringLiteral("Digite o número de dias e clique em confirmar"), parent)
{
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
    fornecedor = adiciona<PecaCodigoCadastro>(PecaCodigoCadastro::Fornecedor());
    documento = adiciona<PecaDocumento>();
}

TfTelaDocumentoFornecedor* fTelaDocumentoFornecedor()
{
    static auto* instancia = new TfTelaDocumentoFornecedor;
    return instancia;
}

// ---------------------------------------------------------------------------------------------

TfTelaImprimeCodigo::TfTelaImprimeCodigo(const QString& classe, const QString& rotulo, Textos textos, QWidget* parent)
    : TfTelaRelatorio(classe, QStringLiteral("Digite um Código e Clique em Confirmar"), parent), textos_(std::move(textos))
{
    codigo = adiciona<PecaCodigo>(rotulo);
}

void TfTelaImprimeCodigo::btnConfirmarClick()
{
    TEditQ* ed = codigo->edCodigo;
    const QString texto = ed->text().trimmed();
    if (texto.isEmpty()) {
        MensagemInformacao(textos_.vazio);
        ed->setFocus();
        return;
    }
    int id = 0;
    QString situacao;
    bool numero = false;
    const int valor = texto.toInt(&numero);
    try {
        if (numero) {
            qm::Query q(dmConexao()->SQLCHA, textos_.sql);
            q.bind(QStringLiteral("codigo"), valor);
            if (q.first()) {
                id = q.value(0).toInt();
                situacao = q.value(1).toString().trimmed();
            }
        }
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        return;
    }
    if (id == 0) {
        MensagemInformacao(textos_.naoEncontrado);
        ed->setFocus();
        ed->selectAll();
        return;
    }
    if (situacao == QLatin1String("C")) {
        MensagemInformacao(textos_.cancelado);
        return;
    }
    if (situacao == QLatin1String("R")) {
        MensagemInformacao(textos_.reprovado);
        return;
    }
    EscolhasRelatorio escolhas;
    escolhas.*textos_.destino = id;
    ExecutaRelatorio(Relatorio, escolhas);
    done(QDialog::Accepted);
}

TfTelaRequisicao::TfTelaRequisicao(QWidget* parent)
    : TfTelaImprimeCodigo(
          QStringLiteral("TfTelaRequisicao"), QStringLiteral("Código da Requisição"),
          {QStringLiteral("SELECT id_requisicao, situacao FROM requisicoes WHERE codigo = :codigo"),
           QStringLiteral("Preencha o código da requisição e clique em confirmar."),
           QStringLiteral("Requisição não encontrada, tente outro código."),
           QStringLiteral("A requisição está cancelada, requisições canceladas não podem ser impressas"),
           QStringLiteral("A requisição está reprovada, requisições reprovadas não podem ser impressas."),
           &EscolhasRelatorio::idRequisicao},
          parent)
{
}

TfTelaRequisicao* fTelaRequisicao()
{
    static auto* instancia = new TfTelaRequisicao;
    return instancia;
}

TfTelaPedido::TfTelaPedido(QWidget* parent)
    : TfTelaImprimeCodigo(
          QStringLiteral("TfTelaPedido"), QStringLiteral("Código do Pedido"),
          {QStringLiteral("SELECT id_pedido, situacao FROM pedidos WHERE codigo = :codigo"),
           QStringLiteral("Preencha o código do pedido de compra e clique em confirmar."),
           QStringLiteral("Pedido de compra não encontrado, tente outro código."),
           QStringLiteral("O pedido de compra está cancelado, pedidos cancelados não podem ser impressos."),
           QStringLiteral("O pedido de compra está reprovado, pedidos reprovados não podem ser impressos."),
           &EscolhasRelatorio::idPedido},
          parent)
{
}

TfTelaPedido* fTelaPedido()
{
    static auto* instancia = new TfTelaPedido;
    return instancia;
}
