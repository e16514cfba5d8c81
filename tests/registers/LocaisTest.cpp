// Places: the first register that writes through its list. Driven through its screens against a
// real database, including a second workstation changing a row behind the list's back.

#include "BitBtnQ.h"
#include "CadastrosTeste.h"
#include "Cadastros.h"
#include "DataModuleLocais.h"
#include "Telas.h"
#include "uDadosLocais.h"
#include "uManutLocais.h"

#include <QHeaderView>

namespace {

using qm::test::AoAbrir;

const QString kAlterado = QStringLiteral("Local alterado com sucesso.");
const QString kVazio = QStringLiteral("O local não foi preenchido. Preencha o local e tente novamente.");
const QString kDuplicado = QStringLiteral("Já existe outro registro com esse local, não é possível ter dois locais cadastrados.");

class LocaisTest : public qm::test::CadastroTeste {
protected:
    // Hides the shared list screen so the next test begins with it closed, then lets the base
    // fixture finish its own teardown.
    void TearDown() override
    {
        fManutLocais()->hide();
        CadastroTeste::TearDown();
    }

    // Returns the id that insere reports for the new row, which insereDepartamento takes to point
    // departments at the place.
    int insereLocal(const QString& nome)
    {
        return insere(QStringLiteral("locais"), QStringLiteral("id_local"), QStringLiteral("ID_LOCAL"),
                      {{QStringLiteral("nome"), nome}});
    }

    void insereDepartamento(int idLocal)
    {
        // departamentos_ is never reset, so department names keep counting across the cases of one
        // test ("DEP 1", "DEP 2", then "DEP 3"), and no two are the same.
        insere(QStringLiteral("departamentos"), QStringLiteral("id_departamento"), QStringLiteral("ID_DEPARTAMENTO"),
               {{QStringLiteral("nome"), QStringLiteral("DEP %1").arg(++departamentos_)}, {QStringLiteral("id_local"), idLocal}});
    }

    int departamentos_ = 0;

    // Sorted by name so it can be compared directly with the alphabetical lists that the cases
    // expect.
    QStringList locaisNoBanco() { return coluna(QStringLiteral("SELECT nome FROM locais ORDER BY nome")); }

    // Returns the shared list screen, shown; the tests read its grid straight after, with no
    // separate load call.
    static TfManutLocais* abreLista()
    {
        TfManutLocais* f = fManutLocais();
        f->show();
        return f;
    }

    static void posiciona(const QString& nome)
    {
        // locate moves the current row of cdsLocais, the row that the Alterar and Excluir buttons
        // act on; the failure message names the place that was sought.
        ASSERT_TRUE(dmLocais()->cdsLocais.locate(QStringLiteral("NOME"), nome)) << nome.toStdString();
    }
};

// Opens the screen by name through the register of screens. Inserting NORTE before CENTRO checks
// that the one-column grid sorts by name and not by insertion order.
TEST_F(LocaisTest, MenuOpensTheListSortedByName)
{
    RegistraTelasCadastros();
    ASSERT_TRUE(registroTelas().existe(QStringLiteral("TfManutLocais")));
    insereLocal(QStringLiteral("NORTE"));
    insereLocal(QStringLiteral("CENTRO"));

    AoAbrir<TfManutLocais> tela([&](TfManutLocais* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Locais"));
        const QAbstractItemModel* m = f->dbgLocais->model();
        ASSERT_EQ(m->columnCount(), 1);
        EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Local"));
        EXPECT_EQ(grade(f->dbgLocais), (QStringList{"CENTRO", "NORTE"}));
        // Closing from inside the callback ends the screen, so abre below can return.
        f->btnFechar->click();
    });
    EXPECT_TRUE(registroTelas().abre(QStringLiteral("TfManutLocais"), QString()));
    EXPECT_TRUE(tela.abriu());
}

TEST_F(LocaisTest, SavesAreCheckedWrittenThroughTheListAndLogged)
{
    insereLocal(QStringLiteral("CENTRO"));
    insereLocal(QStringLiteral("NORTE"));
    TfManutLocais* f = abreLista();

    struct Caso {
        const char* nome;
        const char* alterando;  // the row chosen for "Alterar"; null for "Novo"
        QString digitado;
        QString mensagem;       // the box shown; empty when the status text confirms
        QStringList noBanco;
    };
    // The cases share one database and one list, and each starts from the state the previous case
    // left. "novo" adds SUL, which is why every later case expects three rows, and why renaming
    // NORTE to SUL is refused as a duplicate.
    const Caso casos[] = {
        {"novo", nullptr, QStringLiteral("SUL"), {}, {"CENTRO", "NORTE", "SUL"}},
        {"novo vazio", nullptr, QStringLiteral("   "), kVazio, {"CENTRO", "NORTE", "SUL"}},
        {"novo repetido", nullptr, QStringLiteral("CENTRO"), kDuplicado, {"CENTRO", "NORTE", "SUL"}},
        {"alterar para o próprio nome", "NORTE", QStringLiteral("NORTE"), kAlterado, {"CENTRO", "NORTE", "SUL"}},
        {"alterar para nome de outro", "NORTE", QStringLiteral("SUL"), kDuplicado, {"CENTRO", "NORTE", "SUL"}},
        {"alterar", "NORTE", QStringLiteral("LESTE"), kAlterado, {"CENTRO", "LESTE", "SUL"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Cleared for each case so that only the boxes raised by this case are compared.
        mensagens.clear();
        // For Alterar, the list's current row has to be placed before the button is clicked, since
        // the data screen opens on that row (its name is checked in edNome).
        if (c.alterando)
            posiciona(QString::fromUtf8(c.alterando));
        AoAbrir<TfDadosLocais> dados([&](TfDadosLocais* d) {
            EXPECT_EQ(d->windowTitle(), c.alterando ? QStringLiteral("Alteração de um Local")
                                                    : QStringLiteral("Cadastramento de Novos Locais"));
            if (c.alterando)
                EXPECT_EQ(d->edNome->text(), QString::fromUtf8(c.alterando));
            digita(d->edNome, c.digitado);
            d->btnGravar->click();
            // A successful "Novo" confirms in the status text with no box and clears the field for
            // the next entry; a refused save keeps the typed text. After kAlterado the field is
            // not checked.
            if (c.mensagem.isEmpty()) {
                EXPECT_EQ(d->lbStatus->text(), QStringLiteral("Local cadastrado com sucesso."));
                EXPECT_TRUE(d->edNome->text().isEmpty());
            } else if (c.mensagem != kAlterado) {
                EXPECT_EQ(d->edNome->text(), c.digitado);  // kept for a correction
            }
        });
        (c.alterando ? f->btnAlterar : f->btnNovo)->click();
        ASSERT_TRUE(dados.abriu());
        // Each case raises exactly one box or none at all.
        EXPECT_EQ(mensagens.texts(), c.mensagem.isEmpty() ? QStringList{} : QStringList{c.mensagem});
        EXPECT_EQ(locaisNoBanco(), c.noBanco);
        // The list holds what the database holds, without a reload.
        QStringList naLista = grade(f->dbgLocais);
        // The grid order is not part of the check, so the names are sorted before they are
        // compared.
        naLista.sort();
        EXPECT_EQ(naLista, c.noBanco);
    }
    // Only successful saves are logged, and a rename to the same name is logged as well; the blank
    // and duplicate cases leave no entry.
    EXPECT_EQ(logs(), (QStringList{"NOVO LOCAL CADASTRADO:SUL",
                                   "LOCAL ALTERADO, NOME ANTIGO:NORTE, NOVO NOME:NORTE",
                                   "LOCAL ALTERADO, NOME ANTIGO:NORTE, NOVO NOME:LESTE"}));
}

TEST_F(LocaisTest, DeletionIsRefusedWhileDepartmentsPointAtThePlace)
{
    struct Caso {
        int departamentos;
        QString vinculos;  // empty: the place goes
    };
    // The count appears in the refusal text with a singular or plural noun: 2 gives "2
    // departamentos", 1 gives "1 departamento", and 0 lets the deletion go through.
    const Caso casos[] = {{2, QStringLiteral("2 departamentos")}, {1, QStringLiteral("1 departamento")}, {0, {}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.departamentos);
        // Each case inserts CENTRO afresh, because the previous case emptied both tables at its
        // end.
        const int id = insereLocal(QStringLiteral("CENTRO"));
        for (int i = 0; i < c.departamentos; ++i)
            insereDepartamento(id);
        TfManutLocais* f = abreLista();
        mensagens.clear();
        mensagens.answer(QMessageBox::Yes);  // "Sim" to the question, whose default is "Não"
        f->btnExcluir->click();
        QStringList esperadas{QStringLiteral("Confirma a exclusão desse local")};
        if (c.vinculos.isEmpty())
            esperadas << QStringLiteral("Local excluído com sucesso.");
        else
            esperadas << QStringLiteral("O local não pode ser excluído pois está vinculado a ") + c.vinculos
                    + QStringLiteral(". Excluindo ou alterando o(s) vínculo(s) o local poderá ser excluído.");
        // firstLines compares only the first line of each box: the question first, then the
        // result.
        EXPECT_EQ(mensagens.firstLines(), esperadas);
        EXPECT_EQ(locaisNoBanco(), c.vinculos.isEmpty() ? QStringList{} : QStringList{"CENTRO"});
        EXPECT_EQ(grade(f->dbgLocais), locaisNoBanco());
        // Hidden before the tables are emptied, so the next case's abreLista shows the screen
        // again over the new row.
        f->hide();
        // departamentos is emptied first because its rows point at locais through id_local.
        db.connection().execute(QStringLiteral("DELETE FROM departamentos"));
        db.connection().execute(QStringLiteral("DELETE FROM locais"));
    }
    EXPECT_EQ(logs(), QStringList{"EXCLUIU UM LOCAL:CENTRO"});
}

// The list loads CENTRO, then a second connection renames that row. A change or deletion through
// the now stale list is refused until the list is reloaded.
TEST_F(LocaisTest, RowChangedByAnotherWorkstationIsNeitherChangedNorDeleted)
{
    insereLocal(QStringLiteral("CENTRO"));
    TfManutLocais* f = abreLista();
    auto outra = db.openAnother();
    // There is no WHERE clause, so the single row inserted above is the one renamed.
    outra->execute(QStringLiteral("UPDATE locais SET nome = 'CENTRO VELHO'"));

    AoAbrir<TfDadosLocais> dados([&](TfDadosLocais* d) {
        digita(d->edNome, QStringLiteral("CENTRO NOVO"));
        d->btnGravar->click();
        // On a refused change the data screen stays open with the typed name, so the user can
        // retry.
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->edNome->text(), QStringLiteral("CENTRO NOVO"));
    });
    f->btnAlterar->click();
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Não foi possível alterar o local, mensagem:Erro ao alterar o "
                                                            "local. Tente novamente, caso o problema persista entre em "
                                                            "contato com o suporte técnico.")});
    EXPECT_EQ(locaisNoBanco(), QStringList{"CENTRO VELHO"});
    EXPECT_EQ(grade(f->dbgLocais), QStringList{"CENTRO"});  // the list is as it was loaded

    mensagens.clear();
    mensagens.answer(QMessageBox::Yes);  // "Sim" to the question, whose default is "Não"
    f->btnExcluir->click();
    EXPECT_EQ(mensagens.firstLines(), (QStringList{"Confirma a exclusão desse local", "Erro ao excluir o local."}));
    EXPECT_EQ(locaisNoBanco(), QStringList{"CENTRO VELHO"});
    EXPECT_EQ(grade(f->dbgLocais), QStringList{"CENTRO"});
    // Neither failure writes a log entry.
    EXPECT_TRUE(logs().isEmpty());

    // Once reloaded, the list writes again.
    f->btnMostrarTodos->click();
    mensagens.clear();
    mensagens.answer(QMessageBox::Yes);  // "Sim" to the question, whose default is "Não"
    f->btnExcluir->click();
    // After the reload the list holds CENTRO VELHO, and the deletion goes through.
    EXPECT_EQ(mensagens.last().text, QStringLiteral("Local excluído com sucesso."));
    EXPECT_TRUE(locaisNoBanco().isEmpty());
}

// The data screen is opened for inclusion from outside the list (Operacao "Novo_Fora"). Its save
// works with the list's dataset closed, raises no box and writes no log entry.
TEST_F(LocaisTest, NewPlaceFromAnotherScreenOpensTheListItselfAndIsNotLogged)
{
    dmLocais()->cdsLocais.close();  // the list screen was never opened
    AoAbrir<TfDadosLocais> dados([&](TfDadosLocais* d) {
        EXPECT_EQ(d->Operacao, QStringLiteral("Novo_Fora"));
        digita(d->edNome, QStringLiteral("OESTE"));
        d->btnGravar->click();
        EXPECT_EQ(d->lbStatus->text(), QStringLiteral("Local cadastrado com sucesso."));
        d->btnFechar->click();
    });
    // Opens fDadosLocais for inclusion and returns once the callback has closed it with btnFechar.
    EXPECT_TRUE(AbreInclusaoFora(fDadosLocais(), QStringLiteral("01.03.01")));
    EXPECT_TRUE(dados.abriu());
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
    EXPECT_EQ(locaisNoBanco(), QStringList{"OESTE"});
    EXPECT_TRUE(logs().isEmpty());
}

} // namespace
