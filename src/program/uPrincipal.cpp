/*
 * Builds and runs the main window: a menu tree declared as data, a toolbar of shortcuts, a status
 * bar with the support page and the server's state, and an optional picture placed by the
 * settings. Menu entries and buttons carry their screen name, argument and permission code as
 * QAction properties, and one handler opens whatever screen the triggering action names.
 * AtualizaItensMenu enables each action when the screen registry changes or a menu is about to
 * show. The first show runs the start sequence: version and settings, login, then the five-second
 * connection probe and the overview. Other subsystems reach the window through the routines it
 * puts in rotinasJanelaPrincipal, and through fPrincipal, which creates it once.
 */
#include "uPrincipal.h"

#include "Ambiente.h"
#include "CatalogoRelatorios.h"
#include "ConfigIni.h"
#include "Configuracoes.h"
#include "DataModuleConexao.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "SondaConexao.h"
#include "Telas.h"
#include "uAtualizacoesDB.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>

#include <exception>
#include <functional>
#include <vector>

namespace {

// Copied into ambiente().Versao by FormShow, shown in the title and sent as the versao query item
// of the support and suggestion pages.
const QString kVersao = QStringLiteral("5.3.0-26102016");
const QString kTitulo = QStringLiteral("Quelmar Almoxarifado");

// The support and suggestion pages are whatever the installation names in Config.INI; there is
// no address of our own to fall back on.
const QString kChaveSuporte = QStringLiteral("PAGINA_SUPORTE");
const QString kChaveSugestoes = QStringLiteral("PAGINA_SUGESTOES");

// Dynamic property names on the actions. tela, argumento and codigo drive screen entries and
// permissions; chave, ordem and chaveInativos drive reports run directly; chaves lists every
// report an entry needs before it is enabled.
const char* const kPropTela = "tela";
const char* const kPropArgumento = "argumento";
const char* const kPropCodigo = "codigo";
const char* const kPropChaves = "chaves";
const char* const kPropChave = "chave";
const char* const kPropOrdem = "ordem";
const char* const kPropChaveInativos = "chaveInativos";

// Only whether the statement runs matters, not its rows. The probe and the check on the shared
// connection run this same text.
const QString kSqlVerificacao = QStringLiteral("SELECT codigo FROM fornecedores WHERE id_fornecedor = -1;");
const QString kSemResposta = QStringLiteral("O servidor do banco de dados não está respondendo; aguardando a conexão...");

// One entry of the menu: an item that opens `tela`, or a submenu (`submenu`, or any entry with
// `itens`). The report groups are submenus whose entries the reports add.
struct ItemMenu {
    const char* nome;
    const char* titulo;
    // The permission code SetaPermissoesMenu checks; an entry without one is never hidden by it.
    const char* codigo = nullptr;
    const char* tela = nullptr;
    // Passed as the registry's argument string when the screen opens.
    const char* argumento = nullptr;
    bool submenu = false;
    std::vector<ItemMenu> itens = {};
};

// Built once, on first call. A top-level entry with neither submenu nor itens (Requisições)
// becomes an action on the menu bar itself. The report groups 05.01 to 05.07 start empty, and
// criaMenuRelatorios fills them.
const std::vector<ItemMenu>& estruturaMenu()
{
    static const std::vector<ItemMenu> menu = {
        {.nome = "mCadastros", .titulo = "Cadastros", .codigo = "01", .submenu = true, .itens = {
            {.nome = "mGruposFornecedores", .titulo = "Grupos de Fornecedores", .codigo = "01.01", .tela = "TfManutGruposFornecedores"},
            {.nome = "mFornecedores", .titulo = "Fornecedores", .codigo = "01.02", .tela = "TfManutFornecedores", .argumento = "Manutencao"},
            {.nome = "mLocais", .titulo = "Locais", .codigo = "01.03", .tela = "TfManutLocais"},
            {.nome = "mDepartamentos", .titulo = "Departamentos", .codigo = "01.04", .tela = "TfManutDepartamentos"},
            {.nome = "mEstoques", .titulo = "Estoques", .codigo = "01.05", .tela = "TfManutEstoques"},
            {.nome = "mRequisitantes", .titulo = "Requisitantes", .codigo = "01.06", .tela = "TfManutRequisitantes", .argumento = "Manutencao"},
            {.nome = "mGruposProdutos", .titulo = "Grupos de Produtos", .codigo = "01.07", .tela = "TfManutGruposProdutos"},
            {.nome = "mSubgruposProdutos", .titulo = "Subgrupos de Produtos", .codigo = "01.08", .tela = "TfManutSubgruposProdutos"},
            {.nome = "mProdutos", .titulo = "Produtos", .codigo = "01.09", .tela = "TfManutProdutos", .argumento = "Manutencao"},
            {.nome = "mAplicacoes", .titulo = "Aplicações", .codigo = "01.10", .tela = "TfManutAplicacoes"},
        }},
        {.nome = "mMovimentacaoEstoque", .titulo = "Movimentação de Estoque", .codigo = "02", .submenu = true, .itens = {
            {.nome = "mEntradaEstoque", .titulo = "Entrada no Estoque", .codigo = "02.01", .tela = "TfEntradaEstoque"},
            {.nome = "mSaidaEstoque", .titulo = "Saída do Estoque", .codigo = "02.02", .tela = "TfSaidaEstoque"},
            {.nome = "mDevolucao", .titulo = "Devolução de Produtos Não Consumíveis", .codigo = "02.03", .tela = "TfManutDevolucoes"},
            {.nome = "mSaidaDefinitiva", .titulo = "Saída Definitiva de Produtos Não Consumíveis", .codigo = "02.04", .tela = "TfSaidaDefinitivaEstoque"},
            {.nome = "mExcluirReverter", .titulo = "Excluir/Reverter uma Movimentação de Estoque", .codigo = "02.05", .tela = "TfExcluirMovimentacoesEstoques"},
            {.nome = "mTransferenciaEstoques", .titulo = "Transferência Entre Estoques", .codigo = "02.06", .tela = "TfTransferenciaEstoques"},
            {.nome = "mInventario", .titulo = "Inventário (Contagem Física)", .codigo = "02.07", .tela = "TfInventario"},
        }},
        {.nome = "mRequisicoes", .titulo = "Requisições", .codigo = "03", .tela = "TfManutRequisicoes"},
        {.nome = "mPedidosCompra", .titulo = "Pedidos de Compra", .codigo = "04", .submenu = true, .itens = {
            {.nome = "mManutPedidos", .titulo = "Pedidos de Compra", .codigo = "04", .tela = "TfManutPedidos"},
            {.nome = "mSugestaoReposicao", .titulo = "Sugestão de Reposição", .codigo = "04.13", .tela = "TfSugestaoReposicao"},
        }},
        {.nome = "mRelatorios", .titulo = "Relatórios", .codigo = "05", .submenu = true, .itens = {
            {.nome = "mRelItensEstoque", .titulo = "Itens nos Estoques", .codigo = "05.01", .submenu = true},
            {.nome = "mRelItensAbaixo", .titulo = "Itens Abaixo do Estoque Mínimo", .codigo = "05.02", .submenu = true},
            {.nome = "mRelMovimentacaoEstoque", .titulo = "Movimentações de Estoque", .codigo = "05.03", .submenu = true},
            {.nome = "mRelDevolucoes", .titulo = "Devoluções em Atraso", .codigo = "05.04", .submenu = true},
            {.nome = "mRelRequisicoes", .titulo = "Requisições", .codigo = "05.05", .submenu = true},
            {.nome = "mRelPedidos", .titulo = "Pedidos de Compra", .codigo = "05.06", .submenu = true},
            {.nome = "mRelProdutos", .titulo = "Produtos", .codigo = "05.07", .submenu = true},
            {.nome = "mRelImpressaoCodigoBarras", .titulo = "Impressão de Código de Barras(EAN13)", .codigo = "05.08", .tela = "TfEtiquetasCodigoBarras"},
            {.nome = "mVisaoGeral", .titulo = "Visão Geral", .codigo = "05.09", .tela = "TfVisaoGeral"},
        }},
        {.nome = "mUtilitarios", .titulo = "Utilitários", .codigo = "06", .submenu = true, .itens = {
            {.nome = "mBackup", .titulo = "Backup", .codigo = "06.01", .tela = "TfBackup"},
            {.nome = "mRestauraBackup", .titulo = "Restaurar Backup", .codigo = "06.02", .tela = "TfRestauraBackup"},
            {.nome = "mConfigCasasDecimais", .titulo = "Configurações de Casas Decimais", .codigo = "06.03", .tela = "TfConfiguracoesCasasDecimais"},
            {.nome = "mUsuarios", .titulo = "Usuários", .codigo = "06.04", .submenu = true, .itens = {
                {.nome = "mPerfis", .titulo = "Perfis de Usuários", .codigo = "06.04.01", .tela = "TfManutPerfis"},
                {.nome = "mCadastroUsuarios", .titulo = "Cadastro de Usuários", .codigo = "06.04.02", .tela = "TfManutUsuarios", .argumento = "Manutencao"},
                {.nome = "mConfigLogin", .titulo = "Configurações de Login de Usuários", .codigo = "06.04.03", .tela = "TfConfiguracoesLogin"},
                {.nome = "mConsultaLog", .titulo = "Consulta de Log de Usuários", .codigo = "06.04.04", .tela = "TfConsultaLogsUsuarios"},
                {.nome = "mDefinePermissoes", .titulo = "Define as Permissões dos Perfis de Usuários", .codigo = "06.04.05", .tela = "TfManutPermissoes"},
            }},
            {.nome = "mConfigCabecalho", .titulo = "Configuração do Cabeçalho dos Relatórios", .codigo = "06.05", .tela = "TfCabecalhoRelatorios"},
            {.nome = "mConfigTelaPrincipal", .titulo = "Configurações da Tela Principal", .codigo = "06.06", .tela = "TfConfiguracoesTelaPrincipal"},
            {.nome = "mConfigMovimentacaoEstoque", .titulo = "Configurações de Movimentações de Estoques", .codigo = "06.07", .tela = "TfConfiguracoesMovEstoque"},
            {.nome = "mConfigRequisicoes", .titulo = "Configurações de Requisições", .codigo = "06.08", .tela = "TfConfiguracoesRequisicoes"},
            {.nome = "mConfigPediCompra", .titulo = "Configurações de Pedidos de Compra", .codigo = "06.09", .tela = "TfConfiguracoesPedidos"},
            {.nome = "mVerificaSaldos", .titulo = "Verificação dos Saldos", .codigo = "06.10", .tela = "TfVerificaSaldos"},
            {.nome = "mImportacaoPlanilhas", .titulo = "Importação de Planilhas", .codigo = "06.11", .tela = "TfImportacaoPlanilhas"},
        }},
    };
    return menu;
}

// A null pointer gives a null QString, so an entry's absent tela, argumento or codigo becomes an
// empty property.
QString texto(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

// Reads key chave of section [SUPORTE] in Config.INI, trimmed. It is empty when there is no file
// or no value, and that disables the matching toolbar button.
QString leSuporte(const QString& chave)
{
    const QString arquivo = arquivoConfigIni();
    if (arquivo.isEmpty())
        return {};
    QSettings ini(arquivo, QSettings::IniFormat);
    return ini.value(QStringLiteral("SUPORTE/") + chave).toString().trimmed();
}

// Adds a versao item to whatever query the address already has. An empty address stays empty, so
// abrePagina then does nothing.
QString comVersao(const QString& endereco)
{
    if (endereco.isEmpty())
        return {};
    QUrl url(endereco);
    QUrlQuery consulta(url);
    consulta.addQueryItem(QStringLiteral("versao"), ambiente().Versao);
    url.setQuery(consulta);
    return url.toString();
}

// The actions of a menu tree, submenus included, depth first.
void coletaAcoes(const QList<QAction*>& acoes, QList<QAction*>& saida)
{
    for (QAction* a : acoes) {
        if (a->isSeparator())
            continue;
        saida.append(a);
        // Submenu actions are collected as well, so SetaPermissoesMenu can hide a whole branch
        // through its submenu action.
        if (QMenu* sub = a->menu())
            coletaAcoes(sub->actions(), saida);
    }
}

// Gives every entry of one menu level an Alt-letter mnemonic of its own, so each item can be
// reached from the keyboard. Entries that have one keep it (what users learnt stays where it
// was); the others take the first free initial of one of their words, else any free letter or
// digit of their caption. Only keys of every keyboard (A-Z, 0-9) are used. A caption whose keys
// are all taken (long report lists whose captions differ only in "I", "II", "III") shares its
// first initial: pressing that key again moves on to the next entry that has it, Enter runs it.
void atribuiMnemonicos(const QList<QAction*>& acoes)
{
    // First pass: the keys already taken by captions that carry an '&'. Qt::Key values for A-Z and
    // 0-9 equal the code points of the uppercase characters, so they compare directly with the
    // unicode() values used below.
    QSet<int> usadas;
    for (const QAction* a : acoes) {
        const QKeySequence m = QKeySequence::mnemonic(a->text());
        if (!m.isEmpty())
            usadas.insert(m[0].key());
    }
    for (QAction* a : acoes) {
        const QString texto = a->text();
        if (a->isSeparator() || !QKeySequence::mnemonic(texto).isEmpty())
            continue;
        // Candidates come in order: word initials (position 0, or after a character that is
        // neither letter nor digit), then every position. Initials are therefore tried twice, to
        // no effect. On the menu bar, Cadastros takes C, Movimentação M, Requisições R and Pedidos
        // P. Relatórios has only R as an initial, and R is taken, so the scan of every position
        // picks e, giving R&elatórios.
        QList<qsizetype> candidatas;
        for (qsizetype i = 0; i < texto.size(); ++i)
            if (i == 0 || !texto.at(i - 1).isLetterOrNumber())
                candidatas << i;
        for (qsizetype i = 0; i < texto.size(); ++i)
            candidatas << i;
        // Only A-Z and 0-9 after upper-casing count as keys. Accented letters such as the ó of
        // Relatórios are passed over.
        const auto tecla = [&](qsizetype i) {
            const QChar c = texto.at(i).toUpper();
            return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        };
        qsizetype escolhida = -1;
        for (const qsizetype i : candidatas) {
            if (tecla(i) && !usadas.contains(texto.at(i).toUpper().unicode())) {
                escolhida = i;
                break;
            }
        }
        // Every key of the caption is taken: it shares the first candidate that is a key, normally
        // its first initial, with the entry that already has it.
        if (escolhida < 0) {
            for (const qsizetype i : candidatas) {
                if (tecla(i)) {
                    escolhida = i;
                    break;
                }
            }
        }
        // A caption with no ASCII letter or digit at all gets no mnemonic.
        if (escolhida < 0)
            continue;
        usadas.insert(texto.at(escolhida).toUpper().unicode());
        // The '&' goes just before the chosen character. The key is recorded first, so later
        // entries of the same level avoid it.
        a->setText(texto.left(escolhida) + QLatin1Char('&') + texto.mid(escolhida));
    }
}

// The mnemonics of a whole menu tree, level by level.
void atribuiMnemonicosArvore(QWidget* menu)
{
    // Each level is done on its own, since mnemonics only need to differ among siblings.
    const QList<QAction*> acoes = menu->actions();
    atribuiMnemonicos(acoes);
    for (QAction* a : acoes)
        if (QMenu* sub = a->menu())
            atribuiMnemonicosArvore(sub);
}

// Holds the single main window. QPointer turns null once the window is deleted, and fPrincipal
// would then build a new one.
QPointer<TfPrincipal> principal;

} // namespace

TfPrincipal::TfPrincipal(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fPrincipal"));
    setWindowTitle(kTitulo);
    // Runs before any widget exists, ahead of the menu and toolbar construction.
    FormCreate();

    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("pnlArea"));
    setCentralWidget(area);
    // Placed by the settings' margins, not by a layout.
    Imagem = new QLabel(area);
    Imagem->setObjectName(QStringLiteral("Imagem"));
    // The picture is stretched to the width and height the settings give, not drawn at its own
    // size.
    Imagem->setScaledContents(true);
    Imagem->hide();

    // Menu before toolbar, and both before AtualizaItensMenu below, which enables actions on both.
    criaMenu();
    criaBarraFerramentas();

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    // The support label stays empty when Config.INI names no page.
    const QString paginaSuporte = leSuporte(kChaveSuporte);
    auto* contato = new QLabel(paginaSuporte.isEmpty() ? QString() : QStringLiteral("Suporte técnico: ") + paginaSuporte,
                               statusBar());
    contato->setObjectName(QStringLiteral("lbSuporte"));
    statusBar()->addWidget(contato, 1);

    lbConexao = new QLabel(statusBar());
    lbConexao->setObjectName(QStringLiteral("lbConexao"));
    statusBar()->addPermanentWidget(lbConexao);

    SondaServidor = new SondaConexao(this);
    SondaServidor->setObjectName(QStringLiteral("SondaServidor"));
    connect(SondaServidor, &SondaConexao::respondeu, this, [this](bool ok, const QString&) { SondaConexaoRespondeu(ok); });
    // Lets the connection module close the probe's own connection. The QPointer makes the call do
    // nothing once the probe is gone.
    dmConexao()->RegistraConexaoAuxiliar([sonda = QPointer<SondaConexao>(SondaServidor)] {
        if (sonda)
            sonda->fecha();
    });

    TimerConexao = new QTimer(this);
    TimerConexao->setObjectName(QStringLiteral("TimerConexao"));
    // Every 5000 ms. FormShow starts it only once the start sequence has let the user in.
    TimerConexao->setInterval(5000);
    connect(TimerConexao, &QTimer::timeout, this, &TfPrincipal::TimerConexaoTimer);

    // Screens registered after the window exists enable their entries at once.
    connect(&registroTelas(), &RegistroTelas::alterado, this, &TfPrincipal::AtualizaItensMenu);
    AtualizaItensMenu();

    // Other subsystems call the window through these hooks. Each lambda captures this, which is
    // why the destructor empties them.
    RotinasJanelaPrincipal& janela = rotinasJanelaPrincipal();
    janela.SetaPermissoesMenu = [this] { SetaPermissoesMenu(); };
    janela.RetiraMenus = [this] { RetiraMenus(); };
    janela.MostrarImagemTelaPrincipal = [this] { MostrarImagemTelaPrincipal(); };

    // resize gives the size the window returns to when it is no longer maximized.
    resize(1024, 700);
    setWindowState(Qt::WindowMaximized);
}

// Empties the hooks so no subsystem reaches a deleted window through a captured this.
TfPrincipal::~TfPrincipal() { rotinasJanelaPrincipal() = RotinasJanelaPrincipal{}; }

void TfPrincipal::FormCreate()
{
    TraduzDialogos();
}

void TfPrincipal::criaMenu()
{
    QMenuBar* barra = menuBar();
    barra->setObjectName(QStringLiteral("MainMenu1"));

    // Entries of the menu bar itself are made here; those of a submenu through the two public
    // routines the other subsystems use as well.
    const std::function<void(const std::vector<ItemMenu>&, QMenu*)> adiciona =
        [&](const std::vector<ItemMenu>& itens, QMenu* pai) {
            for (const ItemMenu& item : itens) {
                const QString nome = texto(item.nome);
                const QString titulo = texto(item.titulo);
                const QString codigo = texto(item.codigo);
                if (item.submenu || !item.itens.empty()) {
                    QMenu* sub = nullptr;
                    // Nested submenus go through AdicionaSubmenu and start disabled until they get
                    // an entry. Top-level menus are made here, enabled, and always carry their
                    // code.
                    if (pai) {
                        sub = AdicionaSubmenu(pai, nome, titulo, codigo);
                    } else {
                        sub = barra->addMenu(titulo);
                        sub->setObjectName(nome);
                        sub->menuAction()->setObjectName(nome);
                        sub->menuAction()->setProperty(kPropCodigo, codigo);
                    }
                    // The report groups have no itens, so they stay empty menus here.
                    adiciona(item.itens, sub);
                } else if (pai) {
                    AdicionaItemMenu(pai, nome, titulo, texto(item.tela), texto(item.argumento), codigo);
                } else {
                    QAction* a = barra->addAction(titulo);
                    a->setObjectName(nome);
                    a->setProperty(kPropTela, texto(item.tela));
                    a->setProperty(kPropArgumento, texto(item.argumento));
                    a->setProperty(kPropCodigo, codigo);
                    connect(a, &QAction::triggered, this, &TfPrincipal::abreTelaDoItem);
                }
            }
        };
    adiciona(estruturaMenu(), nullptr);

    // Atualizações has no tela or codigo. Only the presence of ChecaAtualizacoes enables it, and
    // permissions never hide it.
    QMenu* utilitarios = barra->findChild<QMenu*>(QStringLiteral("mUtilitarios"));
    QAction* atualizacoes = utilitarios->addAction(QStringLiteral("Atualizações/Upgrade do Sistema"));
    atualizacoes->setObjectName(QStringLiteral("mAtualizacoes"));
    connect(atualizacoes, &QAction::triggered, this, &TfPrincipal::mAtualizacoesClick);
    // The update check may be put in place after the window exists.
    connect(utilitarios, &QMenu::aboutToShow, this, &TfPrincipal::AtualizaItensMenu);
    // So may report families register their keys.
    connect(barra->findChild<QMenu*>(QStringLiteral("mRelatorios")), &QMenu::aboutToShow, this,
            &TfPrincipal::AtualizaItensMenu);

    // Saída is added last, so it sits at the right end of the bar, after every menu.
    QAction* saida = barra->addAction(QStringLiteral("Saída"));
    saida->setObjectName(QStringLiteral("mSaida"));
    connect(saida, &QAction::triggered, this, &TfPrincipal::mSaidaClick);
    // Runs once the whole tree exists, so each level sees all its captions. The top-level entries
    // get their keys only here.
    atribuiMnemonicosArvore(barra);

    // F10 takes the keyboard to the menu bar, opening its first menu the user may see.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setObjectName(QStringLiteral("atalhoMenu"));
    // Visibility matters: SetaPermissoesMenu hides the entries a profile lacks, and after
    // RetiraMenus there is nothing to select.
    connect(f10, &QShortcut::activated, this, [this] {
        for (QAction* a : menuBar()->actions()) {
            if (a->isVisible() && a->isEnabled() && !a->isSeparator()) {
                menuBar()->setActiveAction(a);
                return;
            }
        }
    });
}

// Public, and used by criaMenu and criaMenuRelatorios alike. The parent level's mnemonics are run
// again, so the new submenu gets a key and the existing entries keep theirs.
QMenu* TfPrincipal::AdicionaSubmenu(QMenu* menu, const QString& nome, const QString& titulo, const QString& codigo)
{
    QMenu* sub = menu->addMenu(titulo);
    sub->setObjectName(nome);
    sub->menuAction()->setObjectName(nome);
    if (!codigo.isEmpty())
        sub->menuAction()->setProperty(kPropCodigo, codigo);
    sub->menuAction()->setEnabled(false);  // until it has entries
    atribuiMnemonicos(menu->actions());
    return sub;
}

// The entry starts enabled only if its screen is already registered; AtualizaItensMenu checks
// again later.
QAction* TfPrincipal::AdicionaItemMenu(QMenu* menu, const QString& nome, const QString& titulo, const QString& tela,
                                       const QString& argumento, const QString& codigo)
{
    QAction* a = menu->addAction(titulo);
    a->setObjectName(nome);
    a->setProperty(kPropTela, tela);
    a->setProperty(kPropArgumento, argumento);
    if (!codigo.isEmpty())
        a->setProperty(kPropCodigo, codigo);
    a->setEnabled(registroTelas().existe(tela));
    connect(a, &QAction::triggered, this, &TfPrincipal::abreTelaDoItem);
    // The first action put in a menu enables the submenu action that AdicionaSubmenu left
    // disabled. A menu that already held only submenus is not enabled here; AtualizaItensMenu
    // enables it.
    if (menu->actions().size() == 1)
        menu->menuAction()->setEnabled(true);
    atribuiMnemonicos(menu->actions());
    return a;
}

void TfPrincipal::criaBarraFerramentas()
{
    ToolBarPrincipal = new QToolBar(this);
    ToolBarPrincipal->setObjectName(QStringLiteral("ToolBarPrincipal"));
    ToolBarPrincipal->setWindowTitle(kTitulo);
    ToolBarPrincipal->setMovable(false);
    ToolBarPrincipal->setIconSize(QSize(32, 32));
    ToolBarPrincipal->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, ToolBarPrincipal);

    struct Botao {
        const char* nome;
        const char* titulo;
        QStyle::StandardPixmap figura;
        void (TfPrincipal::*clique)();
        const char* tela;
        const char* argumento;
        const char* codigo;
    };
    // Buttons with a screen carry the same tela, argumento and codigo as their menu entries. So
    // AtualizaItensMenu disables them when the screen is not registered, and botaoDeTela asks for
    // the same permission. Two buttons are captioned Saída: ToolButton7 opens the stock-exit
    // screen, and ToolButton13 ends the program.
    const Botao botoes[] = {
        {"ToolButton1", "Produtos", QStyle::SP_FileDialogDetailedView, &TfPrincipal::ToolButton1Click, "TfManutProdutos", "Manutencao", "01.09"},
        {"ToolButton3", "Requisições", QStyle::SP_FileDialogContentsView, &TfPrincipal::ToolButton3Click, "TfManutRequisicoes", nullptr, "03"},
        {"ToolButton5", "Pedidos de Compra", QStyle::SP_DialogSaveButton, &TfPrincipal::ToolButton5Click, "TfManutPedidos", nullptr, "04"},
        {"ToolButton7", "Saída", QStyle::SP_ArrowRight, &TfPrincipal::ToolButton7Click, "TfSaidaEstoque", nullptr, "02.02"},
        {"ToolButton9", "Suporte", QStyle::SP_DialogHelpButton, &TfPrincipal::ToolButton9Click, nullptr, nullptr, nullptr},
        {"ToolButton11", "Sugestões", QStyle::SP_MessageBoxInformation, &TfPrincipal::ToolButton11Click, nullptr, nullptr, nullptr},
        {"ToolButton13", "Saída", QStyle::SP_DialogCloseButton, &TfPrincipal::ToolButton13Click, nullptr, nullptr, nullptr},
    };
    // A separator goes between each two buttons, none before the first.
    bool primeiro = true;
    for (const Botao& b : botoes) {
        if (!primeiro)
            ToolBarPrincipal->addSeparator();
        primeiro = false;
        QAction* a = ToolBarPrincipal->addAction(style()->standardIcon(b.figura), texto(b.titulo));
        a->setObjectName(texto(b.nome));
        if (b.tela) {
            a->setProperty(kPropTela, texto(b.tela));
            a->setProperty(kPropArgumento, texto(b.argumento));
            a->setProperty(kPropCodigo, texto(b.codigo));
        }
        connect(a, &QAction::triggered, this, b.clique);
        // The button widget takes the action's name as well. Lookups by name ask for QAction, so
        // the two never clash.
        if (QWidget* w = ToolBarPrincipal->widgetForAction(a)) {
            w->setObjectName(texto(b.nome));
            // 115 x 52 at least; a caption wider than that ("Pedidos de Compra") widens its
            // button instead of being cut.
            w->setMinimumSize(115, 52);
        }
    }
}

void TfPrincipal::criaMenuRelatorios()
{
    // Set first, so the menus are built at most once even if an entry fails. AtualizaItensMenu
    // calls this only once RelatorioExiste is set.
    menuRelatoriosCriado_ = true;
    QMap<QString, QMenu*> submenus;
    for (const EntradaRelatorio& e : catalogoMenuRelatorios()) {
        // The catalog names its target menu by object name (mRelProdutos, for instance). An entry
        // whose group menu does not exist is skipped.
        QMenu* destino = findChild<QMenu*>(e.grupo);
        if (!destino)
            continue;
        if (!e.submenu.isEmpty()) {
            // Submenus are keyed by group and caption, so entries that share both land in one
            // submenu. A new submenu is named after its group and its place among that group's
            // direct child menus: the second submenu of mRelProdutos becomes mRelProdutos2.
            const QString chaveSubmenu = e.grupo + QLatin1Char('|') + e.submenu;
            QMenu*& sub = submenus[chaveSubmenu];
            if (!sub) {
                const int ordem = int(destino->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size()) + 1;
                sub = AdicionaSubmenu(destino, e.grupo + QString::number(ordem), e.submenu);
            }
            destino = sub;
        }
        QAction* a = nullptr;
        // An entry with a screen opens it, passing its report key as the argument. An entry
        // without one runs the report itself through geraRelatorioDoItem, and enables its menu
        // here because AdicionaItemMenu is not used for it.
        if (!e.tela.isEmpty()) {
            a = AdicionaItemMenu(destino, e.nome(), e.titulo, e.tela, e.chave);
        } else {
            a = destino->addAction(e.titulo);
            a->setObjectName(e.nome());
            a->setProperty(kPropChave, e.chave);
            a->setProperty(kPropOrdem, e.ordem);
            a->setProperty(kPropChaveInativos, e.chaveInativos);
            connect(a, &QAction::triggered, this, &TfPrincipal::geraRelatorioDoItem);
            destino->menuAction()->setEnabled(true);
        }
        // Every report the entry may run; AtualizaItensMenu enables the entry only when each of
        // them exists.
        a->setProperty(kPropChaves, ChavesDaEntrada(e));
    }
    // The whole report tree gets its mnemonics again, since the group submenus only now have
    // entries.
    atribuiMnemonicosArvore(findChild<QMenu*>(QStringLiteral("mRelatorios")));
}

void TfPrincipal::geraRelatorioDoItem()
{
    // Does nothing without the report routine. When an inactive-products key is set,
    // EscolheVarianteProdutos gets both keys, and the key it returns runs with the entry's ordem.
    // Errors become a message and do not reach the event loop.
    auto* a = qobject_cast<QAction*>(sender());
    const auto& gera = rotinasSistema().GeraRelatorio;
    if (!a || !gera)
        return;
    try {
        QString chave = a->property(kPropChave).toString();
        const QString inativos = a->property(kPropChaveInativos).toString();
        if (!inativos.isEmpty())
            chave = EscolheVarianteProdutos(chave, inativos);
        gera(chave, a->property(kPropOrdem).toString());
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
    }
}

// Called by the constructor, by FormShow, on every registry change, and before Utilitários or
// Relatórios opens. That lets routines put in place after the window exists enable their entries.
void TfPrincipal::AtualizaItensMenu()
{
    const RegistroTelas& registro = registroTelas();
    const auto& relatorioExiste = rotinasSistema().RelatorioExiste;
    if (relatorioExiste && !menuRelatoriosCriado_)
        criaMenuRelatorios();
    for (QAction* a : findChildren<QAction*>()) {
        const QVariant tela = a->property(kPropTela);
        const QVariant chaves = a->property(kPropChaves);
        if (!tela.isValid() && !chaves.isValid())
            continue;
        // Take an entry with tela TfX, registered, and chaves [A, B]. With both reports present it
        // is enabled. If B is missing, or RelatorioExiste is not set, it is disabled. With an
        // empty chaves list, only the screen counts.
        bool habilitado = !tela.isValid() || registro.existe(tela.toString());
        if (chaves.isValid()) {
            // A report entry also needs every report it may run.
            for (const QString& chave : chaves.toStringList())
                habilitado = habilitado && relatorioExiste && relatorioExiste(chave);
        }
        a->setEnabled(habilitado);
    }
    // A menu is enabled as soon as it holds any action, even when all of them are disabled. Report
    // groups still without entries stay disabled.
    for (QMenu* m : findChildren<QMenu*>())
        m->menuAction()->setEnabled(!m->actions().isEmpty());
    if (auto* atualizacoes = findChild<QAction*>(QStringLiteral("mAtualizacoes")))
        atualizacoes->setEnabled(bool(rotinasSistema().ChecaAtualizacoes));
    habilitaPagina(QStringLiteral("ToolButton9"), kChaveSuporte);
    habilitaPagina(QStringLiteral("ToolButton11"), kChaveSugestoes);
}

// Without a configured page, the button is disabled and its tooltip names the Config.INI key to
// fill in.
void TfPrincipal::habilitaPagina(const QString& botao, const QString& chave)
{
    auto* a = ToolBarPrincipal ? ToolBarPrincipal->findChild<QAction*>(botao) : nullptr;
    if (!a)
        return;
    const bool configurada = !leSuporte(chave).isEmpty();
    a->setEnabled(configurada);
    a->setToolTip(configurada ? a->text()
                              : QStringLiteral("Endereço não configurado: informe-o no arquivo Config.INI da pasta do "
                                               "programa, seção [SUPORTE], chave %1.")
                                    .arg(chave));
}

void TfPrincipal::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Later shows (restoring from minimized, for instance) run nothing again.
    if (formShowExecutado_)
        return;
    formShowExecutado_ = true;
    // Before the window is drawn: a login refused or an older program ends the run without
    // showing anything of it.
    FormShow();
}

void TfPrincipal::FormShow()
{
    Ambiente& amb = ambiente();
    // No user or profile is known until the login below sets them.
    amb.AMB_IdUsuario = 0;
    amb.AMB_IdPerfilUsuario = 0;
    amb.Versao = kVersao;

    setWindowTitle(kTitulo + QStringLiteral(" - Versão:") + amb.Versao);
    // Runs again because the version, update and report routines may have been put in place after
    // the constructor ran.
    AtualizaItensMenu();

    // The update check never blocks the start.
    try {
        GetMostrarNovasVersoes();
        if (const auto& checa = rotinasSistema().ChecaAtualizacoes)
            checa(QStringLiteral("Inicializacao"));
    } catch (...) {
    }

    try {
        // An older program returns here, with no login, no connection timer and no overview.
        if (!ChecaVersaoSistema())
            return;
        CarregaConfiguracoes();
        MostrarImagemTelaPrincipal();
    } catch (const std::exception& e) {
        // Without its settings the program cannot tell whether a login is required; it does not
        // run on guesses.
        MensagemErro(QStringLiteral("Não foi possível ler as configurações do sistema no banco de dados, o sistema "
                                    "será fechado.\rMensagem de erro: ")
                     + qm::cadastros::MensagemDe(e));
        EncerraSistema();
        return;
    }

    // When AMB_Login is S and a Login routine exists, its answer decides: false, or an exception,
    // ends the program. Any other AMB_Login value, or no routine, lets the user in without asking.
    const bool exigeLogin = amb.AMB_Login == QLatin1String("S");
    const auto& login = rotinasSistema().Login;
    bool logado = false;
    if (exigeLogin && login) {
        try {
            logado = login();
        } catch (const std::exception& e) {
            MensagemErro(qm::cadastros::MensagemDe(e));
            logado = false;
        }
    }
    // Until the login screen is part of the program there is nobody to ask: the program runs as
    // with login switched off.
    if (logado || !exigeLogin || !login) {
        TimerConexao->start();
        AbreVisaoGeralAoIniciar();
    } else {
        EncerraSistema();
    }
}

void TfPrincipal::AbreVisaoGeralAoIniciar()
{
    const Ambiente& amb = ambiente();
    // Same test FormActivate uses to send a requester straight to his own screen.
    if (amb.TipoUsuario == QLatin1String("R"))
        return;  // a requester works in his own module only
    try {
        qm::Query q(dmConexao()->SQLCHA, QStringLiteral("SELECT mostrar_visao_geral FROM configuracoes_tela_principal"));
        // No row, or any value other than S, opens nothing.
        if (!q.first() || q.value(0).toString() != QLatin1String("S"))
            return;
    } catch (const std::exception&) {
        return;  // a setting that cannot be read opens nothing; the menu still does
    }
    // The menu's rule: no login or the administrators see everything, others what they are granted.
    const auto& temPermissao = rotinasSistema().TemPermissao;
    // The check is passed false, where abreTelaComPermissao passes true for buttons that show
    // their own refusal.
    const bool filtra = amb.AMB_Login != QLatin1String("N") && amb.AMB_IdPerfilUsuario != 1;
    if (filtra && temPermissao && !temPermissao(QStringLiteral("05.09"), false))
        return;
    // Queued: the main window is drawn first and the overview opens beside it, without modality.
    QMetaObject::invokeMethod(this, [this] { abreTela(QStringLiteral("TfVisaoGeral"), QString()); },
                              Qt::QueuedConnection);
}

void TfPrincipal::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Queued: the self-service screen is modal, and its event loop must not run inside the
    // activation's own handling.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QMetaObject::invokeMethod(this, &TfPrincipal::FormActivate, Qt::QueuedConnection);
}

void TfPrincipal::FormActivate()
{
    const Ambiente& amb = ambiente();
    // ativando_ stops a re-entry: while the modal screen is open, an activation of this window
    // queues a FormActivate, and that call returns here.
    if (amb.TipoUsuario != QLatin1String("R") || ativando_)
        return;
    // The self-service screen is modal; closing it re-activates this window and opens it again,
    // which is how a requester user stays in it until its own "Fechar" ends the program.
    const QString tela = QStringLiteral("TfManutReqRequisitantes");
    if (!registroTelas().existe(tela)) {
        // Nothing else of the program is open to a requester: rather than leave him in an empty
        // window, say so and end.
        ativando_ = true;
        // ativando_ stays true, so the activation that follows this message box does not show it
        // again.
        MensagemInformacao(QStringLiteral("O módulo do requisitante não está disponível nesta versão do sistema. "
                                          "O sistema será fechado."));
        EncerraSistema();
        return;
    }
    ativando_ = true;
    // abreTela returns only when the modal screen closes. ativando_ is cleared after that, so the
    // activation queued by the close opens it again.
    abreTela(tela, QString::number(amb.IdRequisitante));
    ativando_ = false;
}

void TfPrincipal::SetaPermissoesMenu()
{
    const Ambiente& amb = ambiente();
    // Same rule as AbreVisaoGeralAoIniciar: without login, or for profile 1, every entry stays
    // visible.
    if (amb.AMB_Login == QLatin1String("N") || amb.AMB_IdPerfilUsuario == 1)
        return;
    const auto& temPermissao = rotinasSistema().TemPermissao;
    if (!temPermissao)
        return;
    QList<QAction*> acoes;
    coletaAcoes(menuBar()->actions(), acoes);
    // Each action with a code is shown or hidden by the answer, passed false as the startup check
    // does. Actions without a code, such as report entries, Atualizações and Saída, are left
    // alone, and so is the toolbar.
    for (QAction* a : acoes) {
        const QString codigo = a->property(kPropCodigo).toString();
        if (!codigo.isEmpty())
            a->setVisible(temPermissao(codigo, false));
    }
}

void TfPrincipal::RetiraMenus()
{
    // After this, F10 finds no action to select.
    menuBar()->clear();
    menuBar()->hide();
    if (ToolBarPrincipal)
        ToolBarPrincipal->hide();
}

void TfPrincipal::MostrarImagemTelaPrincipal()
{
    // Only the first row counts. Without one, or when MOSTRAR_IMAGEM is not S, the picture is
    // hidden.
    qm::Query q(dmConexao()->SQLCHA, QStringLiteral("SELECT * FROM configuracoes_tela_principal"));
    if (!q.first() || q.value(QStringLiteral("MOSTRAR_IMAGEM")).toString() != QLatin1String("S")) {
        Imagem->hide();
        return;
    }
    // Placed in pixels inside the central area, from the configured left and top margins, width
    // and height.
    Imagem->setGeometry(q.value(QStringLiteral("MARGEM_ESQUERDA")).toInt(),
                        q.value(QStringLiteral("MARGEM_SUPERIOR")).toInt(),
                        q.value(QStringLiteral("LARGURA_IMAGEM")).toInt(),
                        q.value(QStringLiteral("ALTURA_IMAGEM")).toInt());
    QPixmap figura;
    // Bytes that do not decode leave an empty label, still shown at the configured place.
    if (figura.loadFromData(q.value(QStringLiteral("IMAGEM")).toByteArray()))
        Imagem->setPixmap(figura);
    else
        Imagem->clear();
    Imagem->show();
}

void TfPrincipal::TimerConexaoTimer()
{
    // While reconnection is suspended, nothing is probed and the label keeps what it shows.
    if (dmConexao()->ReconexaoSuspensa)
        return;
    // The server is asked beside the window; a probe still unanswered after a whole tick means
    // a server that does not answer, and the shared connection is left alone until it does.
    if (!SondaServidor->inicia(dmConexao()->SQLCHA.params(), kSqlVerificacao))
        lbConexao->setText(kSemResposta);
}

void TfPrincipal::SondaConexaoRespondeu(bool respondeu)
{
    // A failed probe only updates the label; the shared connection is not touched.
    if (!respondeu) {
        lbConexao->setText(kSemResposta);
        return;
    }
    lbConexao->clear();
    if (dmConexao()->ReconexaoSuspensa)
        return;
    // The server has just answered, so the shared connection can be checked here without
    // freezing the window: a statement on it, and on failure a new connection with the same
    // parameters (a failure of that is left to the next tick).
    qm::Connection& con = dmConexao()->SQLCHA;
    // The check runs only after the server has answered, and never inside a screen's open
    // transaction.
    if (con.inTransaction())
        return;  // a screen is at work on it: it is alive
    try {
        qm::Query q(con, kSqlVerificacao);
        q.open();
        q.close();
        return;
    } catch (const std::exception&) {
    }
    // The parameters are read before close, so the new connection opens with the same ones.
    const qm::ConnectionParams parametros = con.params();
    con.close();
    try {
        con.open(parametros);
    } catch (const std::exception&) {
        // The next tick tries again.
    }
}

QString TfPrincipal::EnderecoSuporte() const
{
    // Empty when Config.INI names no page, and ToolButton9Click then opens nothing.
    return comVersao(leSuporte(kChaveSuporte));
}

QString TfPrincipal::EnderecoSugestoes() const
{
    return comVersao(leSuporte(kChaveSugestoes));
}

// Every path that opens a screen comes here (menu, toolbar, overview, requester). A failure to
// open becomes a message.
void TfPrincipal::abreTela(const QString& tela, const QString& argumento)
{
    try {
        registroTelas().abre(tela, argumento);
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
    }
}

void TfPrincipal::abreTelaDoItem()
{
    auto* a = qobject_cast<QAction*>(sender());
    if (!a)
        return;
    // The properties were set when the entry was made. An entry without tela gives an empty name
    // to the registry.
    abreTela(a->property(kPropTela).toString(), a->property(kPropArgumento).toString());
}

void TfPrincipal::abreTelaComPermissao(const QString& codigo, const QString& tela, const QString& argumento)
{
    // The buttons are never hidden; they ask when pressed, and the check shows its own refusal.
    if (const auto& temPermissao = rotinasSistema().TemPermissao) {
        bool permitido = false;
        try {
            permitido = temPermissao(codigo, true);
        } catch (const std::exception& e) {
            MensagemErro(qm::cadastros::MensagemDe(e));
        }
        if (!permitido)
            return;
    }
    abreTela(tela, argumento);
}

void TfPrincipal::botaoDeTela(const QString& nome)
{
    // The button's properties come from the table in criaBarraFerramentas. An unknown name does
    // nothing.
    const auto* a = ToolBarPrincipal->findChild<QAction*>(nome);
    if (a)
        abreTelaComPermissao(a->property(kPropCodigo).toString(), a->property(kPropTela).toString(),
                             a->property(kPropArgumento).toString());
}

void TfPrincipal::ToolButton1Click() { botaoDeTela(QStringLiteral("ToolButton1")); }

void TfPrincipal::ToolButton3Click() { botaoDeTela(QStringLiteral("ToolButton3")); }

void TfPrincipal::ToolButton5Click() { botaoDeTela(QStringLiteral("ToolButton5")); }

void TfPrincipal::ToolButton7Click() { botaoDeTela(QStringLiteral("ToolButton7")); }

void TfPrincipal::ToolButton9Click() { abrePagina(EnderecoSuporte()); }

void TfPrincipal::ToolButton11Click() { abrePagina(EnderecoSugestoes()); }

void TfPrincipal::abrePagina(const QString& endereco)
{
    if (endereco.isEmpty())
        return;
    // Without a browser the system opens nothing and says nothing: the user is told, and given
    // the address to open himself.
    if (!QDesktopServices::openUrl(QUrl(endereco)))
        MensagemInformacao(QStringLiteral("Não foi possível abrir o navegador de internet. Acesse o endereço ") +
                           endereco + QStringLiteral(" no seu navegador."));
}

void TfPrincipal::ToolButton13Click() { saida(); }

// main()'s signal handler also calls this, so a signal leaves the same log line as the menu.
void TfPrincipal::mSaidaClick() { saida(); }

void TfPrincipal::mAtualizacoesClick()
{
    if (const auto& checa = rotinasSistema().ChecaAtualizacoes) {
        try {
            checa(QStringLiteral("Utilitarios"));
        } catch (const std::exception& e) {
            MensagemErro(qm::cadastros::MensagemDe(e));
        }
    }
}

void TfPrincipal::saida()
{
    // The log line is written before the shutdown starts, while the connection still stands.
    if (const auto& geraLog = rotinasSistema().GeraLog) {
        try {
            geraLog(QStringLiteral("Saiu do sistema."));
        } catch (const std::exception&) {
            // A log that cannot be written (a lost connection) must not keep the user in.
        }
    }
    EncerraSistema();
}

TfPrincipal* fPrincipal()
{
    // Built on first call, with no parent. main() calls this only after the connection step
    // succeeds.
    if (!principal) {
        principal = new TfPrincipal;
        // Gone with the event loop, before the connection and the application are.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { delete principal.data(); });
    }
    return principal.data();
}
