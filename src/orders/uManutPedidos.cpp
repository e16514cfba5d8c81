/*
 * Runs the purchase-order list screen: it builds the filter bar, the grid and the action buttons,
 * then reloads the order list through the orders data module whenever a filter, a search or an
 * action may have changed it. The `Filtro` string picks which of three reads Filtrar makes: the
 * situation, period and supplier filters, or a quick search by number or by document. Each
 * workflow button goes through confere, which checks the permission, then the selection, then the
 * situation read again from storage. Only then does it open the order screen or a reason dialog,
 * or delete, and Filtrar runs after each of these so the grid shows the new state. The screen is
 * one shared instance, so `Filtro` and the filter fields keep their values from one opening to the
 * next.
 */
#include "uManutPedidos.h"

#include "BitBtnQ.h"
#include "CheckBoxQ.h"
#include "ConfirmaExclusao.h"
#include "DBGrid.h"
#include "DataModuleFornecedores.h"
#include "DataModulePedidos.h"
#include "DataSetModel.h"
#include "Dicas.h"
#include "EditQ.h"
#include "FiltrosLista.h"
#include "GridSorting.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "RelatoriosPedidos.h"
#include "uDadosPedidos.h"
#include "uImportarNFE.h"
#include "uFuncoes.h"
#include "uMotivosPedidos.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using qm::cadastros::MensagemDe;
using qm::cadastros::TemPermissao;

namespace {

// Module name given to the supplier code field's setup below.
const QString kModulo = QStringLiteral("ManutPedidos");
// Situation letters that alter, continue and approve accept.
const QString kAbertos = QStringLiteral("A");
// Situation letters a receipt accepts; btnReprovarClick also requires one of these after the data
// module's own check.
const QString kAbertosOuAprovados = QStringLiteral("AP");

// Whether `situacao` is one of the situation letters `letras`.
bool entre(const QString& situacao, const QString& letras)
{
    // The size test is needed because QString::contains is true for an empty string and for any
    // substring, so a blank situation, or "AP" itself, would otherwise pass as an allowed letter.
    // Example: entre("P", "AP") is true, while entre("", "AP") and entre("AP", "AP") are false.
    return situacao.size() == 1 && letras.contains(situacao);
}

// Every situation but open refused with `texto`.
std::vector<std::pair<QString, QString>> soAbertos(const QString& texto)
{
    // P, R, C and E all map to the same text. Any other letter but A finds no entry here, so
    // confere refuses it without a message.
    return {{QStringLiteral("P"), texto}, {QStringLiteral("R"), texto}, {QStringLiteral("C"), texto},
            {QStringLiteral("E"), texto}};
}

} // namespace

// With no data module given, the screen falls back to the program's DmPedidos(). Every later read
// and write goes through dm_, so whichever module is passed here serves the whole screen.
TfManutPedidos::TfManutPedidos(QWidget* parent, TDmPedidos* dm) : DialogoQ(parent), dm_(dm ? dm : DmPedidos())
{
    setObjectName(QStringLiteral("fManutPedidos"));
    setWindowTitle(QStringLiteral("Pedidos de Compra"));
    resize(1100, 620);
    auto* raiz = new QVBoxLayout(this);
    // TFiltrosLista creates the widgets from this description. The indices read below follow the
    // order of `caixas` and `buscas` here, so moving an entry means changing the matching index as
    // well.
    const TFiltrosLista filtros(this, {.caixas = {{QStringLiteral("cbAbertos"), QStringLiteral("Abertos")},
                                                  {QStringLiteral("cbAprovados"), QStringLiteral("Aprovados")},
                                                  {QStringLiteral("cbReprovados"), QStringLiteral("Reprovados")},
                                                  {QStringLiteral("cbCancelados"), QStringLiteral("Cancelados")},
                                                  {QStringLiteral("cbRecebidos"), QStringLiteral("Recebidos")}},
                                       .captionCadastro = QStringLiteral("Fornecedor"),
                                       .cadastro = {.nomeCodigo = QStringLiteral("edCodigoFornecedor"),
                                                    .nomeNome = QStringLiteral("edRazaoFornecedor"),
                                                    .nomeBusca = QStringLiteral("btnBFornecedor"),
                                                    .lista = QStringLiteral("fManutFornecedores"),
                                                    .telaLista = QStringLiteral("TfManutFornecedores"),
                                                    .modulo = kModulo},
                                       .buscas = {{.nomeCampo = QStringLiteral("edBuscaCodigo"),
                                                   .caption = QStringLiteral("Código"),
                                                   .nomeBotao = QStringLiteral("btnFiltrarCodigo")},
                                                  {.nomeCampo = QStringLiteral("edBuscaDocumento"),
                                                   .caption = QStringLiteral("Documento"),
                                                   .nomeBotao = QStringLiteral("btnFiltrarDocumento"),
                                                   .tamanho = 10,
                                                   .numero = false}}});
    gbMostrar = filtros.gbMostrar;
    cbAbertos = filtros.caixas[0];
    cbAprovados = filtros.caixas[1];
    cbReprovados = filtros.caixas[2];
    cbCancelados = filtros.caixas[3];
    cbRecebidos = filtros.caixas[4];
    gbFiltro = filtros.gbFiltro;
    edDataInicial = filtros.edDataInicial;
    edDataFinal = filtros.edDataFinal;
    // The supplier field exposes its code, name and search button, which are kept as members so
    // the exit handler and the hints can reach them.
    Fornecedor = filtros.Cadastro;
    edCodigoFornecedor = Fornecedor->edCodigo;
    edRazaoFornecedor = Fornecedor->edNome;
    btnBFornecedor = Fornecedor->btnBusca;
    btnFiltrar = filtros.btnFiltrar;
    gbBuscaRapida = filtros.gbBuscaRapida;
    edBuscaCodigo = filtros.buscas[0];
    btnFiltrarCodigo = filtros.botoesBusca[0];
    edBuscaDocumento = filtros.buscas[1];
    btnFiltrarDocumento = filtros.botoesBusca[1];
    raiz->addLayout(filtros.linha);

    dbgPedidos = new DBGrid(this);
    dbgPedidos->setObjectName(QStringLiteral("dbgPedidos"));
    // The grid shows dm_->CdsPedidos itself, so every reload made by Filtrar appears here.
    dbgPedidos->setDataSet(&dm_->CdsPedidos);
    // A cancelled order stands out in red.
    dbgPedidos->dataSetModel()->setRedRows(QStringLiteral("SITUACAO"), QStringLiteral("C"));
    raiz->addWidget(dbgPedidos, 1);

    auto* botoes1 = new QHBoxLayout;
    btnNovo = BotaoNaLinha(this, botoes1, QStringLiteral("btnNovo"), QStringLiteral("Novo"));
    btnAlterarDados = BotaoNaLinha(this, botoes1, QStringLiteral("btnAlterarDados"), QStringLiteral("Alterar Dados"));
    btnContinuar = BotaoNaLinha(this, botoes1, QStringLiteral("btnContinuar"), QStringLiteral("Continuar"));
    btnAprovar = BotaoNaLinha(this, botoes1, QStringLiteral("btnAprovar"), QStringLiteral("Aprovar"));
    btnReceber = BotaoNaLinha(this, botoes1, QStringLiteral("btnReceber"), QStringLiteral("Receber"));
    btnReceberParcialmente = BotaoNaLinha(this, botoes1, QStringLiteral("btnReceberParcialmente"),
                                          QStringLiteral("Receber Parcialmente"));
    btnReprovar = BotaoNaLinha(this, botoes1, QStringLiteral("btnReprovar"), QStringLiteral("Reprovar"));
    botoes1->addStretch(1);
    raiz->addLayout(botoes1);
    auto* botoes2 = new QHBoxLayout;
    btnCancelar = BotaoNaLinha(this, botoes2, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"));
    btnExcluir = BotaoNaLinha(this, botoes2, QStringLiteral("btnExcluir"), QStringLiteral("Excluir"));
    btnConsultar = BotaoNaLinha(this, botoes2, QStringLiteral("btnConsultar"), QStringLiteral("Consultar"));
    btnImprimir = BotaoNaLinha(this, botoes2, QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"));
    btnImportarNFE = BotaoNaLinha(this, botoes2, QStringLiteral("btnImportarNFE"), QStringLiteral("Importar NFE"));
    botoes2->addStretch(1);
    btnFechar = BotaoNaLinha(this, botoes2, QStringLiteral("btnFechar"), QStringLiteral("Fechar"));
    raiz->addLayout(botoes2);
    // Called after every row has been added, so the tab order follows the finished layout.
    OrdemTabDoLayout();

    AplicaDica(btnBFornecedor, QStringLiteral("Busca Fornecedor"),
               {QStringLiteral("Abre a tela de busca de fornecedores por razão social, cnpj ou nome fantasia.")});
    AplicaDica(edCodigoFornecedor, QStringLiteral("Código do Fornecedor"),
               {QStringLiteral("Digite o código do fornecedor ou "),
                QStringLiteral("F5 - Abre a tela de busca de fornecedores por razão social, cnpj ou nome fantasia")});

    // Leaving the supplier code field looks the supplier up and shows its name.
    connect(edCodigoFornecedor, &TEditQ::exited, this, &TfManutPedidos::edCodigoFornecedorExit);
    connect(btnFiltrar, &QAbstractButton::clicked, this, &TfManutPedidos::btnFiltrarClick);
    connect(btnFiltrarCodigo, &QAbstractButton::clicked, this, &TfManutPedidos::btnFiltrarCodigoClick);
    connect(btnFiltrarDocumento, &QAbstractButton::clicked, this, &TfManutPedidos::btnFiltrarDocumentoClick);
    connect(dbgPedidos, &DBGrid::titleClicked, this, &TfManutPedidos::dbgPedidosTitleClick);
    connect(btnNovo, &QAbstractButton::clicked, this, &TfManutPedidos::btnNovoClick);
    connect(btnImportarNFE, &QAbstractButton::clicked, this, &TfManutPedidos::btnImportarNFEClick);
    connect(btnImprimir, &QAbstractButton::clicked, this, &TfManutPedidos::btnImprimirClick);
    connect(btnAlterarDados, &QAbstractButton::clicked, this, &TfManutPedidos::btnAlterarDadosClick);
    connect(btnContinuar, &QAbstractButton::clicked, this, &TfManutPedidos::btnContinuarClick);
    connect(btnAprovar, &QAbstractButton::clicked, this, &TfManutPedidos::btnAprovarClick);
    connect(btnReceber, &QAbstractButton::clicked, this, &TfManutPedidos::btnReceberClick);
    connect(btnReceberParcialmente, &QAbstractButton::clicked, this, &TfManutPedidos::btnReceberParcialmenteClick);
    connect(btnReprovar, &QAbstractButton::clicked, this, &TfManutPedidos::btnReprovarClick);
    connect(btnCancelar, &QAbstractButton::clicked, this, &TfManutPedidos::btnCancelarClick);
    connect(btnExcluir, &QAbstractButton::clicked, this, &TfManutPedidos::btnExcluirClick);
    connect(btnConsultar, &QAbstractButton::clicked, this, &TfManutPedidos::btnConsultarClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfManutPedidos::btnFecharClick);
}

void TfManutPedidos::FormShow()
{
    // The period is filled in before the first read, so the opening list already uses it.
    PeriodoPadrao(edDataInicial, edDataFinal);
    // Filtro is not cleared here, so on the shared instance a quick search chosen in an earlier
    // opening is used again.
    Filtrar();
    // Every opening starts on the order date, ascending.
    OrdenaAoAbrir(dm_->CdsPedidos, *dbgPedidos, dbgPedidos->dataSetModel()->columnOf(QStringLiteral("DATA")));
    dbgPedidos->setFocus();
}

void TfManutPedidos::Filtrar()
{
    try {
        // SomenteNumeros strips every non-digit before toInt, so "PC-0042" looks for order 42. An
        // error from the data module, including one from the supplier lookup in filtroDaTela,
        // lands in the catch below as a message.
        if (Filtro == QLatin1String("Codigo"))
            dm_->FiltrarCodigo(SomenteNumeros(edBuscaCodigo->text()).toInt(), dbgPedidos);
        else if (Filtro == QLatin1String("Documento"))
            dm_->FiltrarDocumento(edBuscaDocumento->text().trimmed(), dbgPedidos);
        else
            dm_->Filtrar(filtroDaTela(), dbgPedidos);
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
    }
}

TFiltroPedidos TfManutPedidos::filtroDaTela() const
{
    TFiltroPedidos filtro;
    filtro.Abertos = cbAbertos->isChecked();
    filtro.Aprovados = cbAprovados->isChecked();
    filtro.Reprovados = cbReprovados->isChecked();
    filtro.Cancelados = cbCancelados->isChecked();
    filtro.Recebidos = cbRecebidos->isChecked();
    filtro.DataInicial = edDataInicial->date();
    filtro.DataFinal = edDataFinal->date();
    // toInt gives 0 for blank or non-numeric text, and then the supplier is left out of the filter
    // entirely. Any other code turns the supplier filter on.
    if (const int codigo = edCodigoFornecedor->text().trimmed().toInt(); codigo != 0) {
        // A supplier that is not registered asks for nobody's orders.
        const std::optional<TFornecedor> fornecedor = dmFornecedores()->RetornaFornecedorPorCodigo(codigo);
        filtro.PorFornecedor = true;
        filtro.IdFornecedor = fornecedor ? fornecedor->IdFornecedor : 0;
    }
    return filtro;
}

void TfManutPedidos::btnFiltrarClick()
{
    // Clearing Filtro sends Filtrar back to the filter boxes; the quick-search fields keep what
    // was typed.
    Filtro.clear();
    Filtrar();
}

void TfManutPedidos::btnFiltrarCodigoClick()
{
    // The list stays as it is until there is a number to look for.
    if (SomenteNumeros(edBuscaCodigo->text()).toInt() == 0) {
        MensagemInformacao(QStringLiteral("Preencha o código do pedido de compra que deseja buscar e tente novamente."));
        edBuscaCodigo->setFocus();
        return;
    }
    // The mode is set only after the check, so a refused search keeps the previous mode and the
    // current list.
    Filtro = QStringLiteral("Codigo");
    Filtrar();
}

void TfManutPedidos::btnFiltrarDocumentoClick()
{
    // Only blank or whitespace-only text is refused; Filtrar sends the document trimmed.
    if (edBuscaDocumento->text().trimmed().isEmpty()) {
        MensagemInformacao(
            QStringLiteral("Preencha o documento do pedido de compra que deseja buscar e tente novamente."));
        edBuscaDocumento->setFocus();
        return;
    }
    Filtro = QStringLiteral("Documento");
    Filtrar();
}

void TfManutPedidos::edCodigoFornecedorExit()
{
    // The name is cleared first, so a changed, blank or unknown code never keeps the previous
    // supplier's name on screen.
    edRazaoFornecedor->clear();
    const int codigo = edCodigoFornecedor->text().trimmed().toInt();
    // Blank or non-numeric text means no supplier: the name stays empty and no message is shown.
    if (codigo == 0)
        return;
    try {
        if (const std::optional<TFornecedor> fornecedor = dmFornecedores()->RetornaFornecedorPorCodigo(codigo)) {
            edRazaoFornecedor->setText(fornecedor->Razao);
            return;
        }
    } catch (const std::exception& e) {
        // A lookup error shows its message and leaves the cursor where it is, unlike an unknown
        // code, which sends it back to the field.
        MensagemErro(MensagemDe(e));
        return;
    }
    MensagemInformacao(QStringLiteral("Fornecedor não cadastrado, tente outro código."));
    edCodigoFornecedor->setFocus();
}

void TfManutPedidos::dbgPedidosTitleClick(int coluna)
{
    qm::ClientDataSet& lista = dm_->CdsPedidos;
    // A click before the list has been opened does nothing; InverteOrdemColuna supplies the
    // direction the column is sorted in.
    if (lista.isActive())
        OrdenaGrid(lista, *dbgPedidos, coluna, InverteOrdemColuna(lista, coluna));
}

std::optional<QString> TfManutPedidos::confere(const QString& permissao, const QString& naoSelecionado,
                                               const QString& permitidas, const Recusas& recusas)
{
    // The checks run in this order and the first failure stops the rest: permission (no message
    // from this method), selected id, then the situation as stored now.
    if (!TemPermissao(permissao))
        return std::nullopt;
    const int id = dm_->IdAtual();
    // An id of 0 counts as no selection and shows the caller's text.
    if (id == 0) {
        MensagemInformacao(naoSelecionado);
        return std::nullopt;
    }
    std::optional<QString> situacao;
    try {
        situacao = dm_->Situacao(id);
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        return std::nullopt;
    }
    if (!situacao) {
        // Deleted by another workstation since the list was read.
        MensagemInformacao(PedidoNaoEncontrado());
        Filtrar();
        return std::nullopt;
    }
    *situacao = situacao->trimmed();
    // The letter was trimmed first because the stored value may carry padding: "A " becomes "A"
    // and passes kAbertos. With `permitidas` empty, any stored situation is returned, even one
    // entre would refuse, so callers such as btnReprovarClick must check further.
    if (permitidas.isEmpty() || entre(*situacao, permitidas))
        return situacao;
    // Only the first entry with a matching letter is shown. A letter with no entry in `recusas` is
    // refused with no message.
    for (const auto& [recusada, texto] : recusas)
        if (*situacao == recusada) {
            MensagemInformacao(texto);
            break;
        }
    return std::nullopt;
}

void TfManutPedidos::abreDados(const QString& operacao, int idPedido)
{
    TfDadosPedidos* dados = fDadosPedidos();
    dados->Operacao = operacao;
    dados->IdPedido = idPedido;
    // exec is modal, so the list is reloaded only after the order screen closes, however it was
    // closed.
    dados->exec();
    Filtrar();
}

void TfManutPedidos::btnNovoClick()
{
    // A new order needs only the permission, not a selection.
    if (TemPermissao(QStringLiteral("04.01")))
        abreDados(QStringLiteral("Novo"), 0);
}

void TfManutPedidos::btnImportarNFEClick()
{
    if (!TemPermissao(QStringLiteral("04.11")))
        return;
    TfImportarNFE* importacao = fImportarNFE();
    importacao->exec();
    // The list is reloaded only when the import reports that it imported something.
    if (importacao->Importou)
        Filtrar();
}

void TfManutPedidos::btnImprimirClick()
{
    if (!TemPermissao(QStringLiteral("04.10")))
        return;
    // Printing checks for a selection but not the situation, so an order in any situation can be
    // printed.
    if (dm_->IdAtual() == 0) {
        MensagemInformacao(QStringLiteral("É necessário selecionar o pedido de compra que deseja imprimir."));
        return;
    }
    GeraPedido(dm_->IdAtual());
}

void TfManutPedidos::btnAlterarDadosClick()
{
    // Alter, continue and approve each accept only open orders. They differ in permission, in
    // messages and in the mode the order screen opens in.
    if (confere(QStringLiteral("04.02"), QStringLiteral("É necessário selecionar o pedido de compra que deseja alterar."),
                kAbertos,
                soAbertos(QStringLiteral("O pedido de compra não está aberto, somente pedidos de compra podem ser "
                                         "alterados."))))
        abreDados(QStringLiteral("Alterar"), dm_->IdAtual());
}

void TfManutPedidos::btnContinuarClick()
{
    if (confere(QStringLiteral("04.03"),
                QStringLiteral("É necessário selecionar o pedido de compra que deseja continuar."), kAbertos,
                soAbertos(QStringLiteral("O pedido de compra não está aberto, somente pedido de compra em aberto podem "
                                         "ser continuados."))))
        abreDados(QStringLiteral("Continuar"), dm_->IdAtual());
}

void TfManutPedidos::btnAprovarClick()
{
    if (confere(QStringLiteral("04.04"), QStringLiteral("É necessário selecionar o pedido que deseja aprovar."),
                kAbertos,
                soAbertos(QStringLiteral("O pedido de compra não está em aberto, somente pedidos em aberto podem ser "
                                         "aprovados."))))
        abreDados(QStringLiteral("Aprovar"), dm_->IdAtual());
}

// Both receiving buttons accept open (A) and approved (P) orders. Cancelled, received and reproved
// orders each get their own text, and the situation returned is reduced to yes or no.
bool TfManutPedidos::confereRecebimento(const QString& permissao)
{
    // Whether an open order may be received (the setting receber_so_aprovados) is the receipt's
    // to check, as it stands when it runs.
    return confere(
        permissao, QStringLiteral("É necessário selecionar o pedido que deseja receber."), kAbertosOuAprovados,
        {{QStringLiteral("C"),
          QStringLiteral("O pedido de compra está cancelado, pedidos cancelados não podem ser recebidos.")},
         {QStringLiteral("E"), QStringLiteral("O pedido de compra já foi recebido.")},
         {QStringLiteral("R"),
          QStringLiteral("O pedido de compra está reprovado, pedidos de compra reprovados não podem ser recebidos.")}})
        .has_value();
}

void TfManutPedidos::btnReceberClick()
{
    if (confereRecebimento(QStringLiteral("04.05")))
        abreDados(QStringLiteral("Receber"), dm_->IdAtual());
}

void TfManutPedidos::btnReceberParcialmenteClick()
{
    // Same guard as a full receipt, with its own permission; only the mode the order screen opens
    // in is different.
    if (confereRecebimento(QStringLiteral("04.12")))
        abreDados(QStringLiteral("ReceberParcial"), dm_->IdAtual());
}

void TfManutPedidos::btnReprovarClick()
{
    // No allowed letters are passed, so confere lets every stored situation through and the
    // reasons come from the data module below.
    const std::optional<QString> situacao = confere(
        QStringLiteral("04.06"), QStringLiteral("É necessário selecionar o pedido de compra que deseja reprovar."));
    if (!situacao)
        return;
    const int id = dm_->IdAtual();
    // A reproved, cancelled or received order, or one with an item received, says why not.
    try {
        // An empty text means the data module has no objection. It is asked before the letter
        // test, so R, C and E orders get its specific reason.
        if (const QString recusa = dm_->RecusaReprovacao(id); !recusa.isEmpty()) {
            MensagemInformacao(recusa);
            return;
        }
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        return;
    }
    // A situation no order should have: nothing to say, nothing to do.
    if (!entre(*situacao, kAbertosOuAprovados))
        return;
    // fReprovarPedidos() returns the same instance on each call, so the mode and the id are set on
    // the dialog that exec then shows.
    fReprovarPedidos()->Operacao = QStringLiteral("Reprovar");
    fReprovarPedidos()->IdPedido = id;
    fReprovarPedidos()->exec();
    Filtrar();
}

void TfManutPedidos::btnCancelarClick()
{
    // Any situation may be cancelled but a cancelled one, which the dialog refuses.
    if (!confere(QStringLiteral("04.07"),
                 QStringLiteral("Nenhum pedido de compra foi selecionado. Selecione a pedido que deseja cancelar e "
                                "clique no botão \"Cancelar\".")))
        return;
    // The mode and the id are set on the shared cancellation dialog before it opens, and the list
    // is reloaded after it closes, whatever the outcome.
    fCancelarPedidos()->Operacao = QStringLiteral("Cancelar");
    fCancelarPedidos()->IdPedido = dm_->IdAtual();
    fCancelarPedidos()->exec();
    Filtrar();
}

void TfManutPedidos::btnExcluirClick()
{
    // Any stored situation passes this check; a failure raised inside Excluir comes back as the
    // error text below.
    if (!confere(QStringLiteral("04.08"),
                 QStringLiteral("Nenhuma pedido de compra foi selecionado. Selecione o pedido de compra que deseja "
                                "excluir e clique no botão \"Excluir\".")))
        return;
    // The confirmation describes the grid's current row by code, date, supplier and document.
    if (!ConfirmaExclusao(QStringLiteral("Confirma a exclusão deste pedio de compra ?"),
                          DescreveLinhaAtual(dm_->CdsPedidos, {{QStringLiteral("Código"), QStringLiteral("CODIGO")},
                                                               {QStringLiteral("Data"), QStringLiteral("DATA")},
                                                               {QStringLiteral("Fornecedor"), QStringLiteral("RAZAO_FORNECEDOR")},
                                                               {QStringLiteral("Documento"), QStringLiteral("DOCUMENTO")}})))
        return;
    // The id is read after the confirmation, from the same current row the description came from.
    const int id = dm_->IdAtual();
    // The deletion and its log entry run in one GravaNaTransacao call, the log using the code
    // Excluir returns. An error comes back as optional text, not as an exception.
    const auto erro = qm::cadastros::GravaNaTransacao([&] {
        const int codigo = dm_->Excluir(id);
        qm::cadastros::GeraLog(QStringLiteral("Pedido excluído, código:") + QString::number(codigo));
    });
    if (erro) {
        MensagemInformacao(QStringLiteral("Não foi possível excluir o pedido de compra, mensagem:") + *erro);
        return;
    }
    // The list is reloaded before the success message, so the deleted order is already gone from
    // the grid behind it.
    Filtrar();
    MensagemInformacao(QStringLiteral("Pedido de compra excluído com sucesso."));
}

void TfManutPedidos::btnConsultarClick()
{
    // Consulting accepts an order in any situation.
    if (confere(QStringLiteral("04.09"),
                QStringLiteral("É necessário selecionar o pedido de compra que deseja consultar.")))
        abreDados(QStringLiteral("Consultar"), dm_->IdAtual());
}

// Closes as Rejected; the caller gets no result from this screen.
void TfManutPedidos::btnFecharClick() { QDialog::done(QDialog::Rejected); }

TfManutPedidos* fManutPedidos()
{
    // Created on the first call with no parent and never deleted, so the field contents, Filtro
    // and the grid's sort stay from one opening to the next.
    static auto* instancia = new TfManutPedidos;
    return instancia;
}
