// The main window: its menu and toolbar, the screens they open, the start sequence, the picture,
// the connection watchdog and the single-instance lock.

#include "Ambiente.h"
#include "ConfigIni.h"
#include "InstanciaUnica.h"
#include "ProgramFolder.h"
#include "RecordingPresenter.h"
#include "ServidorFirebird.h"
#include "SondaConexao.h"
#include "Telas.h"
#include "TestDatabase.h"
#include "uPrincipal.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <ostream>
#include <thread>
#include <stdexcept>

// Exercises the main window TfPrincipal against a test Firebird database: its menu tree and
// toolbar are checked against the tables kMenu, kTelas and kBotoes, then the start sequence, the
// permission filter, the picture, the connection watchdog and the single-instance lock. The
// fixture points the program folder at the database's folder, resets the global Ambiente and
// RotinasSistema, and replaces the program's exit with a counter, so each test stubs only the
// routines it needs through rotinasSistema(). Screens are observed through openers in
// registroTelas() that append "screen|argument" to abertas, and messages land in a
// RecordingPresenter. PrintTo lets gtest show QString values as quoted text when an expectation
// fails.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Receives the addresses the program would open in the web browser.
class Navegador : public QObject {
    Q_OBJECT

public:
    // Every URL handed to the handler, in arrival order; tests clear it before each case and
    // compare it with the expected list.
    QList<QUrl> abertos;

public slots:
    // Named as a string in QDesktopServices::setUrlHandler, so it must stay a slot with exactly
    // this signature for the desktop services to invoke it.
    void abre(const QUrl& url) { abertos << url; }
};

namespace {

using qm::test::RecordingPresenter;
using qm::test::TestDatabase;

// The version the window must put in its title, in Ambiente::Versao and in the support and
// suggestion addresses; the start and browser tests compare against it.
const QString kVersao = "5.3.0-26102016";

// The menu as the users know it: every item in its menu, in order, with its permission code.
struct ItemEsperado {
    const char* pai;  // nullptr: the menu bar
    // Object name looked up with findChild, both for the QAction and, when it has a submenu, for
    // the QMenu.
    const char* nome;
    // Compared with iconText(), which drops the "&" mnemonic marker, so the table holds the
    // caption as shown.
    const char* titulo;
    const char* codigo;  // nullptr: no permission governs it
};

// Order matters: the first test groups entries by parent in table order and expects each menu's
// non-separator actions in exactly that order. "04" appears twice (the submenu and its list item),
// so 50 entries carry a code but only 49 distinct codes exist, the count checked by the first test
// and the 50 questions counted in the permission test.
const ItemEsperado kMenu[] = {
    {nullptr, "mCadastros", "Cadastros", "01"},
    {"mCadastros", "mGruposFornecedores", "Grupos de Fornecedores", "01.01"},
    {"mCadastros", "mFornecedores", "Fornecedores", "01.02"},
    {"mCadastros", "mLocais", "Locais", "01.03"},
    {"mCadastros", "mDepartamentos", "Departamentos", "01.04"},
    {"mCadastros", "mEstoques", "Estoques", "01.05"},
    {"mCadastros", "mRequisitantes", "Requisitantes", "01.06"},
    {"mCadastros", "mGruposProdutos", "Grupos de Produtos", "01.07"},
    {"mCadastros", "mSubgruposProdutos", "Subgrupos de Produtos", "01.08"},
    {"mCadastros", "mProdutos", "Produtos", "01.09"},
    {"mCadastros", "mAplicacoes", "Aplicações", "01.10"},
    {nullptr, "mMovimentacaoEstoque", "Movimentação de Estoque", "02"},
    {"mMovimentacaoEstoque", "mEntradaEstoque", "Entrada no Estoque", "02.01"},
    {"mMovimentacaoEstoque", "mSaidaEstoque", "Saída do Estoque", "02.02"},
    {"mMovimentacaoEstoque", "mDevolucao", "Devolução de Produtos Não Consumíveis", "02.03"},
    {"mMovimentacaoEstoque", "mSaidaDefinitiva", "Saída Definitiva de Produtos Não Consumíveis", "02.04"},
    {"mMovimentacaoEstoque", "mExcluirReverter", "Excluir/Reverter uma Movimentação de Estoque", "02.05"},
    {"mMovimentacaoEstoque", "mTransferenciaEstoques", "Transferência Entre Estoques", "02.06"},
    {"mMovimentacaoEstoque", "mInventario", "Inventário (Contagem Física)", "02.07"},
    {nullptr, "mRequisicoes", "Requisições", "03"},
    {nullptr, "mPedidosCompra", "Pedidos de Compra", "04"},
    {"mPedidosCompra", "mManutPedidos", "Pedidos de Compra", "04"},
    {"mPedidosCompra", "mSugestaoReposicao", "Sugestão de Reposição", "04.13"},
    {nullptr, "mRelatorios", "Relatórios", "05"},
    {"mRelatorios", "mRelItensEstoque", "Itens nos Estoques", "05.01"},
    {"mRelatorios", "mRelItensAbaixo", "Itens Abaixo do Estoque Mínimo", "05.02"},
    {"mRelatorios", "mRelMovimentacaoEstoque", "Movimentações de Estoque", "05.03"},
    {"mRelatorios", "mRelDevolucoes", "Devoluções em Atraso", "05.04"},
    {"mRelatorios", "mRelRequisicoes", "Requisições", "05.05"},
    {"mRelatorios", "mRelPedidos", "Pedidos de Compra", "05.06"},
    {"mRelatorios", "mRelProdutos", "Produtos", "05.07"},
    {"mRelatorios", "mRelImpressaoCodigoBarras", "Impressão de Código de Barras(EAN13)", "05.08"},
    {"mRelatorios", "mVisaoGeral", "Visão Geral", "05.09"},
    {nullptr, "mUtilitarios", "Utilitários", "06"},
    {"mUtilitarios", "mBackup", "Backup", "06.01"},
    {"mUtilitarios", "mRestauraBackup", "Restaurar Backup", "06.02"},
    {"mUtilitarios", "mConfigCasasDecimais", "Configurações de Casas Decimais", "06.03"},
    {"mUtilitarios", "mUsuarios", "Usuários", "06.04"},
    {"mUsuarios", "mPerfis", "Perfis de Usuários", "06.04.01"},
    {"mUsuarios", "mCadastroUsuarios", "Cadastro de Usuários", "06.04.02"},
    {"mUsuarios", "mConfigLogin", "Configurações de Login de Usuários", "06.04.03"},
    {"mUsuarios", "mConsultaLog", "Consulta de Log de Usuários", "06.04.04"},
    {"mUsuarios", "mDefinePermissoes", "Define as Permissões dos Perfis de Usuários", "06.04.05"},
    {"mUtilitarios", "mConfigCabecalho", "Configuração do Cabeçalho dos Relatórios", "06.05"},
    {"mUtilitarios", "mConfigTelaPrincipal", "Configurações da Tela Principal", "06.06"},
    {"mUtilitarios", "mConfigMovimentacaoEstoque", "Configurações de Movimentações de Estoques", "06.07"},
    {"mUtilitarios", "mConfigRequisicoes", "Configurações de Requisições", "06.08"},
    {"mUtilitarios", "mConfigPediCompra", "Configurações de Pedidos de Compra", "06.09"},
    {"mUtilitarios", "mVerificaSaldos", "Verificação dos Saldos", "06.10"},
    {"mUtilitarios", "mImportacaoPlanilhas", "Importação de Planilhas", "06.11"},
    {"mUtilitarios", "mAtualizacoes", "Atualizações/Upgrade do Sistema", nullptr},
    {nullptr, "mSaida", "Saída", nullptr},
};

// The screen each item opens, with the `Operacao` it passes.
struct TelaEsperada {
    // Object name of the menu action whose trigger should open the screen.
    const char* nome;
    // Registry key of the screen; the test registers it with registra() so the opener records the
    // call.
    const char* tela;
    // An empty string means the screen is opened with an empty argument, recorded as "TfXxx|" with
    // nothing after the bar.
    const char* argumento;
};

const TelaEsperada kTelas[] = {
    {"mGruposFornecedores", "TfManutGruposFornecedores", ""},
    {"mFornecedores", "TfManutFornecedores", "Manutencao"},
    {"mLocais", "TfManutLocais", ""},
    {"mDepartamentos", "TfManutDepartamentos", ""},
    {"mEstoques", "TfManutEstoques", ""},
    {"mRequisitantes", "TfManutRequisitantes", "Manutencao"},
    {"mGruposProdutos", "TfManutGruposProdutos", ""},
    {"mSubgruposProdutos", "TfManutSubgruposProdutos", ""},
    {"mProdutos", "TfManutProdutos", "Manutencao"},
    {"mAplicacoes", "TfManutAplicacoes", ""},
    {"mEntradaEstoque", "TfEntradaEstoque", ""},
    {"mSaidaEstoque", "TfSaidaEstoque", ""},
    {"mDevolucao", "TfManutDevolucoes", ""},
    {"mSaidaDefinitiva", "TfSaidaDefinitivaEstoque", ""},
    {"mExcluirReverter", "TfExcluirMovimentacoesEstoques", ""},
    {"mTransferenciaEstoques", "TfTransferenciaEstoques", ""},
    {"mInventario", "TfInventario", ""},
    {"mRequisicoes", "TfManutRequisicoes", ""},
    {"mManutPedidos", "TfManutPedidos", ""},
    {"mSugestaoReposicao", "TfSugestaoReposicao", ""},
    {"mRelImpressaoCodigoBarras", "TfEtiquetasCodigoBarras", ""},
    {"mVisaoGeral", "TfVisaoGeral", ""},
    {"mBackup", "TfBackup", ""},
    {"mRestauraBackup", "TfRestauraBackup", ""},
    {"mConfigCasasDecimais", "TfConfiguracoesCasasDecimais", ""},
    {"mPerfis", "TfManutPerfis", ""},
    {"mCadastroUsuarios", "TfManutUsuarios", "Manutencao"},
    {"mConfigLogin", "TfConfiguracoesLogin", ""},
    {"mConsultaLog", "TfConsultaLogsUsuarios", ""},
    {"mDefinePermissoes", "TfManutPermissoes", ""},
    {"mConfigCabecalho", "TfCabecalhoRelatorios", ""},
    {"mConfigTelaPrincipal", "TfConfiguracoesTelaPrincipal", ""},
    {"mConfigMovimentacaoEstoque", "TfConfiguracoesMovEstoque", ""},
    {"mConfigRequisicoes", "TfConfiguracoesRequisicoes", ""},
    {"mConfigPediCompra", "TfConfiguracoesPedidos", ""},
    {"mVerificaSaldos", "TfVerificaSaldos", ""},
    {"mImportacaoPlanilhas", "TfImportacaoPlanilhas", ""},
};

// Toolbar buttons in their expected order; codigo, tela and argumento are null for the buttons
// that open a web page or exit instead of a screen.
struct BotaoEsperado {
    const char* nome;
    const char* titulo;
    const char* codigo;
    const char* tela;
    const char* argumento;
};

// Seven entries, matching the seven buttons asserted by ToolbarHasItsSevenButtonsInOrder; the
// permission test skips those whose tela is null.
const BotaoEsperado kBotoes[] = {
    {"ToolButton1", "Produtos", "01.09", "TfManutProdutos", "Manutencao"},
    {"ToolButton3", "Requisições", "03", "TfManutRequisicoes", ""},
    {"ToolButton5", "Pedidos de Compra", "04", "TfManutPedidos", ""},
    {"ToolButton7", "Saída", "02.02", "TfSaidaEstoque", ""},
    {"ToolButton9", "Suporte", nullptr, nullptr, nullptr},
    {"ToolButton11", "Sugestões", nullptr, nullptr, nullptr},
    {"ToolButton13", "Saída", nullptr, nullptr, nullptr},
};

// Processes events until `condicao` holds (true) or a few seconds have passed (false).
bool esperaAte(const std::function<bool()>& condicao)
{
    // The 5000 ms budget bounds every wait in this file so a test fails instead of hanging.
    QElapsedTimer espera;
    espera.start();
    // Events are processed in slices of at most 50 ms, so the condition is re-checked at least
    // that often.
    while (!condicao() && espera.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Evaluated once more after the loop so a condition that turns true at the deadline still
    // counts as met.
    return condicao();
}

// Separators are QActions too; dropping them lets menus and the toolbar be compared entry by entry
// with the tables.
QList<QAction*> itensDe(QWidget* menu)
{
    QList<QAction*> r;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            r << a;
    return r;
}

class PrincipalTest : public ::testing::Test {
protected:
    // setProgramFolder must come first so files such as Config.INI are read from and written to
    // the test database's folder.
    void SetUp() override
    {
        setProgramFolder(db.folder());
        ambiente() = Ambiente{};
        rotinasSistema() = RotinasSistema{};
        // Clears any pending exit left by an earlier test before the counting exit hook is
        // installed.
        CancelaEncerramento();
        // Replaces the program's exit: every request to end only increments encerramentos, which
        // the tests then compare with the expected count.
        setEncerramento([this](int) { ++encerramentos; });
    }
    // Undoes SetUp in reverse, unregistering only the screens this test added so the global
    // registry does not carry them into the next test.
    void TearDown() override
    {
        for (const QString& t : registradas)
            registroTelas().remove(t);
        setEncerramento({});
        CancelaEncerramento();
        rotinasSistema() = RotinasSistema{};
        setProgramFolder({});
    }

    // Registers `tela` with an opener that records what it was opened with.
    void registra(const QString& tela)
    {
        // Remembered so TearDown can remove exactly these screens from the shared registry.
        registradas << tela;
        // The opener captures the screen name by value, so each recorded entry reads
        // "screen|argument", for example "TfManutFornecedores|Manutencao".
        registroTelas().registra(tela, [this, tela](const QString& argumento) { abertas << tela + "|" + argumento; });
    }

    QAction* acao(TfPrincipal& w, const char* nome)
    {
        // Searches the whole window tree, which also finds the toolbar's actions because they
        // share the buttons' object names.
        auto* a = w.findChild<QAction*>(QString::fromUtf8(nome));
        // EXPECT rather than ASSERT so a missing name is reported while the caller still receives
        // nullptr to handle.
        EXPECT_NE(a, nullptr) << nome;
        return a;
    }

    // CURRENT_CONNECTION is the attachment id Firebird gives this connection; a different value
    // after a watchdog tick shows the connection was reopened.
    int idConexao() { return db.scalar("SELECT CURRENT_CONNECTION FROM rdb$database").toInt(); }

    TestDatabase db;
    RecordingPresenter mensagens;
    int encerramentos = 0;
    QStringList registradas;
    QStringList abertas;
};

// ---------------------------------------------------------------------------------------------
// Menu and toolbar

TEST_F(PrincipalTest, MenuHoldsEveryItemInOrderWithItsPermissionCode)
{
    TfPrincipal w;
    QMap<QString, QStringList> filhosEsperados;
    QSet<QString> codigos;
    for (const ItemEsperado& e : kMenu) {
        SCOPED_TRACE(e.nome);
        // The menu bar's own entries are grouped under the empty key, which the second loop maps
        // back to menuBar().
        filhosEsperados[e.pai ? e.pai : ""] << e.nome;
        QAction* a = acao(w, e.nome);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->iconText(), QString::fromUtf8(e.titulo));  // the caption, without its "&"
        // Items with no permission governing them must carry no codigo value at all, compared as
        // an empty QString.
        EXPECT_EQ(a->property("codigo").toString(), e.codigo ? QString(e.codigo) : QString());
        EXPECT_TRUE(a->isVisible());
        if (e.codigo)
            codigos << e.codigo;
    }
    // 50 coded entries, but "04" is shared by mPedidosCompra and mManutPedidos, so the set holds
    // 49.
    EXPECT_EQ(codigos.size(), 49);

    for (auto it = filhosEsperados.begin(); it != filhosEsperados.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // QMap iterates keys sorted, so the empty key (menu bar) comes first; each other key names
        // a QMenu found by object name.
        QWidget* menu = it.key().isEmpty() ? static_cast<QWidget*>(w.menuBar()) : w.findChild<QMenu*>(it.key());
        ASSERT_NE(menu, nullptr);
        QStringList nomes;
        for (QAction* a : itensDe(menu))
            nomes << a->objectName();
        EXPECT_EQ(nomes, it.value());
    }
}

// Enabling follows the screen registry: an item stays disabled until its screen is registered, and
// registering or removing one is enough, with no refresh call on the window.
TEST_F(PrincipalTest, ItemIsEnabledOnlyWhileItsScreenIsRegisteredAndOpensIt)
{
    TfPrincipal w;
    // Nothing is registered yet in this fixture, so every screen item must start disabled.
    for (const TelaEsperada& t : kTelas)
        EXPECT_FALSE(acao(w, t.nome)->isEnabled()) << t.nome;
    // Without the update check its item is disabled too; "Saída" always works.
    EXPECT_FALSE(acao(w, "mAtualizacoes")->isEnabled());
    // mSaida opens no screen, so the registry never disables it.
    EXPECT_TRUE(acao(w, "mSaida")->isEnabled());

    for (const TelaEsperada& t : kTelas)
        registra(t.tela);
    for (const TelaEsperada& t : kTelas) {
        SCOPED_TRACE(t.nome);
        QAction* a = acao(w, t.nome);
        ASSERT_TRUE(a->isEnabled());
        // Cleared for each item so the comparison shows exactly one opening, with its argument,
        // per trigger.
        abertas.clear();
        a->trigger();
        EXPECT_EQ(abertas, QStringList{QString(t.tela) + "|" + t.argumento});
    }

    // Removing one screen after the fact disables both its menu item and the toolbar action that
    // opens the same screen, while items of other screens stay enabled.
    registroTelas().remove("TfManutProdutos");
    EXPECT_FALSE(acao(w, "mProdutos")->isEnabled());
    EXPECT_FALSE(acao(w, "ToolButton1")->isEnabled());
    EXPECT_TRUE(acao(w, "mFornecedores")->isEnabled());
}

// A report group menu that has no entries is disabled as a whole; adding an entry enables the
// group, while the entry itself still waits for its dialog screen.
TEST_F(PrincipalTest, ReportGroupIsDisabledUntilItHasEntries)
{
    TfPrincipal w;
    auto* grupo = w.findChild<QMenu*>("mRelPedidos");
    ASSERT_NE(grupo, nullptr);
    EXPECT_FALSE(grupo->menuAction()->isEnabled());

    // Name, caption, dialog screen and the argument the dialog receives when the entry is
    // triggered.
    QAction* item = w.AdicionaItemMenu(grupo, "mRelPedidosData", "Por Data", "TfTelaDatas", "PedidosDataI");
    EXPECT_TRUE(grupo->menuAction()->isEnabled());
    EXPECT_FALSE(item->isEnabled());
    registra("TfTelaDatas");
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(abertas, QStringList{"TfTelaDatas|PedidosDataI"});
}

// The report catalogue is built only once a screen registers, and each entry is enabled only when
// RelatorioExiste accepts its key, checked again by AtualizaItensMenu.
TEST_F(PrincipalTest, ReportCatalogueComesWithTheReportsAndFollowsTheirKeys)
{
    QSet<QString> chaves;
    QStringList gerados;
    TfPrincipal w;
    auto* pedidos = w.findChild<QMenu*>("mRelPedidos");
    ASSERT_NE(pedidos, nullptr);
    // Before any registration the group is empty, so no catalogue entry exists yet.
    EXPECT_TRUE(pedidos->actions().isEmpty());

    // The reports answer: the catalogue is listed once a screen registers.
    rotinasSistema().RelatorioExiste = [&](const QString& chave) { return chaves.contains(chave); };
    rotinasSistema().GeraRelatorio = [&](const QString& chave, const QString& ordem) { gerados << chave + "|" + ordem; };
    registra("TfTelaDatas");
    // In the expectations below, "mRelPedidosDataAI" maps to key "PedidosDataAI" and opens the
    // dialog with that key; "mRelItensEstoqueGeralICodigo" maps to key "ItensEstoqueGeralI" and
    // generates directly with order "codigo".
    QAction* dialogo = acao(w, "mRelPedidosDataAI");
    ASSERT_NE(dialogo, nullptr);
    EXPECT_EQ(dialogo->iconText(), QStringLiteral("Pedidos de Compra em Aberto"));
    EXPECT_EQ(qobject_cast<QMenu*>(dialogo->parent())->menuAction()->iconText(), QStringLiteral("Por Data"));
    EXPECT_TRUE(pedidos->menuAction()->isEnabled());
    // No key is known yet to RelatorioExiste, so both entries start disabled.
    EXPECT_FALSE(dialogo->isEnabled());
    QAction* direto = acao(w, "mRelItensEstoqueGeralICodigo");
    EXPECT_EQ(direto->iconText(), QStringLiteral("Itens nos Estoques(Ordenado por Código) I"));
    EXPECT_FALSE(direto->isEnabled());

    chaves << "PedidosDataAI" << "ItensEstoqueGeralI";
    // RelatorioExiste is consulted again here; entries whose keys are still unknown, such as
    // PedidosDataPI, stay disabled.
    w.AtualizaItensMenu();
    ASSERT_TRUE(dialogo->isEnabled());
    ASSERT_TRUE(direto->isEnabled());
    EXPECT_FALSE(acao(w, "mRelPedidosDataPI")->isEnabled());
    dialogo->trigger();
    direto->trigger();
    EXPECT_EQ(abertas, QStringList{"TfTelaDatas|PedidosDataAI"});
    // The direct entry bypasses any screen and goes to GeraRelatorio with its key and ordering.
    EXPECT_EQ(gerados, QStringList{"ItensEstoqueGeralI|codigo"});

    // A dialog entry also needs its dialog.
    registroTelas().remove("TfTelaDatas");
    EXPECT_FALSE(dialogo->isEnabled());
    // Unregistering the dialog affects only entries that open it; the direct entry keeps its
    // state.
    EXPECT_TRUE(direto->isEnabled());
    // Report entries carry no permission code of their own: the groups' codes hide them.
    EXPECT_FALSE(dialogo->property("codigo").isValid());
}

// Setting ChecaAtualizacoes before building the window is what enables the update item; triggering
// it passes "Utilitarios" as the origin.
TEST_F(PrincipalTest, UpdateItemRunsTheCheckOnDemand)
{
    QStringList origens;
    rotinasSistema().ChecaAtualizacoes = [&](const QString& origem) { origens << origem; };
    TfPrincipal w;
    QAction* a = acao(w, "mAtualizacoes");
    ASSERT_TRUE(a->isEnabled());
    a->trigger();
    EXPECT_EQ(origens, QStringList{"Utilitarios"});
}

// The key of an entry's mnemonic (Alt+key on the menu bar, the key alone in an open menu).
Qt::Key teclaDe(const QAction* a)
{
    // QKeySequence::mnemonic reads the key after "&" in the text and returns it as Alt+key.
    const QKeySequence m = QKeySequence::mnemonic(a->text());
    // m[0] is a key combination; key() drops the Alt modifier. A caption without "&" yields
    // Key_unknown, which the mnemonic test rejects.
    return m.isEmpty() ? Qt::Key_unknown : m[0].key();
}

// A keyboard-only user reaches every entry of the menu, reports included: each has a mnemonic,
// Alt with the first key, then the keys of the submenus, runs it. Mnemonics are unique at each
// level, except in report lists whose captions have fewer keys than entries: there an entry
// shares a key, and pressing it again moves on to the next entry with it, Enter running it.
TEST_F(PrincipalTest, EveryMenuItemIsReachableByItsMnemonics)
{
    QStringList gerados;
    // Every report key is accepted and every screen registered, so every leaf is enabled and
    // reachable for the walk.
    rotinasSistema().RelatorioExiste = [](const QString&) { return true; };
    rotinasSistema().GeraRelatorio = [&](const QString& chave, const QString&) { gerados << chave; };
    rotinasSistema().ChecaAtualizacoes = [](const QString&) {};
    TfPrincipal w;
    QSet<QString> telas;
    // Collects the screen named in each action's "tela" property, covering catalogue dialogs as
    // well as the fixed items.
    for (const QAction* a : w.findChildren<QAction*>())
        if (const QString tela = a->property("tela").toString(); !tela.isEmpty())
            telas << tela;
    for (const QString& tela : telas)
        registra(tela);
    w.show();
    // Key clicks go to the active window; without activation the Alt mnemonics would not reach the
    // menu bar.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    // Every entry, with the entries above it, level by level.
    QList<QList<QAction*>> folhas;
    QStringList compartilhadas;
    // Recursive walk: each level keeps its own set of used keys, and each leaf is stored with the
    // full path of actions from the menu bar down to it.
    const std::function<void(QWidget*, const QList<QAction*>&)> percorre = [&](QWidget* menu,
                                                                              const QList<QAction*>& acima) {
        QSet<int> teclas;
        for (QAction* a : itensDe(menu)) {
            SCOPED_TRACE(a->iconText().toStdString());
            const Qt::Key tecla = teclaDe(a);
            EXPECT_NE(tecla, Qt::Key_unknown);
            // For A-Z and 0-9 the Qt::Key value equals the character's code, which is why
            // c.unicode() can be looked up in the same set.
            if (teclas.contains(tecla)) {
                // Shared only when every key of its caption is taken by the entries above it.
                for (const QChar c : a->iconText().toUpper())
                    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
                        EXPECT_TRUE(teclas.contains(c.unicode())) << "repeated at its level: " << a->text().toStdString();
                compartilhadas << a->objectName();
            }
            teclas << tecla;
            const QList<QAction*> caminho = acima + QList<QAction*>{a};
            if (a->menu())
                percorre(a->menu(), caminho);
            else
                folhas << caminho;
        }
    };
    percorre(w.menuBar(), {});
    // The fixed menu has fewer than 60 entries, so more than 100 leaves shows the report catalogue
    // was walked too.
    ASSERT_GT(folhas.size(), 100);  // the reports are there

    for (const QList<QAction*>& caminho : folhas) {
        QAction* folha = caminho.last();
        SCOPED_TRACE(folha->objectName().toStdString());
        ASSERT_TRUE(folha->isEnabled());
        int disparos = 0;
        // Counts triggers of this leaf only, so a path that runs a different entry or none fails
        // with a count other than one.
        const auto ligacao = QObject::connect(folha, &QAction::triggered, [&] { ++disparos; });
        // Alt plus the first key opens the top-level menu; the keys that follow go to whichever
        // popup is then active.
        QTest::keyClick(w.windowHandle(), teclaDe(caminho.first()), Qt::AltModifier);
        QCoreApplication::processEvents();
        for (qsizetype i = 1; i < caminho.size(); ++i) {
            auto* aberto = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(aberto, nullptr) << "no menu open for " << caminho[i]->text().toStdString();
            QTest::keyClick(aberto, teclaDe(caminho[i]));
            // A shared key only moves the highlight: pressed again until it is on the entry, then
            // Enter.
            for (int vez = 0; vez < 40 && QApplication::activePopupWidget() == aberto && aberto->activeAction() != caminho[i];
                 ++vez)
                QTest::keyClick(aberto, teclaDe(caminho[i]));
            // Enter only when the highlight rests on the entry inside a still-open popup; a unique
            // mnemonic has already run it and closed the menu.
            if (QApplication::activePopupWidget() == aberto && aberto->activeAction() == caminho[i])
                QTest::keyClick(aberto, Qt::Key_Return);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(disparos, 1);
        // Disconnected so later iterations do not count into a captured local that no longer
        // exists.
        QObject::disconnect(ligacao);
        // Closes whatever a failed path left open so the next path starts from the menu bar.
        while (QWidget* aberto = QApplication::activePopupWidget())
            aberto->close();
        // The offscreen platform leaves the last menu as the active window; a desktop gives the
        // keyboard back to the main window.
        w.activateWindow();
        QApplication::setActiveWindow(&w);
    }
    EXPECT_FALSE(abertas.isEmpty());
    EXPECT_FALSE(gerados.isEmpty());
    // Only the long report lists share keys; every other level has one key per entry.
    for (const QString& nome : compartilhadas)
        EXPECT_TRUE(nome.startsWith(QStringLiteral("mRel"))) << nome.toStdString();
}

// F10 takes the keyboard to the menu bar: the first menu the user may see opens, and its
// mnemonics go on from there.
TEST_F(PrincipalTest, F10OpensTheFirstVisibleMenu)
{
    // Only these two screens are registered, enough for the mnemonics used after F10 to open
    // something.
    registra("TfManutFornecedores");
    registra("TfEntradaEstoque");
    TfPrincipal w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    QTest::keyClick(w.windowHandle(), Qt::Key_F10);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("mCadastros"));
    // Pressing a unique mnemonic inside the open menu runs the item and closes the popup, checked
    // two lines below.
    QTest::keyClick(menu, teclaDe(acao(w, "mFornecedores")));
    EXPECT_EQ(abertas, QStringList{"TfManutFornecedores|Manutencao"});
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // A profile without the registers: the movements come first.
    acao(w, "mCadastros")->setVisible(false);
    abertas.clear();
    QTest::keyClick(w.windowHandle(), Qt::Key_F10);
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("mMovimentacaoEstoque"));
    QTest::keyClick(menu, teclaDe(acao(w, "mEntradaEstoque")));
    EXPECT_EQ(abertas, QStringList{"TfEntradaEstoque|"});

    // The menu bar's own entry, "Saída", runs from its mnemonic too.
    QTest::keyClick(w.windowHandle(), teclaDe(acao(w, "mSaida")), Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(encerramentos, 1);
}

TEST_F(PrincipalTest, ToolbarHasItsSevenButtonsInOrder)
{
    TfPrincipal w;
    auto* barra = w.findChild<QToolBar*>("ToolBarPrincipal");
    ASSERT_NE(barra, nullptr);
    QStringList nomes, titulos;
    for (QAction* a : itensDe(barra)) {
        nomes << a->objectName();
        titulos << a->text();
        auto* botao = barra->findChild<QToolButton*>(a->objectName());
        ASSERT_NE(botao, nullptr) << a->objectName().toStdString();
        // Fixed button size, and every button must carry an icon.
        EXPECT_EQ(botao->size(), QSize(115, 52));
        EXPECT_FALSE(botao->icon().isNull());
    }
    QStringList nomesEsperados, titulosEsperados;
    for (const BotaoEsperado& b : kBotoes) {
        nomesEsperados << b.nome;
        titulosEsperados << QString::fromUtf8(b.titulo);
    }
    EXPECT_EQ(nomes, nomesEsperados);
    EXPECT_EQ(titulos, titulosEsperados);
    // Spacers between the buttons.
    EXPECT_EQ(barra->actions().size(), 13);
}

TEST_F(PrincipalTest, ToolbarButtonAsksForItsPermissionWhenPressed)
{
    QStringList perguntas;
    bool permite = false;
    // Stub in the shape of the real permission check: it records each question and, when refusing
    // with a message requested, shows the usual refusal text.
    rotinasSistema().TemPermissao = [&](const QString& codigo, bool mostraMensagem) {
        perguntas << codigo + (mostraMensagem ? "|mensagem" : "|sem mensagem");
        if (!permite && mostraMensagem)
            MensagemInformacao("Sem permissão para entrar nesse módulo.");
        return permite;
    };
    TfPrincipal w;
    for (const BotaoEsperado& b : kBotoes) {
        // Support, suggestions and exit open no screen, so they are neither registered nor checked
        // here.
        if (!b.tela)
            continue;
        registra(b.tela);
    }
    for (const BotaoEsperado& b : kBotoes) {
        if (!b.tela)
            continue;
        SCOPED_TRACE(b.nome);
        auto* botao = w.findChild<QToolButton*>(b.nome);
        ASSERT_NE(botao, nullptr);
        // Buttons stay enabled whatever the profile; the permission is asked only at the click.
        ASSERT_TRUE(botao->isEnabled());

        permite = false;
        perguntas.clear();
        abertas.clear();
        mensagens.clear();
        botao->click();
        // The button always asks with its message on, so the refusal is shown, and the screen is
        // not opened.
        EXPECT_EQ(perguntas, QStringList{QString(b.codigo) + "|mensagem"});
        EXPECT_TRUE(abertas.isEmpty());
        EXPECT_EQ(mensagens.texts(), QStringList{"Sem permissão para entrar nesse módulo."});

        permite = true;
        perguntas.clear();
        botao->click();
        // A granted permission still asks on every click: exactly one question per press.
        EXPECT_EQ(perguntas, QStringList{QString(b.codigo) + "|mensagem"});
        EXPECT_EQ(abertas, QStringList{QString(b.tela) + "|" + b.argumento});
    }

    // Without the permission check every button opens its screen.
    rotinasSistema().TemPermissao = {};
    abertas.clear();
    w.findChild<QToolButton*>("ToolButton7")->click();
    EXPECT_EQ(abertas, QStringList{"TfSaidaEstoque|"});
}

// The pages are the installation's: without an address in Config.INI the buttons are disabled
// and say where to configure it, and nothing is opened.
TEST_F(PrincipalTest, SupportAndSuggestionPagesAreTheInstallationsWithTheProgramsVersion)
{
    Navegador navegador;
    // QDesktopServices::openUrl hands https addresses to navegador.abre instead of starting a
    // browser.
    QDesktopServices::setUrlHandler("https", &navegador, "abre");
    struct Caso {
        const char* descricao;
        // An empty value skips writing, and cases run in table order, so the first case runs
        // before any Config.INI exists in the folder.
        QByteArray configIni;  // empty: no Config.INI
        QString suporte;       // empty: not configured
        QString sugestoes;
    };
    const Caso casos[] = {
        {"no Config.INI", {}, {}, {}},
        {"only the folder", "[PASTA]\nPATH=/dados\n", {}, {}},
        {"addresses of the installation", "[PASTA]\nPATH=/dados\n[SUPORTE]\nPAGINA_SUPORTE=https://suporte.exemplo.com/chamado?cliente=7\n"
                                          "PAGINA_SUGESTOES=https://exemplo.com/ideias\n",
         "https://suporte.exemplo.com/chamado?cliente=7&versao=" + kVersao, "https://exemplo.com/ideias?versao=" + kVersao},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        if (!c.configIni.isEmpty()) {
            QFile f(programFile("Config.INI"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.configIni);
        }
        TfPrincipal w;
        navegador.abertos.clear();
        auto* suporte = w.findChild<QToolButton*>("ToolButton9");
        auto* sugestoes = w.findChild<QToolButton*>("ToolButton11");
        // A button is enabled only when its page is configured.
        EXPECT_EQ(suporte->isEnabled(), !c.suporte.isEmpty());
        EXPECT_EQ(sugestoes->isEnabled(), !c.sugestoes.isEmpty());
        if (c.suporte.isEmpty())
            EXPECT_TRUE(suporte->toolTip().contains("PAGINA_SUPORTE")) << suporte->toolTip().toStdString();
        // The support label carries text only when a support page is configured.
        EXPECT_EQ(w.findChild<QLabel*>("lbSuporte")->text().isEmpty(), c.suporte.isEmpty());
        // Clicks on disabled buttons open nothing, so the expected list holds only the configured
        // pages.
        QTest::mouseClick(suporte, Qt::LeftButton);
        QTest::mouseClick(sugestoes, Qt::LeftButton);
        QList<QUrl> esperados;
        for (const QString& e : {c.suporte, c.sugestoes})
            if (!e.isEmpty())
                esperados << QUrl(e);
        EXPECT_EQ(navegador.abertos, esperados);
    }
    QDesktopServices::unsetUrlHandler("https");
}

// A browser that cannot be started: the user is told, with the address to open himself.
TEST_F(PrincipalTest, SupportPageThatNoBrowserOpensIsSaid)
{
    {
        QFile f(programFile("Config.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[PASTA]\nPATH=/dados\n[SUPORTE]\nPAGINA_SUPORTE=https://suporte.exemplo.com/chamado\n");
    }
    // A handler without the slot it names: opening the page fails, as with no browser at all.
    Navegador navegador;
    // openUrl invokes the named slot, and a slot that does not exist makes the call fail, as when
    // no browser can be started.
    QDesktopServices::setUrlHandler("https", &navegador, "naoExiste");
    TfPrincipal w;
    QTest::mouseClick(w.findChild<QToolButton*>("ToolButton9"), Qt::LeftButton);
    // The message gives the full address, version included, so the user can open it by hand.
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Não foi possível abrir o navegador de internet. Acesse o endereço "
                          "https://suporte.exemplo.com/chamado?versao=" + kVersao + " no seu navegador."});
    QDesktopServices::unsetUrlHandler("https");
}

TEST_F(PrincipalTest, ExitLogsAndEndsTheProgramFromMenuAndToolbar)
{
    QStringList log;
    bool falha = false;
    // Each exit writes "Saiu do sistema." to the log; when falha is set the writer throws as a
    // lost connection would.
    rotinasSistema().GeraLog = [&](const QString& texto) {
        log << texto;
        if (falha)
            throw qm::DbError("conexão perdida");
    };
    TfPrincipal w;

    acao(w, "mSaida")->trigger();
    EXPECT_EQ(log, QStringList{"Saiu do sistema."});
    EXPECT_EQ(encerramentos, 1);

    w.findChild<QToolButton*>("ToolButton13")->click();
    EXPECT_EQ(log, (QStringList{"Saiu do sistema.", "Saiu do sistema."}));
    EXPECT_EQ(encerramentos, 2);

    // A log that cannot be written does not keep the user in.
    falha = true;
    acao(w, "mSaida")->trigger();
    // The log error is swallowed and the exit still happens, so the count keeps rising.
    EXPECT_EQ(encerramentos, 3);
}

// ---------------------------------------------------------------------------------------------
// Start sequence

TEST_F(PrincipalTest, StartSequenceRunsInOrderAndSwitchesTheWatchdogOn)
{
    // Sem: no Login routine, login off; Aceita and Recusa: a Login routine returning true or
    // false; Ausente: login required but no Login routine installed.
    enum class Login { Sem, Aceita, Recusa, Ausente };
    struct Caso {
        const char* descricao;
        const char* loginConfigurado;
        Login login;
        bool relogioLigado;
        int encerramentos;
    };
    const Caso casos[] = {
        {"login off", "N", Login::Sem, true, 0},
        {"login off, a login screen present", "N", Login::Aceita, true, 0},
        {"login accepted", "S", Login::Aceita, true, 0},
        {"login screen closed without a login", "S", Login::Recusa, false, 1},
        {"login required, no login screen yet", "S", Login::Ausente, true, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        // mostrarnovasversoes is always 'S' here, so the update check sees AMB_MostrarNovasVersoes
        // as "S" in every case.
        db.connection().execute("UPDATE configuracoes SET login = :l, mostrarnovasversoes = 'S'", {{"l", c.loginConfigurado}});
        ambiente() = Ambiente{};
        // Leftover values the start sequence must overwrite: the user id is reset to 0 and Versao
        // becomes kVersao.
        ambiente().AMB_IdUsuario = 9;
        ambiente().Versao = "outra";
        CancelaEncerramento();
        encerramentos = 0;
        QStringList passos;
        rotinasSistema().ChecaAtualizacoes = [&](const QString& origem) {
            // After GetMostrarNovasVersoes, before the settings are loaded.
            passos << "atualizacoes " + origem + " " + ambiente().AMB_MostrarNovasVersoes + "/" + ambiente().AMB_Login;
        };
        rotinasSistema().Login = {};
        if (c.login == Login::Aceita || c.login == Login::Recusa) {
            const bool aceita = c.login == Login::Aceita;
            rotinasSistema().Login = [&passos, aceita] {
                // After the settings, Local.ini included.
                passos << "login " + ambiente().AMB_Login + "/" + ambiente().AMB_MOVESTOQUE_CODIGOCODBAR;
                return aceita;
            };
        }

        TfPrincipal w;
        w.show();

        EXPECT_EQ(w.windowTitle(), "Quelmar Almoxarifado - Versão:" + kVersao);
        EXPECT_EQ(ambiente().Versao, kVersao);
        EXPECT_EQ(ambiente().AMB_IdUsuario, 0);
        QStringList esperados{"atualizacoes Inicializacao S/"};
        // Login is called only when the database requires it and a Login routine exists; "login
        // off, a login screen present" never calls it.
        if (c.login == Login::Aceita && QString(c.loginConfigurado) == "S")
            esperados << "login S/CODIGO";
        // A refused login still ran, ends the program once and leaves the watchdog off.
        if (c.login == Login::Recusa)
            esperados << "login S/CODIGO";
        EXPECT_EQ(passos, esperados);
        auto* relogio = w.findChild<QTimer*>("TimerConexao");
        ASSERT_NE(relogio, nullptr);
        EXPECT_EQ(relogio->isActive(), c.relogioLigado);
        // The watchdog ticks every 5000 ms when on.
        EXPECT_EQ(relogio->interval(), 5000);
        EXPECT_EQ(encerramentos, c.encerramentos);
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();

        // The sequence runs once, however often the window is shown.
        w.hide();
        w.show();
        EXPECT_EQ(passos, esperados);
    }
}

TEST_F(PrincipalTest, OverviewOpensAtStartWhenTheSettingAsksAndTheUserMaySeeIt)
{
    registra("TfVisaoGeral");
    struct Caso {
        const char* descricao;
        // nullptr binds SQL NULL, the case of a setting never written, which behaves like "N".
        const char* mostrar;  // configuracoes_tela_principal.mostrar_visao_geral
        const char* login;
        // Only "05.09" is refused when concede is false; every other code is granted.
        bool concede;  // what the profile (not the administrators') answers for "05.09"
        bool abre;
    };
    const Caso casos[] = {
        {"setting off", "N", "N", true, false},
        {"setting never written", nullptr, "N", true, false},
        {"setting on, login off", "S", "N", false, true},
        {"setting on, profile without the permission", "S", "S", false, false},
        {"setting on, profile with the permission", "S", "S", true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        db.connection().execute("UPDATE configuracoes_tela_principal SET mostrar_visao_geral = :m",
                                {{"m", c.mostrar ? QVariant(c.mostrar) : QVariant()}});
        db.connection().execute("UPDATE configuracoes SET login = :l", {{"l", c.login}});
        ambiente() = Ambiente{};
        // The login fills a non-administrator user and profile, so the permission check applies
        // when login is on.
        rotinasSistema().Login = [] {
            ambiente().AMB_IdUsuario = 5;
            ambiente().AMB_IdPerfilUsuario = 2;
            return true;
        };
        rotinasSistema().TemPermissao = [&c](const QString& codigo, bool) { return codigo != "05.09" || c.concede; };
        abertas.clear();
        TfPrincipal w;
        w.show();
        // Once the window is up, beside it.
        EXPECT_TRUE(abertas.isEmpty());
        QCoreApplication::processEvents();
        // With login off the overview opens even though the stub would refuse "05.09", so the
        // permission is consulted only when login is on.
        EXPECT_EQ(abertas, c.abre ? QStringList{"TfVisaoGeral|"} : QStringList{});
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
    }
}

TEST_F(PrincipalTest, FailingUpdateCheckDoesNotStopTheStart)
{
    // A throwing update check is swallowed: the watchdog still starts, settings load with login
    // "N" and no message is shown.
    rotinasSistema().ChecaAtualizacoes = [](const QString&) { throw std::runtime_error("sem internet"); };
    TfPrincipal w;
    w.show();
    EXPECT_TRUE(w.findChild<QTimer*>("TimerConexao")->isActive());
    EXPECT_EQ(ambiente().AMB_Login, "N");
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(PrincipalTest, NewerDatabaseEndsTheStartBeforeSettingsAndLogin)
{
    // A database version above kVersao makes the start refuse before settings and login are read.
    db.connection().execute("UPDATE versao SET versao = '5.3.1-01122016'");
    db.connection().execute("UPDATE configuracoes SET login = 'S'");
    bool loginChamado = false;
    rotinasSistema().Login = [&] { return loginChamado = true; };

    TfPrincipal w;
    w.show();

    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_TRUE(mensagens.last().text.startsWith("Você está tentando acessar o sistema com uma versão menor"));
    EXPECT_EQ(encerramentos, 1);
    EXPECT_FALSE(loginChamado);
    // AMB_Login stays empty, showing the settings were never loaded.
    EXPECT_EQ(ambiente().AMB_Login, "");
    EXPECT_FALSE(w.findChild<QTimer*>("TimerConexao")->isActive());
}

TEST_F(PrincipalTest, StartWithoutDatabaseReportsAndEnds)
{
    // With the connection closed the settings cannot be read: one error message, one exit and no
    // watchdog.
    db.connection().close();
    TfPrincipal w;
    w.show();
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_EQ(mensagens.last().kind, MessageKind::Erro);
    EXPECT_TRUE(mensagens.last().text.startsWith("Não foi possível ler as configurações do sistema no banco de dados"));
    EXPECT_EQ(encerramentos, 1);
    EXPECT_FALSE(w.findChild<QTimer*>("TimerConexao")->isActive());
}

TEST_F(PrincipalTest, RequesterUserGetsTheSelfServiceScreenOnActivation)
{
    registra("TfManutReqRequisitantes");
    TfPrincipal w;
    // Called directly first: with the default Ambiente the user is not a requester, so nothing
    // opens.
    w.FormActivate();
    EXPECT_TRUE(abertas.isEmpty());

    ambiente().TipoUsuario = "R";
    ambiente().IdRequisitante = 42;
    w.FormActivate();
    // For TipoUsuario "R" the self-service screen opens with the requester's id, 42, as its
    // argument.
    EXPECT_EQ(abertas, QStringList{"TfManutReqRequisitantes|42"});

    // The window becoming active is what opens it in the program.
    abertas.clear();
    w.show();
    w.activateWindow();
    // Activation arrives as an event after show and activateWindow, hence the wait; the loop below
    // accepts more than one activation as long as each opens the same screen.
    EXPECT_TRUE(esperaAte([&] { return !abertas.isEmpty(); }));
    for (const QString& a : abertas)
        EXPECT_EQ(a, "TfManutReqRequisitantes|42");
}

// Without the self-service screen registered (the program registers it in main; this test does
// not), a requester user is told so once and the program ends, instead of sitting in an empty
// window.
TEST_F(PrincipalTest, RequesterUserWithoutTheSelfServiceModuleIsToldAndTheProgramEnds)
{
    ambiente().TipoUsuario = "R";
    ambiente().IdRequisitante = 42;
    TfPrincipal w;
    w.show();
    w.activateWindow();
    // The exit is requested from the activation handler, so the test waits for the counter.
    EXPECT_TRUE(esperaAte([&] { return encerramentos > 0; }));
    // A second activation after the exit request adds no message and no second exit.
    w.FormActivate();  // activated again while ending: nothing more is said
    EXPECT_EQ(encerramentos, 1);
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_EQ(mensagens.last().kind, MessageKind::Informacao);
    EXPECT_TRUE(mensagens.last().text.startsWith("O módulo do requisitante não está disponível"));
    EXPECT_TRUE(abertas.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Menu permissions

TEST_F(PrincipalTest, MenuHidesWhatTheProfileDoesNotGrant)
{
    QStringList perguntas;
    const QSet<QString> negados{"02", "01.09", "06.04.03"};
    // The menu filter asks silently; a question with a message would show the refusal text to the
    // user at start.
    rotinasSistema().TemPermissao = [&](const QString& codigo, bool mostraMensagem) {
        EXPECT_FALSE(mostraMensagem);
        perguntas << codigo;
        return !negados.contains(codigo);
    };
    struct Caso {
        const char* descricao;
        const char* login;
        int perfil;
        bool filtra;
    };
    // Login off and profile 1 skip the filter entirely, so no question is asked; only another
    // profile with login on is filtered.
    const Caso casos[] = {
        {"login off", "N", 2, false},
        {"administrator", "S", 1, false},
        {"other profile", "S", 2, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        ambiente().AMB_Login = c.login;
        ambiente().AMB_IdPerfilUsuario = c.perfil;
        perguntas.clear();
        TfPrincipal w;
        w.SetaPermissoesMenu();

        // One question per coded entry: 50, since "04" is asked for both the submenu and its list
        // item.
        EXPECT_EQ(perguntas.size(), c.filtra ? 50 : 0);  // "04" asked twice: the submenu and its list item
        for (const ItemEsperado& e : kMenu) {
            // Only the denied entries' own actions are hidden; children of a hidden menu such as
            // "02" keep their own visible flag.
            const bool oculto = c.filtra && e.codigo && negados.contains(e.codigo);
            EXPECT_EQ(acao(w, e.nome)->isVisible(), !oculto) << e.nome;
        }
        // The toolbar is never hidden; its buttons ask when pressed.
        for (const BotaoEsperado& b : kBotoes)
            EXPECT_TRUE(acao(w, b.nome)->isVisible()) << b.nome;
    }
}

// ---------------------------------------------------------------------------------------------
// Picture

QByteArray jpeg(int largura, int altura)
{
    // A solid colour image encoded to JPEG in memory, giving the picture tests real JPEG bytes of
    // a known size.
    QImage imagem(largura, altura, QImage::Format_RGB32);
    imagem.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // EXPECT so a missing JPEG image plugin is reported while the test still goes on.
    EXPECT_TRUE(imagem.save(&buffer, "JPG"));
    return bytes;
}

TEST_F(PrincipalTest, PictureFollowsTheSettingsRow)
{
    struct Caso {
        const char* descricao;
        const char* mostrar;
        QByteArray imagem;
        bool visivel;
        bool comFigura;
    };
    // Only mostrar = "S" shows the label; NULL behaves like "N". Bytes that do not decode, or no
    // picture, still show the label but with an empty pixmap.
    const Caso casos[] = {
        {"shown", "S", jpeg(40, 30), true, true},
        {"hidden", "N", jpeg(40, 30), false, false},
        {"no value", nullptr, jpeg(40, 30), false, false},
        {"picture that cannot be decoded", "S", "isto nao e um jpeg", true, false},
        {"no picture", "S", {}, true, false},
    };
    // A single window reloads the picture from the row for each case through
    // MostrarImagemTelaPrincipal.
    TfPrincipal w;
    auto* imagem = w.findChild<QLabel*>("Imagem");
    ASSERT_NE(imagem, nullptr);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        // Size and margins are fixed for all cases: left margin 15 and top margin 25 become the
        // label's x and y, and 320 by 200 its size.
        qm::Query q(db.connection(), "UPDATE configuracoes_tela_principal SET mostrar_imagem = :m, imagem = :i, "
                                     "largura_imagem = 320, altura_imagem = 200, margem_esquerda = 15, margem_superior = 25");
        q.bind("m", c.mostrar ? QVariant(QString(c.mostrar)) : QVariant());
        // An empty QByteArray means the no-picture case and binds NULL rather than an empty blob.
        if (c.imagem.isEmpty())
            q.bindNull("i");
        else
            q.bindBinaryBlob("i", c.imagem);
        q.exec();

        w.MostrarImagemTelaPrincipal();

        EXPECT_EQ(!imagem->isHidden(), c.visivel);
        if (c.visivel)
            EXPECT_EQ(imagem->geometry(), QRect(15, 25, 320, 200));
        if (c.visivel)
            EXPECT_EQ(!imagem->pixmap().isNull(), c.comFigura);
    }
}

// ---------------------------------------------------------------------------------------------
// Connection watchdog

// One tick of the watchdog, and the server's answer delivered.
bool vigia(TfPrincipal& w)
{
    // One tick starts the probe; the helper then waits up to five seconds for its answer,
    // returning false if it is still waiting.
    w.TimerConexaoTimer();
    return esperaAte([&] { return !w.SondaServidor->aguardando(); });
}

TEST_F(PrincipalTest, WatchdogLeavesAHealthyConnectionAlone)
{
    TfPrincipal w;
    // The attachment id before the tick; an unchanged id shows the watchdog did not reconnect a
    // healthy connection.
    const int antes = idConexao();
    ASSERT_TRUE(vigia(w));
    EXPECT_EQ(idConexao(), antes);
    EXPECT_TRUE(w.lbConexao->text().isEmpty());
}

TEST_F(PrincipalTest, WatchdogRegainsAConnectionClosedUnderIt)
{
    TfPrincipal w;
    auto& con = db.connection();
    const int antes = idConexao();

    // Another attachment ends this one, as a server restart or a network cut would.
    {
        // Deleting a row from mon$attachments through a second attachment disconnects the first;
        // the scope closes the second attachment at once.
        auto outra = db.openAnother();
        EXPECT_EQ(outra->execute("DELETE FROM mon$attachments WHERE mon$attachment_id = :id", {{"id", antes}}), 1);
    }
    // The main connection now fails, which is what the tick must detect and repair.
    EXPECT_THROW(db.scalar("SELECT 1 FROM rdb$database"), qm::DbError);

    ASSERT_TRUE(vigia(w));

    ASSERT_TRUE(con.isOpen());
    // A new attachment id proves the connection was reopened rather than left as it was.
    EXPECT_NE(idConexao(), antes);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM versao").toInt(), 1);
}

TEST_F(PrincipalTest, WatchdogIgnoresAFailedReconnectAndTriesAgain)
{
    TfPrincipal w;
    auto& con = db.connection();
    con.close();
    const QString arquivo = db.path();
    // Renaming the database file makes the reconnect fail, since the file is not at its path any
    // more.
    ASSERT_TRUE(QFile::rename(arquivo, arquivo + ".fora"));

    EXPECT_NO_THROW(vigia(w));
    EXPECT_FALSE(con.isOpen());
    // A failed reconnect throws nothing and leaves a notice in the status label; the next tick
    // tries again.
    EXPECT_FALSE(w.lbConexao->text().isEmpty());

    ASSERT_TRUE(QFile::rename(arquivo + ".fora", arquivo));
    ASSERT_TRUE(vigia(w));
    ASSERT_TRUE(con.isOpen());
    // Once the file is back the tick reconnects and clears the notice.
    EXPECT_TRUE(w.lbConexao->text().isEmpty());
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM versao").toInt(), 1);
}

// A server that stops answering (stopped, not down) must not freeze the window: the ticks come
// back at once, the status bar says what is going on, and once the server answers again the
// connection is in use as before.
TEST_F(PrincipalTest, WatchdogDoesNotFreezeTheWindowWhileTheServerDoesNotAnswer)
{
    auto& con = db.connection();
    // Closed so the server process can open the file; the connection is then reopened through the
    // server's address.
    con.close();  // the server takes the file over
    qm::test::ServidorFirebird servidor;
    QString erro;
    ASSERT_TRUE(servidor.inicia(&erro)) << erro.toStdString();
    qm::ConnectionParams parametros;
    parametros.database = servidor.endereco(db.path());
    parametros.password = qm::test::ServidorFirebird::senha();
    con.open(parametros);

    TfPrincipal w;
    ASSERT_TRUE(vigia(w));
    EXPECT_TRUE(w.lbConexao->text().isEmpty());

    // Should a tick block on the stopped server, the server is resumed after a while so the test
    // ends, and the test fails on what this records.
    std::atomic<bool> ticksVoltaram{false};
    std::atomic<bool> retomadoPorSeguranca{false};
    const qint64 pid = servidor.pid();
    // SIGSTOP freezes the server without closing its socket, so requests get no answer and no
    // error.
    ASSERT_EQ(::kill(pid_t(pid), SIGSTOP), 0);
    // If a tick blocks, this thread resumes the server after 600 × 100 ms, about 60 seconds, so
    // the test ends and fails on retomadoPorSeguranca.
    std::thread seguranca([&] {
        for (int i = 0; i < 600 && !ticksVoltaram; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!ticksVoltaram) {
            retomadoPorSeguranca = true;
            ::kill(pid_t(pid), SIGCONT);
        }
    });
    w.TimerConexaoTimer();  // the probe waits on the server...
    QCoreApplication::processEvents();
    // The second tick returns at once because the probe from the first is still waiting.
    w.TimerConexaoTimer();  // ...and the next tick finds it still waiting
    ticksVoltaram = true;
    seguranca.join();
    EXPECT_FALSE(retomadoPorSeguranca);
    EXPECT_TRUE(w.SondaServidor->aguardando());
    // While waiting, the status label says the server is not responding.
    EXPECT_TRUE(w.lbConexao->text().startsWith("O servidor do banco de dados não está respondendo"));

    // Resumed, the server answers the pending probe, the notice clears and the same connection
    // serves queries again.
    ASSERT_EQ(::kill(pid_t(pid), SIGCONT), 0);
    ASSERT_TRUE(esperaAte([&] { return !w.SondaServidor->aguardando(); }));
    EXPECT_TRUE(w.lbConexao->text().isEmpty());
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM versao").toInt(), 1);
    // Closed before servidor goes out of scope and the server process stops.
    con.close();
}

// ---------------------------------------------------------------------------------------------
// Single instance

TEST(InstanciaUnica, SecondInstanceIsRefusedWhileTheFirstRuns)
{
    RecordingPresenter mensagens;
    // The process id in the name keeps concurrent test runs from sharing one lock.
    const QString nome = "quelmar_almoxarifado_teste_" + QString::number(QCoreApplication::applicationPid());
    {
        TravaInstancia primeira(nome);
        ASSERT_TRUE(primeira.adquirida());
        // The lock is a file under the system temporary folder.
        EXPECT_TRUE(primeira.arquivo().startsWith(QDir::tempPath()));

        // While the first lock is held, the check fails and tells the user the program is already
        // open.
        EXPECT_FALSE(VerificaInstanciaUnica(nome));
        EXPECT_EQ(mensagens.texts(),
                  QStringList{"O sistema já está aberto, acesse o sistema já aberto na barra de tarefas."});
    }
    // The first one has ended: the lock is free again, and kept by whoever takes it.
    mensagens.clear();
    // After the first lock is released the check succeeds silently and keeps the lock, so the
    // third attempt below is refused.
    EXPECT_TRUE(VerificaInstanciaUnica(nome));
    EXPECT_TRUE(mensagens.isEmpty());
    TravaInstancia terceira(nome);
    EXPECT_FALSE(terceira.adquirida());
}

} // namespace

#include "PrincipalTest.moc"
