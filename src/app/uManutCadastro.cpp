#include "uManutCadastro.h"

#include "BitBtnQ.h"
#include "ConfirmaExclusao.h"
#include "DBGrid.h"
#include "DestinosBusca.h"
#include "DataModuleConexao.h"
#include "EditQ.h"
#include "GridSorting.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "uDadosCadastro.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

using qm::cadastros::MensagemDe;
using qm::cadastros::TemPermissao;

TfManutCadastro::TfManutCadastro(const Configuracao& configuracao, QWidget* parent)
    : DialogoQ(parent), cfg_(configuracao)
{
    // cfg_.lista must be set: the grid is bound to it here, and every later method dereferences it
    // without checking.
    Q_ASSERT(cfg_.lista);
    setObjectName(cfg_.nome);
    setWindowTitle(cfg_.caption);
    resize(640, 480);

    auto* raiz = new QVBoxLayout(this);

    gbFiltro = new QGroupBox(QStringLiteral("Filtro"), this);
    gbFiltro->setObjectName(QStringLiteral("gbFiltro"));
    layoutFiltro_ = new QHBoxLayout(gbFiltro);
    edFiltro = new TEditQ(gbFiltro);
    edFiltro->setObjectName(QStringLiteral("edFiltro"));
    edFiltro->setUpperCase(true);
    btnFiltrar = new TBitBtnQ(QStringLiteral("Filtrar"), gbFiltro);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    btnMostrarTodos = new TBitBtnQ(QStringLiteral("Mostrar Todos"), gbFiltro);
    btnMostrarTodos->setObjectName(QStringLiteral("btnMostrarTodos"));
    layoutFiltro_->addWidget(edFiltro, 1);
    layoutFiltro_->addWidget(btnFiltrar);
    layoutFiltro_->addWidget(btnMostrarTodos);
    raiz->addWidget(gbFiltro);

    dbg = new DBGrid(this);
    dbg->setObjectName(cfg_.nomeGrade);
    dbg->setDataSet(cfg_.lista);
    LiberaAoFechar(*cfg_.lista);
    // The filter lets eventFilter see the grid's key presses before the grid does, so Enter can
    // select in "Busca" mode.
    dbg->installEventFilter(this);
    raiz->addWidget(dbg, 1);

    auto* botoes = new QHBoxLayout;
    // Each button joins the bottom row in the order of the calls below; the stretch added before
    // Fechar pushes that button to the right end.
    auto botao = [this, botoes](const QString& nome, const QString& texto) {
        auto* b = new TBitBtnQ(texto, this);
        b->setObjectName(nome);
        botoes->addWidget(b);
        return b;
    };
    btnNovo = botao(QStringLiteral("btnNovo"), QStringLiteral("Novo"));
    btnAlterar = botao(QStringLiteral("btnAlterar"), QStringLiteral("Alterar"));
    btnConsultar = botao(QStringLiteral("btnConsultar"), QStringLiteral("Consultar"));
    btnExcluir = botao(QStringLiteral("btnExcluir"), QStringLiteral("Excluir"));
    btnSelecionar = botao(QStringLiteral("btnSelecionar"), QStringLiteral("&Selecionar"));
    botoes->addStretch(1);
    btnFechar = botao(QStringLiteral("btnFechar"), QStringLiteral("Fechar"));
    raiz->addLayout(botoes);

    // Consultar appears only when a permission is configured for it; btnConsultarClick tests the
    // same emptiness, so a click that reaches it anyway does nothing.
    btnConsultar->setVisible(!cfg_.permissaoConsultar.isEmpty());
    // Hidden until FormShow finds the dialog in "Busca" mode.
    btnSelecionar->setVisible(false);

    connect(btnFiltrar, &QAbstractButton::clicked, this, &TfManutCadastro::btnFiltrarClick);
    connect(btnMostrarTodos, &QAbstractButton::clicked, this, &TfManutCadastro::btnMostrarTodosClick);
    tmFiltro = new QTimer(this);
    tmFiltro->setObjectName(QStringLiteral("tmFiltro"));
    tmFiltro->setSingleShot(true);
    // Each edit restarts the timer, so typing "ABC" quickly loads the list once, kPausaFiltro
    // after the last key, rather than three times.
    tmFiltro->setInterval(kPausaFiltro);
    connect(tmFiltro, &QTimer::timeout, this, [this] {
        if (edFiltro->text().isEmpty())
            btnMostrarTodosClick();
        else
            btnFiltrarClick();
    });
    connect(edFiltro, &QLineEdit::textEdited, this, &TfManutCadastro::edFiltroChange);
    // Enter in the filter clicks Filtrar, which also stops a pending timeout so the list is not
    // loaded twice.
    connect(edFiltro, &QLineEdit::returnPressed, this, &TfManutCadastro::edFiltroKeyPress);
    connect(dbg, &DBGrid::titleClicked, this, &TfManutCadastro::dbgTitleClick);
    connect(dbg, &QAbstractItemView::doubleClicked, this, [this] {
        if (Operacao == QLatin1String("Busca"))
            btnSelecionarClick();
    });
    connect(btnNovo, &QAbstractButton::clicked, this, &TfManutCadastro::btnNovoClick);
    connect(btnAlterar, &QAbstractButton::clicked, this, &TfManutCadastro::btnAlterarClick);
    connect(btnConsultar, &QAbstractButton::clicked, this, &TfManutCadastro::btnConsultarClick);
    connect(btnExcluir, &QAbstractButton::clicked, this, &TfManutCadastro::btnExcluirClick);
    connect(btnSelecionar, &QAbstractButton::clicked, this, &TfManutCadastro::btnSelecionarClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfManutCadastro::btnFecharClick);
}

TfManutCadastro::~TfManutCadastro() = default;

void TfManutCadastro::RegistraDestinoBusca(const QString& modulo, std::function<void(const QVariant&)> recebe)
{
    ::RegistraDestinoBusca(cfg_.nome, modulo, std::move(recebe));
}

// 0 means no current row (list closed or empty); callers read 0 as "nothing chosen", so a row
// whose key is 0 counts as none too.
int TfManutCadastro::IdAtual() const
{
    const qm::ClientDataSet& lista = *cfg_.lista;
    if (!lista.isActive() || lista.isEmpty())
        return 0;
    return lista.asInteger(cfg_.campoChave);
}

bool TfManutCadastro::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbg && event->type() == QEvent::KeyPress && Operacao == QLatin1String("Busca")) {
        const auto* tecla = static_cast<QKeyEvent*>(event);
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            btnSelecionarClick();
            // Consuming the key keeps the grid from also acting on Enter.
            return true;
        }
    }
    return DialogoQ::eventFilter(watched, event);
}

void TfManutCadastro::FormShow()
{
    const bool busca = Operacao == QLatin1String("Busca");
    btnNovo->setVisible(!busca);
    btnSelecionar->setVisible(busca);
    // Cleared so a value picked in an earlier showing is not returned again.
    Selecionado = QVariant();

    edFiltro->clear();
    Carrega(true);

    // Every opening starts on the same column, ascending: an index of that column left from an
    // earlier showing would otherwise come back with the direction it had then.
    qm::ClientDataSet& lista = *cfg_.lista;
    if (lista.isActive()) {
        const int campo = lista.visibleFieldIndex(cfg_.colunaInicial);
        if (campo >= 0) {
            const QString nome = lista.field(campo).name;
            if (lista.hasIndex(nome) && lista.activeIndex().compare(nome, Qt::CaseInsensitive) != 0)
                lista.deleteIndex(nome);
        }
        OrdenaGrid(lista, *dbg, cfg_.colunaInicial, Qt::AscendingOrder);
        lista.first();
    }
    edFiltro->setFocus();
}

// Errors from Filtrar become a message instead of escaping, so a failed load leaves the dialog
// open with whatever the list holds.
void TfManutCadastro::Carrega(bool Todos)
{
    UltimaCargaTodos = Todos;
    try {
        Filtrar(Todos);
    } catch (const std::exception& e) {
        MensagemInformacao(MensagemDe(e));
    }
}

void TfManutCadastro::btnFiltrarClick()
{
    tmFiltro->stop();
    Carrega(false);
}

void TfManutCadastro::btnMostrarTodosClick()
{
    tmFiltro->stop();
    Carrega(true);
}

void TfManutCadastro::edFiltroKeyPress() { btnFiltrar->click(); }

void TfManutCadastro::edFiltroChange() { tmFiltro->start(); }

void TfManutCadastro::hideEvent(QHideEvent* event)
{
    DialogoQ::hideEvent(event);
    // A timeout still pending would otherwise reload the list of a dialog no longer shown.
    tmFiltro->stop();
}

void TfManutCadastro::dbgTitleClick(int coluna)
{
    qm::ClientDataSet& lista = *cfg_.lista;
    if (!lista.isActive())
        return;
    // Sorts by the clicked column in the direction InverteOrdemColuna gives for it; a closed list
    // is left alone.
    OrdenaGrid(lista, *dbg, coluna, InverteOrdemColuna(lista, coluna));
}

void TfManutCadastro::AbreTelaDados(const QString& operacao)
{
    TfDadosCadastro* dados = TelaDados();
    dados->Operacao = operacao;
    // Modal: returns only when the data screen closes.
    dados->exec();
}

void TfManutCadastro::btnNovoClick()
{
    if (!TemPermissao(cfg_.permissaoNovo))
        return;
    // A new record opens with the configured mode text, not a fixed "Novo" like the other
    // operations.
    AbreTelaDados(cfg_.modoNovo);
}

void TfManutCadastro::btnAlterarClick()
{
    if (!TemPermissao(cfg_.permissaoAlterar))
        return;
    if (IdAtual() == 0) {
        MensagemInformacao(cfg_.nadaEscolhidoAlterar);
        return;
    }
    AbreTelaDados(QStringLiteral("Alterar"));
}

void TfManutCadastro::btnConsultarClick()
{
    if (cfg_.permissaoConsultar.isEmpty() || !TemPermissao(cfg_.permissaoConsultar))
        return;
    if (IdAtual() == 0) {
        MensagemInformacao(cfg_.nadaEscolhidoConsultar);
        return;
    }
    AbreTelaDados(QStringLiteral("Consultar"));
}

void TfManutCadastro::btnExcluirClick()
{
    if (!TemPermissao(cfg_.permissaoExcluir))
        return;
    const int id = IdAtual();
    if (id == 0) {
        MensagemInformacao(cfg_.nadaEscolhidoExcluir);
        return;
    }
    // The question names the record: code, login, description, name or company name, those the
    // register's list has.
    if (!ConfirmaExclusao(cfg_.confirmaExclusao,
                          DescreveLinhaAtual(*cfg_.lista, {{QStringLiteral("Código"), QStringLiteral("CODIGO")},
                                                           {QStringLiteral("Login"), QStringLiteral("LOGIN")},
                                                           {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO")},
                                                           {QStringLiteral("Nome"), QStringLiteral("NOME")},
                                                           {QStringLiteral("Razão Social"), QStringLiteral("RAZAO")}})))
        return;

    // The checks run before any transaction: a false PodeExcluir ends silently, a non-empty list
    // of links from PreExclusao is reported between the configured texts, and any exception shows
    // its message and stops the deletion.
    try {
        if (!PodeExcluir(id))
            return;
        const QString vinculos = PreExclusao(id);
        if (!vinculos.isEmpty()) {
            MensagemInformacao(cfg_.vinculadoAntes + vinculos + cfg_.vinculadoDepois);
            return;
        }
    } catch (const std::exception& e) {
        MensagemInformacao(MensagemDe(e));
        return;
    }

    // The log entry and the deletion run together in one transaction; a failure comes back as text
    // rather than as an exception.
    const auto erro = qm::cadastros::GravaNaTransacao([&] {
        qm::cadastros::GeraLog(TextoLogExclusao());
        Exclui(id);
    });
    if (erro) {
        const QString texto = cfg_.prefixoErroExclusao + *erro;
        // The configuration chooses whether a failed deletion is shown as a warning or as
        // information.
        if (cfg_.falhaExclusaoComoAviso)
            MensagemAviso(texto);
        else
            MensagemInformacao(texto);
        return;
    }

    // The row leaves the list only after the database deletion succeeded; if removing it fails,
    // that error is shown, but the success message still follows because the record is already
    // gone.
    try {
        RemoveDaLista();
    } catch (const std::exception& e) {
        MensagemInformacao(MensagemDe(e));
    }
    MensagemInformacao(cfg_.excluidoComSucesso);
}

void TfManutCadastro::RemoveDaLista()
{
    qm::ClientDataSet& lista = *cfg_.lista;
    lista.deleteCurrent();
    lista.mergeChangeLog();
}

void TfManutCadastro::btnSelecionarClick()
{
    if (IdAtual() != 0) {
        // The value handed back is campoSelecao when configured, else the key column.
        const QString campo = cfg_.campoSelecao.isEmpty() ? cfg_.campoChave : cfg_.campoSelecao;
        Selecionado = cfg_.lista->value(campo);
        EntregaBusca(cfg_.nome, Modulo, Selecionado);
    }
    // Accepted only when a value was picked; with no current row Selecionado stays invalid and the
    // dialog closes rejected.
    QDialog::done(Selecionado.isValid() ? QDialog::Accepted : QDialog::Rejected);
}

// Closing always rejects, also in "Busca" mode, so the caller gets no selection.
void TfManutCadastro::btnFecharClick() { QDialog::done(QDialog::Rejected); }
