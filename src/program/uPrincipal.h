#pragma once

#include <QMainWindow>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class SondaConexao;
class QToolBar;

// The application's frame: the menu, the toolbar, the optional picture and the status bar. It
// runs the start sequence once the database is connected (update check, schema version, settings,
// picture, login), keeps the connection alive and opens every other screen modally.
//
// The environment fields it sets and the other screens read live in Ambiente.h (ambiente()), so
// data modules reach them without a window. The screens and the routines of other subsystems are
// reached through Telas.h: a menu item or toolbar button is enabled only while its screen is
// registered there.
//
// Every menu item and toolbar button is a QAction named after its component (mCadastros,
// mProdutos, ToolButton1, ...) with the properties "tela" (the screen it opens), "argumento" (the
// `Operacao` it passes) and, where a permission governs it, "codigo". A submenu's QMenu carries
// the same name as its QAction. The report entries add "chaves", the report keys they run: such an
// entry is enabled only while every one of them exists (RotinasSistema::RelatorioExiste); a direct
// entry has no "tela" but "chave", "ordem" and, for the product lists, "chaveInativos".
class TfPrincipal : public QMainWindow {
    Q_OBJECT

public:
    explicit TfPrincipal(QWidget* parent = nullptr);
    ~TfPrincipal() override;

    // On creation: the Brazilian date and number formats and the Portuguese dialogs.
    void FormCreate();
    // The start sequence; runs once, when the window is first shown.
    void FormShow();
    // Every time the window becomes active: a requester user gets the self-service screen.
    void FormActivate();

    // Hides the menu items the logged-in user's profile does not grant (called by the login).
    // Nothing changes without login or for the administrator profile; items without a code and
    // the toolbar stay as they are.
    void SetaPermissoesMenu();
    // Takes the menu and the toolbar away (a requester user, called by the login).
    void RetiraMenus();
    // Shows or hides the picture by the row of configuracoes_tela_principal.
    void MostrarImagemTelaPrincipal();
    // Opens the overview window once the start is through, when the row of
    // configuracoes_tela_principal asks for it (mostrar_visao_geral "S") and the user may see it
    // ("05.09"); called by the start sequence.
    void AbreVisaoGeralAoIniciar();
    // The connection watchdog's tick: asks the server beside the window (SondaServidor) whether it
    // answers; while it does not, the status bar says so and the window stays usable.
    void TimerConexaoTimer();
    // The server's answer: once it answers, a statement on the shared connection, and on failure
    // a new connection with the same parameters (a failure of that is left to the next tick).
    void SondaConexaoRespondeu(bool respondeu);

    // Enables each menu item and toolbar button whose screen is registered, and disables the
    // others; a submenu is enabled while it has items. Runs whenever the registry changes.
    void AtualizaItensMenu();

    // For the subsystems that add entries under a menu (the reports under their groups): a new
    // submenu or a new item that opens `tela` with `argumento`.
    QMenu* AdicionaSubmenu(QMenu* menu, const QString& nome, const QString& titulo, const QString& codigo = {});
    QAction* AdicionaItemMenu(QMenu* menu, const QString& nome, const QString& titulo, const QString& tela,
                              const QString& argumento = {}, const QString& codigo = {});

    // The support and suggestion pages (Config.INI, section SUPORTE, keys PAGINA_SUPORTE and
    // PAGINA_SUGESTOES), with the program's version as parameter "versao"; empty while the
    // installation names none, and then their toolbar buttons are disabled.
    QString EnderecoSuporte() const;
    QString EnderecoSugestoes() const;

    // Toolbar handlers, in the order of the buttons.
    void ToolButton1Click();   // Produtos
    void ToolButton3Click();   // Requisições
    void ToolButton5Click();   // Pedidos de Compra
    void ToolButton7Click();   // Saída (stock exit)
    void ToolButton9Click();   // Suporte
    void ToolButton11Click();  // Sugestões
    void ToolButton13Click();  // Saída (leave the program)
    // "Saída" of the menu: logs the exit and ends the program.
    void mSaidaClick();
    // "Atualizações/Upgrade do Sistema".
    void mAtualizacoesClick();

    QToolBar* ToolBarPrincipal = nullptr;
    QLabel* Imagem = nullptr;
    QTimer* TimerConexao = nullptr;
    SondaConexao* SondaServidor = nullptr;
    // The status bar's word on the connection: empty while the server answers.
    QLabel* lbConexao = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void criaMenu();
    void criaBarraFerramentas();
    // The "Relatórios" catalogue under its groups (CatalogoRelatorios.h), once the reports
    // subsystem answers which reports exist.
    void criaMenuRelatorios();
    // A direct report entry: runs its report (a product list asks about inactive products first).
    void geraRelatorioDoItem();
    void abreTelaDoItem();
    void abreTela(const QString& tela, const QString& argumento);
    void abreTelaComPermissao(const QString& codigo, const QString& tela, const QString& argumento);
    void botaoDeTela(const QString& nome);
    // Enables the toolbar button of a page only while Config.INI names it; the hint says where.
    void habilitaPagina(const QString& botao, const QString& chave);
    void abrePagina(const QString& endereco);
    void saida();

    bool formShowExecutado_ = false;
    bool menuRelatoriosCriado_ = false;
    bool ativando_ = false;
};

// The program's main window, created on first use and kept until the event loop ends.
TfPrincipal* fPrincipal();
