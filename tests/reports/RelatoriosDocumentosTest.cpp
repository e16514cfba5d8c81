// The requisition, order and late-return reports on one small stock room (DocumentosTeste.h): the
// single-document prints as their PDFs read, the rounding of their totals, their refusals, the
// print-by-code dialogs and the requisition lists' print buttons, the lists by period with their
// totals by situation, the late returns and the products of open requisitions.

#include "BitBtnQ.h"
#include "DataModuleRequisicoes.h"
#include "DocumentosTeste.h"
#include "Relatorios.h"
#include "RelatoriosPedidos.h"
#include "RelatoriosRequisicoes.h"
#include "RelatoriosTeste.h"
#include "TelaModal.h"
#include "Telas.h"
#include "uManutRequisicoes.h"
#include "uPrincipal.h"
#include "uReqRequisitantes.h"
#include "uTelasParametros.h"

#include <QMenu>

#include <functional>

namespace qm::test {
namespace {

class RelatoriosDocumentosTest : public RelatoriosTeste {
protected:
    void SetUp() override
    {
        RelatoriosTeste::SetUp();
        RegistraRelatorios();
        preparaDocumentos(db.connection());
    }

    // The one report shown since the last call, as its PDF reads (blanks squeezed); empty, with a
    // failure, when none or several were shown.
    QString mostrado()
    {
        const auto shown = std::exchange(apresentacao.mostrados, {});
        if (shown.size() != 1) {
            ADD_FAILURE() << "shown: " << shown.size();
            return {};
        }
        ultimo = shown.front();
        return Simplifica(TextoPdf(*ultimo));
    }

    // The report of `chave` with `e`, as printed; nothing else may have been said.
    QString roda(const QString& chave, const EscolhasRelatorio& e)
    {
        mensagens.clear();
        EXPECT_TRUE(catalogoRelatorios().gera(chave, e)) << "not registered: " << chave.toStdString();
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(QLatin1Char('|')).toStdString();
        return mostrado();
    }

    static EscolhasRelatorio periodo(const QDate& de = kDe, const QDate& ate = kAte)
    {
        EscolhasRelatorio e;
        e.dataInicial = de;
        e.dataFinal = ate;
        return e;
    }

    // The left edges of the columns of the last report shown, in millimetres from the margin.
    std::vector<double> bordas() const
    {
        std::vector<double> r;
        double x = 0;
        for (const auto& c : ultimo->colunas()) {
            r.push_back(x);
            x += c.largura;
        }
        r.push_back(x);  // the right edge of the last one
        return r;
    }

    std::shared_ptr<relatorios::DocumentoRelatorio> ultimo;
};

// ---------------------------------------------------------------------------------------------
// One order, one requisition

const QString kColunasPedido =
    QStringLiteral("Cód.Produto Descrição do Produto Unid. Quantidade Valor Unitário Valor Total");
const QString kColunasPedidoLotes =
    QStringLiteral("Cód.Produto Descrição do Produto Unid. Lote Validade Quantidade Valor Unitário Valor Total");

TEST_F(RelatoriosDocumentosTest, DocumentPrintsShowTheirHeaderItemsAndOptionalColumns)
{
    const struct Caso {
        const char* nome;
        std::function<void()> imprime;
        QString titulo;
        QStringList esperado;  // in this order
        QStringList ausentes;
        std::vector<double> bordas;  // of the columns (orders: as laid down); empty: not checked
    } casos[] = {
        {"open order without lots", [] { GeraPedido(101); }, QStringLiteral("Pedido de Compra"),
         {QStringLiteral("Pedido de Compra"), QStringLiteral("Pedido: 1 Situação: Aberto D.Emissão: 05/02/2024"),
          QStringLiteral("Prazo Recebimento: 28/02/2024"),
          QStringLiteral("Documento: NF100 Estoque: ALMOXARIFADO CENTRAL"), QStringLiteral("Fornecedor: 10 / ACME LTDA"),
          QStringLiteral("Produtos"), kColunasPedido, QStringLiteral("1 MARTELO UN 2,000 R$ 50,00 R$ 100,00"),
          QStringLiteral("Observações: ENTREGAR PELA MANHA"), QStringLiteral("Valor Total: R$ 100,00"),
          QStringLiteral("Página: 1 de 1")},
         {QStringLiteral("Lote"), QStringLiteral("Validade"), QStringLiteral("D.Aprovação:"), QStringLiteral("D.Recebimento:")},
         {0, 25, 107, 117, 141, 169, 190}},
        {"approved order with a lot", [] { GeraPedido(102); }, QStringLiteral("Pedido de Compra"),
         {QStringLiteral("Pedido: 2 Situação: Aprovado D.Emissão: 06/02/2024"),
          QStringLiteral("D.Aprovação: 07/02/2024 Prazo Recebimento: 28/02/2024"),
          QStringLiteral("Fornecedor: 20 / BETA COMERCIO"), kColunasPedidoLotes,
          QStringLiteral("2 PARAFUSO CX L-2024 31/12/2030 4,000 R$ 10,00 R$ 40,00"), QStringLiteral("Valor Total: R$ 40,00")},
         {QStringLiteral("D.Recebimento:"), QStringLiteral("Observações:")},
         {0, 25, 73, 83, 106, 123, 145, 168, 190}},
        {"received order without items", [] { GeraPedido(103); }, QStringLiteral("Pedido de Compra"),
         {QStringLiteral("Pedido: 3 Situação: Recebido"), QStringLiteral("D.Aprovação: 09/02/2024 D.Recebimento: 10/02/2024"),
          kColunasPedido, QStringLiteral("Valor Total: R$ 0,00")},
         {},
         {}},
        {"open requisition with values", [] { GeraRequisicao(201, true); }, QStringLiteral("Requisição"),
         {QStringLiteral("Requisição"), QStringLiteral("Cód.Requisição: 1 Situação: Aberta D.Emissão: 05/02/2024"),
          QStringLiteral("Estoque: ALMOXARIFADO CENTRAL"), QStringLiteral("Requisitante: 7 / JOAO DA SILVA"),
          QStringLiteral("Departamento/Setor: MANUTENCAO"), QStringLiteral("Produtos"), kColunasPedido,
          QStringLiteral("1 MARTELO UN 2,000 R$ 10,00 R$ 20,00"), QStringLiteral("Valor Total: R$ 20,00"),
          QStringLiteral("JOAO DA SILVA")},
         {QStringLiteral("Lote"), QStringLiteral("D.Devolução"), QStringLiteral("D.Aprovação:"), QStringLiteral("D.Entrega:"),
          QStringLiteral("Observações:")},
         {}},
        {"delivered requisition with lots and a return date, with values", [] { GeraRequisicao(203, true); },
         QStringLiteral("Requisição"),
         {QStringLiteral("D.Aprovação: 09/02/2024 D.Entrega: 10/02/2024"),
          QStringLiteral("Cód.Produto Descrição do Produto Unid. Lote Validade D.Devolução Quantidade Valor Unitário "
                         "Valor Total"),
          QStringLiteral("3 FURADEIRA UN 20/02/2024 3,000 R$ 0,00 R$ 0,00"),
          QStringLiteral("2 PARAFUSO CX L-2024 31/12/2030 1,000 R$ 10,00 R$ 10,00"), QStringLiteral("Valor Total: R$ 10,00"),
          QStringLiteral("JOAO DA SILVA")},
         {},
         {}},
        {"the same without values", [] { GeraRequisicao(203, false); }, QStringLiteral("Requisição"),
         {QStringLiteral("Cód.Produto Descrição do Produto Unid. Lote Validade D.Devolução Quantidade"),
          QStringLiteral("3 FURADEIRA UN 20/02/2024 3,000"), QStringLiteral("2 PARAFUSO CX L-2024 31/12/2030 1,000"),
          QStringLiteral("JOAO DA SILVA")},
         {QStringLiteral("Valor"), QStringLiteral("R$")},
         {}},
        {"lots but no return date, without values", [] { GeraRequisicao(206, false); }, QStringLiteral("Requisição"),
         {QStringLiteral("Requisitante: 8 / MARIA SOUZA"),
          QStringLiteral("Cód.Produto Descrição do Produto Unid. Lote Validade Quantidade"),
          QStringLiteral("2 PARAFUSO CX L-2024 31/12/2030 2,000"), QStringLiteral("MARIA SOUZA")},
         {QStringLiteral("D.Devolução"), QStringLiteral("Valor")},
         {}},
        {"a cancelled requisition by id: no state check here", [] { GeraRequisicao(205, false); },
         QStringLiteral("Requisição"),
         {QStringLiteral("Cód.Requisição: 5 Situação: Cancelada")},
         {},
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        c.imprime();
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(QLatin1Char('|')).toStdString();
        const QString texto = mostrado();
        ASSERT_TRUE(ultimo);
        EXPECT_EQ(ultimo->titulo(), c.titulo);
        EXPECT_FALSE(ultimo->paisagem());
        EXPECT_TRUE(NaOrdem(texto, c.esperado));
        for (const QString& a : c.ausentes)
            EXPECT_FALSE(texto.contains(a)) << a.toStdString();
        // The columns fill the width exactly; the description takes what the others leave.
        const std::vector<double> b = bordas();
        EXPECT_DOUBLE_EQ(b.back(), 190);
        if (!c.bordas.empty())
            EXPECT_EQ(b, c.bordas);
    }
}

// Observations longer than a line wrap under their caption, each paragraph on a line of its own;
// blank ones print no band.
TEST_F(RelatoriosDocumentosTest, ObservationsWrapUnderTheirCaption)
{
    QStringList palavras;
    for (int i = 1; i <= 60; ++i)
        palavras << QStringLiteral("PALAVRA%1").arg(i);
    executa(QStringLiteral("UPDATE pedidos SET observacoes = :o WHERE id_pedido = 101"),
            {{QStringLiteral("o"), palavras.join(QLatin1Char(' ')) + QStringLiteral("\nSEGUNDO PARAGRAFO")}});
    GeraPedido(101);
    const QString texto = mostrado();
    ASSERT_TRUE(ultimo);
    EXPECT_TRUE(NaOrdem(texto, QStringList{QStringLiteral("Observações: PALAVRA1 PALAVRA2")} + palavras.mid(2)
                                   + QStringList{QStringLiteral("\nSEGUNDO PARAGRAFO\n"), QStringLiteral("Valor Total: R$ 100,00")}));
    int linhas = 0;
    for (const auto& f : ultimo->faixas())
        linhas += f.tipo == relatorios::TipoFaixa::Observacoes;
    EXPECT_GE(linhas, 3);  // the long paragraph takes two lines at least, the second its own
    EXPECT_EQ(texto.count(QStringLiteral("Observações:")), 1);

    executa(QStringLiteral("UPDATE pedidos SET observacoes = '   ' WHERE id_pedido = 101"));
    GeraPedido(101);
    EXPECT_FALSE(mostrado().contains(QStringLiteral("Observações:")));
}

// Each item's total is quantity × unit value rounded once to the configured money places; the
// printed total is the sum of the printed lines. 1,3 × 0,0115 = 0,01495 goes to 0,01 (not through
// 0,0150 to 0,02), and three lines of 0,333 print 0,33 each and add up to 0,99, not to the 1,00
// of their exact sum.
TEST_F(RelatoriosDocumentosTest, ItemTotalsRoundOnceAndAddUpToThePrintedTotal)
{
    executa(QStringLiteral("INSERT INTO pedidos (id_pedido, codigo, situacao, id_estoque, id_fornecedor, data, total) "
                           "VALUES (107, 7, 'A', 1, 10, '2024-03-05', 1.014)"));
    // id, product, order, quantity, unit value
    const char* itens[] = {"1071, 1, 107, 1.3, 0.0115", "1072, 1, 107, 1, 0.333", "1073, 1, 107, 1, 0.333",
                           "1074, 1, 107, 1, 0.333"};
    for (const char* i : itens)
        executa(QStringLiteral("INSERT INTO produtos_pedidos (id_produto_pedido, id_produto, id_pedido, quantidade, valor) "
                               "VALUES (%1)")
                    .arg(QString::fromLatin1(i)));
    const struct {
        int casas;
        QStringList linhas;
        QString total;
    } casos[] = {
        {2, {QStringLiteral("1,300 R$ 0,01 R$ 0,01"), QStringLiteral("1,000 R$ 0,33 R$ 0,33")},
         QStringLiteral("Valor Total: R$ 1,00")},
        {3, {QStringLiteral("1,300 R$ 0,012 R$ 0,015"), QStringLiteral("1,000 R$ 0,333 R$ 0,333")},
         QStringLiteral("Valor Total: R$ 1,014")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.casas);
        executa(QStringLiteral("UPDATE casas_decimais SET valor = %1").arg(c.casas));
        GeraPedido(107);
        const QString texto = mostrado();
        ASSERT_TRUE(ultimo);
        EXPECT_TRUE(NaOrdem(texto, c.linhas));
        EXPECT_TRUE(texto.contains(c.total)) << texto.toStdString();
        // The lines as printed add up to the printed total.
        Decimal soma;
        const int coluna = int(ultimo->colunas().size()) - 1;
        for (int linha = 0; linha < ultimo->linhas(); ++linha)
            soma += *Decimal::parse(ultimo->textoCelula(linha, coluna).remove(QStringLiteral("R$")));
        EXPECT_EQ(QStringLiteral("Valor Total: R$ ") + soma.format(c.casas), c.total);
    }
}

// A single print by id refuses what may not be printed, whatever the caller checked, and shows
// nothing then.
TEST_F(RelatoriosDocumentosTest, SinglePrintsRefuseMissingCancelledAndReprovedDocuments)
{
    const struct {
        const char* nome;
        std::function<void()> imprime;
        QString mensagem;
    } casos[] = {
        {"cancelled order", [] { GeraPedido(105); },
         QStringLiteral("O pedido de compra está cancelado. Um pedido de compra cancelado não pode ser impresso.")},
        {"reproved order", [] { GeraPedido(104); },
         QStringLiteral("O pedido de compra está reprovado. Um pedido de compra reprovado não pode ser impresso.")},
        {"missing order", [] { GeraPedido(999); }, QStringLiteral("Pedido de compra não encontrado.")},
        {"missing requisition", [] { GeraRequisicao(999, true); }, QStringLiteral("Requisição não encontrada.")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        c.imprime();
        EXPECT_EQ(mensagens.texts(MessageKind::Informacao), QStringList{c.mensagem});
    }
    EXPECT_TRUE(apresentacao.mostrados.empty());
}

// "Imprimir um Pedido de Compra" and "Imprime uma Requisição" with the real reports behind them.
TEST_F(RelatoriosDocumentosTest, PrintByCodeDialogsRefuseOrPrintAndClose)
{
    RegistraTelasRelatorios();
    const struct {
        const char* tela;
        const char* chave;
        const char* codigo;
        QString mensagem;  // empty: printed
        QString impresso;  // on the printed document
        bool comValores;
    } casos[] = {
        {"TfTelaPedido", "Pedido", "", QStringLiteral("Preencha o código do pedido de compra e clique em confirmar."), {}, false},
        {"TfTelaPedido", "Pedido", "9", QStringLiteral("Pedido de compra não encontrado, tente outro código."), {}, false},
        {"TfTelaPedido", "Pedido", "5",
         QStringLiteral("O pedido de compra está cancelado, pedidos cancelados não podem ser impressos."), {}, false},
        {"TfTelaPedido", "Pedido", "4",
         QStringLiteral("O pedido de compra está reprovado, pedidos reprovados não podem ser impressos."), {}, false},
        {"TfTelaPedido", "Pedido", "2", {}, QStringLiteral("Pedido: 2 Situação: Aprovado"), true},
        {"TfTelaRequisicao", "RequisicaoComValor", "", QStringLiteral("Preencha o código da requisição e clique em confirmar."),
         {}, false},
        {"TfTelaRequisicao", "RequisicaoComValor", "9", QStringLiteral("Requisição não encontrada, tente outro código."), {},
         false},
        {"TfTelaRequisicao", "RequisicaoComValor", "5",
         QStringLiteral("A requisição está cancelada, requisições canceladas não podem ser impressas"), {}, false},
        {"TfTelaRequisicao", "RequisicaoSemValor", "4",
         QStringLiteral("A requisição está reprovada, requisições reprovadas não podem ser impressas."), {}, false},
        {"TfTelaRequisicao", "RequisicaoComValor", "3", {}, QStringLiteral("Cód.Requisição: 3 Situação: Entregue"), true},
        {"TfTelaRequisicao", "RequisicaoSemValor", "3", {}, QStringLiteral("Cód.Requisição: 3 Situação: Entregue"), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.chave) + " " + c.codigo);
        mensagens.clear();
        AoAbrir<TfTelaRelatorio> aoAbrir([&](TfTelaRelatorio* t) {
            digita(t->findChild<TEditQ*>(QStringLiteral("edCodigo")), QString::fromLatin1(c.codigo));
            t->btnConfirmar->click();
        });
        ASSERT_TRUE(registroTelas().abre(QString::fromLatin1(c.tela), QString::fromLatin1(c.chave)));
        ASSERT_TRUE(aoAbrir.abriu());
        EXPECT_EQ(mensagens.texts(), c.mensagem.isEmpty() ? QStringList{} : QStringList{c.mensagem});
        // Refused: the dialog waits for another code; printed: it closes.
        EXPECT_EQ(aoAbrir.ficouAberta(), !c.mensagem.isEmpty());
        if (c.mensagem.isEmpty()) {
            const QString texto = mostrado();
            EXPECT_TRUE(texto.contains(c.impresso)) << texto.toStdString();
            EXPECT_EQ(texto.contains(QStringLiteral("Valor Unitário")), c.comValores);
        } else {
            EXPECT_TRUE(apresentacao.mostrados.empty());
        }
    }
}

// The requisitions list prints the selected row with or without values, refuses cancelled and
// reproved ones and an empty list; the requester's module prints his own without values.
TEST_F(RelatoriosDocumentosTest, RequisitionListsPrintButtons)
{
    TfManutRequisicoes* l = abre(fManutRequisicoes());
    ASSERT_TRUE(l->btnImprimir->isEnabled());
    // Today's list is empty.
    clica(l->btnImprimir);
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Nenhuma requisição foi selecionada. Selecione a requisição que "
                                                            "deseja imprimir e clique no botão \"Imprimir\".")});
    digita(l->edDataInicial, QStringLiteral("01022024"));
    digita(l->edDataFinal, QStringLiteral("29022024"));
    clica(l->btnFiltrar);
    ASSERT_EQ(grade(l->dbgRequisicoes), (QStringList{"1", "2", "3", "4", "5", "6"}));

    const struct {
        int linha;
        TBitBtnQ* botao;
        QString mensagem;  // empty: printed
        bool comValores;
    } casos[] = {
        {0, l->btnImprimir, {}, true},
        {2, l->btnImprimirSemValor, {}, false},
        {4, l->btnImprimir, QStringLiteral("A requisição está cancelada, requisições canceladas não podem ser impressas"), false},
        {3, l->btnImprimirSemValor,
         QStringLiteral("A requisição está reprovada, requisições reprovadas não podem ser impressas."), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha);
        mensagens.clear();
        QTest::mouseClick(l->dbgRequisicoes->viewport(), Qt::LeftButton, {},
                          l->dbgRequisicoes->visualRect(l->dbgRequisicoes->model()->index(c.linha, 0)).center());
        clica(c.botao);
        EXPECT_EQ(mensagens.texts(), c.mensagem.isEmpty() ? QStringList{} : QStringList{c.mensagem});
        if (c.mensagem.isEmpty()) {
            const QString texto = mostrado();
            EXPECT_TRUE(texto.contains(QStringLiteral("Cód.Requisição: %1 ").arg(c.linha + 1))) << texto.toStdString();
            EXPECT_EQ(texto.contains(QStringLiteral("Valor Unitário")), c.comValores);
        } else {
            EXPECT_TRUE(apresentacao.mostrados.empty());
        }
    }
    l->close();

    // João's own module: his delivered requisition, without values.
    ambiente().IdRequisitante = 7;
    TfManutReqRequisitantes r;
    r.IdRequisitante = 7;
    abre(&r);
    digita(r.edDataInicial, QStringLiteral("01022024"));
    digita(r.edDataFinal, QStringLiteral("29022024"));
    clica(r.btnFiltrar);
    ASSERT_EQ(grade(r.dbgRequisicoes), (QStringList{"1", "3", "5"}));
    QTest::mouseClick(r.dbgRequisicoes->viewport(), Qt::LeftButton, {},
                      r.dbgRequisicoes->visualRect(r.dbgRequisicoes->model()->index(1, 0)).center());
    mensagens.clear();
    clica(r.btnImprimir);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(QLatin1Char('|')).toStdString();
    const QString texto = mostrado();
    EXPECT_TRUE(NaOrdem(texto, {QStringLiteral("Cód.Requisição: 3 "), QStringLiteral("FURADEIRA"), QStringLiteral("JOAO DA SILVA")}));
    EXPECT_FALSE(texto.contains(QStringLiteral("Valor")));
    r.close();
}

// ---------------------------------------------------------------------------------------------
// Lists by period

struct CasoLista {
    const char* chave;
    int estoque;
    int fornecedor;
    int requisitante;
    QStringList esperado;  // in this order
    QStringList ausentes;
};

void PrintTo(const CasoLista& c, std::ostream* os) { *os << c.chave; }

TEST_F(RelatoriosDocumentosTest, ListsShowTheirRowsAndTotalsBySituation)
{
    const QString linhaPeriodo = QStringLiteral("Período:01/02/2024 a 29/02/2024");
    const CasoLista casos[] = {
        {"PedidosDataI", 0, 0, 0,
         {QStringLiteral("Pedidos"), linhaPeriodo, QStringLiteral("Cód.Pedido Data Documento Situação Fornecedor Valor Total"),
          QStringLiteral("1 05/02/2024 NF100 Aberto 10 / ACME LTDA R$ 100,00"),
          QStringLiteral("2 06/02/2024 NF200 Aprovado 20 / BETA COMERCIO R$ 40,00"),
          QStringLiteral("3 08/02/2024 NF300 Recebido 10 / ACME LTDA R$ 250,00"),
          QStringLiteral("4 11/02/2024 NF400 Reprovado 20 / BETA COMERCIO R$ 30,00"),
          QStringLiteral("5 13/02/2024 NF500 Cancelado 10 / ACME LTDA R$ 70,00"),
          QStringLiteral("Valor Total dos Pedidos de Compra em Aberto: R$ 100,00"),
          QStringLiteral("Valor Total dos Pedidos Aprovados: R$ 40,00"), QStringLiteral("Valor Total dos Pedidos Recebidos: R$ 250,00"),
          QStringLiteral("Valor Total dos Pedidos Reprovados: R$ 30,00"),
          QStringLiteral("Valor Total dos Pedidos Cancelados: R$ 70,00"), QStringLiteral("Valor Total dos Pedidos: R$ 490,00")},
         {QStringLiteral("NF600"), QStringLiteral("D.Aprovação")}},
        {"PedidosEstoquesI", 0, 0, 0,
         {QStringLiteral("Estoque: ALMOXARIFADO CENTRAL"), QStringLiteral("1 05/02/2024"), QStringLiteral("2 06/02/2024"),
          QStringLiteral("5 13/02/2024"), QStringLiteral("Valor Total dos Pedidos de Compra em Aberto desse Estoque: R$ 100,00"),
          QStringLiteral("Valor Total dos Pedidos Aprovados desse Estoque: R$ 40,00"),
          QStringLiteral("Valor Total dos Pedidos Recebidos desse Estoque: R$ 0,00"),
          QStringLiteral("Valor Total dos Pedidos Reprovados desse Estoque: R$ 0,00"),
          QStringLiteral("Valor Total dos Pedidos Cancelados desse Estoque: R$ 70,00"),
          QStringLiteral("Valor Total dos Pedidos desse Estoque: R$ 210,00"), QStringLiteral("Estoque: DEPOSITO NORTE"),
          QStringLiteral("3 08/02/2024"), QStringLiteral("4 11/02/2024"),
          QStringLiteral("Valor Total dos Pedidos Recebidos desse Estoque: R$ 250,00"),
          QStringLiteral("Valor Total dos Pedidos desse Estoque: R$ 280,00"),
          QStringLiteral("Valor Total dos Pedidos de Compra em Aberto: R$ 100,00"),
          QStringLiteral("Valor Total dos Pedidos: R$ 490,00")},
         {}},
        {"PedidosUmEstoqueI", 2, 0, 0,
         {QStringLiteral("Pedidos de um Estoque"), linhaPeriodo, QStringLiteral("Estoque: DEPOSITO NORTE"), QStringLiteral("3 08/02/2024"),
          QStringLiteral("4 11/02/2024"), QStringLiteral("Valor Total dos Pedidos Recebidos: R$ 250,00"),
          QStringLiteral("Valor Total dos Pedidos Reprovados: R$ 30,00"), QStringLiteral("Valor Total dos Pedidos: R$ 280,00")},
         {QStringLiteral("NF100"), QStringLiteral("desse Estoque")}},
        {"PedidosUmFornecedorI", 0, 10, 0,
         {QStringLiteral("Pedidos de um Fornecedor"), QStringLiteral("Fornecedor: 10 / ACME LTDA"),
          QStringLiteral("Cód.Pedido Data Documento Situação Estoque Valor Total"),
          QStringLiteral("1 05/02/2024 NF100 Aberto ALMOXARIFADO CENTRAL R$ 100,00"),
          QStringLiteral("3 08/02/2024 NF300 Recebido DEPOSITO NORTE R$ 250,00"), QStringLiteral("5 13/02/2024"),
          QStringLiteral("Valor Total dos Pedidos: R$ 420,00")},
         {QStringLiteral("BETA")}},
        {"PedidosDataPI", 0, 0, 0,
         {QStringLiteral("Pedidos Aprovados"), QStringLiteral("Cód.Pedido Data D.Aprovação Documento Fornecedor Valor Total"),
          QStringLiteral("2 06/02/2024 07/02/2024 NF200 20 / BETA COMERCIO R$ 40,00"),
          QStringLiteral("Valor Total dos Pedidos Aprovados: R$ 40,00")},
         {QStringLiteral("Situação"), QStringLiteral("NF100"), QStringLiteral("Valor Total dos Pedidos:")}},
        {"PedidosEstoquesEI", 0, 0, 0,
         {QStringLiteral("Pedidos Recebidos"), QStringLiteral("Cód.Pedido Data D.Aprovação D.Recebimento Documento Fornecedor"),
          QStringLiteral("Estoque: DEPOSITO NORTE"), QStringLiteral("3 08/02/2024 09/02/2024 10/02/2024 NF300"),
          QStringLiteral("Valor Total dos Pedidos de Compra Recebidos desse Estoque: R$ 250,00"),
          QStringLiteral("Valor Total dos Pedidos de Compra Recebidos: R$ 250,00")},
         {QStringLiteral("ALMOXARIFADO")}},
        {"PedidosUmFornecedorCI", 0, 10, 0,
         {QStringLiteral("Pedidos Cancelados de um Fornecedor"), QStringLiteral("Fornecedor: 10 / ACME LTDA"),
          QStringLiteral("Cód.Pedido Data D.Cancelamento Documento Estoque Valor Total"),
          QStringLiteral("5 13/02/2024 14/02/2024 NF500 ALMOXARIFADO CENTRAL R$ 70,00"),
          QStringLiteral("Valor Total dos Pedidos de Compra Cancelados: R$ 70,00")},
         {}},
        {"RequisicoesDataI", 0, 0, 0,
         {QStringLiteral("Requisições"), linhaPeriodo, QStringLiteral("Cód.Requisição Data Situação Requisitante Valor Total"),
          QStringLiteral("1 05/02/2024 Aberta 7 / JOAO DA SILVA R$ 20,00"), QStringLiteral("6 15/02/2024 Aberta 8 / MARIA SOUZA R$ 3,00"),
          QStringLiteral("Valor Total das Requisições em Aberto: R$ 23,00"),
          QStringLiteral("Valor Total das Requisições Aprovadas: R$ 15,00"),
          QStringLiteral("Valor Total das Requisições Entregues: R$ 10,00"),
          QStringLiteral("Valor Total das Requisições Reprovadas: R$ 5,00"),
          QStringLiteral("Valor Total das Requisições Canceladas: R$ 7,00"), QStringLiteral("Valor Total das Requisições: R$ 60,00")},
         {QStringLiteral("Documento")}},
        {"RequisicoesEstoquesAI", 0, 0, 0,
         {QStringLiteral("Requisições em Aberto"), QStringLiteral("Estoque: ALMOXARIFADO CENTRAL"), QStringLiteral("1 05/02/2024"),
          QStringLiteral("Valor Total das Requisições em Aberto nesse Estoque: R$ 20,00"), QStringLiteral("Estoque: DEPOSITO NORTE"),
          QStringLiteral("6 15/02/2024"), QStringLiteral("Valor Total das Requisições em Aberto nesse Estoque: R$ 3,00"),
          QStringLiteral("Valor Total das Requisições em Aberto: R$ 23,00")},
         {QStringLiteral("Situação")}},
        {"RequisicoesUmEstoqueI", 1, 0, 0,
         {QStringLiteral("Requisições de um Estoque"), QStringLiteral("Estoque:ALMOXARIFADO CENTRAL"),
          QStringLiteral("Valor Total das Requisições em Aberto: R$ 20,00"),
          QStringLiteral("Valor Total das Requisições Aprovadas: R$ 15,00"),
          QStringLiteral("Valor Total das Requisições Entregues: R$ 0,00"),
          QStringLiteral("Valor Total das Requisições Reprovadas: R$ 0,00"),
          QStringLiteral("Valor Total das Requisições Canceladas: R$ 7,00"), QStringLiteral("Valor Total das Requisições: R$ 42,00")},
         {QStringLiteral("MARIA SOUZA R$ 3,00")}},
        {"RequisicoesUmRequisitanteEI", 0, 0, 7,
         {QStringLiteral("Requisições Entregues de um Requisitante"), QStringLiteral("Requisitante:7/JOAO DA SILVA"),
          QStringLiteral("Cód.Requisição Data D.Aprovação D.Entrega Estoque Valor Total"),
          QStringLiteral("3 08/02/2024 09/02/2024 10/02/2024 DEPOSITO NORTE R$ 10,00"),
          QStringLiteral("Valor Total das Requisições Entregues: R$ 10,00")},
         {}},
    };
    for (const CasoLista& c : casos) {
        SCOPED_TRACE(c.chave);
        EscolhasRelatorio e = periodo();
        e.idEstoque = c.estoque;
        e.idFornecedor = c.fornecedor;
        e.idRequisitante = c.requisitante;
        const QString texto = roda(QString::fromLatin1(c.chave), e);
        EXPECT_TRUE(NaOrdem(texto, c.esperado));
        for (const QString& a : c.ausentes)
            EXPECT_FALSE(texto.contains(a)) << a.toStdString();
    }
}

// A period whose orders are all cancelled: nothing in the other situations, the cancelled total
// is the whole.
TEST_F(RelatoriosDocumentosTest, PeriodOfCancelledOrdersOnly)
{
    const QString texto = roda(QStringLiteral("PedidosDataI"), periodo(QDate(2024, 2, 13), QDate(2024, 2, 14)));
    EXPECT_TRUE(NaOrdem(texto, {QStringLiteral("Valor Total dos Pedidos de Compra em Aberto: R$ 0,00"),
                                QStringLiteral("Valor Total dos Pedidos Aprovados: R$ 0,00"),
                                QStringLiteral("Valor Total dos Pedidos Recebidos: R$ 0,00"),
                                QStringLiteral("Valor Total dos Pedidos Reprovados: R$ 0,00"),
                                QStringLiteral("Valor Total dos Pedidos Cancelados: R$ 70,00"),
                                QStringLiteral("Valor Total dos Pedidos: R$ 70,00")}));
}

// Every one of the 48 list keys: its title on a period with rows, its own message on a period
// without any.
TEST_F(RelatoriosDocumentosTest, EveryListKeyHasItsTitleAndEmptyMessage)
{
    const struct {
        const char* chave;
        QString titulo;
        QString vazio;
    } casos[] = {
        {"PedidosDataI", QStringLiteral("Pedidos"), QStringLiteral("Nenhum pedido de compra nesse período.")},
        {"PedidosDataAI", QStringLiteral("Pedidos em Aberto"), QStringLiteral("Nenhum pedido de compra em aberto nesse período.")},
        {"PedidosDataPI", QStringLiteral("Pedidos Aprovados"), QStringLiteral("Nenhum pedido de compra aprovado nesse período.")},
        {"PedidosDataEI", QStringLiteral("Pedidos Recebidos"), QStringLiteral("Nenhum pedido de compra recebido nesse período.")},
        {"PedidosDataRI", QStringLiteral("Pedidos Reprovados"), QStringLiteral("Nenhuma pedido de compra reprovado nesse período.")},
        {"PedidosDataCI", QStringLiteral("Pedidos Cancelados"), QStringLiteral("Nenhuma pedido de compra cancelado nesse período.")},
        {"PedidosEstoquesI", QStringLiteral("Pedidos"), QStringLiteral("Nenhum pedido de compra nesse período.")},
        {"PedidosEstoquesAI", QStringLiteral("Pedidos em Aberto"), QStringLiteral("Nenhum pedido de compra em aberto nesse período.")},
        {"PedidosEstoquesPI", QStringLiteral("Pedidos Aprovados"), QStringLiteral("Nenhum pedido de compra aprovado nesse período.")},
        {"PedidosEstoquesEI", QStringLiteral("Pedidos Recebidos"), QStringLiteral("Nenhum pedido de compra recebido nesse período.")},
        {"PedidosEstoquesRI", QStringLiteral("Pedidos Reprovados"),
         QStringLiteral("Nenhuma pedido de compra reprovado nesse período.")},
        {"PedidosEstoquesCI", QStringLiteral("Pedidos Cancelados"),
         QStringLiteral("Nenhuma pedido de compra cancelado nesse período.")},
        {"PedidosUmEstoqueI", QStringLiteral("Pedidos de um Estoque"),
         QStringLiteral("Nenhum pedido de compra nesse período nesse estoque.")},
        {"PedidosUmEstoqueAI", QStringLiteral("Pedidos em Aberto de um Estoque"),
         QStringLiteral("Nenhum pedido de compra em aberto nesse período desse estoque.")},
        {"PedidosUmEstoquePI", QStringLiteral("Pedidos Aprovados de um Estoque"),
         QStringLiteral("Nenhum pedido de compra aprovado nesse período desse estoque.")},
        {"PedidosUmEstoqueEI", QStringLiteral("Pedidos Recebidos de um Estoque"),
         QStringLiteral("Nenhum pedido de compra recebido nesse período desse estoque.")},
        {"PedidosUmEstoqueRI", QStringLiteral("Pedidos Reprovados de um Estoque"),
         QStringLiteral("Nenhuma pedido de compra reprovado nesse período desse estoque.")},
        {"PedidosUmEstoqueCI", QStringLiteral("Pedidos Cancelados de um Estoque"),
         QStringLiteral("Nenhuma pedido de compra cancelado nesse período desse estoque.")},
        {"PedidosUmFornecedorI", QStringLiteral("Pedidos de um Fornecedor"),
         QStringLiteral("Nenhum pedido de compra nesse período com esse fornecedor.")},
        {"PedidosUmFornecedorAI", QStringLiteral("Pedidos em Aberto de um Fornecedor"),
         QStringLiteral("Nenhum pedido de compra em aberto nesse período desse fornecedor.")},
        {"PedidosUmFornecedorPI", QStringLiteral("Pedidos Aprovados de um Fornecedor"),
         QStringLiteral("Nenhum pedido de compra aprovado nesse período desse fornecedor.")},
        {"PedidosUmFornecedorEI", QStringLiteral("Pedidos Recebidos de um Fornecedor"),
         QStringLiteral("Nenhum pedido de compra recebido nesse período desse fornecedor.")},
        {"PedidosUmFornecedorRI", QStringLiteral("Pedidos Reprovados de um Fornecedor"),
         QStringLiteral("Nenhuma pedido de compra reprovado nesse período desse fornecedor.")},
        {"PedidosUmFornecedorCI", QStringLiteral("Pedidos Cancelados de um Fornecedor"),
         QStringLiteral("Nenhuma pedido de compra cancelado nesse período desse fornecedor.")},
        {"RequisicoesDataI", QStringLiteral("Requisições"), QStringLiteral("Nenhuma requisição nesse período.")},
        {"RequisicoesDataAI", QStringLiteral("Requisições Em Aberto"), QStringLiteral("Nenhuma requisição em aberto nesse período.")},
        {"RequisicoesDataPI", QStringLiteral("Requisições Aprovadas"), QStringLiteral("Nenhuma requisição aprovada nesse período.")},
        {"RequisicoesDataEI", QStringLiteral("Requisições Entregues"), QStringLiteral("Nenhuma requisição entregue nesse período.")},
        {"RequisicoesDataRI", QStringLiteral("Requisições Reprovadas"), QStringLiteral("Nenhuma requisição reprovada nesse período.")},
        {"RequisicoesDataCI", QStringLiteral("Requisições Canceladas"), QStringLiteral("Nenhuma requisição cancelada nesse período.")},
        {"RequisicoesEstoquesI", QStringLiteral("Requisições"), QStringLiteral("Nenhuma requisição nesse período.")},
        {"RequisicoesEstoquesAI", QStringLiteral("Requisições em Aberto"),
         QStringLiteral("Nenhuma requisição em aberto nesse período.")},
        {"RequisicoesEstoquesPI", QStringLiteral("Requisições Aprovadas"),
         QStringLiteral("Nenhuma requisição aprovada nesse período.")},
        {"RequisicoesEstoquesEI", QStringLiteral("Requisições Entregues"),
         QStringLiteral("Nenhuma requisição entregue nesse período.")},
        {"RequisicoesEstoquesRI", QStringLiteral("Requisições Reprovadas"),
         QStringLiteral("Nenhuma requisição reprovada nesse período.")},
        {"RequisicoesEstoquesCI", QStringLiteral("Requisições Canceladas"),
         QStringLiteral("Nenhuma requisição cancelada nesse período.")},
        {"RequisicoesUmEstoqueI", QStringLiteral("Requisições de um Estoque"),
         QStringLiteral("Nenhuma requisição nesse período nesse estoque.")},
        {"RequisicoesUmEstoqueAI", QStringLiteral("Requisições em Aberto de um Estoque"),
         QStringLiteral("Nenhuma requisição em aberto nesse período nesse estoque.")},
        {"RequisicoesUmEstoquePI", QStringLiteral("Requisições Aprovadas de um Estoque"),
         QStringLiteral("Nenhuma requisição aprovada nesse período nesse estoque.")},
        {"RequisicoesUmEstoqueEI", QStringLiteral("Requisições Entregues de um Estoque"),
         QStringLiteral("Nenhuma requisição entregue nesse período nesse estoque.")},
        {"RequisicoesUmEstoqueRI", QStringLiteral("Requisições Reprovadas de um Estoque"),
         QStringLiteral("Nenhuma requisição reprovada nesse período nesse estoque.")},
        {"RequisicoesUmEstoqueCI", QStringLiteral("Requisições Canceladas de um Estoque"),
         QStringLiteral("Nenhuma requisição cancelada nesse período nesse estoque.")},
        {"RequisicoesUmRequisitanteI", QStringLiteral("Requisições de um Requisitante"),
         QStringLiteral("Nenhuma requisição nesse período desse requisitante.")},
        {"RequisicoesUmRequisitanteAI", QStringLiteral("Requisições Em Aberto de um Requisitante"),
         QStringLiteral("Nenhuma requisição em aberto nesse período desse requisitante.")},
        {"RequisicoesUmRequisitantePI", QStringLiteral("Requisições Aprovadas de um Requisitante"),
         QStringLiteral("Nenhuma requisição aprovada nesse período desse requisitante.")},
        {"RequisicoesUmRequisitanteEI", QStringLiteral("Requisições Entregues de um Requisitante"),
         QStringLiteral("Nenhuma requisição entregue nesse período desse requisitnte.")},
        {"RequisicoesUmRequisitanteRI", QStringLiteral("Requisições Reprovadas de um Requisitante"),
         QStringLiteral("Nenhuma requisição reprovada nesse período desse requisitante.")},
        {"RequisicoesUmRequisitanteCI", QStringLiteral("Requisições Canceladas de um Requisitante"),
         QStringLiteral("Nenhuma requisição cancelada nesse período desse requisitante.")},
    };
    ASSERT_EQ(std::size(casos), 48u);
    // The stock, supplier and requester of the fixture that have a row in each situation.
    const QString situacoes = QStringLiteral("APERC");
    const int estoques[] = {1, 1, 2, 2, 1};
    const int participantes[] = {10, 20, 10, 20, 10};
    const int requisitantes[] = {7, 8, 7, 8, 7};
    for (const auto& c : casos) {
        const QString chave = QString::fromLatin1(c.chave);
        SCOPED_TRACE(c.chave);
        // The situation letter before the final "I"; a lower-case letter ends the subject's word.
        const QChar letra = chave.at(chave.size() - 2);
        const qsizetype s = letra.isUpper() ? situacoes.indexOf(letra) : -1;
        EscolhasRelatorio e = periodo();
        e.idEstoque = s >= 0 ? estoques[s] : 1;
        e.idFornecedor = s >= 0 ? participantes[s] : 10;
        e.idRequisitante = s >= 0 ? requisitantes[s] : 7;
        roda(chave, e);
        ASSERT_TRUE(ultimo);
        EXPECT_EQ(ultimo->titulo(), c.titulo);
        EXPECT_GT(ultimo->linhas(), 0);

        e.dataInicial = QDate(2023, 1, 1);
        e.dataFinal = QDate(2023, 12, 31);
        mensagens.clear();
        ASSERT_TRUE(catalogoRelatorios().gera(chave, e));
        EXPECT_EQ(mensagens.texts(MessageKind::Informacao), QStringList{c.vazio});
        EXPECT_TRUE(apresentacao.mostrados.empty());
    }
}

// ---------------------------------------------------------------------------------------------
// Late returns, products of open requisitions

TEST_F(RelatoriosDocumentosTest, LateReturnsAreLoansDueBeforeTodayWithSomethingStillOut)
{
    const QString ontem = QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
    const QString dezDias = QDate::currentDate().addDays(-10).toString(QStringLiteral("dd/MM/yyyy"));
    const QString colunas =
        QStringLiteral("Cód.Produto Descrição do Produto Unid. Requisitante D.Prevista p/Devolução Quant.a Devolver");
    const QString maria = QStringLiteral("3 FURADEIRA UN 8 /MARIA SOUZA ") + dezDias + QStringLiteral(" 1,00");
    const QString joao = QStringLiteral("3 FURADEIRA UN 7 /JOAO DA SILVA ") + ontem + QStringLiteral(" 2,00");
    const struct {
        const char* chave;
        int estoque;
        QString titulo;
        QStringList esperado;
        int linhas;  // due today, and all returned, are not late
    } casos[] = {
        {"DevolucoesAtrasadasI", 0, QStringLiteral("Devoluções em Atraso"), {colunas, maria, joao}, 2},
        {"DevolucoesAtrasadasEstoquesI", 0, QStringLiteral("Devoluções em Atraso"),
         {QStringLiteral("Estoque: ALMOXARIFADO CENTRAL"), maria, QStringLiteral("Estoque: DEPOSITO NORTE"), joao}, 2},
        {"DevolucoesAtrasadasUmEstoqueI", 2, QStringLiteral("Devoluções em Atraso de um Estoque"),
         {QStringLiteral("Estoque: DEPOSITO NORTE"), colunas, joao}, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        EscolhasRelatorio e;
        e.idEstoque = c.estoque;
        const QString texto = roda(QString::fromLatin1(c.chave), e);
        ASSERT_TRUE(ultimo);
        EXPECT_TRUE(ultimo->paisagem());
        EXPECT_EQ(ultimo->titulo(), c.titulo);
        EXPECT_EQ(ultimo->linhas(), c.linhas);
        EXPECT_TRUE(NaOrdem(texto, c.esperado));
        EXPECT_FALSE(texto.contains(QStringLiteral("Período")));
    }

    // Everything back: nothing late.
    executa(QStringLiteral("UPDATE movimentacoes_nao_consumiveis SET quantidade_devolvida = quantidade"));
    const std::pair<const char*, QString> vazios[] = {
        {"DevolucoesAtrasadasI", QStringLiteral("Nenhuma devolução em atraso.")},
        {"DevolucoesAtrasadasEstoquesI", QStringLiteral("Nenhuma devolução em atraso.")},
        {"DevolucoesAtrasadasUmEstoqueI", QStringLiteral("Nenhuma devolução em atraso nesse estoque.")},
    };
    for (const auto& [chave, mensagem] : vazios) {
        SCOPED_TRACE(chave);
        mensagens.clear();
        EscolhasRelatorio e;
        e.idEstoque = 2;
        ASSERT_TRUE(catalogoRelatorios().gera(QString::fromLatin1(chave), e));
        EXPECT_EQ(mensagens.texts(MessageKind::Informacao), QStringList{mensagem});
    }
    EXPECT_TRUE(apresentacao.mostrados.empty());
}

TEST_F(RelatoriosDocumentosTest, ProductsOfOpenRequisitionsByStock)
{
    const QString texto = roda(QStringLiteral("ProdutosRequisicoesA"), {});
    EXPECT_EQ(ultimo->titulo(), QStringLiteral("Produtos de Requisições em Aberto"));
    EXPECT_TRUE(NaOrdem(texto, {QStringLiteral("Cód.Requisição Código Produto Descrição do Produto Und. Quantidade"),
                                QStringLiteral("Estoque: ALMOXARIFADO CENTRAL"), QStringLiteral("1 1 MARTELO UN 2,00"),
                                QStringLiteral("Estoque: DEPOSITO NORTE"), QStringLiteral("6 2 PARAFUSO CX 2,00")}));
    EXPECT_EQ(ultimo->linhas(), 2);  // the items of requisitions in other situations are left out

    executa(QStringLiteral("UPDATE requisicoes SET situacao = 'P' WHERE situacao = 'A'"));
    mensagens.clear();
    ASSERT_TRUE(catalogoRelatorios().gera(QStringLiteral("ProdutosRequisicoesA"), {}));
    EXPECT_EQ(mensagens.texts(MessageKind::Informacao), QStringList{QStringLiteral("Nenhum produto em requisições em aberto.")});
}

// Every entry of the menus "Devoluções em Atraso", "Requisições" and "Pedidos de Compra" runs.
TEST_F(RelatoriosDocumentosTest, TheirMenuEntriesAreEnabled)
{
    RegistraTelasRelatorios();
    TfPrincipal w;
    int entradas = 0;
    for (const char* grupo : {"mRelDevolucoes", "mRelRequisicoes", "mRelPedidos"}) {
        auto* menu = w.findChild<QMenu*>(QString::fromLatin1(grupo));
        ASSERT_NE(menu, nullptr) << grupo;
        for (QAction* a : menu->findChildren<QAction*>())
            if (a->property("chaves").isValid()) {
                ++entradas;
                EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
            }
    }
    EXPECT_EQ(entradas, 3 + 27 + 25);
}

} // namespace
} // namespace qm::test
