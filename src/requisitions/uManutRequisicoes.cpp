#include "uManutRequisicoes.h"

#include "BitBtnQ.h"
#include "CampoCodigoCadastro.h"
#include "CheckBoxQ.h"
#include "DBGrid.h"
#include "DataModuleRequisicoes.h"
#include "DataModuleRequisitantes.h"
#include "Dicas.h"
#include "EditQ.h"
#include "GridSorting.h"
#include "LinhaProduto.h"
#include "Mensagens.h"
#include "RelatoriosRequisicoes.h"
#include "RotinasCadastro.h"
#include "uDadosRequisicoes.h"
#include "uMotivosRequisicoes.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using qm::cadastros::MensagemDe;
using qm::cadastros::TemPermissao;

namespace {

const QString kModulo = QStringLiteral("ManutRequisicoes");

TBitBtnQ* botao(QWidget* dono, QHBoxLayout* linha, const QString& nome, const QString& caption)
{
    auto* b = new TBitBtnQ(caption, dono);
    b->setObjectName(nome);
    linha->addWidget(b);
    return b;
}

TCheckBoxQ* caixa(QWidget* dono, QHBoxLayout* linha, const QString& nome, const QString& caption)
{
    auto* c = new TCheckBoxQ(caption, dono);
    c->setObjectName(nome);
    c->setChecked(true);
    linha->addWidget(c);
    return c;
}

} // namespace

TfManutRequisicoes::TfManutRequisicoes(QWidget* parent, TDmRequisicoes* dm)
    : DialogoQ(parent), dm_(dm ? dm : DmRequisicoes())
{
    setObjectName(QStringLiteral("fManutRequisicoes"));
    setWindowTitle(QStringLiteral("Requisições"));
    resize(1050, 620);
    auto* raiz = new QVBoxLayout(this);
    auto* filtros = new QHBoxLayout;

    gbMostrar = new QGroupBox(QStringLiteral("Mostrar"), this);
    gbMostrar->setObjectName(QStringLiteral("gbMostrar"));
    auto* mostrar = new QHBoxLayout(gbMostrar);
    cbAbertas = caixa(this, mostrar, QStringLiteral("cbAbertas"), QStringLiteral("Abertas"));
    cbAprovadas = caixa(this, mostrar, QStringLiteral("cbAprovadas"), QStringLiteral("Aprovadas"));
    cbReprovadas = caixa(this, mostrar, QStringLiteral("cbReprovadas"), QStringLiteral("Reprovadas"));
    cbCanceladas = caixa(this, mostrar, QStringLiteral("cbCanceladas"), QStringLiteral("Canceladas"));
    cbEntregues = caixa(this, mostrar, QStringLiteral("cbEntregues"), QStringLiteral("Entregues"));
    filtros->addWidget(gbMostrar);

    gbFiltro = new QGroupBox(QStringLiteral("Filtro"), this);
    gbFiltro->setObjectName(QStringLiteral("gbFiltro"));
    auto* filtro = new QHBoxLayout(gbFiltro);
    edDataInicial = NovoEditQ(this, QStringLiteral("edDataInicial"), 10);
    edDataInicial->setData(true);
    edDataInicial->setFixedWidth(110);
    ColunaRotulada(this, filtro, QStringLiteral("Data Inicial"), edDataInicial);
    edDataFinal = NovoEditQ(this, QStringLiteral("edDataFinal"), 10);
    edDataFinal->setData(true);
    edDataFinal->setFixedWidth(110);
    ColunaRotulada(this, filtro, QStringLiteral("Data Final"), edDataFinal);
    Requisitante = new TCampoCodigoCadastro({.nomeCodigo = QStringLiteral("edCodigoRequisitante"),
                                             .nomeNome = QStringLiteral("edNomeRequisitante"),
                                             .nomeBusca = QStringLiteral("btnBRequisitante"),
                                             .lista = QStringLiteral("fManutRequisitantes"),
                                             .telaLista = QStringLiteral("TfManutRequisitantes"),
                                             .modulo = kModulo},
                                            this);
    edCodigoRequisitante = Requisitante->edCodigo;
    edNomeRequisitante = Requisitante->edNome;
    btnBRequisitante = Requisitante->btnBusca;
    ColunaRotulada(this, filtro, QStringLiteral("Requisitante"), Requisitante);
    btnFiltrar = new TBitBtnQ(QStringLiteral("Filtrar"), this);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    ColunaRotulada(this, filtro, QString(), btnFiltrar);
    filtros->addWidget(gbFiltro, 1);

    gbBuscaRapida = new QGroupBox(QStringLiteral("Busca Rápida"), this);
    gbBuscaRapida->setObjectName(QStringLiteral("gbBuscaRapida"));
    auto* busca = new QHBoxLayout(gbBuscaRapida);
    edBuscaCodigo = NovoEditQ(this, QStringLiteral("edBuscaCodigo"), 9);
    edBuscaCodigo->setNumero(true);
    edBuscaCodigo->setFixedWidth(90);
    ColunaRotulada(this, busca, QStringLiteral("Código"), edBuscaCodigo);
    btnFiltrarCodigo = new TBitBtnQ(QStringLiteral("Filtrar"), this);
    btnFiltrarCodigo->setObjectName(QStringLiteral("btnFiltrarCodigo"));
    ColunaRotulada(this, busca, QString(), btnFiltrarCodigo);
    filtros->addWidget(gbBuscaRapida);
    raiz->addLayout(filtros);

    dbgRequisicoes = new DBGrid(this);
    dbgRequisicoes->setObjectName(QStringLiteral("dbgRequisicoes"));
    dbgRequisicoes->setDataSet(&dm_->CdsRequisicoes);
    // A cancelled requisition stands out in red.
    dbgRequisicoes->dataSetModel()->setRedRows(QStringLiteral("SITUACAO"), QStringLiteral("C"));
    raiz->addWidget(dbgRequisicoes, 1);

    auto* botoes1 = new QHBoxLayout;
    btnNova = botao(this, botoes1, QStringLiteral("btnNova"), QStringLiteral("Nova"));
    btnContinuar = botao(this, botoes1, QStringLiteral("btnContinuar"), QStringLiteral("Continuar"));
    btnAprovar = botao(this, botoes1, QStringLiteral("btnAprovar"), QStringLiteral("Aprovar"));
    btnEntregar = botao(this, botoes1, QStringLiteral("btnEntregar"), QStringLiteral("Entregar"));
    btnReprovar = botao(this, botoes1, QStringLiteral("btnReprovar"), QStringLiteral("Reprovar"));
    btnCancelar = botao(this, botoes1, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"));
    btnExcluir = botao(this, botoes1, QStringLiteral("btnExcluir"), QStringLiteral("Excluir"));
    botoes1->addStretch(1);
    raiz->addLayout(botoes1);
    auto* botoes2 = new QHBoxLayout;
    btnConsultar = botao(this, botoes2, QStringLiteral("btnConsultar"), QStringLiteral("Consultar"));
    btnImprimir = botao(this, botoes2, QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"));
    btnImprimirSemValores =
        botao(this, botoes2, QStringLiteral("btnImprimirSemValores"), QStringLiteral("Imprimir(Sem Valores)"));
    btnAlterarDados = botao(this, botoes2, QStringLiteral("btnAlterarDados"), QStringLiteral("Alterar Dados"));
    botoes2->addStretch(1);
    btnFechar = botao(this, botoes2, QStringLiteral("btnFechar"), QStringLiteral("Fechar"));
    raiz->addLayout(botoes2);
    OrdemTabDoLayout();

    AplicaDica(btnBRequisitante, QStringLiteral("Busca Requisitante"),
               {QStringLiteral("Abre a tela de busca de requisitantes por nome.")});
    AplicaDica(edCodigoRequisitante, QStringLiteral("Código do Requisitante"),
               {QStringLiteral("Digite o código do requisitante ou "),
                QStringLiteral("F5 - Abre a tela de busca de requisitantes por nome")});

    connect(edCodigoRequisitante, &TEditQ::exited, this, &TfManutRequisicoes::edCodigoRequisitanteExit);
    connect(btnFiltrar, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnFiltrarClick);
    connect(btnFiltrarCodigo, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnFiltrarCodigoClick);
    connect(dbgRequisicoes, &DBGrid::titleClicked, this, &TfManutRequisicoes::dbgRequisicoesTitleClick);
    connect(btnNova, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnNovaClick);
    connect(btnAlterarDados, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnAlterarDadosClick);
    connect(btnContinuar, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnContinuarClick);
    connect(btnAprovar, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnAprovarClick);
    connect(btnEntregar, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnEntregarClick);
    connect(btnReprovar, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnReprovarClick);
    connect(btnCancelar, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnCancelarClick);
    connect(btnExcluir, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnExcluirClick);
    connect(btnConsultar, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnConsultarClick);
    connect(btnImprimir, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnImprimirClick);
    connect(btnImprimirSemValores, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnImprimirSemValoresClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnFecharClick);
}

void TfManutRequisicoes::FormShow()
{
    // The period typed earlier stays between openings; an empty one starts today.
    for (TEditQ* data : {edDataInicial, edDataFinal})
        if (data->text().trimmed().isEmpty())
            data->setDate(QDate::currentDate());
    Filtrar();
    // Every opening starts on the issue date, ascending.
    OrdenaAoAbrir(dm_->CdsRequisicoes, *dbgRequisicoes, 1);
    dbgRequisicoes->setFocus();
}

void TfManutRequisicoes::Filtrar()
{
    try {
        if (Filtro == QLatin1String("Codigo")) {
            dm_->FiltrarCodigo(edBuscaCodigo->text().trimmed().toInt(), 0, dbgRequisicoes);
            return;
        }
        TFiltroRequisicoes filtro = filtroDaTela();
        if (const int codigo = edCodigoRequisitante->text().trimmed().toInt(); codigo != 0) {
            const auto requisitante = dmRequisitantes()->SqlRequisitanteCodigo(codigo);
            // A requester that is not there asks for nobody's requisitions.
            filtro.IdRequisitante = requisitante.encontrado ? requisitante.id : -1;
            if (!requisitante.encontrado)
                filtro.Abertas = filtro.Aprovadas = filtro.Reprovadas = filtro.Canceladas = filtro.Entregues = false;
        }
        dm_->Filtrar(filtro, dbgRequisicoes);
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
    }
}

TFiltroRequisicoes TfManutRequisicoes::filtroDaTela() const
{
    TFiltroRequisicoes filtro;
    filtro.Abertas = cbAbertas->isChecked();
    filtro.Aprovadas = cbAprovadas->isChecked();
    filtro.Reprovadas = cbReprovadas->isChecked();
    filtro.Canceladas = cbCanceladas->isChecked();
    filtro.Entregues = cbEntregues->isChecked();
    filtro.DataInicial = edDataInicial->date();
    filtro.DataFinal = edDataFinal->date();
    return filtro;
}

void TfManutRequisicoes::btnFiltrarClick()
{
    Filtro.clear();
    Filtrar();
}

void TfManutRequisicoes::btnFiltrarCodigoClick()
{
    Filtro = QStringLiteral("Codigo");
    Filtrar();
}

void TfManutRequisicoes::edCodigoRequisitanteExit()
{
    edNomeRequisitante->clear();
    const int codigo = edCodigoRequisitante->text().trimmed().toInt();
    if (codigo == 0)
        return;
    try {
        const auto requisitante = dmRequisitantes()->SqlRequisitanteCodigo(codigo);
        if (requisitante.encontrado) {
            edNomeRequisitante->setText(requisitante.nome);
            return;
        }
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        return;
    }
    MensagemInformacao(QStringLiteral("Requisitante não cadastrado, tente outro código."));
    edCodigoRequisitante->setFocus();
}

void TfManutRequisicoes::dbgRequisicoesTitleClick(int coluna)
{
    qm::ClientDataSet& lista = dm_->CdsRequisicoes;
    if (lista.isActive())
        OrdenaGrid(lista, *dbgRequisicoes, coluna, InverteOrdemColuna(lista, coluna));
}

bool TfManutRequisicoes::permite(const QString& permissao) { return TemPermissao(permissao); }

bool TfManutRequisicoes::confere(const QString& permissao, const QString& naoSelecionada,
                                 const std::vector<std::pair<QString, QString>>& recusas)
{
    if (!permite(permissao))
        return false;
    if (dm_->IdAtual() == 0) {
        MensagemInformacao(naoSelecionada);
        return false;
    }
    const QString situacao = dm_->SituacaoAtual();
    for (const auto& [codigo, texto] : recusas)
        if (situacao == codigo) {
            MensagemInformacao(texto);
            return false;
        }
    return true;
}

void TfManutRequisicoes::abreDados(const QString& operacao, int idRequisicao)
{
    TfDadosRequisicoes* dados = fDadosRequisicoes();
    dados->Operacao = operacao;
    dados->IdRequisicao = idRequisicao;
    dados->exec();
    Filtrar();
}

namespace {

// The situations other than open, each refused with `texto`.
std::vector<std::pair<QString, QString>> soAbertas(const QString& texto)
{
    return {{QStringLiteral("P"), texto}, {QStringLiteral("R"), texto}, {QStringLiteral("C"), texto},
            {QStringLiteral("E"), texto}};
}

} // namespace

void TfManutRequisicoes::btnNovaClick()
{
    if (permite(QStringLiteral("03.01")))
        abreDados(QStringLiteral("Nova"), 0);
}

void TfManutRequisicoes::btnAlterarDadosClick()
{
    if (confere(QStringLiteral("03.02"), QStringLiteral("É necessário selecionar a requisição que deseja alterar."),
                soAbertas(QStringLiteral("A requisição não está aberta, somente requisições em aberto podem ser "
                                         "alteradas."))))
        abreDados(QStringLiteral("Alterar"), dm_->IdAtual());
}

void TfManutRequisicoes::btnContinuarClick()
{
    if (confere(QStringLiteral("03.03"), QStringLiteral("É necessário selecionar a requisição que deseja continuar."),
                soAbertas(QStringLiteral("A requisição não está aberta, somente requisições em aberto podem ser "
                                         "continuadas."))))
        abreDados(QStringLiteral("Continuar"), dm_->IdAtual());
}

void TfManutRequisicoes::btnAprovarClick()
{
    if (confere(QStringLiteral("03.04"), QStringLiteral("É necessário selecionar a requisição que deseja aprovar."),
                soAbertas(QStringLiteral("A requisição não está em aberto, somente requisições em aberto podem ser "
                                         "aprovadas."))))
        abreDados(QStringLiteral("Aprovar"), dm_->IdAtual());
}

void TfManutRequisicoes::btnEntregarClick()
{
    if (confere(QStringLiteral("03.05"), QStringLiteral("É necessário selecionar a requisição que deseja entregar."),
                {{QStringLiteral("C"),
                  QStringLiteral("A requisição está cancelada, requisições canceladas não podem ser entregues")},
                 {QStringLiteral("E"), QStringLiteral("A requisição já foi entregue.")},
                 {QStringLiteral("R"),
                  QStringLiteral("A requisição está reprovada, requisições reprovadas não podem ser entregues.")}}))
        abreDados(QStringLiteral("Entregar"), dm_->IdAtual());
}

void TfManutRequisicoes::btnReprovarClick()
{
    if (!confere(QStringLiteral("03.06"), QStringLiteral("É necessário selecionar a requisição que deseja reprovar."),
                 {{QStringLiteral("R"), QStringLiteral("A requisição já foi reprovada.")},
                  {QStringLiteral("C"),
                   QStringLiteral("A requisição está cancelada, uma requisição cancelada não pode ser reprovada.")},
                  {QStringLiteral("E"),
                   QStringLiteral("A requisição já foi entregue. Uma requisição entregue não pode ser reprovada.")}}))
        return;
    fReprovarRequisicoes()->Operacao = QStringLiteral("Reprovar");
    fReprovarRequisicoes()->IdRequisicao = dm_->IdAtual();
    fReprovarRequisicoes()->exec();
    Filtrar();
}

void TfManutRequisicoes::btnCancelarClick()
{
    if (!confere(QStringLiteral("03.07"),
                 QStringLiteral("Nenhuma requisição foi selecionada. Selecione a requisição que deseja cancelar e "
                                "clique no botão \"Cancelar\".")))
        return;
    fCancelarRequisicoes()->Operacao = QStringLiteral("Cancelar");
    fCancelarRequisicoes()->IdRequisicao = dm_->IdAtual();
    fCancelarRequisicoes()->exec();
    Filtrar();
}

void TfManutRequisicoes::btnExcluirClick()
{
    if (!confere(QStringLiteral("03.08"),
                 QStringLiteral("Nenhuma requisição foi selecionada. Selecione a requisição que deseja excluir e "
                                "clique no botão \"Excluir\".")))
        return;
    if (MensagemConfirmacao(QStringLiteral("Confirma a exclusão desta requisição ?")) != QMessageBox::Yes)
        return;
    const int id = dm_->IdAtual();
    const QString codigo = dm_->CdsRequisicoes.asString(QStringLiteral("CODIGO"));
    const auto erro = qm::cadastros::GravaNaTransacao([&] {
        qm::cadastros::GeraLog(QStringLiteral("Exclusão de requisição, código:") + codigo);
        dm_->Excluir(id);
    });
    if (erro) {
        MensagemInformacao(QStringLiteral("Não foi possível excluir a requisição, mensagem:") + *erro);
        return;
    }
    Filtrar();
    MensagemInformacao(QStringLiteral("Requisição excluída com sucesso."));
}

void TfManutRequisicoes::btnConsultarClick()
{
    if (confere(QStringLiteral("03.09"), QStringLiteral("É necessário selecionar a requisição que deseja consultar.")))
        abreDados(QStringLiteral("Consultar"), dm_->IdAtual());
}

bool TfManutRequisicoes::podeImprimir(const QString& permissao)
{
    return confere(permissao,
                   QStringLiteral("Nenhuma requisição foi selecionada. Selecione a requisição que deseja imprimir e "
                                  "clique no botão \"Imprimir\"."),
                   {{QStringLiteral("C"),
                     QStringLiteral("A requisição está cancelada, requisições canceladas não podem ser impressas")},
                    {QStringLiteral("R"),
                     QStringLiteral("A requisição está reprovada, requisições reprovadas não podem ser impressas.")}});
}

void TfManutRequisicoes::btnImprimirClick()
{
    if (podeImprimir(QStringLiteral("03.10")))
        GeraRequisicao(dm_->IdAtual(), true);
}

void TfManutRequisicoes::btnImprimirSemValoresClick()
{
    if (podeImprimir(QStringLiteral("03.11")))
        GeraRequisicao(dm_->IdAtual(), false);
}

void TfManutRequisicoes::btnFecharClick() { QDialog::done(QDialog::Rejected); }

TfManutRequisicoes* fManutRequisicoes()
{
    static auto* instancia = new TfManutRequisicoes;
    return instancia;
}
