// The report parameter dialogs and the "Relatórios" menu: what each dialog refuses, how its code
// fields find suppliers, requesters and products, that it resets when opened and stays open for
// another report, the print-by-code dialogs, and the catalogue in the main window. Reports are
// received by routines registered in the real catalogue under the keys the dialogs run.

#include "BitBtnQ.h"
#include "CatalogoRelatorios.h"
#include "DestinosBusca.h"
#include "EditQ.h"
#include "Relatorios.h"
#include "TelaModal.h"
#include "TelaTeste.h"
#include "Telas.h"
#include "TelasRelatorios.h"
#include "uPrincipal.h"
#include "uTelasParametros.h"

#include <QMenu>
#include <QMenuBar>

#include <functional>
#include <vector>

namespace {

using qm::test::AoAbrir;

// Exercises the report parameter dialogs and the main window's "Relatórios" menu against the real
// screen registry and report catalogue. The fixture puts a recording routine under each report key
// a test names. It opens a dialog by its registered name with that key, runs an action inside it,
// and collects every call with the choices it carried. Each test inserts its own rows with raw
// SQL. It then compares the texts captured in `mensagens`, the number of recorded calls and their
// fields. The constants below are the refusal texts a dialog shows when the choice it requires is
// missing.
const QString kEstoque = QStringLiteral("Nenhum estoque foi selecionado, selecione um estoque e clique em \"Confirmar\"");
const QString kGrupo = QStringLiteral(
    "Nenhum grupo de produtos foi selecionado, selecione um grupo de produtos e clique em \"Confirmar\"");
const QString kAplicacao =
    QStringLiteral("Nenhuma aplicação foi selecionada, selecione uma aplicação e clique em \"Confirmar\"");
const QString kDepartamento = QStringLiteral(
    "Nenhum departamento foi selecionado, selecione um local e um departamento e clique em \"Confirmar\"");
const QString kFornecedor =
    QStringLiteral("Nenhum fornecedor foi selecionado, selecione um fornecedor e clique em \"Confirmar\"");
const QString kRequisitante =
    QStringLiteral("Nenhum requisitante foi selecionado, selecione um requisitante e clique em \"Confirmar\"");
const QString kProduto =
    QStringLiteral("Nenhum produto foi selecionado, selecione um produto e clique em \"Confirmar\"");

// Fixture shared by every test. SetUp makes the dialogs openable. The helpers record what reaches
// the catalogue. TearDown undoes each key and test screen the test added before the base teardown
// runs.
class TelasRelatoriosTest : public qm::test::TelaTeste {
protected:
    // One run of a report as the catalogue received it: the key it ran under and the choices the
    // dialog handed over.
    struct Chamada {
        QString chave;
        EscolhasRelatorio escolhas;
    };

    void SetUp() override
    {
        TelaTeste::SetUp();
        // Registers the report dialogs after the base setup, so `abre` can find every dialog name
        // used below.
        RegistraTelasRelatorios();
    }

    void TearDown() override
    {
        // Replaces each key this test registered with an empty routine, so no lambda holding
        // `this` outlives the fixture; a key listed twice is simply reset twice.
        for (const QString& k : chaves)
            catalogoRelatorios().registra(k, {});
        // Removes the list screens that the F5 test put in the registry, so later tests get the
        // registry without them.
        for (const QString& t : telasDeTeste)
            registroTelas().remove(t);
        TelaTeste::TearDown();
    }

    // A routine under `chave` that records what it receives.
    void registraChave(const QString& chave)
    {
        chaves << chave;
        // The lambda captures `chave` by value and `this`, so every call lands in `chamadas`
        // tagged with the key actually run, which lets tests tell a mapped variant key from the
        // one the dialog was opened with.
        catalogoRelatorios().registra(chave, [this, chave](const EscolhasRelatorio& e) { chamadas.push_back({chave, e}); });
    }

    // Runs the statement on the test database without reading any result; tests use it both to
    // seed rows and to empty tables between cases.
    void insere(const QString& sql) { db.connection().execute(sql); }

    void insereEstoque(int id, const QString& nome)
    {
        // For example, `insereEstoque(1, "CENTRAL")` runs `INSERT INTO estoques (id_estoque, nome)
        // VALUES (1, 'CENTRAL')`.
        insere(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (%1, '%2')").arg(id).arg(nome));
    }

    // Opens the dialog registered as `tela` with `chave`, as the menu does, and runs `acao` in it.
    // True when the dialog was still open afterwards.
    bool abre(const QString& tela, const QString& chave, const std::function<void(TfTelaRelatorio*)>& acao)
    {
        // The hook is armed before the registry opens the modal dialog, because the dialog blocks
        // inside `abre`; the action runs while it is shown.
        AoAbrir<TfTelaRelatorio> aoAbrir(acao);
        EXPECT_TRUE(registroTelas().abre(tela, chave)) << tela.toStdString();
        EXPECT_TRUE(aoAbrir.abriu()) << tela.toStdString();
        // Tests read this to tell a dialog that refused and stayed open from one that closed after
        // running its report.
        return aoAbrir.ficouAberta();
    }

    // Looks a child up by objectName, defaulting to the edit type; a missing field records a
    // failure but still returns null, so the caller's next use of it would crash.
    template <class W = TEditQ>
    static W* campo(QWidget* tela, const char* nome)
    {
        auto* w = tela->findChild<W*>(QString::fromUtf8(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }

    // Types into the field and leaves it, as the user would with Tab.
    static void preencheESai(TfTelaRelatorio* tela, TEditQ* ed, const QString& texto)
    {
        // Focus moves only inside the active window; a dialog just opened may not be yet.
        if (!tela->isActiveWindow()) {
            // Activating and waiting is needed because focus changes, and so the field's leave
            // handling, only happen in the active window.
            tela->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(tela));
        }
        // Moving focus to the close button with Tab as the reason is what makes the edited field
        // run its leave handling, such as a code lookup; processEvents delivers those focus events
        // before the test checks the result.
        digita(ed, texto);
        tela->btnFechar->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }

    // Every key passed to `registraChave`, kept so TearDown can reset them.
    QStringList chaves;
    // List screen names registered by a test, removed in TearDown.
    QStringList telasDeTeste;
    // Calls received by the recording routines, in arrival order; tests clear it between cases.
    std::vector<Chamada> chamadas;
};

// ---------------------------------------------------------------------------------------------
// Captions and refusals

TEST_F(TelasRelatoriosTest, EachDialogHasItsCaptionAndRefusesAMissingChoiceInOrder)
{
    // One dialog in one data state: which rows exist before opening, and the single refusal
    // expected from one click on "Confirmar".
    struct Caso {
        const char* tela;
        const char* caption;
        bool comEstoque;       // a stock exists (the box starts on it)
        bool comDepartamento;  // a place with a department exists
        QString recusa;        // empty: the report runs
    };
    // Dialogs that require several choices appear more than once, to show which check comes first.
    // For example, TfTelaDatasEstoqueFornecedor with neither a stock nor a supplier refuses with
    // kEstoque, and with a stock but no supplier refuses with kFornecedor.
    const Caso casos[] = {
        {"TfTelaDatas", "Escolha uma Data Inicial e Data Final e Clique em Confirmar", false, false, {}},
        {"TfTelaDias", "Digite o número de dias e clique em confirmar", false, false, {}},
        {"TfTelaEstoque", "Escolha um Estoque e Clique em Confirmar", false, false, kEstoque},
        {"TfTelaEstoque", "Escolha um Estoque e Clique em Confirmar", true, false, {}},
        {"TfTelaGrupoProdutos", "Escolha um Grupo de Produtos e Clique em Confirmar", false, false, kGrupo},
        {"TfTelaDatasEstoque", "Escolha um Estoque, Data Inicial e Data Final e Clique em Confirmar", false, false,
         kEstoque},
        {"TfTelaDatasGrupoProdutos",
         "Escolha a Data Inicial, Data Final e o Grupo de Produtos e Clique em Confirmar", false, false, kGrupo},
        {"TfTelaDatasAplicacao", "Escolha uma Aplicação, Data Inicial e Data Final e Clique em Confirmar", false,
         false, kAplicacao},
        {"TfTelaDatasDepartamento", "Escolha um Departamento, Data Inicial e Data Final e Clique em Confirmar", false,
         false, kDepartamento},
        {"TfTelaDatasDepartamento", "Escolha um Departamento, Data Inicial e Data Final e Clique em Confirmar", false,
         true, {}},
        {"TfTelaDatasEstoqueDepartamento",
         "Escolha um Estoque, Departamento, Data Inicial e Data Final e Clique em Confirmar", true, false,
         kDepartamento},
        {"TfTelaDatasEstoqueDepartamento",
         "Escolha um Estoque, Departamento, Data Inicial e Data Final e Clique em Confirmar", false, true, kEstoque},
        {"TfTelaDatasEstoqueDepartamento",
         "Escolha um Estoque, Departamento, Data Inicial e Data Final e Clique em Confirmar", true, true, {}},
        {"TfTelaDatasFornecedor", "Escolha um Fornecedor, Data Inicial e Data Final e Clique em Confirmar", false,
         false, kFornecedor},
        {"TfTelaDatasEstoqueFornecedor",
         "Escolha um Estoque, um Fornecedor, Data Inicial e Data Final e Clique em Confirmar", false, false, kEstoque},
        {"TfTelaDatasEstoqueFornecedor",
         "Escolha um Estoque, um Fornecedor, Data Inicial e Data Final e Clique em Confirmar", true, false,
         kFornecedor},
        {"TfTelaDatasRequisitante", "Escolha um Requisitante, Data Inicial e Data Final e Clique em Confirmar", false,
         false, kRequisitante},
        {"TfTelaDatasEstoqueRequisitante",
         "Escolha um Estoque, um Requisitante, Data Inicial e Data Final e Clique em Confirmar", false, false,
         kEstoque},
        {"TfTelaDatasEstoqueRequisitante",
         "Escolha um Estoque, um Requisitante, Data Inicial e Data Final e Clique em Confirmar", true, false,
         kRequisitante},
        {"TfTelaDatasProduto", "Escolha um Produto, Data Inicial e Data Final e Clique em Confirmar", false, false,
         kProduto},
        {"TfTelaDatasEstoqueProduto", "Escolha um Estoque, Produto, Data Inicial e Data Final e Clique em Confirmar",
         false, false, kEstoque},
        {"TfTelaDatasEstoqueProduto", "Escolha um Estoque, Produto, Data Inicial e Data Final e Clique em Confirmar",
         true, false, kProduto},
        {"TfTelaDocumentoFornecedor", "Escolha um Documento e um Fornecedor e Clique em Confirmar", true, false,
         kFornecedor},
    };
    // Every case opens its dialog under this one key, so a run of any dialog is recorded the same
    // way.
    registraChave(QStringLiteral("Teste"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tela) + (c.comEstoque ? " +estoque" : "") + (c.comDepartamento ? " +depto" : ""));
        // The three tables are emptied for each case, so the case's two flags alone decide whether
        // a stock, place or department exists; departments are removed before the places they
        // point to through id_local.
        insere(QStringLiteral("DELETE FROM estoques"));
        insere(QStringLiteral("DELETE FROM departamentos"));
        insere(QStringLiteral("DELETE FROM locais"));
        if (c.comEstoque)
            insereEstoque(1, QStringLiteral("CENTRAL"));
        if (c.comDepartamento) {
            // A single place 3 with department 4 under it, enough for the department boxes to
            // start on a valid choice.
            insere(QStringLiteral("INSERT INTO locais (id_local, nome) VALUES (3, 'SEDE')"));
            insere(QStringLiteral("INSERT INTO departamentos (id_departamento, nome, id_local) VALUES (4, 'RH', 3)"));
        }
        // Cleared per case, so the checks below see only what this case's one click produced.
        mensagens.clear();
        chamadas.clear();
        // The action checks the caption and the key the dialog keeps, then clicks "Confirmar"
        // once.
        const bool aberta = abre(QString::fromUtf8(c.tela), QStringLiteral("Teste"), [&](TfTelaRelatorio* t) {
            EXPECT_EQ(t->windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(t->Relatorio, QStringLiteral("Teste"));
            t->btnConfirmar->click();
        });
        // The dialog stays open whether it refused or ran the report.
        EXPECT_TRUE(aberta);
        // A refusal shows exactly its text and nothing else; a run shows no message at all.
        EXPECT_EQ(mensagens.texts(), c.recusa.isEmpty() ? QStringList{} : QStringList{c.recusa});
        // A run records exactly one call; a refusal records none.
        EXPECT_EQ(chamadas.size(), c.recusa.isEmpty() ? 1u : 0u);
    }
}

// ---------------------------------------------------------------------------------------------
// Choices: handed over, kept while open, reset on opening

TEST_F(TelasRelatoriosTest, DialogStaysOpenAndASecondReportGetsTheSameChoices)
{
    // Two stocks. The box lists them by name, "ALMOX 2" then "CENTRAL", so index 1 below is
    // "CENTRAL", whose id is 1.
    insereEstoque(1, QStringLiteral("CENTRAL"));
    insereEstoque(2, QStringLiteral("ALMOX 2"));
    // Supplier id 7 is looked up by its code 15 and shown by its razao.
    insere(QStringLiteral("INSERT INTO fornecedores (id_fornecedor, codigo, razao) VALUES (7, 15, 'ACME LTDA')"));
    registraChave(QStringLiteral("MovEstoqueUmEstoqueUmFornecedorI"));

    // The action fills every field, confirms twice, and checks between clicks that the dialog is
    // still visible, so both calls must carry the same choices.
    const bool aberta = abre(QStringLiteral("TfTelaDatasEstoqueFornecedor"), QStringLiteral("MovEstoqueUmEstoqueUmFornecedorI"),
                             [&](TfTelaRelatorio* t) {
                                 auto* cbEstoque = campo<QComboBox>(t, "cbEstoque");
                                 EXPECT_EQ(itens(cbEstoque), (QStringList{"ALMOX 2", "CENTRAL"}));
                                 cbEstoque->setCurrentIndex(1);
                                 // Leaving the code field after typing 15 looks the supplier up
                                 // and fills its name.
                                 preencheESai(t, campo(t, "edCodigoFornecedor"), QStringLiteral("15"));
                                 EXPECT_EQ(campo(t, "edNomeFornecedor")->text(), QStringLiteral("ACME LTDA"));
                                 // Dates are typed as day/month/year; "01/02/2026" reaches the
                                 // report as 1 February 2026.
                                 campo(t, "edDataInicial")->setText(QStringLiteral("01/02/2026"));
                                 campo(t, "edDataFinal")->setText(QStringLiteral("28/02/2026"));
                                 t->btnConfirmar->click();
                                 EXPECT_TRUE(t->isVisible());
                                 t->btnConfirmar->click();
                             });
    EXPECT_TRUE(aberta);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
    // Two confirms with nothing refused give two calls.
    ASSERT_EQ(chamadas.size(), 2u);
    for (const Chamada& c : chamadas) {
        EXPECT_EQ(c.chave, QStringLiteral("MovEstoqueUmEstoqueUmFornecedorI"));
        // Index 1 of the name-sorted box was "CENTRAL", inserted with id 1.
        EXPECT_EQ(c.escolhas.idEstoque, 1);
        EXPECT_EQ(c.escolhas.idFornecedor, 7);
        EXPECT_EQ(c.escolhas.dataInicial, QDate(2026, 2, 1));
        EXPECT_EQ(c.escolhas.dataFinal, QDate(2026, 2, 28));
    }
}

TEST_F(TelasRelatoriosTest, OpeningResetsDatesListsAndCodes)
{
    // Ids run against name order: "B" is id 1 and "A" is id 2, so a stale index would pick a
    // different stock than the one shown.
    insereEstoque(1, QStringLiteral("B"));
    insereEstoque(2, QStringLiteral("A"));
    insere(QStringLiteral("INSERT INTO requisitantes (id_requisitante, codigo, nome) VALUES (5, 3, 'JOSE')"));
    registraChave(QStringLiteral("Teste"));

    // The first opening sets stock, requester code and dates, then closes without confirming; the
    // second opening checks that none of this survives.
    abre(QStringLiteral("TfTelaDatasEstoqueRequisitante"), QStringLiteral("Teste"), [&](TfTelaRelatorio* t) {
        campo<QComboBox>(t, "cbEstoque")->setCurrentIndex(1);
        preencheESai(t, campo(t, "edCodigoRequisitante"), QStringLiteral("3"));
        campo(t, "edDataInicial")->setText(QStringLiteral("01/01/2020"));
        campo(t, "edDataFinal")->setText(QStringLiteral("02/01/2020"));
        t->btnFechar->click();
    });
    // Inserted while the dialog is closed. Its name sorts first, so it shows only if the box is
    // read again on opening.
    insereEstoque(3, QStringLiteral("0 PRIMEIRO"));
    abre(QStringLiteral("TfTelaDatasEstoqueRequisitante"), QStringLiteral("Teste"), [&](TfTelaRelatorio* t) {
        auto* cbEstoque = campo<QComboBox>(t, "cbEstoque");
        // Read again: the stock created meanwhile is there, and the first row is chosen.
        EXPECT_EQ(itens(cbEstoque), (QStringList{"0 PRIMEIRO", "A", "B"}));
        // The box goes back to its first row instead of keeping the index chosen earlier.
        EXPECT_EQ(cbEstoque->currentIndex(), 0);
        EXPECT_EQ(campo(t, "edCodigoRequisitante")->text(), QString());
        EXPECT_EQ(campo(t, "edNomeRequisitante")->text(), QString());
        // Both dates start on today's date on each opening.
        EXPECT_EQ(campo(t, "edDataInicial")->date(), QDate::currentDate());
        EXPECT_EQ(campo(t, "edDataFinal")->date(), QDate::currentDate());
        // Confirming right after opening is refused, because no requester is chosen.
        t->btnConfirmar->click();
    });
    // The requester chosen before is gone with the reset.
    EXPECT_EQ(mensagens.texts(), QStringList{kRequisitante});
    // The refusal ran nothing.
    EXPECT_TRUE(chamadas.empty());

    mensagens.clear();
    // The days dialog starts at "0"; typing 30 and confirming hands 30 to the report, and the next
    // opening shows "0" again.
    abre(QStringLiteral("TfTelaDias"), QStringLiteral("Teste"), [&](TfTelaRelatorio* t) {
        EXPECT_EQ(campo(t, "edDias")->text(), QStringLiteral("0"));
        digita(campo(t, "edDias"), QStringLiteral("30"));
        t->btnConfirmar->click();
    });
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(chamadas[0].escolhas.dias, 30);
    abre(QStringLiteral("TfTelaDias"), QStringLiteral("Teste"),
         [&](TfTelaRelatorio* t) { EXPECT_EQ(campo(t, "edDias")->text(), QStringLiteral("0")); });
}

TEST_F(TelasRelatoriosTest, PlaceChoiceReloadsItsDepartments)
{
    // Two places, each with its departments. Names sort "CENTRO" before "NORTE", so the dialog
    // starts on CENTRO (id 2) and shows only its department CAIXA.
    insere(QStringLiteral("INSERT INTO locais (id_local, nome) VALUES (1, 'NORTE')"));
    insere(QStringLiteral("INSERT INTO locais (id_local, nome) VALUES (2, 'CENTRO')"));
    insere(QStringLiteral("INSERT INTO departamentos (id_departamento, nome, id_local) VALUES (10, 'VENDAS', 1)"));
    insere(QStringLiteral("INSERT INTO departamentos (id_departamento, nome, id_local) VALUES (11, 'COMPRAS', 1)"));
    insere(QStringLiteral("INSERT INTO departamentos (id_departamento, nome, id_local) VALUES (12, 'CAIXA', 2)"));
    registraChave(QStringLiteral("MovEstoqueUmDepartamentoII"));

    abre(QStringLiteral("TfTelaDatasDepartamento"), QStringLiteral("MovEstoqueUmDepartamentoII"), [&](TfTelaRelatorio* t) {
        auto* cbLocal = campo<QComboBox>(t, "cbLocal");
        auto* cbDepartamento = campo<QComboBox>(t, "cbDepartamento");
        EXPECT_EQ(itens(cbLocal), (QStringList{"CENTRO", "NORTE"}));
        EXPECT_EQ(itens(cbDepartamento), QStringList{"CAIXA"});
        // Choosing NORTE (id 1) reloads the department box with that place's departments, sorted
        // by name, and selects the first one, COMPRAS.
        cbLocal->setCurrentIndex(1);
        EXPECT_EQ(itens(cbDepartamento), (QStringList{"COMPRAS", "VENDAS"}));
        EXPECT_EQ(cbDepartamento->currentText(), QStringLiteral("COMPRAS"));
        // Index 1 is VENDAS, department id 10, so the report receives place 1 and department 10.
        cbDepartamento->setCurrentIndex(1);
        t->btnConfirmar->click();
    });
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(chamadas[0].escolhas.idLocal, 1);
    EXPECT_EQ(chamadas[0].escolhas.idDepartamento, 10);
}

// ---------------------------------------------------------------------------------------------
// Code lookups

TEST_F(TelasRelatoriosTest, SupplierAndRequesterAreFoundByCode)
{
    // Supplier and requester share code 15, so each dialog must look the code up in its own table.
    insere(QStringLiteral("INSERT INTO fornecedores (id_fornecedor, codigo, razao) VALUES (7, 15, 'ACME LTDA')"));
    insere(QStringLiteral("INSERT INTO requisitantes (id_requisitante, codigo, nome) VALUES (5, 15, 'JOSE')"));
    struct Caso {
        const char* tela;
        const char* codigo;
        const char* nome;
        const char* encontrado;
        // Pointer to the choice field the case checks, so one loop can test supplier ids and
        // requester ids.
        int EscolhasRelatorio::*id;
        int idEsperado;
        QString naoEncontrado;
    };
    // Each case runs one sequence: an unknown code, a known code and confirm, then an emptied
    // field and confirm.
    const Caso casos[] = {
        {"TfTelaDatasFornecedor", "edCodigoFornecedor", "edNomeFornecedor", "ACME LTDA", &EscolhasRelatorio::idFornecedor,
         7, QStringLiteral("Fornecedor não cadastrado, tente outro código")},
        {"TfTelaDocumentoFornecedor", "edCodigoFornecedor", "edNomeFornecedor", "ACME LTDA",
         &EscolhasRelatorio::idFornecedor, 7, QStringLiteral("Fornecedor não cadastrado, tente outro código")},
        {"TfTelaDatasRequisitante", "edCodigoRequisitante", "edNomeRequisitante", "JOSE",
         &EscolhasRelatorio::idRequisitante, 5, QStringLiteral("Requisitante não cadastrado, tente outro código")},
    };
    registraChave(QStringLiteral("Teste"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tela);
        mensagens.clear();
        chamadas.clear();
        abre(QString::fromUtf8(c.tela), QStringLiteral("Teste"), [&](TfTelaRelatorio* t) {
            // Code 16 does not exist: the "not registered" text appears, the name stays empty, and
            // the confirm that follows is refused.
            preencheESai(t, campo(t, c.codigo), QStringLiteral("16"));
            EXPECT_EQ(mensagens.texts(), QStringList{c.naoEncontrado});
            EXPECT_EQ(campo(t, c.nome)->text(), QString());
            t->btnConfirmar->click();
            EXPECT_TRUE(chamadas.empty());

            // Code 15 fills the name from the dialog's own table, and this confirm is the only one
            // that runs a report.
            preencheESai(t, campo(t, c.codigo), QStringLiteral("15"));
            EXPECT_EQ(campo(t, c.nome)->text(), QString::fromUtf8(c.encontrado));
            // Only the document dialog has this field. The text is typed in lower case, and the
            // report later receives "NF123".
            if (auto* doc = t->findChild<TEditQ*>(QStringLiteral("edDocumento")))
                digita(doc, QStringLiteral("nf123"));
            t->btnConfirmar->click();

            // Emptying the field drops the choice.
            preencheESai(t, campo(t, c.codigo), QString());
            EXPECT_EQ(campo(t, c.nome)->text(), QString());
            t->btnConfirmar->click();
        });
        ASSERT_EQ(chamadas.size(), 1u);
        EXPECT_EQ(chamadas[0].escolhas.*c.id, c.idEsperado);
        if (QString(c.tela) == QLatin1String("TfTelaDocumentoFornecedor"))
            EXPECT_EQ(chamadas[0].escolhas.documento, QStringLiteral("NF123"));
        const QString recusa = c.id == &EscolhasRelatorio::idFornecedor ? kFornecedor : kRequisitante;
        // Three texts in order: the unknown code, the refusal after it, and the refusal after the
        // field was emptied.
        EXPECT_EQ(mensagens.texts(), (QStringList{c.naoEncontrado, recusa, recusa}));
    }
}

TEST_F(TelasRelatoriosTest, ProductIsFoundByPaddedCodeOrByBarcode)
{
    // The stored product code is padded with leading spaces, while the user types just "12".
    insere(QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, unidade, codigo_barras) VALUES "
                          "(9, '             12', 'PARAFUSO', 'UN', '7891234567895')"));
    registraChave(QStringLiteral("MovEstoqueUmProdutoI"));
    abre(QStringLiteral("TfTelaDatasProduto"), QStringLiteral("MovEstoqueUmProdutoI"), [&](TfTelaRelatorio* t) {
        // Typing "12" finds the padded code and fills description, unit and barcode.
        preencheESai(t, campo(t, "edCodigoProduto"), QStringLiteral("12"));
        EXPECT_EQ(campo(t, "edDescricao")->text(), QStringLiteral("PARAFUSO"));
        EXPECT_EQ(campo(t, "edUnidade")->text(), QStringLiteral("UN"));
        EXPECT_EQ(campo(t, "edCodigoBarras")->text(), QStringLiteral("7891234567895"));
        t->btnConfirmar->click();

        // Code 13 is unknown. The description is cleared and the following confirm is refused with
        // kProduto.
        preencheESai(t, campo(t, "edCodigoProduto"), QStringLiteral("13"));
        EXPECT_EQ(campo(t, "edDescricao")->text(), QString());
        t->btnConfirmar->click();
        // The refusal put the cursor back in the code field; leaving it, the unknown code is
        // reported again.
        EXPECT_TRUE(campo(t, "edCodigoProduto")->hasFocus());

        // Moving into the barcode field makes the code field, still holding 13, report the unknown
        // code a third time. The barcode then finds the product and shows its code trimmed to
        // "12".
        preencheESai(t, campo(t, "edCodigoBarras"), QStringLiteral("7891234567895"));
        EXPECT_EQ(campo(t, "edCodigoProduto")->text(), QStringLiteral("12"));
        EXPECT_EQ(campo(t, "edDescricao")->text(), QStringLiteral("PARAFUSO"));
        // The second run; both runs carry product id 9.
        t->btnConfirmar->click();

        // An unknown barcode gives the fourth "not registered" text. Product texts end with a full
        // stop, unlike the supplier and requester ones.
        preencheESai(t, campo(t, "edCodigoBarras"), QStringLiteral("1"));
    });
    EXPECT_EQ(mensagens.texts(),
              (QStringList{"Produto não cadastrado, tente outro código.", kProduto,
                           "Produto não cadastrado, tente outro código.", "Produto não cadastrado, tente outro código."}));
    ASSERT_EQ(chamadas.size(), 2u);
    EXPECT_EQ(chamadas[0].escolhas.idProduto, 9);
    EXPECT_EQ(chamadas[1].escolhas.idProduto, 9);
}

TEST_F(TelasRelatoriosTest, F5OpensTheListUnderTheDialogsNameAndThePickFillsTheCode)
{
    insere(QStringLiteral("INSERT INTO fornecedores (id_fornecedor, codigo, razao) VALUES (7, 15, 'ACME LTDA')"));
    insere(QStringLiteral("INSERT INTO requisitantes (id_requisitante, codigo, nome) VALUES (5, 3, 'JOSE')"));
    insere(QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, unidade) VALUES "
                          "(9, '            A12', 'PARAFUSO', 'UN')"));
    // One dialog whose code field opens a list screen with F5. In every row the caller name is the
    // dialog name without its leading "Tf".
    struct Caso {
        const char* tela;
        const char* lista;      // the list screen F5 opens
        const char* nomeLista;  // its objectName, under which it delivers
        const char* chamador;
        const char* codigoCampo;
        // The value the list hands back: an int for suppliers and requesters, the padded code
        // string for products.
        QVariant escolhido;
        const char* campoNome;
        const char* nome;
    };
    const Caso casos[] = {
        {"TfTelaDatasFornecedor", "TfManutFornecedores", "fManutFornecedores", "TelaDatasFornecedor",
         "edCodigoFornecedor", 15, "edNomeFornecedor", "ACME LTDA"},
        {"TfTelaDatasEstoqueFornecedor", "TfManutFornecedores", "fManutFornecedores", "TelaDatasEstoqueFornecedor",
         "edCodigoFornecedor", 15, "edNomeFornecedor", "ACME LTDA"},
        {"TfTelaDocumentoFornecedor", "TfManutFornecedores", "fManutFornecedores", "TelaDocumentoFornecedor",
         "edCodigoFornecedor", 15, "edNomeFornecedor", "ACME LTDA"},
        {"TfTelaDatasRequisitante", "TfManutRequisitantes", "fManutRequisitantes", "TelaDatasRequisitante",
         "edCodigoRequisitante", 3, "edNomeRequisitante", "JOSE"},
        {"TfTelaDatasEstoqueRequisitante", "TfManutRequisitantes", "fManutRequisitantes",
         "TelaDatasEstoqueRequisitante", "edCodigoRequisitante", 3, "edNomeRequisitante", "JOSE"},
        {"TfTelaDatasProduto", "TfManutProdutos", "fManutProdutos", "TelaDatasProduto", "edCodigoProduto",
         QStringLiteral("            A12"), "edDescricao", "PARAFUSO"},
        {"TfTelaDatasEstoqueProduto", "TfManutProdutos", "fManutProdutos", "TelaDatasEstoqueProduto",
         "edCodigoProduto", QStringLiteral("            A12"), "edDescricao", "PARAFUSO"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tela);
        // The list screen, as the registers put it in place: in "Busca" it hands the chosen code
        // to whoever asked.
        QStringList pedidos;
        telasDeTeste << c.lista;
        registroTelas().registra(c.lista, [&](const QString& operacao) {
            pedidos << operacao + "|" + ModuloBuscaPedida();
            EntregaBusca(c.nomeLista, ModuloBuscaPedida(), c.escolhido);
        });
        mensagens.clear();
        abre(QString::fromUtf8(c.tela), QStringLiteral("Teste"), [&](TfTelaRelatorio* t) {
            TEditQ* codigo = campo(t, c.codigoCampo);
            // F5 only reaches the code field's handling while that field has focus.
            codigo->setFocus();
            QTest::keyClick(codigo, Qt::Key_F5);
            // The code appears trimmed, so a product picked as "            A12" shows "A12", and
            // the name field is filled from it.
            EXPECT_EQ(codigo->text(), c.escolhido.toString().trimmed());
            EXPECT_EQ(campo(t, c.campoNome)->text(), QString::fromUtf8(c.nome));
        });
        // Exactly one request per dialog, in "Busca" mode, naming that dialog as the caller.
        EXPECT_EQ(pedidos, QStringList{QStringLiteral("Busca|") + c.chamador});
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// Product lists of the group dialog

TEST_F(TelasRelatoriosTest, ProductKeysAskAboutInactiveProductsAndRunTheChosenVariant)
{
    // Group 4 is the only group, so the dialog starts on it and every confirm hands over idGrupo
    // 4.
    insere(QStringLiteral("INSERT INTO grupos_produtos (id_grupo_produtos, descricao) VALUES (4, 'FERRAGENS')"));
    // Only the keys that actually run are registered. The keys the dialog is opened with are not
    // registered themselves, and the recorded key shows which one was chosen.
    for (const char* k : {"ProdutosUmGrupoAI", "ProdutosUmGrupoAII", "ProdutosUmGrupoSubgruposA_II",
                          "ProdutosUmGrupoSubgruposAI_II", "ItensEstoqueUmGrupoCodigoII"})
        registraChave(QString::fromUtf8(k));
    struct Caso {
        const char* chave;
        QMessageBox::StandardButton resposta;  // NoButton: no question
        const char* executada;
        const char* ordem;
    };
    // A "Yes" to the inactive-products question runs the variant with "II", and "No" runs the
    // variant without it. For example, ProdutosUmGrupoDescricaoI with Yes runs ProdutosUmGrupoAII.
    // The sort order comes from "Codigo" or "Descricao" in the opening key.
    const Caso casos[] = {
        {"ProdutosUmGrupoDescricaoI", QMessageBox::Yes, "ProdutosUmGrupoAII", "descricao"},
        {"ProdutosUmGrupoCodigoI", QMessageBox::No, "ProdutosUmGrupoAI", "codigo"},
        {"ProdutosUmGrupoSubgruposCodigoII", QMessageBox::Yes, "ProdutosUmGrupoSubgruposAI_II", "codigo"},
        {"ProdutosUmGrupoSubgruposDescricaoII", QMessageBox::No, "ProdutosUmGrupoSubgruposA_II", "descricao"},
        {"ItensEstoqueUmGrupoCodigoII", QMessageBox::NoButton, "ItensEstoqueUmGrupoCodigoII", "codigo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave);
        mensagens.clear();
        chamadas.clear();
        // The answer is queued before opening, because the question appears during the confirm
        // click inside the modal dialog.
        if (c.resposta != QMessageBox::NoButton)
            mensagens.answer(c.resposta);
        abre(QStringLiteral("TfTelaGrupoProdutos"), QString::fromUtf8(c.chave),
             [&](TfTelaRelatorio* t) { t->btnConfirmar->click(); });
        // Only the product-list keys ask the question; the stock-items key runs under its own key
        // without asking.
        EXPECT_EQ(mensagens.texts(), c.resposta == QMessageBox::NoButton
                                         ? QStringList{}
                                         : QStringList{"Deseja imprimir os produtos inativos ?"});
        ASSERT_EQ(chamadas.size(), 1u);
        EXPECT_EQ(chamadas[0].chave, QString::fromUtf8(c.executada));
        EXPECT_EQ(chamadas[0].escolhas.idGrupo, 4);
        EXPECT_EQ(chamadas[0].escolhas.ordem, QString::fromUtf8(c.ordem));
    }
}

// ---------------------------------------------------------------------------------------------
// Print-by-code dialogs

TEST_F(TelasRelatoriosTest, PrintByCodeRefusesEmptyUnknownCancelledAndReprovedAndClosesAfterPrinting)
{
    // Codes 1 to 4 get situations A, C, R and E in that order, for orders (ids 101 to 104) and
    // requisitions (ids 201 to 204). Code 2 therefore carries 'C' and code 3 carries 'R'.
    int id = 0;
    for (const char* s : {"A", "C", "R", "E"}) {
        ++id;
        insere(QStringLiteral("INSERT INTO pedidos (id_pedido, codigo, situacao) VALUES (%1, %2, '%3')")
                   .arg(100 + id)
                   .arg(id)
                   .arg(s));
        insere(QStringLiteral("INSERT INTO requisicoes (id_requisicao, codigo, situacao) VALUES (%1, %2, '%3')")
                   .arg(200 + id)
                   .arg(id)
                   .arg(s));
    }
    registraChave(QStringLiteral("Pedido"));
    registraChave(QStringLiteral("RequisicaoSemValor"));
    struct Caso {
        const char* tela;
        const char* chave;
        const char* codigo;
        QString mensagem;  // empty: printed
        int id;
    };
    // Per the table, an empty code, code 9 (absent), code 2 and code 3 are refused, while codes 1
    // and 4 print their order or requisition id.
    const Caso casos[] = {
        {"TfTelaPedido", "Pedido", "", QStringLiteral("Preencha o código do pedido de compra e clique em confirmar."), 0},
        {"TfTelaPedido", "Pedido", "9", QStringLiteral("Pedido de compra não encontrado, tente outro código."), 0},
        {"TfTelaPedido", "Pedido", "2",
         QStringLiteral("O pedido de compra está cancelado, pedidos cancelados não podem ser impressos."), 0},
        {"TfTelaPedido", "Pedido", "3",
         QStringLiteral("O pedido de compra está reprovado, pedidos reprovados não podem ser impressos."), 0},
        {"TfTelaPedido", "Pedido", "1", {}, 101},
        {"TfTelaPedido", "Pedido", "4", {}, 104},
        {"TfTelaRequisicao", "RequisicaoSemValor", "", QStringLiteral("Preencha o código da requisição e clique em confirmar."), 0},
        {"TfTelaRequisicao", "RequisicaoSemValor", "9", QStringLiteral("Requisição não encontrada, tente outro código."), 0},
        {"TfTelaRequisicao", "RequisicaoSemValor", "2",
         QStringLiteral("A requisição está cancelada, requisições canceladas não podem ser impressas"), 0},
        {"TfTelaRequisicao", "RequisicaoSemValor", "3",
         QStringLiteral("A requisição está reprovada, requisições reprovadas não podem ser impressas."), 0},
        {"TfTelaRequisicao", "RequisicaoSemValor", "4", {}, 204},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tela) + " " + c.codigo);
        mensagens.clear();
        chamadas.clear();
        // Each opening starts with an empty code field and the common caption; the action types
        // the code and confirms once.
        const bool aberta = abre(QString::fromUtf8(c.tela), QString::fromUtf8(c.chave), [&](TfTelaRelatorio* t) {
            EXPECT_EQ(t->windowTitle(), QStringLiteral("Digite um Código e Clique em Confirmar"));
            EXPECT_EQ(campo(t, "edCodigo")->text(), QString());
            digita(campo(t, "edCodigo"), QString::fromUtf8(c.codigo));
            t->btnConfirmar->click();
        });
        EXPECT_EQ(mensagens.texts(), c.mensagem.isEmpty() ? QStringList{} : QStringList{c.mensagem});
        // The dialog stays open only when it refused; after printing it has closed.
        EXPECT_EQ(aberta, !c.mensagem.isEmpty());
        if (c.mensagem.isEmpty()) {
            ASSERT_EQ(chamadas.size(), 1u);
            EXPECT_EQ(chamadas[0].chave, QString::fromUtf8(c.chave));
            // The order dialog hands over idPedido and the requisition dialog idRequisicao.
            const int id = QString(c.tela) == QLatin1String("TfTelaPedido") ? chamadas[0].escolhas.idPedido
                                                                             : chamadas[0].escolhas.idRequisicao;
            EXPECT_EQ(id, c.id);
        } else {
            EXPECT_TRUE(chamadas.empty());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The menu

TEST_F(TelasRelatoriosTest, MenuListsTheWholeCatalogueEnabledOnlyForRegisteredReports)
{
    TfPrincipal w;
    auto* relatorios = w.findChild<QMenu*>(QStringLiteral("mRelatorios"));
    ASSERT_NE(relatorios, nullptr);
    // Two hundred report entries under the seven groups and the stock-take's report, and the label
    // screen's item.
    QList<QAction*> entradas;
    // The search starts from the direct child menus of "Relatórios", then goes through every
    // action beneath each, nested submenus included. Only actions carrying the "chaves" property
    // count as report entries.
    for (QMenu* grupo : relatorios->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        for (QAction* a : grupo->findChildren<QAction*>())
            if (a->property("chaves").isValid())
                entradas << a;
    // Any catalogue entry added or removed changes this count.
    EXPECT_EQ(entradas.size(), 201);

    struct Esperada {
        const char* grupo;
        const char* submenu;
        const char* titulo;
        const char* nome;  // objectName
    };
    // A sample of entries across the groups: the caption each shows, and where it sits. A null
    // submenu means the entry sits directly in its group menu.
    const Esperada esperadas[] = {
        {"mRelItensEstoque", "Itens nos Estoques(Geral)", "Itens nos Estoques(Ordenado por Descriçao) II",
         "mRelItensEstoqueGeralIIDescricao"},
        {"mRelItensEstoque", "Itens no Estoque(De um Estoque)", "Itens no Estoque(Ordenado por Código) II",
         "mRelItensEstoqueUmEstoqueCodigoII"},
        {"mRelItensEstoque", nullptr, "Itens nos Estoques por Vencimento", "mRelVencidosAVencer"},
        {"mRelMovimentacaoEstoque", "Por Datas", "Resumo de Movimentação de Estoque por Datas (Somentes Saídas) I",
         "mRelMovEstoqueResumidoDataSI"},
        {"mRelMovimentacaoEstoque", "Por Estoques", "Movimentações de um Estoque por Datas(Somente Entradas) I",
         "mRelMovEstoqueUmEstoqueEI"},
        {"mRelMovimentacaoEstoque", "Por Departamentos", "Movimentações de Estoque de um Departamento II",
         "mRelMovEstoqueUmDepartamentoII"},
        {"mRelMovimentacaoEstoque", "Por Produto", "Movimentação de Estoque de um Produto(Somente Entradas) I",
         "mRelMovEstoqueUmProdutoEntradasI"},
        {"mRelMovimentacaoEstoque", "Por Documento", "Movimentação de Estoque de um Documento",
         "mRelMovEstoqueDocumentoEI"},
        {"mRelDevolucoes", nullptr, "Devoluções em Atraso Por Estoques", "mRelDevolucoesAtrasadasEstoquesI"},
        {"mRelRequisicoes", nullptr, "Imprime uma Requisição(Sem Valores)", "mRelRequisicaoSemValor"},
        {"mRelRequisicoes", "Por Data", "Requisiçoes Entregues", "mRelRequisicoesDataEI"},
        {"mRelPedidos", nullptr, "Imprimir um Pedido de Compra", "mRelPedido"},
        {"mRelPedidos", "De Um Fornecedor", "Pedidos de Compra Cancelados", "mRelPedidosUmFornecedorCI"},
        {"mRelProdutos", nullptr, "Produtos(Ordenado por Codigo) II", "mRelProdutosA_IICodigo"},
    };
    for (const Esperada& e : esperadas) {
        SCOPED_TRACE(e.nome);
        auto* a = w.findChild<QAction*>(QString::fromUtf8(e.nome));
        ASSERT_NE(a, nullptr);
        // iconText drops the "&" mnemonic, so captions compare without it.
        EXPECT_EQ(a->iconText(), QString::fromUtf8(e.titulo));  // the caption, without its "&"
        auto* menu = qobject_cast<QMenu*>(a->parent());
        ASSERT_NE(menu, nullptr);
        auto* grupo = w.findChild<QMenu*>(QString::fromUtf8(e.grupo));
        // An entry in a submenu must have that submenu's caption, and the submenu must hang
        // directly from the group menu.
        if (e.submenu) {
            EXPECT_EQ(menu->menuAction()->iconText(), QString::fromUtf8(e.submenu));
            EXPECT_EQ(menu->parent(), grupo);
        } else {
            EXPECT_EQ(menu, grupo);
        }
        // Before this test registers any key, all of these entries are disabled.
        EXPECT_FALSE(a->isEnabled());  // no family registered its report
    }

    // The order of a submenu is the catalogue's.
    QStringList porData;
    // The menu holding mRelPedidosDataI lists its actions in catalogue order, checked here caption
    // by caption.
    for (QAction* a : qobject_cast<QMenu*>(w.findChild<QAction*>(QStringLiteral("mRelPedidosDataI"))->parent())->actions())
        porData << a->iconText();
    EXPECT_EQ(porData, (QStringList{"Pedidos de Compra", "Pedidos de Compra em Aberto", "Pedidos de Compra Aprovados",
                                    "Pedidos de Compra Recebidos", "Pedidos de Compra Reprovados",
                                    "Pedidos de Compra Cancelados"}));

    // Registered keys enable their entries: the dialog entry opens its dialog with its key; a
    // direct entry runs its report with its sort.
    registraChave(QStringLiteral("MovEstoqueUmEstoqueEI"));
    registraChave(QStringLiteral("DevolucoesAtrasadasEstoquesI"));
    registraChave(QStringLiteral("ItensEstoqueGeralII"));
    // Emitting aboutToShow refreshes which entries are enabled, as opening the menu would.
    emit w.findChild<QMenu*>(QStringLiteral("mRelatorios"))->aboutToShow();
    QAction* dialogo = w.findChild<QAction*>(QStringLiteral("mRelMovEstoqueUmEstoqueEI"));
    EXPECT_TRUE(dialogo->isEnabled());
    EXPECT_TRUE(w.findChild<QAction*>(QStringLiteral("mRelDevolucoesAtrasadasEstoquesI"))->isEnabled());
    // Registering ItensEstoqueGeralII enables the "II" entry by code, but the "I" entry stays
    // disabled because its own key is absent.
    EXPECT_TRUE(w.findChild<QAction*>(QStringLiteral("mRelItensEstoqueGeralIICodigo"))->isEnabled());
    EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("mRelItensEstoqueGeralICodigo"))->isEnabled());

    // A stock is needed, otherwise the stock dialog would refuse the confirm with kEstoque.
    insereEstoque(1, QStringLiteral("CENTRAL"));
    {
        // The hook is scoped to this block so it ends before the direct entry below fires, since
        // that entry opens no dialog.
        AoAbrir<TfTelaRelatorio> aoAbrir([&](TfTelaRelatorio* t) {
            EXPECT_EQ(t->objectName(), QStringLiteral("fTelaDatasEstoque"));
            EXPECT_EQ(t->Relatorio, QStringLiteral("MovEstoqueUmEstoqueEI"));
            t->btnConfirmar->click();
        });
        // The dialog entry opens fTelaDatasEstoque with its key, and the hook confirms in it.
        dialogo->trigger();
        EXPECT_TRUE(aoAbrir.abriu());
    }
    // The direct entry runs ItensEstoqueGeralII at once, with the order taken from its "Codigo"
    // suffix.
    w.findChild<QAction*>(QStringLiteral("mRelItensEstoqueGeralIICodigo"))->trigger();
    ASSERT_EQ(chamadas.size(), 2u);
    EXPECT_EQ(chamadas[0].chave, QStringLiteral("MovEstoqueUmEstoqueEI"));
    EXPECT_EQ(chamadas[0].escolhas.idEstoque, 1);
    EXPECT_EQ(chamadas[1].chave, QStringLiteral("ItensEstoqueGeralII"));
    EXPECT_EQ(chamadas[1].escolhas.ordem, QStringLiteral("codigo"));
}

TEST_F(TelasRelatoriosTest, DirectProductListAsksAboutInactiveProducts)
{
    TfPrincipal w;
    registraChave(QStringLiteral("ProdutosAI"));
    QAction* a = w.findChild<QAction*>(QStringLiteral("mRelProdutosAIDescricao"));
    ASSERT_NE(a, nullptr);
    // AtualizaItensMenu recomputes the enabled state. With only ProdutosAI registered, the entry
    // stays disabled.
    w.AtualizaItensMenu();
    // Either answer must be able to run.
    EXPECT_FALSE(a->isEnabled());
    registraChave(QStringLiteral("ProdutosAII"));
    w.AtualizaItensMenu();
    // Both variants are registered now, so the entry is enabled.
    ASSERT_TRUE(a->isEnabled());

    // Each trigger asks the question. "Yes" runs ProdutosAII and "No" runs ProdutosAI, each with
    // order "descricao".
    mensagens.answer(QMessageBox::Yes);
    a->trigger();
    mensagens.answer(QMessageBox::No);
    a->trigger();
    EXPECT_EQ(mensagens.texts(), (QStringList{"Deseja imprimir os produtos inativos ?",
                                              "Deseja imprimir os produtos inativos ?"}));
    ASSERT_EQ(chamadas.size(), 2u);
    EXPECT_EQ(chamadas[0].chave, QStringLiteral("ProdutosAII"));
    EXPECT_EQ(chamadas[1].chave, QStringLiteral("ProdutosAI"));
    EXPECT_EQ(chamadas[0].escolhas.ordem, QStringLiteral("descricao"));
}

TEST_F(TelasRelatoriosTest, ReportGroupIsHiddenWithoutItsPermission)
{
    // A logged-in user with a profile id, whose permission check refuses only code "05.06".
    // SetaPermissoesMenu then hides the orders group and leaves the other groups checked here
    // visible.
    ambiente().AMB_Login = QStringLiteral("S");
    ambiente().AMB_IdPerfilUsuario = 2;
    rotinasSistema().TemPermissao = [](const QString& codigo, bool) { return codigo != QLatin1String("05.06"); };
    TfPrincipal w;
    w.SetaPermissoesMenu();
    EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("mRelPedidos"))->isVisible());
    for (const char* outro : {"mRelatorios", "mRelItensEstoque", "mRelRequisicoes", "mRelProdutos"})
        EXPECT_TRUE(w.findChild<QAction*>(QString::fromUtf8(outro))->isVisible()) << outro;
}

} // namespace
