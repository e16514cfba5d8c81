/*
 * Dialog that shows one profile's module rows from dmPermissoes in a grid and lets their
 * permissions be turned over. Each showing fills the profile lookup, loads the selected profile's
 * rows and sorts them by code. Picking in the lookup reloads only when the profile differs from
 * the loaded one, while leaving it always reloads. The button asks dmPermissoes()->AlteraPermissao
 * to turn a permission and, on success, sets Alterado; done, reached on every close, then writes
 * one log line. A custom delegate paints rows whose PERMISSAO_SN is not "SIM" in red, asking the
 * dialog through LinhaSemPermissao.
 */
#include "uManutPermissoes.h"

#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "DBGrid.h"
#include "DataModuleLogs.h"
#include "DataModulePermissoes.h"
#include "EditQ.h"
#include "GridSorting.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "TamanhoTelas.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

using qm::cadastros::MensagemDe;

namespace {

const QString kCampoCodigo = QStringLiteral("CODIGO_MODULO");
const QString kCampoPermissao = QStringLiteral("PERMISSAO_SN");

// The list's painting with the rows the profile does not grant in red.
class PermissoesDelegate : public DBGridDelegate {
public:
    // tela_ is read on every paint; the grid is a child of that dialog, so the dialog is there
    // while the grid paints.
    PermissoesDelegate(DBGrid* grid, const TfManutPermissoes* tela) : DBGridDelegate(grid), tela_(tela) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!tela_->LinhaSemPermissao(index.row())) {
            DBGridDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        // Both Active and Inactive are set so the red stays when the window loses focus, and
        // HighlightedText too so a selected row stays red.
        for (const QPalette::ColorGroup grupo : {QPalette::Active, QPalette::Inactive}) {
            opt.palette.setColor(grupo, QPalette::Text, Qt::red);
            opt.palette.setColor(grupo, QPalette::HighlightedText, Qt::red);
        }
        DBGridDelegate::paint(painter, opt, index);
    }

private:
    const TfManutPermissoes* tela_;
};

qm::ClientDataSet& permissoes() { return dmPermissoes()->CdsPermissoes; }

} // namespace

TfManutPermissoes::TfManutPermissoes(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fManutPermissoes"));
    setWindowTitle(QStringLiteral("Define as Permissões de Acesso dos Perfis de Usuários"));
    setModal(true);
    resize(720, 520);

    auto* raiz = new QVBoxLayout(this);

    auto* perfil = new QHBoxLayout;
    lbPerfis = new TLabelQ(QStringLiteral("Perfil:"), this);
    lbPerfis->setObjectName(QStringLiteral("lbPerfis"));
    cbPerfis = new TComboBoxQ(this);
    cbPerfis->setObjectName(QStringLiteral("cbPerfis"));
    cbPerfis->setMinimumWidth(260);
    lbPerfis->setBuddy(cbPerfis);
    perfil->addWidget(lbPerfis);
    perfil->addWidget(cbPerfis);
    perfil->addStretch(1);
    raiz->addLayout(perfil);

    dbgPermissoes = new DBGrid(this);
    dbgPermissoes->setObjectName(QStringLiteral("dbgPermissoes"));
    dbgPermissoes->setDataSet(&permissoes());
    // The default delegate is taken before it is replaced, since setItemDelegate removes the
    // previous delegate without deleting it.
    QAbstractItemDelegate* pinturaComum = dbgPermissoes->itemDelegate();
    dbgPermissoes->setItemDelegate(new PermissoesDelegate(dbgPermissoes, this));
    delete pinturaComum;
    raiz->addWidget(dbgPermissoes, 1);

    auto* botoes = new QHBoxLayout;
    btnAlterarPermissao = new TBitBtnQ(QStringLiteral("Alterar Permissão"), this);
    btnAlterarPermissao->setObjectName(QStringLiteral("btnAlterarPermissao"));
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnAlterarPermissao);
    botoes->addStretch(1);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);

    // The filter catches the lookup's focus loss, which runs cbPerfisExit; see eventFilter.
    cbPerfis->installEventFilter(this);
    // Picking another profile shows its rows at once, so the list never shows one profile while
    // the lookup names another.
    connect(cbPerfis, &QComboBox::activated, this, [this] {
        if (qm::cadastros::ChaveSelecionada(*cbPerfis) != dmPermissoes()->IdPerfilPermissoes())
            CarregaPermissoes();
    });
    connect(dbgPermissoes, &DBGrid::titleClicked, this, &TfManutPermissoes::dbgPermissoesTitleClick);
    connect(btnAlterarPermissao, &QAbstractButton::clicked, this, &TfManutPermissoes::btnAlterarPermissaoClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfManutPermissoes::btnFecharClick);
    LembraTamanho(this);
}

TfManutPermissoes::~TfManutPermissoes() = default;

void TfManutPermissoes::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows asked for by the program run FormShow; a spontaneous show from the window system
    // does not reload anything.
    if (event->spontaneous())
        return;
    if (!FormShow()) {
        // Closed once the showing is over: a dialog cannot end inside its own show.
        QMetaObject::invokeMethod(this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
    }
}

bool TfManutPermissoes::eventFilter(QObject* watched, QEvent* event)
{
    // Focus losses for which focoApenasSuspenso answers true are skipped; the rest reload the
    // rows.
    if (watched == cbPerfis && event->type() == QEvent::FocusOut
        && !qm::controles::focoApenasSuspenso(static_cast<QFocusEvent*>(event)))
        cbPerfisExit();
    return QDialog::eventFilter(watched, event);
}

bool TfManutPermissoes::FormShow()
{
    // Reset on each showing, so the log line written by done covers only changes made during this
    // showing.
    Alterado = false;
    int perfis = 0;
    try {
        perfis = dmPermissoes()->AbreCdsComboPerfis();
        qm::cadastros::PreencheCombo(*cbPerfis, dmPermissoes()->cdsComboPerfis, QStringLiteral("ID_PERFIL"),
                                     QStringLiteral("DESCRICAO"));
    } catch (const std::exception& e) {
        MensagemInformacao(MensagemDe(e));
        // A false return makes showEvent queue the dialog's closing.
        return false;
    }
    // Zero profiles to offer: the message treats it as only the administrators' profile existing.
    if (perfis == 0) {
        MensagemInformacao(QStringLiteral(
            "Nenhum perfil cadastrado além do perfil de administrador. O perfil de administrador tem acesso a todos "
            "os módulos. Cadastre os outros perfis em Utilitários->Usuários->Perfis de Usuários."));
        return false;
    }

    // Loads the rows of whichever profile PreencheCombo left selected.
    CarregaPermissoes();
    // Every showing starts by code, ascending, whatever order the last one was left in.
    qm::ClientDataSet& lista = permissoes();
    if (lista.isActive()) {
        const int coluna = dbgPermissoes->dataSetModel()->columnOf(kCampoCodigo);
        // A CODIGO_MODULO index that exists but is not the active one is dropped before OrdenaGrid
        // sorts by that column.
        if (lista.hasIndex(kCampoCodigo) && lista.activeIndex().compare(kCampoCodigo, Qt::CaseInsensitive) != 0)
            lista.deleteIndex(kCampoCodigo);
        OrdenaGrid(lista, *dbgPermissoes, coluna, Qt::AscendingOrder);
        // After the sort the current row is the first one.
        lista.first();
    }
    cbPerfis->setFocus();
    return true;
}

void TfManutPermissoes::CarregaPermissoes()
{
    const int idPerfil = qm::cadastros::ChaveSelecionada(*cbPerfis);
    // A key of 0 or below loads nothing, and the grid keeps whatever rows it had.
    if (idPerfil <= 0)
        return;
    try {
        dmPermissoes()->AbrePermissoesPerfil(idPerfil);
    } catch (const std::exception& e) {
        // A failed load is shown but not rethrown, so the dialog stays open.
        MensagemInformacao(MensagemDe(e));
    }
}

void TfManutPermissoes::cbPerfisExit() { CarregaPermissoes(); }

void TfManutPermissoes::btnAlterarPermissaoClick()
{
    qm::ClientDataSet& lista = permissoes();
    // No open list or no rows: nothing to turn over, and no message.
    if (!lista.isActive() || lista.isEmpty())
        return;
    // Alterado is set only on success, so failed turns alone never lead to a log line.
    if (dmPermissoes()->AlteraPermissao()) {
        Alterado = true;
        return;
    }
    MensagemInformacao(QStringLiteral("Não foi possível alterar a permissão do módulo, tente novamente, caso o "
                                      "problema persista entre em contato com o suporte técnico."));
}

void TfManutPermissoes::dbgPermissoesTitleClick(int coluna)
{
    qm::ClientDataSet& lista = permissoes();
    if (!lista.isActive())
        return;
    // Each title click sorts by that column, in the direction InverteOrdemColuna gives for it.
    OrdenaGrid(lista, *dbgPermissoes, coluna, InverteOrdemColuna(lista, coluna));
}

bool TfManutPermissoes::LinhaSemPermissao(int linha) const
{
    const QAbstractItemModel* modelo = dbgPermissoes->model();
    const int coluna = dbgPermissoes->dataSetModel() ? dbgPermissoes->dataSetModel()->columnOf(kCampoPermissao) : -1;
    // A row outside the model, or a grid with no PERMISSAO_SN column, counts as granted and paints
    // normally.
    if (!modelo || coluna < 0 || linha < 0 || linha >= modelo->rowCount())
        return false;
    // Any value other than exactly "SIM", empty included, counts as not granted: a row holding
    // "NÃO" is drawn in red.
    return modelo->index(linha, coluna).data().toString() != QLatin1String("SIM");
}

void TfManutPermissoes::btnFecharClick() { done(QDialog::Rejected); }

void TfManutPermissoes::done(int resultado)
{
    if (Alterado) {
        // Cleared before logging, so a second done never writes the line again and a failing log
        // line is shown but not retried; the dialog closes either way.
        Alterado = false;
        try {
            DmLogs()->GeraLog(QStringLiteral("Alterou permissões de perfis."));
        } catch (const std::exception& e) {
            MensagemInformacao(MensagemDe(e));
        }
    }
    QDialog::done(resultado);
}

TfManutPermissoes* fManutPermissoes()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfManutPermissoes;
    return instancia;
}
