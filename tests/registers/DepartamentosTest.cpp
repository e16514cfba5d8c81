// Departments: the list of one place at a time, the place combos, uniqueness within the place,
// the four kinds of link and the new-place button.

#include "CadastrosTeste.h"
#include "Cadastros.h"
#include "ComboBoxQ.h"
#include "DataModuleDepartamentos.h"
#include "DataModuleLocais.h"
#include "uDadosDepartamentos.h"
#include "uDadosLocais.h"
#include "uManutDepartamentos.h"

namespace {

using qm::test::AoAbrir;

// Fixture for the Departments tests, adding place and department helpers on top of CadastroTeste.
class DepartamentosTest : public qm::test::CadastroTeste {
protected:
    // The list screen is hidden before the base teardown, so a screen shown by one test does not
    // stay open into the next.
    void TearDown() override
    {
        fManutDepartamentos()->hide();
        CadastroTeste::TearDown();
    }

    // Returns the key drawn from the "ID_LOCAL" counter; departments need it as their id_local.
    int insereLocal(const QString& nome)
    {
        return insere(QStringLiteral("locais"), QStringLiteral("id_local"), QStringLiteral("ID_LOCAL"),
                      {{QStringLiteral("nome"), nome}});
    }

    int insereDepartamento(const QString& nome, int idLocal)
    {
        return insere(QStringLiteral("departamentos"), QStringLiteral("id_departamento"), QStringLiteral("ID_DEPARTAMENTO"),
                      {{QStringLiteral("nome"), nome}, {QStringLiteral("id_local"), idLocal}});
    }

    // "NOME@LOCAL" of every department, by name and place.
    QStringList departamentosNoBanco()
    {
        // ORDER BY 1 sorts by the joined string. "VENDAS 2@NORTE" precedes "VENDAS@NORTE" because
        // a space sorts before '@'. The JOIN also hides any department whose place is missing.
        return coluna(QStringLiteral("SELECT d.nome || '@' || l.nome FROM departamentos d JOIN locais l ON l.id_local = "
                                     "d.id_local ORDER BY 1"));
    }

    static TfManutDepartamentos* abreLista()
    {
        TfManutDepartamentos* f = fManutDepartamentos();
        f->show();
        return f;
    }

    // Opens the edit screen from the list ("Novo", or "Alterar" on the current row), types the
    // place and the name and saves.
    void grava(QPushButton* botao, const QString& local, const QString& nome)
    {
        // The lambda captures local and nome by reference. This is valid because it runs inside
        // botao->click(), before grava returns.
        AoAbrir<TfDadosDepartamentos> dados([&](TfDadosDepartamentos* d) {
            escolhe(d->cbLocal, local);
            digita(d->edNome, nome);
            d->btnGravar->click();
        });
        botao->click();
        // ASSERT_TRUE here returns only from grava, not from the calling test, which carries on
        // with its next checks.
        ASSERT_TRUE(dados.abriu());
    }
};

TEST_F(DepartamentosTest, ListShowsThePlaceChosenInItsComboOrderedByName)
{
    RegistraTelasCadastros();
    EXPECT_TRUE(registroTelas().existe(QStringLiteral("TfManutDepartamentos")));
    const int norte = insereLocal(QStringLiteral("NORTE"));
    const int centro = insereLocal(QStringLiteral("CENTRO"));
    const int sul = insereLocal(QStringLiteral("SUL"));
    insereDepartamento(QStringLiteral("VENDAS"), norte);
    insereDepartamento(QStringLiteral("COMPRAS"), centro);
    insereDepartamento(QStringLiteral("CONTABIL"), centro);
    insereDepartamento(QStringLiteral("CAIXA"), sul);

    TfManutDepartamentos* f = abreLista();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Departamentos"));
    EXPECT_EQ(f->dbgDepartamentos->model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("Nome do Departamento"));
    // The combo lists places by name with the first, CENTRO, chosen. The grid then shows only
    // CENTRO's departments, sorted by name.
    EXPECT_EQ(itens(f->cbLocal), (QStringList{"CENTRO", "NORTE", "SUL"}));
    EXPECT_EQ(f->cbLocal->currentText(), QStringLiteral("CENTRO"));
    EXPECT_EQ(grade(f->dbgDepartamentos), (QStringList{"COMPRAS", "CONTABIL"}));

    // A filtered list stays filtered when the place changes.
    digita(f->edFiltro, QStringLiteral("CA"));
    // Neither COMPRAS nor CONTABIL matches "CA", so the grid empties. After switching to SUL the
    // filter still holds and CAIXA appears.
    f->btnFiltrar->click();
    EXPECT_EQ(grade(f->dbgDepartamentos), QStringList{});
    escolhe(f->cbLocal, QStringLiteral("SUL"));
    EXPECT_EQ(grade(f->dbgDepartamentos), QStringList{"CAIXA"});
    // The filter is cleared so the wheel checks below see every department of each place.
    f->btnMostrarTodos->click();

    // The wheel moves the selection one place at a time, and the list follows.
    f->cbLocal->setFocus();
    // When paraBaixo is false the delta is positive and the selection moves up the list: SUL to
    // NORTE, then NORTE to CENTRO. The final downward notch returns to NORTE.
    roda(f->cbLocal, false);
    EXPECT_EQ(f->cbLocal->currentText(), QStringLiteral("NORTE"));
    EXPECT_EQ(grade(f->dbgDepartamentos), QStringList{"VENDAS"});
    roda(f->cbLocal, false);
    EXPECT_EQ(f->cbLocal->currentText(), QStringLiteral("CENTRO"));
    roda(f->cbLocal, true);
    EXPECT_EQ(f->cbLocal->currentText(), QStringLiteral("NORTE"));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
}

TEST_F(DepartamentosTest, NameIsUniqueOnlyWithinItsPlace)
{
    insereLocal(QStringLiteral("NORTE"));
    insereLocal(QStringLiteral("CENTRO"));
    TfManutDepartamentos* f = abreLista();
    const QString duplicado = QStringLiteral("Já existe outro departamento nesse local com esse nome, não é possível ter "
                                             "dois ou mais departamentos com o mesmo nome no mesmo local.");
    struct Caso {
        const char* local;
        const char* nome;
        QString mensagem;
    };
    // The first two cases save the same name in different places with no message. The third
    // repeats it within NORTE and is refused. The fourth, only spaces, is refused as an unfilled
    // name.
    const Caso casos[] = {
        {"CENTRO", "VENDAS", {}},
        {"NORTE", "VENDAS", {}},
        {"NORTE", "VENDAS", duplicado},
        {"NORTE", "  ", QStringLiteral("O nome do departamento não foi preenchido. Preencha o nome do departamento e "
                                       "tente novamente.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.local) + "/" + c.nome);
        mensagens.clear();
        grava(f->btnNovo, QString::fromUtf8(c.local), QString::fromUtf8(c.nome));
        EXPECT_EQ(mensagens.texts(), c.mensagem.isEmpty() ? QStringList{} : QStringList{c.mensagem});
    }
    // Only the two accepted saves reach the database.
    EXPECT_EQ(departamentosNoBanco(), (QStringList{"VENDAS@CENTRO", "VENDAS@NORTE"}));
    // The list screen shows its own place's departments again after each save.
    EXPECT_EQ(grade(f->dbgDepartamentos), QStringList{"VENDAS"});

    // Moving the department of CENTRO to NORTE meets the one already there; its own name in its
    // own place is accepted.
    mensagens.clear();
    // The list shows CENTRO, so Alterar edits VENDAS@CENTRO. Moving it to NORTE meets the existing
    // VENDAS there and is refused.
    grava(f->btnAlterar, QStringLiteral("NORTE"), QStringLiteral("VENDAS"));
    EXPECT_EQ(mensagens.texts(), QStringList{duplicado});
    mensagens.clear();
    // Keeping the same name in the same place does not count as a duplicate of itself.
    grava(f->btnAlterar, QStringLiteral("CENTRO"), QStringLiteral("VENDAS"));
    EXPECT_EQ(mensagens.texts(), QStringList{"Departamento alterado com sucesso."});
    mensagens.clear();
    grava(f->btnAlterar, QStringLiteral("NORTE"), QStringLiteral("VENDAS 2"));
    EXPECT_EQ(mensagens.texts(), QStringList{"Departamento alterado com sucesso."});
    EXPECT_EQ(departamentosNoBanco(), (QStringList{"VENDAS 2@NORTE", "VENDAS@NORTE"}));
    EXPECT_EQ(grade(f->dbgDepartamentos), QStringList{});  // it left the place the list shows

    // Every accepted save is logged, including the change that kept the name; the refused ones are
    // not.
    EXPECT_EQ(logs(), (QStringList{"NOVO DEPARTAMENTO CADASTRADO, NOME:VENDAS, LOCAL:CENTRO",
                                   "NOVO DEPARTAMENTO CADASTRADO, NOME:VENDAS, LOCAL:NORTE",
                                   "DEPARTAMENTO ALTERADO, NOME ANTIGO:VENDAS, NOME NOVO:VENDAS",
                                   "DEPARTAMENTO ALTERADO, NOME ANTIGO:VENDAS, NOME NOVO:VENDAS 2"}));
}

// After a new department is saved the place stays chosen and the cursor waits in the name: the
// next department of that place is typed at once.
TEST_F(DepartamentosTest, AfterSavingANewOneTheNextNameGoesToTheSamePlace)
{
    insereLocal(QStringLiteral("CENTRO"));
    insereLocal(QStringLiteral("NORTE"));
    TfManutDepartamentos* f = abreLista();
    AoAbrir<TfDadosDepartamentos> dados([&](TfDadosDepartamentos* d) {
        escolhe(d->cbLocal, QStringLiteral("NORTE"));
        digita(d->edNome, QStringLiteral("VENDAS"));
        d->btnGravar->click();
        // The screen's own focus: whether the window is the active one is the window system's.
        QWidget* foco = d->focusWidget();
        // If the focus check fails, ASSERT_EQ leaves only the lambda, so the second save and the
        // close are skipped.
        ASSERT_EQ(foco, d->edNome);
        // keyClicks types without clearing first. COMPRAS is saved exactly only because the
        // previous save emptied the name field.
        QTest::keyClicks(foco, QStringLiteral("COMPRAS"));
        d->btnGravar->click();
        d->btnFechar->click();
    });
    f->btnNovo->click();
    ASSERT_TRUE(dados.abriu());
    EXPECT_EQ(departamentosNoBanco(), (QStringList{"COMPRAS@NORTE", "VENDAS@NORTE"}));
}

TEST_F(DepartamentosTest, WithoutAnyPlaceNothingIsSaved)
{
    TfManutDepartamentos* f = abreLista();
    AoAbrir<TfDadosDepartamentos> dados([&](TfDadosDepartamentos* d) {
        // With no place inserted the combo is empty.
        EXPECT_EQ(d->cbLocal->count(), 0);
        digita(d->edNome, QStringLiteral("VENDAS"));
        d->btnGravar->click();
        // After the refusal the typed name stays in the field.
        EXPECT_EQ(d->edNome->text(), QStringLiteral("VENDAS"));
    });
    f->btnNovo->click();
    EXPECT_EQ(mensagens.texts(), QStringList{"O local do departamento não foi escolhido. Cadastre ou escolha o local e "
                                             "tente novamente."});
    EXPECT_TRUE(departamentosNoBanco().isEmpty());
    // A direct count is needed because departamentosNoBanco's JOIN would not show a department
    // without a valid place.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM departamentos")).toInt(), 0);
}

TEST_F(DepartamentosTest, DeletionNamesEveryKindOfLinkWithItsCount)
{
    const int local = insereLocal(QStringLiteral("CENTRO"));
    struct Vinculo {
        const char* tabela;
        const char* chave;
    };
    // The entries follow the order of quantidades, so index t pairs a table with its count and
    // with its counter name "T_" plus t.
    const Vinculo tabelas[] = {{"requisitantes", "id_requisitante"},
                               {"movimentacoes_estoques", "id_movimentacao_estoque"},
                               {"movimentacoes_nao_consumiveis", "id_mov_nao_consumivel"},
                               {"requisicoes", "id_requisicao"}};
    struct Caso {
        int quantidades[4];
        QString texto;
    };
    // The cases cover the singular and plural of each kind and the omission of zero kinds. The
    // fragment lists kinds in the order of the tables array.
    const Caso casos[] = {
        {{2, 1, 0, 0}, QStringLiteral("2 requisitantes, 1 movimentação de estoque")},
        {{1, 2, 0, 0}, QStringLiteral("1 requisitante, 2 movimentações de estoque")},
        {{0, 0, 1, 1}, QStringLiteral("1 movimentação de estoque de produto não consumível, 1 requisição")},
        {{0, 0, 2, 3}, QStringLiteral("2 movimentações de estoque de produtos não consumíveis, 3 requisições")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        const int id = insereDepartamento(QStringLiteral("VENDAS"), local);
        for (int t = 0; t < 4; ++t)
            for (int i = 0; i < c.quantidades[t]; ++i)
                insere(QString::fromLatin1(tabelas[t].tabela), QString::fromLatin1(tabelas[t].chave),
                       QStringLiteral("T_") + QString::number(t), {{QStringLiteral("id_departamento"), id}});
        TfManutDepartamentos* f = abreLista();
        mensagens.clear();
        mensagens.answer(QMessageBox::Yes);  // "Sim" to the question, whose default is "Não"
        f->btnExcluir->click();
        EXPECT_EQ(mensagens.firstLines(), (QStringList{QStringLiteral("Confirma a exclusão desse departamento"),
                                                  QStringLiteral("O departamento não pode ser excluído pois está vinculado a ")
                                                      + c.texto
                                                      + QStringLiteral(". Excluindo ou alterando o(s) vínculo(s) o "
                                                                       "departamento poderá ser excluído.")}));
        // A refused deletion leaves the department in place.
        EXPECT_EQ(departamentosNoBanco(), QStringList{"VENDAS@CENTRO"});
        f->hide();
        // Link tables are emptied before departments, so no link refers to a removed department
        // when the next case starts.
        for (const Vinculo& v : tabelas)
            db.connection().execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(v.tabela));
        db.connection().execute(QStringLiteral("DELETE FROM departamentos"));
    }

    // With no links the deletion succeeds, the grid empties and a single log line is written.
    insereDepartamento(QStringLiteral("VENDAS"), local);
    TfManutDepartamentos* f = abreLista();
    mensagens.clear();
    mensagens.answer(QMessageBox::Yes);  // "Sim" to the question, whose default is "Não"
    f->btnExcluir->click();
    EXPECT_EQ(mensagens.last().text, QStringLiteral("Departamento excluído com sucesso."));
    EXPECT_TRUE(departamentosNoBanco().isEmpty());
    EXPECT_TRUE(grade(f->dbgDepartamentos).isEmpty());
    EXPECT_EQ(logs(), QStringList{"EXCLUIU DEPARTAMENTO:VENDAS"});
}

TEST_F(DepartamentosTest, NewPlaceButtonReloadsBothPlaceCombos)
{
    insereLocal(QStringLiteral("NORTE"));
    TfManutDepartamentos* f = abreLista();
    AoAbrir<TfDadosDepartamentos> dados([&](TfDadosDepartamentos* d) {
        // The edit screen opens with the focus on the place combo.
        EXPECT_EQ(d->focusWidget(), d->cbLocal);
        AoAbrir<TfDadosLocais> local([&](TfDadosLocais* l) {
            // The places screen opened from this button uses the Novo_Fora mode.
            EXPECT_EQ(l->Operacao, QStringLiteral("Novo_Fora"));
            digita(l->edNome, QStringLiteral("CENTRO"));
            l->btnGravar->click();
            l->btnFechar->click();
        });
        d->btnNLocal->click();
        EXPECT_TRUE(local.abriu());
        // After the places screen closes, both combos are reloaded. The edit screen selects the
        // new CENTRO, while the list keeps NORTE.
        EXPECT_EQ(itens(d->cbLocal), (QStringList{"CENTRO", "NORTE"}));
        EXPECT_EQ(d->cbLocal->currentText(), QStringLiteral("CENTRO"));
        EXPECT_EQ(itens(f->cbLocal), (QStringList{"CENTRO", "NORTE"}));
        EXPECT_EQ(f->cbLocal->currentText(), QStringLiteral("NORTE"));  // the list keeps its place
        d->btnFechar->click();
    });
    f->btnNovo->click();
    EXPECT_TRUE(dados.abriu());
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT nome FROM locais ORDER BY nome")), (QStringList{"CENTRO", "NORTE"}));
    EXPECT_TRUE(logs().isEmpty());  // a place created from another screen is not logged
}

} // namespace
