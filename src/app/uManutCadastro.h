#pragma once

// The list screen every register is built on (classes TfManut...): the box "Filtro" with the
// filter field, "Filtrar" and "Mostrar Todos"; the grid of the data module's list, sorted by a
// click on a column title, zebra rows, inactive rows in red where the list has ATIVO_INATIVO, the
// selected row highlighted; and the buttons "Novo", "Alterar", "Consultar", "Excluir",
// "&Selecionar" and "Fechar", each checking its permission first.
//
// Modes, in `Operacao`:
//   "Manutencao"  (the main window's menu; the default) "Novo" shown, "&Selecionar" hidden
//   "Busca"       another screen wants a record: "Novo" hidden, "&Selecionar" shown; it (or a
//                 double click, or Enter in the grid) hands the current row's code to the screen
//                 named in `Modulo` and closes the list; "Alterar", "Consultar" and "Excluir"
//                 stay available
//
// A register derives from TfManutCadastro, gives its texts and codes in the Configuracao and
// supplies the protected functions below (the loading statement, its edit screen, the links
// check, the deletion and its log line).

#include "ClientDataSet.h"

#include "DialogoQ.h"
#include "FiltrosLista.h"
#include <QString>
#include <QVariant>

#include <functional>

class DBGrid;
class QGroupBox;
class QTimer;
class QHBoxLayout;
class TBitBtnQ;
class TEditQ;
class TfDadosCadastro;

class TfManutCadastro : public DialogoQ {
    Q_OBJECT

public:
    struct Configuracao {
        QString nome;         // objectName of the screen: "fManutGruposFornecedores"
        QString caption;      // "Grupos de Fornecedores"
        QString nomeGrade;    // objectName of the grid: "dbgGruposFornecedores"
        qm::ClientDataSet* lista = nullptr;  // the data module's list
        QString campoChave;   // its key field; a current row whose key reads 0 means an empty list
        QString campoSelecao; // what "&Selecionar" hands over; empty: the key
        int colunaInicial = 0;  // the grid column sorted ascending when the screen opens
        QString modoNovo = QStringLiteral("Novo");  // the edit mode "Novo" opens ("Nova")
        // Permission codes; without a "Consultar" code the screen has no such button.
        QString permissaoNovo;
        QString permissaoAlterar;
        QString permissaoConsultar;
        QString permissaoExcluir;
        // Nothing chosen when "Alterar", "Consultar" or "Excluir" is pressed on an empty list.
        QString nadaEscolhidoAlterar;
        QString nadaEscolhidoConsultar;
        QString nadaEscolhidoExcluir;
        QString confirmaExclusao;
        // The refusal of a deletion is vinculadoAntes + links + vinculadoDepois.
        QString vinculadoAntes;
        QString vinculadoDepois;
        QString excluidoComSucesso;
        QString prefixoErroExclusao;  // before the failure's text; empty: the text alone
        bool falhaExclusaoComoAviso = false;  // a failed deletion in a warning box
    };

    explicit TfManutCadastro(const Configuracao& configuracao, QWidget* parent = nullptr);
    ~TfManutCadastro() override;

    QString Operacao = QStringLiteral("Manutencao");
    QString Modulo;  // the screen that asked for a pick ("Busca")
    // Whether the last load was of all rows or filtered; reused by reloads.
    bool UltimaCargaTodos = true;
    // What "&Selecionar" handed over the last time the screen was shown; invalid when nothing.
    QVariant Selecionado;

    QGroupBox* gbFiltro;
    TEditQ* edFiltro;
    TBitBtnQ* btnFiltrar;
    TBitBtnQ* btnMostrarTodos;
    DBGrid* dbg;
    TBitBtnQ* btnNovo;
    TBitBtnQ* btnAlterar;
    TBitBtnQ* btnConsultar;
    TBitBtnQ* btnExcluir;
    TBitBtnQ* btnSelecionar;
    TBitBtnQ* btnFechar;
    // The pause after the last key typed in the filter field, after which the list is
    // filtered; Enter filters at once.
    QTimer* tmFiltro;
    static constexpr int kPausaFiltro = kPausaFiltroLista;  // ms

    // A screen that picks records from this list: in "Busca" with `Modulo` = `modulo`,
    // "&Selecionar" hands the chosen code to `recebe` (which puts it in that screen's code field).
    // The same as the free RegistraDestinoBusca of DestinosBusca.h with this list's name.
    void RegistraDestinoBusca(const QString& modulo, std::function<void(const QVariant& codigo)> recebe);

    void FormShow() override;
    void btnFiltrarClick();
    void btnMostrarTodosClick();
    void edFiltroKeyPress();  // Enter
    void edFiltroChange();    // typed: filters after the pause (an emptied field shows all)
    void dbgTitleClick(int coluna);
    virtual void btnNovoClick();
    virtual void btnAlterarClick();
    virtual void btnConsultarClick();
    virtual void btnExcluirClick();
    virtual void btnSelecionarClick();
    void btnFecharClick();

    // Loads the list (all rows, or those matching the filter field) keeping the grid's sort.
    // Failures are shown, not thrown.
    void Carrega(bool Todos);

protected:
    const Configuracao& Cfg() const { return cfg_; }
    // Room in the box "Filtro" before the filter field, for a parent selector or filter kinds.
    QHBoxLayout* LayoutFiltro() const { return layoutFiltro_; }
    qm::ClientDataSet& Lista() const { return *cfg_.lista; }
    // The key of the current row; 0 when the list is closed or empty.
    int IdAtual() const;

    // ---- what a register supplies -------------------------------------------------------------
    // Re-opens the list through the data module (all rows, or filtered by edFiltro), keeping
    // the grid's sort.
    virtual void Filtrar(bool Todos) = 0;
    // The edit screen of the register.
    virtual TfDadosCadastro* TelaDados() = 0;
    // Sets the edit screen's mode and shows it modally.
    virtual void AbreTelaDados(const QString& operacao);
    // After the confirmation, before the links: a refusal of the register's own (it shows its
    // message and answers false).
    virtual bool PodeExcluir(int /*id*/) { return true; }
    // The links that forbid deleting the record; empty when there are none.
    virtual QString PreExclusao(int id) = 0;
    // The user-log line of the deletion of the current row.
    virtual QString TextoLogExclusao() const = 0;
    // The deletion, inside the transaction (after the log line).
    virtual void Exclui(int id) = 0;
    // After the commit: the row leaves the list in memory (no reload).
    virtual void RemoveDaLista();

    bool eventFilter(QObject* watched, QEvent* event) override;
    // A pause pending when the screen closes filters nothing.
    void hideEvent(QHideEvent* event) override;

private:
    Configuracao cfg_;
    QHBoxLayout* layoutFiltro_;
};
