/*
 * Builds the non-modal overview window: four charts and two lists, filled by a background load.
 * Atualiza starts a thread that opens its own connection with the shared connection's parameters
 * and runs the six visao_geral queries one after another. Each result is posted back to the
 * interface thread and passed to recebe, which counts down pendentes_ and writes the final status.
 * falhou ends a load early. Estado, held in a shared pointer by the window and by every thread,
 * carries a generation number and a pointer to the window. The pointer is cleared in the
 * destructor, so a late result from an old load, or from a closed window, is dropped. Double
 * clicks on the lists open other screens when the user's profile allows it.
 */
#include "uVisaoGeral.h"

#include "FimClienteBanco.h"

#include "Ambiente.h"
#include "BitBtnQ.h"
#include "CamposLista.h"
#include "DBGrid.h"
#include "DataModuleConexao.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "Telas.h"
#include "uFuncoes.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QPieSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <atomic>
#include <functional>

using qm::Decimal;
using qm::FieldType;

namespace {

// This must equal the number of figures Atualiza delivers: lots, loans, groups, months,
// consumption and most delivered. A different count would make the status report completion too
// early or never.
constexpr int kFiguras = 6;
// The slices and bars a chart shows; the rest is summed under "OUTROS".
constexpr int kMaximoCategorias = 10;

// The database or exception text is appended to this prefix in the status label.
const QString kFalha = QStringLiteral("Não foi possível carregar a visão geral. Mensagem:");

// Two decimal places behind "R$ ", for the pie slice labels.
QString moeda(const Decimal& valor) { return QStringLiteral("R$ ") + valor.format(2); }

// The largest `kMaximoCategorias` - 1 values and the sum of the rest, when there are more.
std::vector<TValorRotulado> resumidos(const std::vector<TValorRotulado>& valores)
{
    // The input must already be ordered largest first, as the SQL returns it. For example,
    // thirteen values keep the first nine, and values ten to thirteen are summed into "OUTROS",
    // giving ten entries.
    if (int(valores.size()) <= kMaximoCategorias)
        return valores;
    std::vector<TValorRotulado> r(valores.begin(), valores.begin() + (kMaximoCategorias - 1));
    TValorRotulado outros{QStringLiteral("OUTROS"), {}};
    for (std::size_t i = kMaximoCategorias - 1; i < valores.size(); ++i)
        outros.Valor += valores[i].Valor;
    r.push_back(outros);
    return r;
}

// The chart goes into the view created here. Its legend starts hidden; only the monthly chart
// turns it back on.
QChartView* novoGrafico(QWidget* dono, const QString& nome, const QString& titulo)
{
    auto* grafico = new QChart;
    grafico->setTitle(titulo);
    grafico->legend()->setVisible(false);
    auto* vista = new QChartView(grafico, dono);
    vista->setObjectName(nome);
    vista->setRenderHint(QPainter::Antialiasing);
    vista->setMinimumSize(420, 180);
    return vista;
}

// The chart of `vista` emptied of its series and axes, with its title.
QChart* limpo(QChartView* vista)
{
    QChart* grafico = vista->chart();
    grafico->removeAllSeries();
    // removeAllSeries deletes the series, while removeAxis returns the axis to the caller, so each
    // axis is deleted here. Without this, every refresh would leave the old axes behind.
    for (QAbstractAxis* eixo : grafico->axes()) {
        grafico->removeAxis(eixo);
        delete eixo;
    }
    return grafico;
}

} // namespace

// Shared with the loading threads: a load may outlive the window's interest in it (a newer load)
// and is then left to finish on its own.
struct TfVisaoGeral::Estado {
    // Each Atualiza increments this value. A posted result counts only while its generation still
    // matches. It is atomic because the loading threads read it in vigente while the interface
    // thread increments it.
    std::atomic<int> geracao{0};
    TfVisaoGeral* dono = nullptr;  // read and written on the interface thread only
};

// Estado is created before any load starts, and it points back to this window until the
// destructor.
TfVisaoGeral::TfVisaoGeral(QWidget* parent) : DialogoQ(parent), estado_(std::make_shared<Estado>())
{
    estado_->dono = this;
    setObjectName(QStringLiteral("fVisaoGeral"));
    setWindowTitle(QStringLiteral("Visão Geral"));
    // The window is non-modal, so other screens stay usable while the charts load.
    setModal(false);
    resize(1180, 720);
    auto* raiz = new QVBoxLayout(this);

    auto* topo = new QHBoxLayout;
    lbSituacao = new TLabelQ(this);
    lbSituacao->setObjectName(QStringLiteral("lbSituacao"));
    topo->addWidget(lbSituacao, 1);
    btnAtualizar = new TBitBtnQ(QStringLiteral("Atualizar"), this);
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    topo->addWidget(btnAtualizar);
    raiz->addLayout(topo);

    auto* graficos = new QGridLayout;
    chValorGrupos = novoGrafico(this, QStringLiteral("chValorGrupos"), QStringLiteral("Valor em Estoque por Grupo de Produtos"));
    chMovimentoMes = novoGrafico(this, QStringLiteral("chMovimentoMes"),
                                 QStringLiteral("Entradas e Saídas por Mês (R$, últimos 12 meses)"));
    chConsumoDepartamentos = novoGrafico(this, QStringLiteral("chConsumoDepartamentos"),
                                         QStringLiteral("Consumo por Departamento (R$, últimos 12 meses)"));
    chMaisEntregues = novoGrafico(this, QStringLiteral("chMaisEntregues"),
                                  QStringLiteral("Os 10 Produtos Mais Entregues (quantidade, últimos 12 meses)"));
    graficos->addWidget(chValorGrupos, 0, 0);
    graficos->addWidget(chMovimentoMes, 0, 1);
    graficos->addWidget(chConsumoDepartamentos, 1, 0);
    graficos->addWidget(chMaisEntregues, 1, 1);
    raiz->addLayout(graficos, 3);

    lista::campo(CdsEmprestimos, QStringLiteral("CODIGO_PRODUTO"), FieldType::Text, 15, QStringLiteral("Cód.Produto"))
        .alignment = Qt::AlignRight;
    lista::campo(CdsEmprestimos, QStringLiteral("DESCRICAO_PRODUTO"), FieldType::Text, 50,
                 QStringLiteral("Descrição do Produto"));
    lista::campo(CdsEmprestimos, QStringLiteral("REQUISITANTE"), FieldType::Text, 50, QStringLiteral("Requisitante"));
    lista::data(CdsEmprestimos, QStringLiteral("DATA_DEVOLUCAO"), QStringLiteral("D.Prevista p/Devolução"));
    lista::numero(CdsEmprestimos, QStringLiteral("QUANTIDADE"), 3, lista::kMascaraQuantidade,
                  QStringLiteral("Quant.a Devolver"));
    lista::oculto(CdsEmprestimos, QStringLiteral("ID_MOV_NAO_CONSUMIVEL"));
    CdsEmprestimos.createDataSet();

    lista::data(CdsLotes, QStringLiteral("VALIDADE"), QStringLiteral("Validade"));
    lista::campo(CdsLotes, QStringLiteral("CODIGO_PRODUTO"), FieldType::Text, 15, QStringLiteral("Cód.Produto")).alignment =
        Qt::AlignRight;
    lista::campo(CdsLotes, QStringLiteral("DESCRICAO_PRODUTO"), FieldType::Text, 50, QStringLiteral("Descrição do Produto"));
    lista::campo(CdsLotes, QStringLiteral("LOTE"), FieldType::Text, 15, QStringLiteral("Lote"));
    lista::campo(CdsLotes, QStringLiteral("ESTOQUE"), FieldType::Text, 50, QStringLiteral("Estoque"));
    lista::numero(CdsLotes, QStringLiteral("QUANTIDADE"), 3, lista::kMascaraQuantidade, QStringLiteral("Quantidade"));
    lista::oculto(CdsLotes, QStringLiteral("ID_LOTE"));
    CdsLotes.createDataSet();

    auto* listas = new QHBoxLayout;
    // The grid pointer is taken by reference, so the member itself is set. The connects at the end
    // of the constructor need dbgEmprestimos and dbgLotes to already exist.
    auto coluna = [this, listas](const QString& titulo, DBGrid*& grade, const QString& nome, qm::ClientDataSet& cds) {
        auto* c = new QVBoxLayout;
        c->addWidget(new TLabelQ(titulo, this));
        grade = new DBGrid(this);
        grade->setObjectName(nome);
        grade->setDataSet(&cds);
        c->addWidget(grade);
        listas->addLayout(c);
    };
    coluna(QStringLiteral("Devoluções em atraso (duplo clique abre a tela de devoluções)"), dbgEmprestimos,
           QStringLiteral("dbgEmprestimos"), CdsEmprestimos);
    coluna(QStringLiteral("Lotes vencidos ou a vencer em 30 dias (duplo clique abre a tela de produtos)"), dbgLotes,
           QStringLiteral("dbgLotes"), CdsLotes);
    raiz->addLayout(listas, 2);

    auto* botoes = new QHBoxLayout;
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addStretch(1);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);

    connect(btnAtualizar, &QAbstractButton::clicked, this, &TfVisaoGeral::Atualiza);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfVisaoGeral::btnFecharClick);
    connect(dbgEmprestimos, &QAbstractItemView::doubleClicked, this, &TfVisaoGeral::dbgEmprestimosDblClick);
    connect(dbgLotes, &QAbstractItemView::doubleClicked, this, &TfVisaoGeral::dbgLotesDblClick);
}

// Threads may still hold Estado after the window is gone. With dono null, their queued results do
// nothing.
TfVisaoGeral::~TfVisaoGeral() { estado_->dono = nullptr; }

// Masks are applied on each show before a new load is started.
void TfVisaoGeral::FormShow()
{
    lista::aplicaMascara(CdsEmprestimos, QStringLiteral("QUANTIDADE"), MascaraQuantidade);
    lista::aplicaMascara(CdsLotes, QStringLiteral("QUANTIDADE"), MascaraQuantidade);
    Atualiza();
}

// Incrementing the generation makes anything still coming from an earlier load count for nothing.
// pendentes_ is reset to kFiguras, and the timer measures this load.
void TfVisaoGeral::Atualiza()
{
    const int geracao = ++estado_->geracao;
    pendentes_ = kFiguras;
    relogio_.start();
    lbSituacao->setText(QStringLiteral("Carregando a visão geral..."));
    // Only the connection parameters are copied. The thread opens a connection of its own and
    // never touches dmConexao's.
    const qm::ConnectionParams parametros = dmConexao()->SQLCHA.params();
    // The date is fixed once, so all six figures use the same day even if the load crosses
    // midnight.
    const QDate hoje = QDate::currentDate();
    qm::IniciaLinhaDoBanco([estado = estado_, geracao, parametros, hoje] {
        // Hands one figure to the window, on its thread, if it still waits for this load.
        auto entrega = [&estado, geracao](std::function<void(TfVisaoGeral*)> mostra) {
            // The result is posted to the application object with a queued connection, so `mostra`
            // runs on the interface thread. When there is no application instance, the result is
            // dropped.
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, [estado, geracao, mostra = std::move(mostra)] {
                    if (estado->dono && estado->geracao == geracao)
                        mostra(estado->dono);
                }, Qt::QueuedConnection);
        };
        // A newer Atualiza makes this return false, so the thread stops before its remaining
        // queries. The lots and loans queries run back to back, with no check between them.
        auto vigente = [&estado, geracao] { return estado->geracao == geracao; };
        try {
            qm::Connection conexao;
            conexao.open(parametros);
            // The short lists first, then the product register, then the journal's figures.
            const auto lotes = visao_geral::LotesAVencer(conexao, hoje);
            // recebe checks the generation again, together with pendentes_, on the interface
            // thread before anything is drawn.
            entrega([lotes, geracao](TfVisaoGeral* f) { f->recebe(geracao, [f, lotes] { f->mostraLotes(lotes); }); });
            const auto emprestimos = visao_geral::EmprestimosAtrasados(conexao, hoje);
            entrega([emprestimos, geracao](TfVisaoGeral* f) {
                f->recebe(geracao, [f, emprestimos] { f->mostraEmprestimos(emprestimos); });
            });
            if (!vigente())
                return;
            const auto grupos = visao_geral::ValorPorGrupo(conexao);
            entrega([grupos, geracao](TfVisaoGeral* f) { f->recebe(geracao, [f, grupos] { f->mostraValorGrupos(grupos); }); });
            if (!vigente())
                return;
            const auto meses = visao_geral::MovimentoPorMes(conexao, hoje);
            entrega([meses, geracao](TfVisaoGeral* f) { f->recebe(geracao, [f, meses] { f->mostraMovimentoMes(meses); }); });
            if (!vigente())
                return;
            const auto consumo = visao_geral::ConsumoPorDepartamento(conexao, hoje);
            entrega([consumo, geracao](TfVisaoGeral* f) {
                f->recebe(geracao, [f, consumo] {
                    // Only the consumption chart is summarized. MaisEntregues already returns at
                    // most kMaisEntregues rows.
                    f->mostraBarras(f->chConsumoDepartamentos, QStringLiteral("Consumo"), resumidos(consumo));
                });
            });
            if (!vigente())
                return;
            const auto entregues = visao_geral::MaisEntregues(conexao, hoje);
            entrega([entregues, geracao](TfVisaoGeral* f) {
                f->recebe(geracao, [f, entregues] {
                    f->mostraBarras(f->chMaisEntregues, QStringLiteral("Quantidade"), entregues);
                });
            });
        } catch (const qm::DbError& e) {
            const QString mensagem = e.message();
            entrega([geracao, mensagem](TfVisaoGeral* f) { f->falhou(geracao, mensagem); });
        } catch (const std::exception& e) {
            const QString mensagem = QString::fromUtf8(e.what());
            entrega([geracao, mensagem](TfVisaoGeral* f) { f->falhou(geracao, mensagem); });
        }
    });
}

// Drops a result from an older generation, and any result after a failure. Each accepted figure
// emits figuraMostrada. The sixth figure brings pendentes_ to 0, writes the time and the
// milliseconds since Atualiza, and emits carregada once.
void TfVisaoGeral::recebe(int geracao, const std::function<void()>& mostra)
{
    if (geracao != estado_->geracao || pendentes_ == 0)
        return;
    mostra();
    --pendentes_;
    emit figuraMostrada();
    if (pendentes_ == 0) {
        lbSituacao->setText(QStringLiteral("Atualizado em %1 (%2 ms).")
                                .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")))
                                .arg(relogio_.elapsed()));
        emit carregada();
    }
}

// Setting pendentes_ to 0 makes recebe ignore the rest of this load. carregada is emitted here as
// well, so listeners see the end of the load whether it succeeds or fails.
void TfVisaoGeral::falhou(int geracao, const QString& mensagem)
{
    if (geracao != estado_->geracao || pendentes_ == 0)
        return;
    pendentes_ = 0;
    lbSituacao->setText(kFalha + mensagem);
    emit carregada();
}

void TfVisaoGeral::mostraValorGrupos(const std::vector<TValorRotulado>& valores)
{
    QChart* grafico = limpo(chValorGrupos);
    auto* serie = new QPieSeries;
    serie->setName(QStringLiteral("Valor em Estoque"));
    // Drawn only: the figure itself stays exact in the data module.
    for (const TValorRotulado& v : resumidos(valores)) {
        // The slice label carries the name and the amount in currency. The slice size is the same
        // value converted to double.
        QPieSlice* fatia = serie->append(v.Rotulo + QStringLiteral(": ") + moeda(v.Valor), v.Valor.toDouble());
        fatia->setLabelVisible(true);
    }
    grafico->addSeries(serie);
}

void TfVisaoGeral::mostraMovimentoMes(const std::vector<TMovimentoMes>& meses)
{
    QChart* grafico = limpo(chMovimentoMes);
    auto* entradas = new QBarSet(QStringLiteral("Entradas"));
    auto* saidas = new QBarSet(QStringLiteral("Saídas"));
    QStringList categorias;
    double maior = 0;
    for (const TMovimentoMes& m : meses) {
        // The month categories follow the twelve entries in order, labeled as month and two-digit
        // year.
        categorias << m.Mes.toString(QStringLiteral("MM/yy"));
        *entradas << m.Entradas.toDouble();
        *saidas << m.Saidas.toDouble();
        maior = std::max({maior, m.Entradas.toDouble(), m.Saidas.toDouble()});
    }
    auto* serie = new QBarSeries;
    serie->append(entradas);
    serie->append(saidas);
    grafico->addSeries(serie);
    auto* eixoX = new QBarCategoryAxis;
    eixoX->append(categorias);
    grafico->addAxis(eixoX, Qt::AlignBottom);
    serie->attachAxis(eixoX);
    auto* eixoY = new QValueAxis;
    // The top of the axis leaves 10% of headroom; for example, a largest value of 5000 gives 0 to
    // 5500. With all months at zero, the range 0 to 1 keeps the axis valid.
    eixoY->setRange(0, maior > 0 ? maior * 1.1 : 1);
    eixoY->setLabelFormat(QStringLiteral("%.0f"));
    grafico->addAxis(eixoY, Qt::AlignLeft);
    serie->attachAxis(eixoY);
    grafico->legend()->setVisible(true);
}

void TfVisaoGeral::mostraBarras(QChartView* vista, const QString& nomeSerie, const std::vector<TValorRotulado>& valores)
{
    QChart* grafico = limpo(vista);
    auto* conjunto = new QBarSet(nomeSerie);
    QStringList categorias;
    double maior = 0;
    // The largest on top: a horizontal bar chart draws its first category at the bottom.
    for (auto it = valores.rbegin(); it != valores.rend(); ++it) {
        // Labels are cut to 40 characters, so long product descriptions do not squeeze the bars.
        categorias << it->Rotulo.left(40);
        *conjunto << it->Valor.toDouble();
        maior = std::max(maior, it->Valor.toDouble());
    }
    auto* serie = new QHorizontalBarSeries;
    serie->append(conjunto);
    grafico->addSeries(serie);
    auto* eixoY = new QBarCategoryAxis;
    eixoY->append(categorias);
    grafico->addAxis(eixoY, Qt::AlignLeft);
    serie->attachAxis(eixoY);
    auto* eixoX = new QValueAxis;
    // The same headroom rule as the monthly chart applies, with 0 to 1 when every value is zero.
    eixoX->setRange(0, maior > 0 ? maior * 1.1 : 1);
    eixoX->setLabelFormat(QStringLiteral("%.0f"));
    grafico->addAxis(eixoX, Qt::AlignBottom);
    serie->attachAxis(eixoX);
}

void TfVisaoGeral::mostraEmprestimos(const std::vector<TEmprestimoAtrasado>& emprestimos)
{
    // The list is rebuilt from scratch for each load, with redrawing held off until the last row
    // is posted.
    CdsEmprestimos.disableControls();
    CdsEmprestimos.close();
    CdsEmprestimos.createDataSet();
    for (const TEmprestimoAtrasado& e : emprestimos) {
        CdsEmprestimos.append();
        CdsEmprestimos.setValue(QStringLiteral("CODIGO_PRODUTO"), e.CodigoProduto);
        CdsEmprestimos.setValue(QStringLiteral("DESCRICAO_PRODUTO"), e.DescricaoProduto);
        CdsEmprestimos.setValue(QStringLiteral("REQUISITANTE"), e.Requisitante);
        CdsEmprestimos.setValue(QStringLiteral("DATA_DEVOLUCAO"), e.DataDevolucao);
        CdsEmprestimos.setValue(QStringLiteral("QUANTIDADE"), QVariant::fromValue(e.Quantidade));
        CdsEmprestimos.setValue(QStringLiteral("ID_MOV_NAO_CONSUMIVEL"), e.IdMovNaoConsumivel);
        CdsEmprestimos.post();
    }
    CdsEmprestimos.first();
    CdsEmprestimos.enableControls();
}

void TfVisaoGeral::mostraLotes(const std::vector<TLoteAVencer>& lotes)
{
    // The same rebuild as the loans list: empty, fill, go to the first row, then redraw.
    CdsLotes.disableControls();
    CdsLotes.close();
    CdsLotes.createDataSet();
    for (const TLoteAVencer& l : lotes) {
        CdsLotes.append();
        CdsLotes.setValue(QStringLiteral("VALIDADE"), l.Validade);
        CdsLotes.setValue(QStringLiteral("CODIGO_PRODUTO"), l.CodigoProduto);
        CdsLotes.setValue(QStringLiteral("DESCRICAO_PRODUTO"), l.DescricaoProduto);
        CdsLotes.setValue(QStringLiteral("LOTE"), l.Lote);
        CdsLotes.setValue(QStringLiteral("ESTOQUE"), l.Estoque);
        CdsLotes.setValue(QStringLiteral("QUANTIDADE"), QVariant::fromValue(l.Quantidade));
        CdsLotes.setValue(QStringLiteral("ID_LOTE"), l.IdLote);
        CdsLotes.post();
    }
    CdsLotes.first();
    CdsLotes.enableControls();
}

namespace {

// Opens `tela` as its menu item would, when the user's profile grants `codigo`.
void abreComPermissao(const QString& codigo, const QString& tela, const QString& argumento)
{
    try {
        if (qm::cadastros::TemPermissao(codigo))
            registroTelas().abre(tela, argumento);
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
    }
}

} // namespace

void TfVisaoGeral::dbgEmprestimosDblClick()
{
    // On an empty list, a double click does nothing. The returns screen opens without an argument
    // and is not placed on the clicked loan.
    if (CdsEmprestimos.isEmpty())
        return;
    abreComPermissao(QStringLiteral("02.03"), QStringLiteral("TfManutDevolucoes"), QString());
}

void TfVisaoGeral::dbgLotesDblClick()
{
    if (CdsLotes.isEmpty())
        return;
    // The products screen opens with "Manutencao" as its argument. The clicked lot is not passed
    // to it.
    abreComPermissao(QStringLiteral("01.09"), QStringLiteral("TfManutProdutos"), QStringLiteral("Manutencao"));
}

void TfVisaoGeral::btnFecharClick() { QDialog::done(QDialog::Rejected); }

TfVisaoGeral* fVisaoGeral()
{
    // A single window without a parent is created on the first call and reused afterwards.
    static auto* tela = new TfVisaoGeral;
    return tela;
}

void AbreVisaoGeral()
{
    TfVisaoGeral* f = fVisaoGeral();
    // The window is shown only when it is hidden, then brought to the front. Asking for an open
    // overview a second time never creates a second window.
    if (!f->isVisible())
        f->show();
    f->raise();
    f->activateWindow();
}

void RegistraTelasVisaoGeral()
{
    // The screen is registered under the class name. The argument is ignored, and every call opens
    // the same window.
    registroTelas().registra(QStringLiteral("TfVisaoGeral"), [](const QString&) { AbreVisaoGeral(); });
}
