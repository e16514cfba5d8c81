// Suppliers: the proposed code and the code taken by someone else (on leaving the field and on
// saving), the texts of a save, the list's filters and red inactive rows, the read-only
// consultation, the pick for another screen, the new-group button, the links that forbid a
// deletion and the lookup by code.

#include "CadastrosTeste.h"
#include "Cadastros.h"
#include "ComboBoxQ.h"
#include "DataModuleFornecedores.h"
#include "DataModuleGruposFornecedores.h"
#include "DestinosBusca.h"
#include "MemoQ.h"
#include "uDadosFornecedores.h"
#include "uDadosGruposFornecedores.h"
#include "uManutFornecedores.h"

#include <QGroupBox>
#include <QRadioButton>

namespace {

using qm::test::AoAbrir;

// Message texts that several tests compare against.
const QString kCadastrado = QStringLiteral("Fornecedor cadastrado com sucesso.");
const QString kAlterado = QStringLiteral("Fornecedor alterado com sucesso.");
const QString kCodigoEmUso =
    QStringLiteral("O código digitado pertence a outro fornecedor já cadastrado, tente outro código.");

// Builds the text shown when a typed code was already taken at save time; codigoSubstituido(5, 9)
// says that code 5 was in use and that code 9 was recorded instead.
QString codigoSubstituido(int digitado, int gravado)
{
    return QStringLiteral("Fornecedor cadastrado com sucesso, o código %1 que foi digitado já estava sendo utilizado por "
                          "outro fornecedor, o sistema gerou automaticamente um novo código para o novo fornecedor "
                          "cadastrado, o código %2.")
        .arg(digitado)
        .arg(gravado);
}

// Fixture for the supplier tests; TearDown hides the data form and the list form before the base
// teardown, so no test leaves either one shown.
class FornecedoresTest : public qm::test::CadastroTeste {
protected:
    void TearDown() override
    {
        fDadosFornecedores()->hide();
        fManutFornecedores()->hide();
        CadastroTeste::TearDown();
    }

    // outros is taken by value so the defaults can be added to it. codigo and razao always
    // overwrite keys of the same name, while ativo_inativo becomes "A" only when the caller did
    // not pass one, which is how the inactive cases pass "I".
    int insereFornecedor(int codigo, const QString& razao, QVariantHash outros = {})
    {
        outros.insert(QStringLiteral("codigo"), codigo);
        outros.insert(QStringLiteral("razao"), razao);
        if (!outros.contains(QStringLiteral("ativo_inativo")))
            outros.insert(QStringLiteral("ativo_inativo"), QStringLiteral("A"));
        return insere(QStringLiteral("fornecedores"), QStringLiteral("id_fornecedor"), QStringLiteral("ID_FORNECEDOR"),
                      outros);
    }

    // Suppliers coded 1 to `n`, named FORNECEDOR 1...
    void insereFornecedores(int n)
    {
        // Runs from 1 to n inclusive; n of 0 inserts nothing.
        for (int i = 1; i <= n; ++i)
            insereFornecedor(i, QStringLiteral("FORNECEDOR %1").arg(i));
    }

    // Inserts a supplier group with only its description and returns its identifier, which tests
    // write into id_grupo_fornecedores.
    int insereGrupo(const QString& descricao)
    {
        return insere(QStringLiteral("grupos_fornecedores"), QStringLiteral("id_grupo_fornecedores"),
                      QStringLiteral("ID_GRUPO_FORNECEDORES"), {{QStringLiteral("descricao"), descricao}});
    }

    // "CODIGO:RAZAO" of every supplier, by code.
    QStringList fornecedoresNoBanco()
    {
        // The tests expect 10 after 9 in this list, so codigo sorts as a number here.
        return coluna(QStringLiteral("SELECT codigo || ':' || razao FROM fornecedores ORDER BY codigo"));
    }

    // Operacao is set to "Manutencao" before showing; opened as "Busca", the list hides Novo and
    // shows Selecionar instead, so this keeps every other test in the normal mode.
    static TfManutFornecedores* abreLista()
    {
        TfManutFornecedores* f = fManutFornecedores();
        f->Operacao = QStringLiteral("Manutencao");
        f->show();
        return f;
    }

    static void posiciona(int codigo)
    {
        // The failure message streams the code that was not found. Since this helper returns void,
        // the ASSERT ends only the helper, not the calling test.
        ASSERT_TRUE(dmFornecedores()->CdsFornecedores.locate(QStringLiteral("CODIGO"), codigo)) << codigo;
    }

    // Types into the code field once what the user did before has been handled (the check of
    // leaving the field runs from the event loop, which a test only turns when it asks).
    static void digitaCodigo(TfDadosFornecedores* d, const QString& codigo)
    {
        // Pending events are handled first so that nothing queued before this call is left to run
        // after the new text is typed.
        QApplication::processEvents();
        digita(d->edCodigo, codigo);
    }

    // Leaves the code field for the legal name, as the user would with Tab, and lets the check
    // that follows run.
    static void saiDoCodigo(TfDadosFornecedores* d)
    {
        // Focus changes reach the fields only in the active window.
        d->activateWindow();
        // Waits at most 100 rounds of up to 50 ms each, about five seconds, for the form to become
        // the active window.
        for (int i = 0; i < 100 && !d->isActiveWindow(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // As in posiciona, a failure here returns from the helper only; the caller's later checks
        // still run.
        ASSERT_TRUE(d->isActiveWindow());
        // Focus is put on the code field first so that moving it to edRazao is a real leave; each
        // processEvents lets the focus change, and the check it triggers, run before the next
        // step.
        d->edCodigo->setFocus();
        QApplication::processEvents();
        d->edRazao->setFocus();
        QApplication::processEvents();
    }
};

// ---- data module ---------------------------------------------------------------------------------

TEST_F(FornecedoresTest, NextCodeIsTheHighestPlusOneAndACodeIsTakenOnlyByAnotherSupplier)
{
    // With no suppliers the next code is 1; once codes 3 and 10 exist it is 11, one above the
    // highest, and gaps such as 4 are not filled.
    TDmFornecedores* dm = dmFornecedores();
    EXPECT_EQ(dm->NovoCodigo(), 1);
    const int id3 = insereFornecedor(3, QStringLiteral("TRES"));
    insereFornecedor(10, QStringLiteral("DEZ"));
    EXPECT_EQ(dm->NovoCodigo(), 11);

    struct Caso {
        int codigo;
        int idProprio;
        bool existe;
    };
    // The second value is the id of the supplier being edited, 0 for a new one; a code only counts
    // as taken when another supplier holds it.
    const Caso casos[] = {
        {3, 0, true},     // a new supplier meets supplier 3
        {3, id3, false},  // supplier 3 keeps its own code
        {10, id3, true},  // ... but not another's
        {4, 0, false},
        {0, 0, false},  // 0 is never taken
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.codigo << "/" << c.idProprio);
        // Each case is checked independently against the two seeded suppliers.
        EXPECT_EQ(dm->CodigoExiste(c.codigo, c.idProprio), c.existe);
    }
}

TEST_F(FornecedoresTest, LookupByCodeGivesTheWholeRowOrNothing)
{
    const int grupo = insereGrupo(QStringLiteral("TINTAS"));
    // Every optional column is filled so the lookup can be checked field by field into
    // TFornecedor.
    const int id = insereFornecedor(7, QStringLiteral("ACME LTDA"),
                                    {{QStringLiteral("fantasia"), QStringLiteral("ACME")},
                                     {QStringLiteral("cnpj"), QStringLiteral("12.345.678/0001-90")},
                                     {QStringLiteral("id_grupo_fornecedores"), grupo},
                                     {QStringLiteral("data_cadastramento"), QDate(2016, 10, 26)},
                                     {QStringLiteral("ativo_inativo"), QStringLiteral("I")},
                                     {QStringLiteral("motivo_inatividade"), QStringLiteral("FALIU")},
                                     {QStringLiteral("observacoes"), QStringLiteral("LINHA 1\nLINHA 2")}});
    insereFornecedor(8, QStringLiteral("OUTRO"));

    const std::optional<TFornecedor> f = dmFornecedores()->RetornaFornecedorPorCodigo(7);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->IdFornecedor, id);
    EXPECT_EQ(f->Codigo, 7);
    EXPECT_EQ(f->Razao, QStringLiteral("ACME LTDA"));
    EXPECT_EQ(f->Fantasia, QStringLiteral("ACME"));
    EXPECT_EQ(f->CNPJ, QStringLiteral("12.345.678/0001-90"));
    EXPECT_EQ(f->IdGrupoFornecedores, grupo);
    EXPECT_EQ(f->DataCadastramento, QDate(2016, 10, 26));
    // The stored "I" comes back as Ativo false.
    EXPECT_FALSE(f->Ativo);
    EXPECT_EQ(f->MotivoInatividade, QStringLiteral("FALIU"));
    EXPECT_EQ(f->Observacoes, QStringLiteral("LINHA 1\nLINHA 2"));

    // A code that no supplier has gives an empty optional; a supplier stored without a group
    // reports -1 as IdGrupoFornecedores.
    EXPECT_FALSE(dmFornecedores()->RetornaFornecedorPorCodigo(9).has_value());
    EXPECT_EQ(dmFornecedores()->RetornaFornecedorPorCodigo(8)->IdGrupoFornecedores, -1);
}

TEST_F(FornecedoresTest, AChangeIsWrittenByIdentifierSoTheLastWriterWins)
{
    // cidade and fantasia are set so the test can tell which columns the later write touches.
    insereFornecedor(1, QStringLiteral("ACME"),
                     {{QStringLiteral("cidade"), QStringLiteral("SANTOS")}, {QStringLiteral("fantasia"), QStringLiteral("A")}});
    TDmFornecedores* dm = dmFornecedores();
    // The data module is filtered before FornecedorAtual is read, so the read has the row to
    // return.
    dm->Filtrar(true);
    const TFornecedor lido = dm->FornecedorAtual();
    // Another workstation changes the supplier after this one loaded it.
    db.connection().execute(QStringLiteral("UPDATE fornecedores SET cidade = 'SAO PAULO', fantasia = 'X'"));

    // Only Razao differs from what was read; every other field carries the values loaded before
    // the other workstation's change.
    TFornecedor novo = lido;
    novo.Razao = QStringLiteral("ACME SA");
    dm->Gravar(lido.IdFornecedor, novo, QStringLiteral("Alterar"));
    // The row is found by its identifier although the other workstation changed it; what this
    // one changed is written over it, what it left alone keeps the other's values.
    EXPECT_EQ(coluna(QStringLiteral("SELECT razao || '/' || cidade || '/' || fantasia FROM fornecedores")),
              QStringList{"ACME SA/SAO PAULO/X"});
    // Gravar leaves no pending changes in CdsFornecedores.
    EXPECT_EQ(dm->CdsFornecedores.changeCount(), 0);
}

// ---- list screen ---------------------------------------------------------------------------------

TEST_F(FornecedoresTest, ListFiltersByTheChosenKindAndShowsInactiveSuppliersInRed)
{
    // Three suppliers: code 12 BETA, code 5 ALFA (inactive) and code 7 GAMA; sorted by legal name
    // they come out as 5, 12, 7.
    insereFornecedor(12, QStringLiteral("BETA COMERCIO"),
                     {{QStringLiteral("fantasia"), QStringLiteral("LOJA B")},
                      {QStringLiteral("cnpj"), QStringLiteral("12.345.678/0001-90")}});
    insereFornecedor(5, QStringLiteral("ALFA INDUSTRIA"),
                     {{QStringLiteral("fantasia"), QStringLiteral("ALFINHA")},
                      {QStringLiteral("ativo_inativo"), QStringLiteral("I")}});
    insereFornecedor(7, QStringLiteral("GAMA LTDA"), {{QStringLiteral("fantasia"), QStringLiteral("LOJA G")}});

    TfManutFornecedores* f = abreLista();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Fornecedores"));
    EXPECT_TRUE(f->rbRazao->isChecked());
    EXPECT_TRUE(f->btnNovo->isVisible());
    EXPECT_FALSE(f->btnSelecionar->isVisible());
    QStringList titulos;
    // Collects every column title of the grid, in order.
    for (int c = 0; c < f->dbgFornecedores->model()->columnCount(); ++c)
        titulos << f->dbgFornecedores->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Código", "Razão Social/Nome", "Nome Fantasia/Apelido", "CNPJ/CPF"}));
    // By legal name, ascending.
    EXPECT_EQ(grade(f->dbgFornecedores), (QStringList{"5", "12", "7"}));

    // Only the inactive supplier's row is red.
    const QAbstractItemModel* modelo = f->dbgFornecedores->model();
    // Row 0 is code 5, the inactive ALFA, and is red; row 1 is code 12, active, and is not.
    EXPECT_EQ(modelo->index(0, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_NE(modelo->index(1, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));

    struct Caso {
        QRadioButton* tipo;
        const char* filtro;
        QStringList codigos;
        const char* filtroDepois;
    };
    // The cases run in sequence on one form; each clicks the filter kind, types the text and
    // presses Return, and filtroDepois is what the field holds after the search. "LT" finds GAMA
    // LTDA although the name does not start with it, so a legal-name filter matches anywhere in
    // the name; "LOJA" by trade name finds 12 and 7.
    const Caso casos[] = {
        {f->rbCodigo, "7", {"7"}, "7"},
        {f->rbCodigo, "AB", {}, ""},  // not a number: nothing, and the field is emptied
        {f->rbRazao, "LT", {"7"}, "LT"},
        {f->rbFantasia, "LOJA", {"12", "7"}, "LOJA"},
        {f->rbCNPJ, "12.345.678/0001-90", {"12"}, "12.345.678/0001-90"},
        {f->rbCNPJ, "12345678000190", {}, "12345678000190"},  // as stored, punctuation included
        // Values the column cannot hold match nothing, as any other value that matches nothing.
        {f->rbCNPJ, "12.345.678/0001-901", {}, "12.345.678/0001-901"},  // 19 characters in 18
        {f->rbRazao, "中文", {}, "中文"},                                 // outside the database's characters
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.filtro);
        c.tipo->click();
        digita(f->edFiltro, QString::fromUtf8(c.filtro));
        // Return runs the search with the typed filter.
        QTest::keyClick(f->edFiltro, Qt::Key_Return);
        EXPECT_EQ(grade(f->dbgFornecedores), c.codigos);
        EXPECT_EQ(f->edFiltro->text(), QString::fromUtf8(c.filtroDepois));
    }
    f->btnMostrarTodos->click();
    EXPECT_EQ(grade(f->dbgFornecedores), (QStringList{"5", "12", "7"}));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();

    // Shown again: the filter kind and the field start over.
    f->hide();
    // abreLista returns the same form object as before, which is why f can still be checked after
    // it.
    abreLista();
    EXPECT_TRUE(f->rbRazao->isChecked());
    EXPECT_TRUE(f->edFiltro->text().isEmpty());
}

// With no rows, each button refuses with its own message, in click order. Excluir shows only its
// refusal, so no confirmation is asked first.
TEST_F(FornecedoresTest, EmptyListRefusesEveryActionOnARow)
{
    TfManutFornecedores* f = abreLista();
    f->btnAlterar->click();
    f->btnConsultar->click();
    f->btnExcluir->click();
    EXPECT_EQ(mensagens.texts(),
              (QStringList{"É necessário selecionar o fornecedor que deseja alterar.",
                           "É necessário selecionar o fornecedor que deseja consultar.",
                           "Nenhum fornecedor foi selecionado. Selecione o fornecedor que deseja excluir e clique no "
                           "botão \"Excluir\"."}));
}

TEST_F(FornecedoresTest, PickForAnotherScreenHandsItTheCode)
{
    insereFornecedores(3);
    // The line the program's register list gives the supplier list.
    registroTelas().registra(QStringLiteral("TfManutFornecedores"),
                             [](const QString& operacao) { AbreTelaCadastro(fManutFornecedores(), operacao); });
    QVariant recebido;
    // The destination is keyed by the form's name and the module "Entrada"; the callback stores
    // whatever the list hands over on Selecionar.
    RegistraDestinoBusca(QStringLiteral("fManutFornecedores"), QStringLiteral("Entrada"),
                         [&](const QVariant& codigo) { recebido = codigo; });

    // Opened by AbreBusca, the list is in Busca mode for module Entrada, with Novo hidden and
    // Selecionar shown.
    AoAbrir<TfManutFornecedores> lista([&](TfManutFornecedores* f) {
        EXPECT_EQ(f->Operacao, QStringLiteral("Busca"));
        EXPECT_EQ(f->Modulo, QStringLiteral("Entrada"));
        EXPECT_FALSE(f->btnNovo->isVisible());
        EXPECT_TRUE(f->btnSelecionar->isVisible());
        // Code 2 is selected, so 2 is the value expected in recebido.
        posiciona(2);
        f->btnSelecionar->click();
    });
    EXPECT_TRUE(AbreBusca(QStringLiteral("TfManutFornecedores"), QStringLiteral("Entrada")));
    ASSERT_TRUE(lista.abriu());
    // ficouAberta is false: selecting closes the list.
    EXPECT_FALSE(lista.ficouAberta());
    EXPECT_EQ(recebido.toInt(), 2);

    // The destination and the registration are removed so later tests do not see them.
    RegistraDestinoBusca(QStringLiteral("fManutFornecedores"), QStringLiteral("Entrada"), {});
    registroTelas().remove(QStringLiteral("TfManutFornecedores"));
}

TEST_F(FornecedoresTest, DeletionIsRefusedWhileOrdersOrMovementsNameTheSupplier)
{
    struct Caso {
        int pedidos;
        int movimentacoes;
        QString vinculos;
    };
    // The refusal lists orders before movements, uses singular and plural by count and leaves out
    // a kind with no links, as {0, 3} shows.
    const Caso casos[] = {
        {1, 2, QStringLiteral("1 pedido de compra, 2 movimentações de estoque")},
        {2, 1, QStringLiteral("2 pedidos de compra, 1 movimentação de estoque")},
        {0, 3, QStringLiteral("3 movimentações de estoque")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.vinculos.toStdString());
        // Code 3 is reused on every pass because each pass ends by deleting every supplier.
        const int id = insereFornecedor(3, QStringLiteral("ACME"));
        for (int i = 0; i < c.pedidos; ++i)
            insere(QStringLiteral("pedidos"), QStringLiteral("id_pedido"), QStringLiteral("ID_PEDIDO"),
                   {{QStringLiteral("id_fornecedor"), id}});
        for (int i = 0; i < c.movimentacoes; ++i)
            insere(QStringLiteral("movimentacoes_estoques"), QStringLiteral("id_movimentacao_estoque"),
                   QStringLiteral("ID_MOVIMENTACAO_ESTOQUE"), {{QStringLiteral("id_fornecedor"), id}});
        TfManutFornecedores* f = abreLista();
        mensagens.clear();
        mensagens.answer(QMessageBox::Yes);  // "Sim" to the question, whose default is "Não"
        f->btnExcluir->click();
        // Two messages: the confirmation question, then the refusal naming the links.
        EXPECT_EQ(mensagens.firstLines(),
                  (QStringList{QStringLiteral("Confirma a exclusão deste fornecedor ?"),
                               QStringLiteral("O fornecedor não pode ser excluído pois está vinculado a ") + c.vinculos
                                   + QStringLiteral(". Excluindo ou alterando o(s) vínculo(s) o fornecedor poderá ser "
                                                    "excluído.")}));
        // The supplier is still stored, so nothing was deleted.
        EXPECT_EQ(fornecedoresNoBanco(), QStringList{"3:ACME"});
        f->hide();
        db.connection().execute(QStringLiteral("DELETE FROM pedidos"));
        db.connection().execute(QStringLiteral("DELETE FROM movimentacoes_estoques"));
        // Cleanup removes the linking rows and the supplier so the next pass starts over.
        db.connection().execute(QStringLiteral("DELETE FROM fornecedores"));
    }

    // Unlinked; "Não" keeps it, and so does Enter (the question's default), "Sim" deletes it. The
    // question names the supplier.
    insereFornecedor(3, QStringLiteral("ACME"));
    insereFornecedor(4, QStringLiteral("BETA"));
    // With ACME and BETA listed by legal name, ACME (code 3) is the current row when Excluir is
    // clicked.
    TfManutFornecedores* f = abreLista();
    mensagens.clear();
    // No keeps the supplier.
    mensagens.answer(QMessageBox::No);
    f->btnExcluir->click();
    EXPECT_EQ(fornecedoresNoBanco(), (QStringList{"3:ACME", "4:BETA"}));
    mensagens.clear();
    // With no answer set the question's default applies, which keeps the supplier; the full text
    // shows the second line with code and legal name that firstLines leaves out.
    f->btnExcluir->click();  // no answer given: the default button
    EXPECT_EQ(mensagens.texts(), QStringList{"Confirma a exclusão deste fornecedor ?\nCódigo: 3, Razão Social: ACME"});
    EXPECT_EQ(fornecedoresNoBanco(), (QStringList{"3:ACME", "4:BETA"}));
    mensagens.clear();
    mensagens.answer(QMessageBox::Yes);  // "Sim" to the question, whose default is "Não"
    // Yes deletes code 3: success text, only BETA in the database and in the grid.
    f->btnExcluir->click();
    EXPECT_EQ(mensagens.firstLines(), (QStringList{"Confirma a exclusão deste fornecedor ?", "Fornecedor excluído com sucesso."}));
    EXPECT_EQ(fornecedoresNoBanco(), QStringList{"4:BETA"});
    EXPECT_EQ(grade(f->dbgFornecedores), QStringList{"4"});
    // The log line carries the code and legal name of the deleted supplier.
    EXPECT_EQ(logs(), QStringList{"FORNECEDOR EXCLUÍDO, CÓDIGO:3, RAZÃO SOCIAL/NOME:ACME"});
}

TEST_F(FornecedoresTest, SupplierDeletedElsewhereCannotBeDeletedOrChangedAgain)
{
    insereFornecedor(3, QStringLiteral("ACME"));
    TfManutFornecedores* f = abreLista();
    // Another workstation deletes it after this list was loaded.
    db.connection().execute(QStringLiteral("DELETE FROM fornecedores"));

    mensagens.answer(QMessageBox::Yes);  // "Sim" to the question, whose default is "Não"
    f->btnExcluir->click();
    // The delete finds no row and ends in the failure text.
    EXPECT_EQ(mensagens.last().text, QStringLiteral("Não foi possível excluir o fornecedor, tente novamente caso o "
                                                    "problema persista entre em contato com o suporte técnico."));
    // The grid still shows code 3.
    EXPECT_EQ(grade(f->dbgFornecedores), QStringList{"3"});  // the list's change is undone

    mensagens.clear();
    // The change fails as well; the form stays open with the typed legal name so the user does not
    // lose it.
    AoAbrir<TfDadosFornecedores> altera([&](TfDadosFornecedores* d) {
        digita(d->edRazao, QStringLiteral("ACME SA"));
        d->btnGravar->click();
        EXPECT_EQ(mensagens.texts(), QStringList{"Não foi possível alterar o fornecedor. Tente novamente, caso o problema "
                                                 "persista entre em contato com o suporte técnico."});
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->edRazao->text(), QStringLiteral("ACME SA"));
        d->btnFechar->click();
    });
    f->btnAlterar->click();
    ASSERT_TRUE(altera.abriu());
    // The dataset still holds the old legal name and has no pending changes, the table stays empty
    // and nothing is logged.
    EXPECT_EQ(dmFornecedores()->CdsFornecedores.asString(QStringLiteral("RAZAO")), QStringLiteral("ACME"));
    EXPECT_EQ(dmFornecedores()->CdsFornecedores.changeCount(), 0);
    EXPECT_TRUE(fornecedoresNoBanco().isEmpty());
    EXPECT_TRUE(logs().isEmpty());
}

// ---- edit screen ---------------------------------------------------------------------------------

TEST_F(FornecedoresTest, NewSupplierGetsTheNextCodeAndAnyCodeTakenIsReplaced)
{
    // Seven suppliers exist, so the proposed code is 8.
    insereFornecedores(7);
    TfManutFornecedores* f = abreLista();
    AoAbrir<TfDadosFornecedores> dados([&](TfDadosFornecedores* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Inclusão de Fornecedores"));
        // The form opens with code 8 proposed and the focus on the code field.
        EXPECT_EQ(d->edCodigo->text(), QStringLiteral("8"));
        EXPECT_EQ(d->focusWidget(), d->edCodigo);
        EXPECT_EQ(d->edDataCadastramento->date(), QDate::currentDate());
        EXPECT_EQ(d->cbAtivoInativo->currentText(), QStringLiteral("Ativo"));
        // The reason for inactivity is hidden while the supplier is active.
        EXPECT_FALSE(d->edMotivoInatividade->isVisible());

        // A plain save: the status text for five seconds, the next code proposed.
        digita(d->edRazao, QStringLiteral("oito ltda"));
        digita(d->edEmail, QStringLiteral("Vendas@Oito.com"));
        d->btnGravar->click();
        EXPECT_EQ(d->lbStatus->text(), kCadastrado);
        // The status text lasts 5000 ms, driven by Timer1.
        EXPECT_EQ(d->Timer1->interval(), 5000);
        EXPECT_TRUE(d->Timer1->isActive());
        // After the save the next code, 9, is proposed, the fields are cleared and the form stays
        // open for another supplier.
        EXPECT_EQ(d->edCodigo->text(), QStringLiteral("9"));
        EXPECT_TRUE(d->edRazao->text().isEmpty());
        EXPECT_TRUE(d->isVisible());

        // A code in use, on leaving the field: the warning and the next free code.
        digitaCodigo(d, QStringLiteral("5"));
        saiDoCodigo(d);
        EXPECT_EQ(mensagens.texts(), QStringList{kCodigoEmUso});
        EXPECT_EQ(mensagens.last().kind, MessageKind::Aviso);
        EXPECT_EQ(d->edCodigo->text(), QStringLiteral("9"));
        EXPECT_EQ(d->focusWidget(), d->edCodigo);

        // Typed again and saved: the next free code, and the user is told which.
        mensagens.clear();
        // Typed again without leaving the field, so only the check at save time sees it: the
        // supplier is stored as 9, the message names 5 and 9, the status stays empty and 10 is
        // proposed next.
        digita(d->edCodigo, QStringLiteral("5"));
        digita(d->edRazao, QStringLiteral("nove"));
        d->btnGravar->click();
        EXPECT_EQ(mensagens.texts(), QStringList{codigoSubstituido(5, 9)});
        EXPECT_TRUE(d->lbStatus->text().isEmpty());
        EXPECT_EQ(d->edCodigo->text(), QStringLiteral("10"));

        // Another workstation takes the proposed code before this one saves.
        mensagens.clear();
        digita(d->edRazao, QStringLiteral("dez"));
        // Another workstation takes 10 between the proposal and the save; the save checks again
        // and records 11 instead of trusting the proposal.
        insereFornecedor(10, QStringLiteral("DE OUTRA ESTACAO"));
        d->btnGravar->click();
        EXPECT_EQ(mensagens.texts(), QStringList{codigoSubstituido(10, 11)});
        d->btnFechar->click();
    });
    f->btnNovo->click();
    ASSERT_TRUE(dados.abriu());

    // mid(7) skips the seven seeded rows; code 10 belongs to the other workstation.
    EXPECT_EQ(fornecedoresNoBanco().mid(7), (QStringList{"8:OITO LTDA", "9:NOVE", "10:DE OUTRA ESTACAO", "11:DEZ"}));
    // Row 8 keeps the e-mail as typed, is active, has today's date in ISO form and no group, which
    // COALESCE turns into -1.
    EXPECT_EQ(coluna(QStringLiteral("SELECT email || '/' || ativo_inativo || '/' || data_cadastramento || '/' || "
                                    "COALESCE(id_grupo_fornecedores, -1) FROM fornecedores WHERE codigo = 8")),
              QStringList{QStringLiteral("Vendas@Oito.com/A/") + QDate::currentDate().toString(Qt::ISODate)
                          + QStringLiteral("/-1")});
    // The row inserted by the other workstation does not go through the form and is not logged.
    EXPECT_EQ(logs(), (QStringList{"NOVO FORNECEDOR CADASTRADO, CÓDIGO:8 RAZÃO SOCIAL/NOME:OITO LTDA",
                                   "NOVO FORNECEDOR CADASTRADO, CÓDIGO:9 RAZÃO SOCIAL/NOME:NOVE",
                                   "NOVO FORNECEDOR CADASTRADO, CÓDIGO:11 RAZÃO SOCIAL/NOME:DEZ"}));
    // The list shows what was saved from it.
    EXPECT_EQ(dmFornecedores()->CdsFornecedores.recordCount(), 10);
}

TEST_F(FornecedoresTest, ChangeToACodeInUseKeepsItTypedThenSavesUnderTheNextFreeCode)
{
    insereFornecedores(7);
    TfManutFornecedores* f = abreLista();
    posiciona(3);
    AoAbrir<TfDadosFornecedores> dados([&](TfDadosFornecedores* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Alteração de Fornecedor"));
        EXPECT_EQ(d->edCodigo->text(), QStringLiteral("3"));
        EXPECT_EQ(d->edRazao->text(), QStringLiteral("FORNECEDOR 3"));
        // Editing supplier 3 to code 5: the warning appears, but unlike a new supplier the typed 5
        // is kept.
        digitaCodigo(d, QStringLiteral("5"));
        saiDoCodigo(d);
        EXPECT_EQ(mensagens.texts(), QStringList{kCodigoEmUso});
        EXPECT_EQ(d->edCodigo->text(), QStringLiteral("5"));
        mensagens.clear();
        // Saving with 5 still taken stores the supplier under the next free code, 8 (seven codes,
        // highest 7), closes the form and reports kAlterado; there are still seven rows.
        d->btnGravar->click();
    });
    f->btnAlterar->click();
    ASSERT_TRUE(dados.abriu());
    EXPECT_FALSE(dados.ficouAberta());
    EXPECT_EQ(mensagens.texts(), QStringList{kAlterado});
    EXPECT_TRUE(fornecedoresNoBanco().contains(QStringLiteral("8:FORNECEDOR 3")));
    EXPECT_EQ(fornecedoresNoBanco().size(), 7);

    // Its own code is no conflict; a change without a new code is logged as such.
    posiciona(8);
    mensagens.clear();
    AoAbrir<TfDadosFornecedores> denovo([&](TfDadosFornecedores* d) {
        // Leaving the field with the supplier's own code raises nothing, since only another
        // supplier's code counts as taken.
        saiDoCodigo(d);
        digita(d->edFanta, QStringLiteral("TRES"));
        d->btnGravar->click();
    });
    f->btnAlterar->click();
    EXPECT_EQ(mensagens.texts(), QStringList{kAlterado});
    EXPECT_EQ(coluna(QStringLiteral("SELECT fantasia FROM fornecedores WHERE codigo = 8")), QStringList{"TRES"});
    // A change of code logs the old and new codes; a change without one logs only the code.
    EXPECT_EQ(logs(), (QStringList{"FORNECEDOR ALTERADO, CÓDIGO ANTIGO:3 NOVO CÓDIGO:8", "FORNECEDOR CÓDIGO 8 ALTERADO."}));
}

TEST_F(FornecedoresTest, FailedSaveKeepsWhatWasTypedAndWritesNothing)
{
    insereFornecedores(2);
    // The database refuses one city.
    db.connection().execute(QStringLiteral("ALTER TABLE fornecedores ADD CONSTRAINT ck_fornecedor_teste CHECK "
                                           "(cidade IS DISTINCT FROM 'RECUSADA')"));
    TfManutFornecedores* f = abreLista();
    struct Caso {
        const char* codigo;
        const char* razao;
        const char* cidade;
        QString mensagem;
        const char* foco;  // objectName of the field that gets the focus back
    };
    const QString kFalha = QStringLiteral("Não foi possível cadastrar o fornecedor. Tente novamente, caso o problema "
                                          "persista entre em contato com o suporte técnico.");
    // Four refusals in order: empty code, blank legal name, a character that cannot be stored, and
    // a write refused by the database. foco is null for the last case, so the focus is not checked
    // there.
    const Caso casos[] = {
        {"", "ACME", "santos", QStringLiteral("O campo do código precisa ser preenchido, preencha o campo do código e tente "
                                    "novamente."),
         "edCodigo"},
        {"3", "  ", "santos", QStringLiteral("O campo Razão Social/Nome precisa ser preenchido, preencha o campo e tente "
                                   "novamente."),
         "edRazao"},
        // A character the database cannot store is refused before the write, naming the field.
        {"3", "ACME", "santos \u4E2D",
         QStringLiteral("O campo \"Cidade\" contém o caractere \"\u4E2D\", que o sistema não consegue gravar."),
         "edCidade"},
        // The database refuses the row: the write itself fails.
        {"3", "ACME", "recusada", kFalha, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.razao) + "/" + c.cidade);
        mensagens.clear();
        AoAbrir<TfDadosFornecedores> dados([&](TfDadosFornecedores* d) {
            digita(d->edCodigo, QString::fromUtf8(c.codigo));
            digita(d->edRazao, QString::fromUtf8(c.razao));
            digita(d->edCidade, QString::fromUtf8(c.cidade));
            d->btnGravar->click();
            // Each attempt shows exactly its own message; a refused field informs, while the
            // failed write warns.
            EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem});
            // A refused field informs; a failed write warns.
            if (!mensagens.isEmpty())
                EXPECT_EQ(mensagens.last().kind, c.foco ? MessageKind::Informacao : MessageKind::Aviso);
            // The code stays as typed, the legal name and city are shown in uppercase, and no
            // status text appears.
            EXPECT_EQ(d->edCodigo->text(), QString::fromUtf8(c.codigo));
            EXPECT_EQ(d->edRazao->text(), QString::fromUtf8(c.razao).toUpper());
            EXPECT_EQ(d->edCidade->text(), QString::fromUtf8(c.cidade).toUpper());
            EXPECT_TRUE(d->lbStatus->text().isEmpty());
            if (c.foco)
                EXPECT_EQ(d->focusWidget()->objectName(), QString::fromLatin1(c.foco));
            d->btnFechar->click();
        });
        f->btnNovo->click();
        ASSERT_TRUE(dados.abriu());
    }
    // None of the attempts wrote a row or a log line, and the list's dataset still has its two
    // rows with no pending changes.
    EXPECT_EQ(fornecedoresNoBanco(), (QStringList{"1:FORNECEDOR 1", "2:FORNECEDOR 2"}));
    EXPECT_TRUE(logs().isEmpty());
    EXPECT_EQ(dmFornecedores()->CdsFornecedores.recordCount(), 2);
    EXPECT_EQ(dmFornecedores()->CdsFornecedores.changeCount(), 0);
}

TEST_F(FornecedoresTest, ConsultationShowsTheRowReadOnlyUntilAnotherMode)
{
    const int grupo = insereGrupo(QStringLiteral("TINTAS"));
    insereFornecedor(4, QStringLiteral("ACME"),
                     {{QStringLiteral("id_grupo_fornecedores"), grupo},
                      {QStringLiteral("ativo_inativo"), QStringLiteral("I")},
                      {QStringLiteral("motivo_inatividade"), QStringLiteral("FALIU")},
                      {QStringLiteral("observacoes"), QStringLiteral("NADA")}});
    TfManutFornecedores* f = abreLista();
    // In consultation the focus is on Fechar and Gravar is hidden; group, status, reason and notes
    // are shown from the stored row.
    AoAbrir<TfDadosFornecedores> consulta([&](TfDadosFornecedores* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Consulta de Fornecedor"));
        EXPECT_EQ(d->focusWidget(), d->btnFechar);
        EXPECT_FALSE(d->btnGravar->isVisible());
        EXPECT_EQ(d->edRazao->text(), QStringLiteral("ACME"));
        EXPECT_EQ(d->cbGruposFornecedores->currentText(), QStringLiteral("TINTAS"));
        EXPECT_EQ(d->cbAtivoInativo->currentText(), QStringLiteral("Inativo"));
        EXPECT_TRUE(d->edMotivoInatividade->isVisible());
        EXPECT_EQ(d->edMotivoInatividade->text(), QStringLiteral("FALIU"));
        EXPECT_EQ(d->edObservacoes->toPlainText(), QStringLiteral("NADA"));
        // Every TEditQ on the form is read-only; the notes field, both combos and the new-group
        // button are locked too.
        for (TEditQ* e : d->findChildren<TEditQ*>())
            EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
        EXPECT_TRUE(d->edObservacoes->isReadOnly());
        EXPECT_FALSE(d->cbGruposFornecedores->isEnabled());
        EXPECT_FALSE(d->cbAtivoInativo->isEnabled());
        EXPECT_FALSE(d->btnNGrupoFornecedores->isEnabled());
        // Leaving the code changes nothing there.
        saiDoCodigo(d);
        d->btnFechar->click();
    });
    f->btnConsultar->click();
    ASSERT_TRUE(consulta.abriu());

    // Opened as new right after a consultation, every field is editable again, the group is empty
    // and the reason is hidden, so the read-only state does not carry over.
    AoAbrir<TfDadosFornecedores> novo([&](TfDadosFornecedores* d) {
        EXPECT_TRUE(d->btnGravar->isVisible());
        for (TEditQ* e : d->findChildren<TEditQ*>())
            EXPECT_FALSE(e->isReadOnly()) << e->objectName().toStdString();
        EXPECT_TRUE(d->cbGruposFornecedores->isEnabled());
        EXPECT_TRUE(d->btnNGrupoFornecedores->isEnabled());
        EXPECT_EQ(d->cbGruposFornecedores->currentText(), QString());
        EXPECT_FALSE(d->edMotivoInatividade->isVisible());
        d->btnFechar->click();
    });
    f->btnNovo->click();
    ASSERT_TRUE(novo.abriu());
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
}

TEST_F(FornecedoresTest, InactiveNeedsNoReasonAndActiveForgetsIt)
{
    TfManutFornecedores* f = abreLista();
    AoAbrir<TfDadosFornecedores> novo([&](TfDadosFornecedores* d) {
        // Choosing Inativo shows both the reason field and its label.
        escolhe(d->cbAtivoInativo, QStringLiteral("Inativo"));
        EXPECT_TRUE(d->edMotivoInatividade->isVisible());
        EXPECT_TRUE(d->lbMotivoInatividade->isVisible());
        digita(d->edRazao, QStringLiteral("ACME"));
        // Saved with no reason: the stored row reads "I/", where COALESCE turns a missing reason
        // into an empty one.
        d->btnGravar->click();
        d->btnFechar->click();
    });
    f->btnNovo->click();
    ASSERT_TRUE(novo.abriu());
    EXPECT_EQ(coluna(QStringLiteral("SELECT ativo_inativo || '/' || COALESCE(motivo_inatividade, '') FROM fornecedores")),
              QStringList{"I/"});

    db.connection().execute(QStringLiteral("UPDATE fornecedores SET motivo_inatividade = 'FALIU'"));
    f->btnMostrarTodos->click();
    AoAbrir<TfDadosFornecedores> altera([&](TfDadosFornecedores* d) {
        EXPECT_EQ(d->edMotivoInatividade->text(), QStringLiteral("FALIU"));
        // Choosing Ativo hides the reason, and saving clears it: the row reads "A/".
        escolhe(d->cbAtivoInativo, QStringLiteral("Ativo"));
        EXPECT_FALSE(d->edMotivoInatividade->isVisible());
        d->btnGravar->click();
    });
    f->btnAlterar->click();
    ASSERT_TRUE(altera.abriu());
    EXPECT_EQ(coluna(QStringLiteral("SELECT ativo_inativo || '/' || COALESCE(motivo_inatividade, '') FROM fornecedores")),
              QStringList{"A/"});
}

TEST_F(FornecedoresTest, NewGroupButtonAddsAGroupToChooseAndFromOtherScreensSuppliersAreLoggedToo)
{
    insereGrupo(QStringLiteral("TINTAS"));
    insereFornecedores(1);
    AoAbrir<TfDadosFornecedores> dados([&](TfDadosFornecedores* d) {
        // Opened from another screen, the form runs as Novo_Fora and proposes code 2, since one
        // supplier exists.
        EXPECT_EQ(d->Operacao, QStringLiteral("Novo_Fora"));
        EXPECT_EQ(d->edCodigo->text(), QStringLiteral("2"));
        // The group combo starts with an empty entry, followed by the stored groups.
        EXPECT_EQ(itens(d->cbGruposFornecedores), (QStringList{"", "TINTAS"}));
        EXPECT_EQ(d->cbGruposFornecedores->currentText(), QString());
        // The hint has its title and its body.
        EXPECT_EQ(d->btnNGrupoFornecedores->property("Hint").toString(),
                  QStringLiteral("Novo Grupo de Fornecedores|Abre a tela de cadastro de grupos de fornecedores para "
                                 "cadastrar um novo grupo de fornecedores.|0"));
        EXPECT_TRUE(d->btnNGrupoFornecedores->toolTip().contains(QStringLiteral("para cadastrar um novo grupo")));
        AoAbrir<TfDadosGruposFornecedores> grupo([&](TfDadosGruposFornecedores* g) {
            // The group form opened from here is also in Novo_Fora mode.
            EXPECT_EQ(g->Operacao, QStringLiteral("Novo_Fora"));
            digita(g->edDescricao, QStringLiteral("FERRAGENS"));
            g->btnGravar->click();
            g->btnFechar->click();
        });
        d->btnNGrupoFornecedores->click();
        EXPECT_TRUE(grupo.abriu());
        // FERRAGENS joins the combo before TINTAS, in alphabetical order, while the empty entry
        // stays first.
        EXPECT_EQ(itens(d->cbGruposFornecedores), (QStringList{"", "FERRAGENS", "TINTAS"}));
        // The wheel moves the choice while the combo has the focus.
        d->cbGruposFornecedores->setFocus();
        // With the focus on the combo, one wheel step moves from the empty entry to FERRAGENS.
        roda(d->cbGruposFornecedores, true);
        EXPECT_EQ(d->cbGruposFornecedores->currentText(), QStringLiteral("FERRAGENS"));
        digita(d->edRazao, QStringLiteral("ACME"));
        d->btnGravar->click();
        // The save shows the status text and the form stays open.
        EXPECT_EQ(d->lbStatus->text(), kCadastrado);
        // The group list stays for the next supplier, back on the empty entry.
        EXPECT_EQ(itens(d->cbGruposFornecedores), (QStringList{"", "FERRAGENS", "TINTAS"}));
        EXPECT_EQ(d->cbGruposFornecedores->currentText(), QString());
        d->btnFechar->click();
    });
    // AbreInclusaoFora must report that it opened the form.
    EXPECT_TRUE(AbreInclusaoFora(fDadosFornecedores(), QStringLiteral("01.02.01")));
    ASSERT_TRUE(dados.abriu());
    // The join shows that the saved supplier 2 is linked to the new FERRAGENS group.
    EXPECT_EQ(coluna(QStringLiteral("SELECT f.codigo || ':' || g.descricao FROM fornecedores f JOIN grupos_fornecedores g "
                                    "ON g.id_grupo_fornecedores = f.id_grupo_fornecedores")),
              QStringList{"2:FERRAGENS"});
    // A supplier saved from another screen is logged the same way as one saved from the list.
    EXPECT_EQ(logs(), QStringList{"NOVO FORNECEDOR CADASTRADO, CÓDIGO:2 RAZÃO SOCIAL/NOME:ACME"});
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
}

} // namespace
