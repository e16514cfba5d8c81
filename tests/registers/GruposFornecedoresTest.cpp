// The register pattern on its first register, the supplier groups: the list screen, the edit
// screen and the data module driven as a user would, against a real database.

#include "Ambiente.h"
#include "BitBtnQ.h"
#include "Cadastros.h"
#include "DBGrid.h"
#include "DataModuleGruposFornecedores.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "RecordingPresenter.h"
#include "Seguranca.h"
#include "TelaModal.h"
#include "TelaTeste.h"
#include "Telas.h"
#include "TestDatabase.h"
#include "uDadosGruposFornecedores.h"
#include "uFuncoes.h"
#include "uManutGruposFornecedores.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <ostream>

namespace {

using qm::test::AoAbrir;
using qm::test::RecordingPresenter;
using qm::test::TestDatabase;

// The texts below are compared whole against what the recording presenter captured, so any change
// to the wording in the screens has to be repeated here; kConfirma is also matched against the
// first line of each message in the deletion and permission tests.
const QString kNovoSucesso = QStringLiteral("Grupo de fornecedores cadastrado com sucesso.");
const QString kAlteradoSucesso = QStringLiteral("Grupo de fornecedores alterado com sucesso.");
const QString kExcluidoSucesso = QStringLiteral("Grupo de fornecedores excluído com sucesso.");
const QString kConfirma = QStringLiteral("Confirma a exclusão desse grupo de fornecedores ?");
const QString kVazia = QStringLiteral("A descrição não foi preenchida. Preencha a descrição do grupo e tente novamente.");
const QString kDuplicada = QStringLiteral("Já existe outro grupo de fornecedores com a mesma descrição, não é possível ter "
                                          "dois ou mais grupos de fornecedores com a mesma descrição.");
// Only the opening of the failure messages is fixed: the failure tests check that the text starts
// with one of these and that the rest contains the database's own constraint name, which follows
// the prefix.
const QString kPrefixoNovo = QStringLiteral("Não foi possível cadastrar o novo grupo de fornecedores, mensagem:");
const QString kPrefixoAlterar = QStringLiteral("Não foi possível alterar o grupo de fornecedores, mensagem:");
// The edit screen shows kCaptionNovo in both "Novo" and "Novo_Fora" modes, and kCaptionAlterar
// when it edits the current row.
const QString kCaptionNovo = QStringLiteral("Cadastramento de Novos Grupos de Fornecedores");
const QString kCaptionAlterar = QStringLiteral("Alteração de um Grupo de Fornecedores");

// Each test drives the screens and data module returned by fManutGruposFornecedores(),
// fDadosGruposFornecedores() and dmGruposFornecedores(), and the same objects come back in every
// test. The helpers below insert rows straight into the database, read it back, and move or click
// the list screen the way a user would.
class GruposFornecedoresTest : public qm::test::TelaTeste {
protected:
    // The list screen outlives the test, so it is hidden before the base teardown; the next test's
    // show() then opens it afresh, which the sort test relies on to see the sort and filter reset.
    void TearDown() override
    {
        fManutGruposFornecedores()->hide();
        TelaTeste::TearDown();
    }

    // Writes with plain SQL, past the screens and the data module, so no log line is written and
    // logs() stays empty. The key comes from GeraNovoId for ID_GRUPO_FORNECEDORES and is returned
    // so tests can compare it with what the screens show.
    int insereGrupo(const QString& descricao)
    {
        const int id = GeraNovoId(QStringLiteral("ID_GRUPO_FORNECEDORES"));
        db.connection().execute(QStringLiteral("INSERT INTO grupos_fornecedores (id_grupo_fornecedores, descricao) "
                                               "VALUES (:id, :descricao)"),
                                {{QStringLiteral("id"), id}, {QStringLiteral("descricao"), descricao}});
        return id;
    }

    // One supplier linked to the group, so the deletion check has something to count. The same
    // generated id serves as both key and code, and the name is fixed because only the number of
    // links matters.
    void insereFornecedor(int idGrupo)
    {
        const int id = GeraNovoId(QStringLiteral("ID_FORNECEDOR"));
        db.connection().execute(QStringLiteral("INSERT INTO fornecedores (id_fornecedor, codigo, razao, "
                                               "id_grupo_fornecedores) VALUES (:id, :id, 'FORNECEDOR', :grupo)"),
                                {{QStringLiteral("id"), id}, {QStringLiteral("grupo"), idGrupo}});
    }

    // Ordered by key, so the expected lists name the groups in the order they were inserted,
    // whatever the list screen's sort.
    QStringList gruposNoBanco()
    {
        return coluna(QStringLiteral("SELECT descricao FROM grupos_fornecedores ORDER BY id_grupo_fornecedores"));
    }

    // What the list screen's grid shows, top to bottom.
    static QStringList grade() { return TelaTeste::grade(fManutGruposFornecedores()->dbgGruposFornecedores); }

    // The list screen's in-memory dataset; tests read its current row, its position and its count
    // of pending changes from it.
    static qm::ClientDataSet& lista() { return dmGruposFornecedores()->cdsGruposFornecedores; }

    // Operacao is set before show() because the screen chooses its buttons when it is shown:
    // "Busca" shows Selecionar and hides Novo, while "Manutencao" does the reverse.
    static TfManutGruposFornecedores* abreLista(const QString& operacao = QStringLiteral("Manutencao"))
    {
        TfManutGruposFornecedores* f = fManutGruposFornecedores();
        f->Operacao = operacao;
        f->show();
        return f;
    }

    // A failed ASSERT in a void helper returns only from the helper. The test is marked failed but
    // the caller goes on, and the description is streamed into the failure text.
    static void posiciona(const QString& descricao)
    {
        ASSERT_TRUE(lista().locate(QStringLiteral("DESCRICAO"), descricao)) << descricao.toStdString();
    }

    // Clicks 4 pixels right of the section's left edge, halfway down the header, so the click
    // lands on the title of column `coluna` and not on the border it shares with its neighbour.
    // For example, a section starting at x=0 is clicked at (4, height/2).
    static void clicaTitulo(DBGrid* g, int coluna)
    {
        QHeaderView* h = g->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(coluna) + 4, h->height() / 2));
    }
};

// ---- the list ------------------------------------------------------------------------------

TEST_F(GruposFornecedoresTest, ListScreenIsTheMenusScreen)
{
    // The screens must be registered before the registry can open this one by name. The entry is
    // removed at the end of the test.
    RegistraTelasCadastros();
    ASSERT_TRUE(registroTelas().existe(QStringLiteral("TfManutGruposFornecedores")));
    insereGrupo(QStringLiteral("TINTAS"));
    insereGrupo(QStringLiteral("FERRAGENS"));

    // The callback runs while the screen is open and must close it itself; tela.abriu() and
    // tela.ficouAberta() then report that it opened and that it did not stay open.
    AoAbrir<TfManutGruposFornecedores> tela([&](TfManutGruposFornecedores* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Grupos de Fornecedores"));
        EXPECT_EQ(f->gbFiltro->title(), QStringLiteral("Filtro"));
        EXPECT_EQ(f->Operacao, QStringLiteral("Manutencao"));
        EXPECT_TRUE(f->btnNovo->isVisible());
        EXPECT_FALSE(f->btnSelecionar->isVisible());
        EXPECT_FALSE(f->btnConsultar->isVisible());  // the simple registers have no consultation
        EXPECT_FALSE(f->windowFlags() & Qt::WindowCloseButtonHint);
        const QAbstractItemModel* m = f->dbgGruposFornecedores->model();
        ASSERT_EQ(m->columnCount(), 1);
        EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
        // TINTAS was inserted first, yet FERRAGENS comes first: the list starts sorted by
        // description, ascending, and not by key.
        EXPECT_EQ(grade(), (QStringList{"FERRAGENS", "TINTAS"}));
        // After loading, the dataset sits on its first row.
        EXPECT_EQ(lista().recNo(), 1);
        // Escape does not close it: "Fechar" does.
        QTest::keyClick(f->edFiltro, Qt::Key_Escape);
        EXPECT_TRUE(f->isVisible());
        f->btnFechar->click();
    });
    // Returns true when the name is registered; the screen's own checks have already run inside
    // the callback by the time it returns.
    EXPECT_TRUE(registroTelas().abre(QStringLiteral("TfManutGruposFornecedores"), QString()));
    EXPECT_TRUE(tela.abriu());
    EXPECT_FALSE(tela.ficouAberta());
    registroTelas().remove(QStringLiteral("TfManutGruposFornecedores"));
}

TEST_F(GruposFornecedoresTest, FilterMatchesPartOfTheDescriptionWithPatternCharacters)
{
    // Each description carries an accent, a percent sign, an apostrophe or an underscore, any of
    // which a filter built into SQL could take as quoting or as a pattern character.
    for (const char* d : {"ÁGUA MINERAL", "CAFÉ 100%", "D'ÁVILA", "PAPEL_A4", "PAPELARIA", "PAPEL A3"})
        insereGrupo(QString::fromUtf8(d));
    TfManutGruposFornecedores* f = abreLista();
    // Only the size of this list and its contents, compared as a set, are ever checked against the
    // grid.
    const QStringList todos = {"ÁGUA MINERAL", "CAFÉ 100%", "D'ÁVILA", "PAPEL A3", "PAPELARIA", "PAPEL_A4"};
    ASSERT_EQ(grade().size(), todos.size());

    struct Caso {
        const char* digitado;
        bool comEnter;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"'", false, {"D'ÁVILA"}},
        {"café", true, {"CAFÉ 100%"}},            // typed in lower case, matched in upper case
        {"100%", false, {"CAFÉ 100%"}},
        {"%", true, todos},                       // "%" is a pattern: everything
        {"PAPEL_", false, {"PAPEL A3", "PAPELARIA", "PAPEL_A4"}},  // "_" is any one character
        {"ZZZ", true, {}},
    };
    // For example, "PAPEL_": its sixth character is the pattern's "_", which matches the space in
    // "PAPEL A3", the "A" in "PAPELARIA" and the "_" in "PAPEL_A4".
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        digita(f->edFiltro, QString::fromUtf8(c.digitado));
        if (c.comEnter)
            QTest::keyClick(f->edFiltro, Qt::Key_Return);
        else
            f->btnFiltrar->click();
        // Copied because casos is const and the copy is sorted below.
        QStringList esperado = c.esperado;
        QStringList obtido = grade();
        // The order is the grid's; compare the sets here (the sort has its own test).
        std::sort(esperado.begin(), esperado.end());
        std::sort(obtido.begin(), obtido.end());
        EXPECT_EQ(obtido, esperado);
        EXPECT_FALSE(f->UltimaCargaTodos);

        f->btnMostrarTodos->click();
        EXPECT_EQ(grade().size(), todos.size());
        EXPECT_TRUE(f->UltimaCargaTodos);
    }
    // None of the six inputs, the lone apostrophe included, raises a message.
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
}

TEST_F(GruposFornecedoresTest, SortChosenByTitleClickSurvivesFilterAndShowAll)
{
    // Inserted out of order, so the ascending grid at the start comes from the screen's sort and
    // not from the keys.
    for (const char* d : {"BETA", "ALFA", "DELTA", "GAMA"})
        insereGrupo(QString::fromLatin1(d));
    TfManutGruposFornecedores* f = abreLista();
    const qm::DataSetModel* modelo = f->dbgGruposFornecedores->dataSetModel();
    EXPECT_EQ(grade(), (QStringList{"ALFA", "BETA", "DELTA", "GAMA"}));
    // A bold title marks the column the grid is sorted on.
    EXPECT_TRUE(modelo->titleBold(0));

    // Clicking the title of the column already sorted ascending turns it to descending.
    clicaTitulo(f->dbgGruposFornecedores, 0);
    EXPECT_EQ(grade(), (QStringList{"GAMA", "DELTA", "BETA", "ALFA"}));

    // "A" matches all four rows, so the reload keeps the descending order. "E" then leaves only
    // DELTA and BETA, because GAMA and ALFA contain no E, and they too stay descending.
    digita(f->edFiltro, QStringLiteral("A"));
    f->btnFiltrar->click();
    EXPECT_EQ(grade(), (QStringList{"GAMA", "DELTA", "BETA", "ALFA"}));
    digita(f->edFiltro, QStringLiteral("E"));
    f->btnFiltrar->click();
    EXPECT_EQ(grade(), (QStringList{"DELTA", "BETA"}));
    EXPECT_EQ(lista().recNo(), 1);  // the first row after each load

    f->btnMostrarTodos->click();
    EXPECT_EQ(grade(), (QStringList{"GAMA", "DELTA", "BETA", "ALFA"}));
    EXPECT_TRUE(modelo->titleBold(0));

    // The second click goes back to ascending. The third click leaves the grid descending, so the
    // reopen below shows that a new showing resets the sort.
    clicaTitulo(f->dbgGruposFornecedores, 0);
    EXPECT_EQ(grade(), (QStringList{"ALFA", "BETA", "DELTA", "GAMA"}));
    clicaTitulo(f->dbgGruposFornecedores, 0);

    // Opening the screen again starts ascending, whatever the last showing left.
    f->hide();
    f->show();
    EXPECT_EQ(grade(), (QStringList{"ALFA", "BETA", "DELTA", "GAMA"}));
    EXPECT_TRUE(f->edFiltro->text().isEmpty());
}

TEST_F(GruposFornecedoresTest, EmptyListSaysNothingWasChosenAndOpensNothing)
{
    TfManutGruposFornecedores* f = abreLista();
    ASSERT_TRUE(grade().isEmpty());

    struct Caso {
        TBitBtnQ* botao;
        QString mensagem;
    };
    const Caso casos[] = {
        {f->btnAlterar, QStringLiteral("É necessário escolher o grupo de fornecedores que deseja alterar.")},
        {f->btnExcluir, QStringLiteral("É necessário escolher o grupo de fornecedores que deseja excluir.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.botao->objectName().toStdString());
        // Cleared on each pass, so the count of 1 below refers to this button alone.
        mensagens.clear();
        // The empty callback only watches whether the edit screen opens at all.
        AoAbrir<TfDadosGruposFornecedores> dados([](TfDadosGruposFornecedores*) {});
        c.botao->click();
        EXPECT_EQ(mensagens.texts(MessageKind::Informacao), QStringList{c.mensagem});
        EXPECT_EQ(mensagens.count(), 1);  // no confirmation asked either
        EXPECT_FALSE(dados.abriu());
    }

    // A filter that matches nothing leaves the same empty list.
    insereGrupo(QStringLiteral("TINTAS"));
    f->btnMostrarTodos->click();
    digita(f->edFiltro, QStringLiteral("ZZ"));
    f->btnFiltrar->click();
    mensagens.clear();
    f->btnAlterar->click();
    EXPECT_EQ(mensagens.texts(), QStringList{casos[0].mensagem});
}

// ---- the edit screen -------------------------------------------------------------------------

TEST_F(GruposFornecedoresTest, TwoNewGroupsInARowStayOnTheScreenAndJoinTheList)
{
    // MADEIRAS is already in the list before the new groups arrive.
    insereGrupo(QStringLiteral("MADEIRAS"));
    TfManutGruposFornecedores* f = abreLista();

    // In "Novo" mode a save keeps the screen open for the next entry. It shows the status, starts
    // the 2500 ms timer, empties the field, puts the focus back on it and resets Id to -1, so the
    // second save inserts a row instead of updating the first.
    AoAbrir<TfDadosGruposFornecedores> dados([&](TfDadosGruposFornecedores* d) {
        EXPECT_EQ(d->windowTitle(), kCaptionNovo);
        EXPECT_EQ(d->Operacao, QStringLiteral("Novo"));
        EXPECT_EQ(d->lbDescricao->text(), QStringLiteral("Descriçao do Grupo de Fornecedores"));
        EXPECT_EQ(d->edDescricao->maxLength(), 30);
        EXPECT_EQ(d->focusWidget(), d->edDescricao);
        for (const char* texto : {"ferragens", "tintas"}) {
            SCOPED_TRACE(texto);
            // Typed in lower case, yet the database holds FERRAGENS and TINTAS. The data module's
            // Gravar stores text as given, so the conversion to upper case happens before Gravar.
            digita(d->edDescricao, QString::fromLatin1(texto));
            d->btnGravar->click();
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->lbStatus->text(), kNovoSucesso);
            EXPECT_TRUE(d->Timer1->isActive());
            EXPECT_EQ(d->Timer1->interval(), 2500);
            EXPECT_TRUE(d->edDescricao->text().isEmpty());
            EXPECT_EQ(d->focusWidget(), d->edDescricao);
            EXPECT_EQ(d->Id, -1);
        }
        // Calls the timer's slot directly instead of waiting 2500 ms; it clears the status and
        // stops the timer.
        d->Timer1Timer();
        EXPECT_TRUE(d->lbStatus->text().isEmpty());
        EXPECT_FALSE(d->Timer1->isActive());
        d->btnFechar->click();
    });
    f->btnNovo->click();
    ASSERT_TRUE(dados.abriu());
    EXPECT_FALSE(dados.ficouAberta());

    // Ordered by key: MADEIRAS, then the two new groups in the order they were saved.
    EXPECT_EQ(gruposNoBanco(), (QStringList{"MADEIRAS", "FERRAGENS", "TINTAS"}));
    const QVariant idFerragens = db.scalar(QStringLiteral("SELECT id_grupo_fornecedores FROM grupos_fornecedores WHERE descricao = 'FERRAGENS'"));
    const QVariant idTintas = db.scalar(QStringLiteral("SELECT id_grupo_fornecedores FROM grupos_fornecedores WHERE descricao = 'TINTAS'"));
    // Consecutive keys show that each save drew one fresh value and that nothing else drew from
    // that generator between the two saves.
    EXPECT_EQ(idTintas.toInt(), idFerragens.toInt() + 1);
    // Each "Novo" save writes one log line: "NOVO GRUPO DE FORNECEDORES:" followed by the
    // description.
    EXPECT_EQ(logs(), (QStringList{"NOVO GRUPO DE FORNECEDORES:FERRAGENS", "NOVO GRUPO DE FORNECEDORES:TINTAS"}));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();

    // The list took both rows in memory, as applied rows, without reading the database again.
    QStringList mostrados = grade();
    std::sort(mostrados.begin(), mostrados.end());
    EXPECT_EQ(mostrados, (QStringList{"FERRAGENS", "MADEIRAS", "TINTAS"}));
    // The new rows were added to the list as already applied, so no change is left pending.
    EXPECT_EQ(lista().changeCount(), 0);
    ASSERT_TRUE(lista().locate(QStringLiteral("DESCRICAO"), QStringLiteral("TINTAS")));
    // The row in memory carries the key the database stored.
    EXPECT_EQ(lista().asInteger(QStringLiteral("ID_GRUPO_FORNECEDORES")), idTintas.toInt());
}

TEST_F(GruposFornecedoresTest, ChangeReadsTheDatabaseLogsTheListsOldTextAndCloses)
{
    insereGrupo(QStringLiteral("FERRAGENS"));
    const int idTintas = insereGrupo(QStringLiteral("TINTAS"));
    TfManutGruposFornecedores* f = abreLista();
    // Alterar edits the current row, so the list is positioned first.
    posiciona(QStringLiteral("TINTAS"));
    // Another workstation renamed it since the list was read: the screen shows the database's text.
    db.connection().execute(QStringLiteral("UPDATE grupos_fornecedores SET descricao = 'TINTAS E VERNIZES' WHERE "
                                           "id_grupo_fornecedores = :id"),
                            {{QStringLiteral("id"), idTintas}});

    // The edit screen reads the row by key from the database, so it shows TINTAS E VERNIZES while
    // the list still holds TINTAS.
    AoAbrir<TfDadosGruposFornecedores> dados([&](TfDadosGruposFornecedores* d) {
        EXPECT_EQ(d->windowTitle(), kCaptionAlterar);
        EXPECT_EQ(d->Id, idTintas);
        EXPECT_EQ(d->edDescricao->text(), QStringLiteral("TINTAS E VERNIZES"));
        EXPECT_EQ(d->focusWidget(), d->edDescricao);
        digita(d->edDescricao, QStringLiteral("TINTAS IMOBILIARIAS"));
        d->btnGravar->click();
        // Unlike "Novo", a successful change closes the screen.
        EXPECT_FALSE(d->isVisible());
    });
    f->btnAlterar->click();
    ASSERT_TRUE(dados.abriu());
    EXPECT_FALSE(dados.ficouAberta());

    // The edit screen has closed, so the success is reported through the presenter and not through
    // lbStatus.
    EXPECT_EQ(mensagens.texts(), QStringList{kAlteradoSucesso});
    EXPECT_EQ(gruposNoBanco(), (QStringList{"FERRAGENS", "TINTAS IMOBILIARIAS"}));
    // The old text in the log is the list's TINTAS, not the TINTAS E VERNIZES the database held
    // just before the save.
    EXPECT_EQ(logs(), QStringList{"ALTEROU GRUPO DE FORNECEDORES, DESC.ANTIGA:TINTAS, NOVA DESC:TINTAS IMOBILIARIAS"});
    // The list's current row takes the new text and keeps its key, with nothing pending.
    EXPECT_EQ(lista().asString(QStringLiteral("DESCRICAO")), QStringLiteral("TINTAS IMOBILIARIAS"));
    EXPECT_EQ(lista().asInteger(QStringLiteral("ID_GRUPO_FORNECEDORES")), idTintas);
    EXPECT_EQ(lista().changeCount(), 0);
}

TEST_F(GruposFornecedoresTest, InvalidDescriptionsAreRefusedAndNothingIsWritten)
{
    insereGrupo(QStringLiteral("FERRAGENS"));
    insereGrupo(QStringLiteral("TINTAS"));
    TfManutGruposFornecedores* f = abreLista();

    struct Caso {
        const char* nome;
        bool alterar;  // on TINTAS; otherwise "Novo"
        QString digitado;
        QString mensagem;  // empty: accepted
    };
    // A description of blanks counts as empty. In the last case TINTAS is saved over itself: the
    // duplicate check leaves out the row's own key (see DataModuleOperations), so the save is
    // accepted and still writes a log line, although the text is unchanged.
    const Caso casos[] = {
        {"novo vazio", false, QStringLiteral("   "), kVazia},
        {"novo repetido", false, QStringLiteral("FERRAGENS"), kDuplicada},
        {"alterar vazio", true, QString(), kVazia},
        {"alterar para o nome de outro", true, QStringLiteral("FERRAGENS"), kDuplicada},
        {"alterar mantendo o próprio nome", true, QStringLiteral("TINTAS"), QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        // Taken before each case, so each case checks only the lines it adds.
        const QStringList logsAntes = logs();
        if (c.alterar)
            posiciona(QStringLiteral("TINTAS"));
        AoAbrir<TfDadosGruposFornecedores> dados([&](TfDadosGruposFornecedores* d) {
            digita(d->edDescricao, c.digitado);
            d->btnGravar->click();
            if (c.mensagem.isEmpty()) {
                EXPECT_FALSE(d->isVisible());
                return;
            }
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->edDescricao->text(), c.digitado);  // what was typed stays
            EXPECT_EQ(d->focusWidget(), d->edDescricao);
            // Refusals arrive as messages, so the status label stays empty.
            EXPECT_TRUE(d->lbStatus->text().isEmpty());
            d->btnFechar->click();
        });
        (c.alterar ? f->btnAlterar : f->btnNovo)->click();
        ASSERT_TRUE(dados.abriu());
        EXPECT_FALSE(dados.ficouAberta());
        // The table is unchanged after every case, the accepted one included, because its new text
        // equals the old.
        EXPECT_EQ(gruposNoBanco(), (QStringList{"FERRAGENS", "TINTAS"}));
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(mensagens.texts(), QStringList{kAlteradoSucesso});
            EXPECT_EQ(logs(), logsAntes + QStringList{"ALTEROU GRUPO DE FORNECEDORES, DESC.ANTIGA:TINTAS, NOVA DESC:TINTAS"});
        } else {
            EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem});
            EXPECT_EQ(logs(), logsAntes);
        }
    }
    EXPECT_EQ(grade(), (QStringList{"FERRAGENS", "TINTAS"}));
}

TEST_F(GruposFornecedoresTest, DatabaseFailureShowsThePrefixAndLeavesNothingHalfWritten)
{
    const int idTintas = insereGrupo(QStringLiteral("TINTAS"));
    insereGrupo(QStringLiteral("LIXO RECUSADO"));
    // The database refuses any log line that mentions RECUSADO: the group's own statement
    // succeeds, and the failure comes after it, inside the same transaction.
    db.connection().execute(QStringLiteral("ALTER TABLE log_usuarios ADD CONSTRAINT ck_log_teste CHECK "
                                           "(descricao NOT CONTAINING 'RECUSADO')"));
    // The list is opened only after the constraint exists; its rows are unaffected by it.
    TfManutGruposFornecedores* f = abreLista();

    struct Caso {
        const char* nome;
        bool alterar;
        QString digitado;
        QString prefixo;
        QString doBanco;  // a part of the database's own message
    };
    const Caso casos[] = {
        {"novo, o log falha depois do INSERT", false, QStringLiteral("GRUPO RECUSADO"), kPrefixoNovo,
         QStringLiteral("CK_LOG_TESTE")},
        {"alterar, o log falha depois do UPDATE", true, QStringLiteral("TINTAS RECUSADO"), kPrefixoAlterar,
         QStringLiteral("CK_LOG_TESTE")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        if (c.alterar)
            posiciona(QStringLiteral("TINTAS"));
        AoAbrir<TfDadosGruposFornecedores> dados([&](TfDadosGruposFornecedores* d) {
            digita(d->edDescricao, c.digitado);
            d->btnGravar->click();
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->edDescricao->text(), c.digitado);
            EXPECT_TRUE(d->lbStatus->text().isEmpty());
            // The screen is ready to try again: the same record, not a new one.
            EXPECT_EQ(d->Id, c.alterar ? idTintas : -1);
            d->btnFechar->click();
        });
        (c.alterar ? f->btnAlterar : f->btnNovo)->click();
        ASSERT_TRUE(dados.abriu());

        // Exactly one message: the failure, and no success message after it.
        ASSERT_EQ(mensagens.count(), 1);
        const QString texto = mensagens.last().text;
        EXPECT_TRUE(texto.startsWith(c.prefixo)) << texto.toStdString();
        // The database's text follows the prefix and is matched without regard to case.
        EXPECT_TRUE(texto.mid(c.prefixo.size()).contains(c.doBanco, Qt::CaseInsensitive)) << texto.toStdString();
        // No transaction is left open, and the INSERT or UPDATE that succeeded before the log
        // failure is not in the table.
        EXPECT_FALSE(db.connection().inTransaction());
        EXPECT_EQ(gruposNoBanco(), (QStringList{"TINTAS", "LIXO RECUSADO"}));
        // The refused log line never reached the table.
        EXPECT_TRUE(logs().isEmpty());
        QStringList mostrados = grade();
        std::sort(mostrados.begin(), mostrados.end());
        // The list still shows the same two rows, with none added for the failed insert and no
        // text changed for the failed update.
        EXPECT_EQ(mostrados, (QStringList{"LIXO RECUSADO", "TINTAS"}));
    }

    // A deletion whose log line fails shows the failure's own text and keeps the group.
    mensagens.clear();
    posiciona(QStringLiteral("LIXO RECUSADO"));
    mensagens.answer(QMessageBox::Yes);  // "Sim" to the question, whose default is "Não"
    f->btnExcluir->click();
    // Two messages: the confirmation first, then the failure.
    ASSERT_EQ(mensagens.count(), 2);
    EXPECT_EQ(mensagens.messages()[0].kind, MessageKind::Confirmacao);
    EXPECT_TRUE(mensagens.last().text.contains(QStringLiteral("CK_LOG_TESTE"))) << mensagens.last().text.toStdString();
    // Unlike the failures of "Novo" and "Alterar", the deletion's failure carries no "Não foi
    // possível" prefix.
    EXPECT_FALSE(mensagens.last().text.startsWith(QStringLiteral("Não foi possível")));
    EXPECT_EQ(gruposNoBanco(), (QStringList{"TINTAS", "LIXO RECUSADO"}));
    EXPECT_EQ(grade().size(), 2);
}

// A character the database cannot store is refused before anything is written, in either mode:
// the message names the field and the character, and the screen keeps what was typed.
TEST_F(GruposFornecedoresTest, TextTheDatabaseCannotStoreIsRefusedNamingTheField)
{
    insereGrupo(QStringLiteral("TINTAS"));
    TfManutGruposFornecedores* f = abreLista();
    // Both modes run on the same open list; in change mode TINTAS is the current row.
    for (const bool alterar : {false, true}) {
        SCOPED_TRACE(alterar ? "alterar" : "novo");
        mensagens.clear();
        if (alterar)
            posiciona(QStringLiteral("TINTAS"));
        AoAbrir<TfDadosGruposFornecedores> dados([&](TfDadosGruposFornecedores* d) {
            digita(d->edDescricao, QString::fromUtf8("TINTAS 中文"));
            d->btnGravar->click();
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->edDescricao->text(), QString::fromUtf8("TINTAS 中文"));
            EXPECT_EQ(d->focusWidget(), d->edDescricao);
            d->btnFechar->click();
        });
        (alterar ? f->btnAlterar : f->btnNovo)->click();
        ASSERT_TRUE(dados.abriu());
        // The message names the field by its label and the first character it cannot store, 中 and
        // not 文.
        EXPECT_EQ(mensagens.texts(MessageKind::Informacao),
                  QStringList{QString::fromUtf8("O campo \"Descriçao do Grupo de Fornecedores\" contém o caractere "
                                                "\"中\", que o sistema não consegue gravar.")});
        EXPECT_EQ(gruposNoBanco(), QStringList{"TINTAS"});
        EXPECT_TRUE(logs().isEmpty());
    }
}

TEST_F(GruposFornecedoresTest, NewGroupFromAnotherScreenIsNotLoggedAndLeavesTheListAlone)
{
    insereGrupo(QStringLiteral("TINTAS"));
    // Shown and hidden once, so the list holds the single row it read; the checks below show that
    // an insert from outside leaves it alone.
    abreLista()->hide();  // the list holds what it read
    ASSERT_EQ(lista().recordCount(), 1);

    // The supplier screen's new-group button, for a user without the permission "01.01.01":
    // the refusal, and nothing opens.
    ambiente().AMB_IdPerfilUsuario = 2;
    {
        AoAbrir<TfDadosGruposFornecedores> dados([](TfDadosGruposFornecedores*) {});
        // AbreInclusaoFora checks the permission code first. Here it shows exactly one message and
        // returns false without opening the screen.
        EXPECT_FALSE(AbreInclusaoFora(fDadosGruposFornecedores(), QStringLiteral("01.01.01")));
        EXPECT_FALSE(dados.abriu());
        EXPECT_EQ(mensagens.count(), 1);
        mensagens.clear();
    }
    // Back to profile 1, for which the same call succeeds below.
    ambiente().AMB_IdPerfilUsuario = 1;

    AoAbrir<TfDadosGruposFornecedores> dados([&](TfDadosGruposFornecedores* t) {
        // Opened from outside, the screen runs as "Novo_Fora", shows the "Novo" title and stays
        // open after the save.
        EXPECT_EQ(t->Operacao, QStringLiteral("Novo_Fora"));
        EXPECT_EQ(t->windowTitle(), kCaptionNovo);
        digita(t->edDescricao, QStringLiteral("FERRAGENS"));
        t->btnGravar->click();
        EXPECT_TRUE(t->isVisible());
        EXPECT_EQ(t->lbStatus->text(), kNovoSucesso);
        t->btnFechar->click();
    });
    EXPECT_TRUE(AbreInclusaoFora(fDadosGruposFornecedores(), QStringLiteral("01.01.01")));
    ASSERT_TRUE(dados.abriu());

    EXPECT_EQ(gruposNoBanco(), (QStringList{"TINTAS", "FERRAGENS"}));
    // A "Novo_Fora" save writes no log line, unlike "Novo".
    EXPECT_TRUE(logs().isEmpty());
    // The list's dataset is not touched and still holds one row.
    EXPECT_EQ(lista().recordCount(), 1);
    EXPECT_TRUE(mensagens.isEmpty());

    // The supplier screen's combo list, re-read afterwards, offers it.
    dmGruposFornecedores()->AbreCdsComboGruposFornecedores(true);
    QStringList combo;
    for (qm::ClientDataSet& c = dmGruposFornecedores()->cdsComboGruposFornecedores; !c.eof(); c.next())
        combo << c.asString(QStringLiteral("DESCRICAO"));
    EXPECT_EQ(combo, (QStringList{"", "FERRAGENS", "TINTAS"}));
}

TEST_F(GruposFornecedoresTest, ConsultationModeMakesTheFieldsReadOnlyUntilTheNextMode)
{
    insereGrupo(QStringLiteral("TINTAS"));
    abreLista();
    posiciona(QStringLiteral("TINTAS"));
    // The same dialog object serves every mode, and each exec() sets the field and buttons from
    // Operacao again.
    TfDadosGruposFornecedores* d = fDadosGruposFornecedores();

    struct Caso {
        const char* modo;
        bool somenteLeitura;
    };
    // Consultar after Alterar shows that read-only is applied again, and Novo after Consultar
    // shows that it is lifted.
    for (const Caso& c : {Caso{"Consultar", true}, Caso{"Alterar", false}, Caso{"Consultar", true}, Caso{"Novo", false}}) {
        SCOPED_TRACE(c.modo);
        d->Operacao = QString::fromLatin1(c.modo);
        AoAbrir<TfDadosGruposFornecedores> dados([&](TfDadosGruposFornecedores* t) {
            EXPECT_EQ(t->edDescricao->isReadOnly(), c.somenteLeitura);
            EXPECT_EQ(t->btnGravar->isVisible(), !c.somenteLeitura);
            // When the field is read-only, the focus goes to Fechar instead.
            EXPECT_EQ(t->focusWidget(), c.somenteLeitura ? static_cast<QWidget*>(t->btnFechar) : t->edDescricao);
            if (c.somenteLeitura) {
                // In Consultar the field shows the list's current row.
                EXPECT_EQ(t->edDescricao->text(), QStringLiteral("TINTAS"));
                QTest::keyClicks(t->edDescricao, QStringLiteral("X"));
                EXPECT_EQ(t->edDescricao->text(), QStringLiteral("TINTAS"));
            }
            t->btnFechar->click();
        });
        // exec() runs the dialog modally; the callback closes it.
        d->exec();
        ASSERT_TRUE(dados.abriu());
    }
    EXPECT_EQ(gruposNoBanco(), QStringList{"TINTAS"});
    EXPECT_TRUE(logs().isEmpty());
}

// ---- deletion ------------------------------------------------------------------------------

TEST_F(GruposFornecedoresTest, DeletionAsksChecksTheSuppliersAndRemovesTheRow)
{
    struct Caso {
        const char* nome;
        int fornecedores;
        QMessageBox::StandardButton resposta;
        QString mensagem;  // after the confirmation; empty: none
        bool excluido;
    };
    const Caso casos[] = {
        {"sem vínculos", 0, QMessageBox::Yes, kExcluidoSucesso, true},
        {"resposta não", 0, QMessageBox::No, QString(), false},
        {"um fornecedor", 1, QMessageBox::Yes,
         QStringLiteral("O grupo de fornecedores não pode ser excluído pois está vinculado a 1 fornecedor. Excluindo ou "
                        "alterando o(s) vínculo(s) o grupo de fornecedores poderá ser excluído."),
         false},
        {"dois fornecedores", 2, QMessageBox::Yes,
         QStringLiteral("O grupo de fornecedores não pode ser excluído pois está vinculado a 2 fornecedores. Excluindo "
                        "ou alterando o(s) vínculo(s) o grupo de fornecedores poderá ser excluído."),
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // All three tables are emptied on each pass, so every case starts from the same two groups
        // and logs() shows only this case's lines.
        db.connection().execute(QStringLiteral("DELETE FROM grupos_fornecedores"));
        db.connection().execute(QStringLiteral("DELETE FROM fornecedores"));
        db.connection().execute(QStringLiteral("DELETE FROM log_usuarios"));
        insereGrupo(QStringLiteral("FERRAGENS"));
        const int id = insereGrupo(QStringLiteral("TINTAS"));
        for (int i = 0; i < c.fornecedores; ++i)
            insereFornecedor(id);
        TfManutGruposFornecedores* f = abreLista();
        posiciona(QStringLiteral("TINTAS"));
        mensagens.clear();
        // Set before the click: the presenter gives this answer to the confirmation question.
        mensagens.answer(c.resposta);

        f->btnExcluir->click();

        QStringList esperadas{kConfirma};
        if (!c.mensagem.isEmpty())
            esperadas << c.mensagem;
        EXPECT_EQ(mensagens.firstLines(), esperadas);
        // The question always comes first, even when suppliers are linked, because the links are
        // checked only after a "Sim". The text then follows the count: 1 gives "fornecedor", 2
        // gives "fornecedores".
        EXPECT_EQ(mensagens.messages()[0].kind, MessageKind::Confirmacao);
        if (c.excluido) {
            EXPECT_EQ(gruposNoBanco(), QStringList{"FERRAGENS"});
            // A deletion writes "EXCLUIU GRUPO DE FORNECEDORES:" followed by the description it
            // removed.
            EXPECT_EQ(logs(), QStringList{"EXCLUIU GRUPO DE FORNECEDORES:TINTAS"});
            EXPECT_EQ(grade(), QStringList{"FERRAGENS"});
            // The row leaves the list in memory with nothing pending.
            EXPECT_EQ(lista().changeCount(), 0);
        } else {
            EXPECT_EQ(gruposNoBanco(), (QStringList{"FERRAGENS", "TINTAS"}));
            EXPECT_TRUE(logs().isEmpty());
            EXPECT_EQ(grade(), (QStringList{"FERRAGENS", "TINTAS"}));
        }
        f->hide();
    }
}

// ---- permissions -----------------------------------------------------------------------------

TEST_F(GruposFornecedoresTest, EachButtonAsksItsOwnPermission)
{
    ambiente().AMB_IdPerfilUsuario = 2;  // a profile granted only what each case gives it
    insereGrupo(QStringLiteral("TINTAS"));

    struct Caso {
        const char* concedida;
        const char* botao;
        bool permitido;
    };
    const Caso casos[] = {
        {"01.01.01", "btnNovo", true},     {"01.01.02", "btnNovo", false},
        {"01.01.02", "btnAlterar", true},  {"01.01.01", "btnAlterar", false},
        {"01.01.03", "btnExcluir", true},  {"01.01.02", "btnExcluir", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.botao) + " com " + c.concedida);
        // Each case grants exactly one code, inserted inside a transaction that is committed
        // before the screen checks it. The pairs show that 01.01.01 opens Novo, 01.01.02 opens
        // Alterar and 01.01.03 opens Excluir.
        db.connection().execute(QStringLiteral("DELETE FROM permissoes_perfis"));
        db.connection().startTransaction();
        rotinasSistema().InsertPermissaoPerfil(2, QString::fromLatin1(c.concedida), QStringLiteral("Grupos de Fornecedores"));
        db.connection().commit();
        TfManutGruposFornecedores* f = abreLista();
        posiciona(QStringLiteral("TINTAS"));
        mensagens.clear();
        if (std::string(c.botao) == "btnExcluir")
            mensagens.answer(QMessageBox::No);  // a deletion that is allowed stops at its question

        // The callback closes the edit screen at once; only whether it opened matters.
        AoAbrir<TfDadosGruposFornecedores> dados([](TfDadosGruposFornecedores* d) { d->btnFechar->click(); });
        f->findChild<TBitBtnQ*>(QString::fromLatin1(c.botao))->click();

        // An allowed button either opens the edit screen (Novo, Alterar) or asks for confirmation
        // (Excluir).
        const bool abriuOuPerguntou = dados.abriu() || mensagens.firstLines() == QStringList{kConfirma};
        EXPECT_EQ(abriuOuPerguntou, c.permitido);
        if (!c.permitido) {
            EXPECT_EQ(mensagens.count(), 1);  // the refusal, and nothing else
        }
        f->hide();
    }
    // Nothing is written in any case, since every deletion is answered "Não".
    EXPECT_EQ(gruposNoBanco(), QStringList{"TINTAS"});
}

// ---- picking a record ------------------------------------------------------------------------

TEST_F(GruposFornecedoresTest, SearchModeHandsTheChosenKeyToTheAskingScreen)
{
    insereGrupo(QStringLiteral("FERRAGENS"));
    const int idTintas = insereGrupo(QStringLiteral("TINTAS"));
    insereGrupo(QStringLiteral("MADEIRAS"));
    TfManutGruposFornecedores* f = fManutGruposFornecedores();
    QVariantList recebidos;
    // The list passes the chosen key to the callback registered under its Modulo; an unknown
    // Modulo finds no callback.
    f->RegistraDestinoBusca(QStringLiteral("TelaTeste"), [&](const QVariant& codigo) { recebidos << codigo; });

    enum class Gesto { Enter, DuploClique, Selecionar };
    struct Caso {
        const char* nome;
        QString modulo;
        Gesto gesto;
        bool recebe;
    };
    const Caso casos[] = {
        {"Enter na grade", QStringLiteral("TelaTeste"), Gesto::Enter, true},
        {"duplo clique", QStringLiteral("TelaTeste"), Gesto::DuploClique, true},
        {"botão Selecionar", QStringLiteral("TelaTeste"), Gesto::Selecionar, true},
        {"tela desconhecida", QStringLiteral("OutraTela"), Gesto::Selecionar, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        recebidos.clear();
        f->Operacao = QStringLiteral("Busca");
        f->Modulo = c.modulo;
        AoAbrir<TfManutGruposFornecedores> tela([&](TfManutGruposFornecedores* t) {
            EXPECT_FALSE(t->btnNovo->isVisible());
            EXPECT_TRUE(t->btnSelecionar->isVisible());
            EXPECT_EQ(t->btnSelecionar->text(), QStringLiteral("&Selecionar"));
            EXPECT_TRUE(t->btnAlterar->isVisible());
            EXPECT_TRUE(t->btnExcluir->isVisible());
            DBGrid* g = t->dbgGruposFornecedores;
            // Row 2 holds TINTAS because the grid opens in ascending order.
            const QModelIndex linha = g->model()->index(2, 0);  // FERRAGENS, MADEIRAS, TINTAS
            ASSERT_EQ(linha.data().toString(), QStringLiteral("TINTAS"));
            switch (c.gesto) {
            case Gesto::Enter:
                g->setCurrentIndex(linha);
                QTest::keyClick(g, Qt::Key_Return);
                break;
            case Gesto::DuploClique:
                // The single click makes the row current before the double click picks it.
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(linha).center());
                QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(linha).center());
                break;
            case Gesto::Selecionar:
                g->setCurrentIndex(linha);
                t->btnSelecionar->click();
                break;
            }
            EXPECT_FALSE(t->isVisible());
        });
        const int resultado = f->exec();
        ASSERT_TRUE(tela.abriu());
        EXPECT_FALSE(tela.ficouAberta());
        EXPECT_EQ(resultado, QDialog::Accepted);
        // Selecionado is set even for an unknown Modulo; only the callback is skipped, as the next
        // check shows.
        EXPECT_EQ(f->Selecionado.toInt(), idTintas);
        EXPECT_EQ(recebidos, c.recebe ? QVariantList{idTintas} : QVariantList{});
    }

    // In "Manutencao" Enter in the grid picks nothing and the list stays open.
    f->Operacao = QStringLiteral("Manutencao");
    f->Modulo = QStringLiteral("TelaTeste");
    recebidos.clear();
    AoAbrir<TfManutGruposFornecedores> tela([&](TfManutGruposFornecedores* t) {
        EXPECT_TRUE(t->btnNovo->isVisible());
        EXPECT_FALSE(t->btnSelecionar->isVisible());
        QTest::keyClick(t->dbgGruposFornecedores, Qt::Key_Return);
        EXPECT_TRUE(t->isVisible());
        t->btnFechar->click();
    });
    // Closing with Fechar rejects the dialog and leaves Selecionado invalid.
    EXPECT_EQ(f->exec(), QDialog::Rejected);
    EXPECT_TRUE(recebidos.isEmpty());
    EXPECT_FALSE(f->Selecionado.isValid());
    // A null callback removes the entry registered above.
    f->RegistraDestinoBusca(QStringLiteral("TelaTeste"), nullptr);
}

// ---- the data module -----------------------------------------------------------------------

TEST_F(GruposFornecedoresTest, DataModuleOperations)
{
    TdmGruposFornecedores* dm = dmGruposFornecedores();
    const int idTintas = insereGrupo(QStringLiteral("TINTAS"));
    insereGrupo(QStringLiteral("ARGAMASSAS"));

    EXPECT_EQ(dm->RetornaDescricao(idTintas), QStringLiteral("TINTAS"));
    // A key with no row gives an empty string, not an error.
    EXPECT_EQ(dm->RetornaDescricao(9999), QString());
    // Key -1 means there is no own row to leave out, so TINTAS counts as existing; with idTintas
    // the only match is the row itself.
    EXPECT_TRUE(dm->DescricaoExiste(-1, QStringLiteral("TINTAS")));
    EXPECT_FALSE(dm->DescricaoExiste(idTintas, QStringLiteral("TINTAS")));
    EXPECT_FALSE(dm->DescricaoExiste(-1, QStringLiteral("tintas")));  // exact, as typed

    // Gravar refuses an empty description itself, and stores a description as typed.
    try {
        dm->Gravar(-1, QStringLiteral("  "), QStringLiteral("Novo"));
        ADD_FAILURE() << "an empty description was accepted";
    } catch (const qm::DbError& e) {
        // The data module's own message differs from the screen's kVazia, which shows the screen
        // refuses blanks before Gravar is called.
        EXPECT_EQ(e.message(), QStringLiteral("O campo da descrição do grupo de fornecedores precisa ser preenchido."));
    }
    // "Novo_Fora" returns the new key, and the surrounding spaces are kept.
    const int novo = dm->Gravar(-1, QStringLiteral(" CIMENTO "), QStringLiteral("Novo_Fora"));
    EXPECT_EQ(dm->RetornaDescricao(novo), QStringLiteral(" CIMENTO "));
    // "Alterar" updates the row and returns the same key.
    EXPECT_EQ(dm->Gravar(novo, QStringLiteral("CIMENTOS"), QStringLiteral("Alterar")), novo);
    EXPECT_EQ(dm->RetornaDescricao(novo), QStringLiteral("CIMENTOS"));
    // Delete returns true, and the description can no longer be read afterwards.
    EXPECT_TRUE(dm->Delete(novo));
    EXPECT_EQ(dm->RetornaDescricao(novo), QString());

    // The combo list, by description, with or without its blank row, which never reaches the
    // database.
    struct Caso {
        bool emBranco;
        QStringList descricoes;
        QVariantList chaves;
    };
    const int idArgamassas = db.scalar(QStringLiteral("SELECT id_grupo_fornecedores FROM grupos_fornecedores WHERE descricao = 'ARGAMASSAS'")).toInt();
    // The blank row sorts first, with key -1 and an empty description.
    for (const Caso& c : {Caso{false, {"ARGAMASSAS", "TINTAS"}, {idArgamassas, idTintas}},
                          Caso{true, {"", "ARGAMASSAS", "TINTAS"}, {-1, idArgamassas, idTintas}}}) {
        SCOPED_TRACE(c.emBranco);
        dm->AbreCdsComboGruposFornecedores(c.emBranco);
        qm::ClientDataSet& combo = dm->cdsComboGruposFornecedores;
        // After opening, the combo sits on its first row with no pending change, the blank row
        // included.
        EXPECT_EQ(combo.recNo(), 1);
        EXPECT_EQ(combo.changeCount(), 0);
        QStringList descricoes;
        QVariantList chaves;
        for (combo.first(); !combo.eof(); combo.next()) {
            descricoes << combo.asString(QStringLiteral("DESCRICAO"));
            chaves << combo.asInteger(QStringLiteral("ID_GRUPO_FORNECEDORES"));
        }
        EXPECT_EQ(descricoes, c.descricoes);
        EXPECT_EQ(chaves, c.chaves);
    }
    // Still two groups: the blank row was never written, and CIMENTOS was deleted.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM grupos_fornecedores")).toInt(), 2);
}

} // namespace
