/*
 * Builds the user-log query dialog over one dataset owned by the logs data module. A filter box
 * (date range, user combo, description) sits above a grid bound straight to that dataset. Each
 * programmatic showing resets the filter to today, reloads the users combo, runs the filter once
 * and sorts by date ascending. btnFiltrarClick hands the filter values to DmLogs()->Filtrar, which
 * fills the dataset. A click on a column title re-sorts the rows already loaded.
 */
#include "uConsultaLogsUsuarios.h"

#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "DBGrid.h"
#include "DataModuleLogs.h"
#include "EditQ.h"
#include "GridSorting.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "TamanhoTelas.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

using qm::cadastros::MensagemDe;

namespace {

// Name of the date field, used both to find its grid column and as the name of the dataset index
// that sorting creates.
const QString kCampoData = QStringLiteral("DATA");

// The grid and every sort act on this one dataset, which belongs to the data module, not to the
// screen.
qm::ClientDataSet& logs() { return DmLogs()->CdsLogs; }

} // namespace

TfConsultaLogsUsuarios::TfConsultaLogsUsuarios(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fConsultaLogsUsuarios"));
    setWindowTitle(QStringLiteral("Consulta de Logs de Usuários"));
    setModal(true);
    resize(860, 560);

    auto* raiz = new QVBoxLayout(this);

    gbFiltro = new QGroupBox(QStringLiteral("Filtro"), this);
    gbFiltro->setObjectName(QStringLiteral("gbFiltro"));
    auto* filtro = new QGridLayout(gbFiltro);
    auto rotulo = [this](const QString& nome, const QString& texto) {
        auto* l = new TLabelQ(texto, gbFiltro);
        l->setObjectName(nome);
        return l;
    };
    lbDataInicial = rotulo(QStringLiteral("lbDataInicial"), QStringLiteral("Data Inicial"));
    edDataInicial = new TEditQ(gbFiltro);
    edDataInicial->setObjectName(QStringLiteral("edDataInicial"));
    edDataInicial->setData(true);
    lbDataFinal = rotulo(QStringLiteral("lbDataFinal"), QStringLiteral("Data Final"));
    edDataFinal = new TEditQ(gbFiltro);
    edDataFinal->setObjectName(QStringLiteral("edDataFinal"));
    edDataFinal->setData(true);
    lbUsuarios = rotulo(QStringLiteral("lbUsuarios"), QStringLiteral("Usuário"));
    cbUsuarios = new TComboBoxQ(gbFiltro);
    cbUsuarios->setObjectName(QStringLiteral("cbUsuarios"));
    cbUsuarios->setMinimumWidth(220);
    lbDescricao = rotulo(QStringLiteral("lbDescricao"), QStringLiteral("Descrição"));
    edDescricao = new TEditQ(gbFiltro);
    edDescricao->setObjectName(QStringLiteral("edDescricao"));
    edDescricao->setUpperCase(true);
    edDescricao->setMaxLength(200);
    btnFiltrar = new TBitBtnQ(QStringLiteral("Filtrar"), gbFiltro);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));

    lbDataInicial->setBuddy(edDataInicial);
    lbDataFinal->setBuddy(edDataFinal);
    lbUsuarios->setBuddy(cbUsuarios);
    lbDescricao->setBuddy(edDescricao);
    filtro->addWidget(lbDataInicial, 0, 0);
    filtro->addWidget(lbDataFinal, 0, 1);
    filtro->addWidget(lbUsuarios, 0, 2);
    filtro->addWidget(lbDescricao, 0, 3);
    filtro->addWidget(edDataInicial, 1, 0);
    filtro->addWidget(edDataFinal, 1, 1);
    filtro->addWidget(cbUsuarios, 1, 2);
    filtro->addWidget(edDescricao, 1, 3);
    filtro->addWidget(btnFiltrar, 1, 4);
    filtro->setColumnStretch(3, 1);
    raiz->addWidget(gbFiltro);

    dbgLogs = new DBGrid(this);
    dbgLogs->setObjectName(QStringLiteral("dbgLogs"));
    dbgLogs->setDataSet(&logs());
    raiz->addWidget(dbgLogs, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);

    setTabOrder(edDataInicial, edDataFinal);
    setTabOrder(edDataFinal, cbUsuarios);
    setTabOrder(cbUsuarios, edDescricao);
    setTabOrder(edDescricao, btnFiltrar);

    connect(btnFiltrar, &QAbstractButton::clicked, this, &TfConsultaLogsUsuarios::btnFiltrarClick);
    connect(dbgLogs, &DBGrid::titleClicked, this, &TfConsultaLogsUsuarios::dbgLogsTitleClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfConsultaLogsUsuarios::btnFecharClick);
    LembraTamanho(this);
}

TfConsultaLogsUsuarios::~TfConsultaLogsUsuarios() = default;

void TfConsultaLogsUsuarios::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a minimised window being
    // restored. Only a show asked for by the program reloads the combo and resets the filter.
    if (!event->spontaneous())
        FormShow();
}

void TfConsultaLogsUsuarios::FormShow()
{
    // Both dates start at today, so the filter run at the end of FormShow covers today only.
    const QDate hoje = QDate::currentDate();
    edDataInicial->setDate(hoje);
    edDataFinal->setDate(hoje);
    edDescricao->clear();
    try {
        // A failure here is shown as information and the showing goes on. The filter still runs
        // with whatever the combo holds.
        DmLogs()->AbreCdsComboUsuarios();
        qm::cadastros::PreencheCombo(*cbUsuarios, DmLogs()->CdsComboUsuarios, QStringLiteral("ID_USUARIO"),
                                     QStringLiteral("NOME"));
    } catch (const std::exception& e) {
        MensagemInformacao(MensagemDe(e));
    }
    edDataInicial->setFocus();
    // Takes the same path as the button, date checks included, so the grid is filled before the
    // user touches anything.
    btnFiltrarClick();

    // Every showing starts by date, ascending, whatever order the last one was left in.
    qm::ClientDataSet& lista = logs();
    if (lista.isActive()) {
        const int coluna = dbgLogs->dataSetModel()->columnOf(kCampoData);
        // When a DATA index exists but another index is active, the DATA index is dropped before
        // OrdenaGrid is asked for ascending date order. An active DATA index is left for
        // OrdenaGrid to handle.
        if (lista.hasIndex(kCampoData) && lista.activeIndex().compare(kCampoData, Qt::CaseInsensitive) != 0)
            lista.deleteIndex(kCampoData);
        OrdenaGrid(lista, *dbgLogs, coluna, Qt::AscendingOrder);
        // Ascending by date, so the first row is the oldest line of the range.
        lista.first();
    }
}

void TfConsultaLogsUsuarios::btnFiltrarClick()
{
    // A date field refuses a wrong date when it is left; one still wrong here was never left.
    for (TEditQ* campo : {edDataInicial, edDataFinal}) {
        // The fields are checked in order. With both wrong, one message is shown and the focus
        // goes to the initial date.
        if (!campo->date().isValid()) {
            MensagemInformacao(TEditQ::mensagemDataInvalida());
            campo->setFocus();
            return;
        }
    }
    try {
        DmLogs()->Filtrar(edDataInicial->date(), edDataFinal->date(), qm::cadastros::ChaveSelecionada(*cbUsuarios),
                          edDescricao->text());
    } catch (const std::exception& e) {
        // Errors are reported as information and the dialog stays open.
        MensagemInformacao(MensagemDe(e));
    }
}

void TfConsultaLogsUsuarios::dbgLogsTitleClick(int coluna)
{
    qm::ClientDataSet& lista = logs();
    // A title click before any filter ran, or while the dataset is closed, does nothing.
    if (!lista.isActive())
        return;
    // Unlike FormShow, the order is not fixed here; it is whatever InverteOrdemColuna answers for
    // this column of the dataset.
    OrdenaGrid(lista, *dbgLogs, coluna, InverteOrdemColuna(lista, coluna));
}

void TfConsultaLogsUsuarios::btnFecharClick() { done(QDialog::Rejected); }

TfConsultaLogsUsuarios* fConsultaLogsUsuarios()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfConsultaLogsUsuarios;
    return instancia;
}
