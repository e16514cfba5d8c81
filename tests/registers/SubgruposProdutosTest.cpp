// Product subgroups: keys shared with the places, a change of group that takes the products
// along (and is undone with the rest when another workstation changed the row), the group
// combos and the new-group button.

#include "CadastrosTeste.h"
#include "Cadastros.h"
#include "ComboBoxQ.h"
#include "DataModuleSubgruposProdutos.h"
#include "uDadosGruposProdutos.h"
#include "uDadosSubgruposProdutos.h"
#include "uManutSubgruposProdutos.h"

namespace {

using qm::test::AoAbrir;

// Each test seeds groups, subgroups and products with SQL through the fixture's insere, drives the
// list screen and its data screen by clicking, and reads the results back from the database as
// sorted text.
class SubgruposProdutosTest : public qm::test::CadastroTeste {
protected:
    // Hides the list screen before the base teardown, so the next test starts with the list closed
    // and reloads it when it shows it.
    void TearDown() override
    {
        fManutSubgruposProdutos()->hide();
        CadastroTeste::TearDown();
    }

    // Returns the new group's id, drawn from the ID_GRUPO_PRODUTOS counter.
    int insereGrupo(const QString& descricao)
    {
        return insere(QStringLiteral("grupos_produtos"), QStringLiteral("id_grupo_produtos"),
                      QStringLiteral("ID_GRUPO_PRODUTOS"), {{QStringLiteral("descricao"), descricao}});
    }

    // Draws the key from ID_LOCAL, the counter the places use, which is how the first test shows
    // the screen numbering new subgroups.
    int insereSubgrupo(const QString& descricao, int grupo)
    {
        return insere(QStringLiteral("subgrupos_produtos"), QStringLiteral("id_subgrupo_produtos"), QStringLiteral("ID_LOCAL"),
                      {{QStringLiteral("descricao"), descricao}, {QStringLiteral("id_grupo_produtos"), grupo}});
    }

    // Products carry both the group and the subgroup id, but produtosNoBanco reads back only the
    // group, which is the column a subgroup move must change.
    void insereProduto(const QString& descricao, int grupo, int subgrupo)
    {
        insere(QStringLiteral("produtos"), QStringLiteral("id_produto"), QStringLiteral("ID_PRODUTO"),
               {{QStringLiteral("descricao"), descricao},
                {QStringLiteral("id_grupo_produtos"), grupo},
                {QStringLiteral("id_subgrupo_produtos"), subgrupo}});
    }

    // "SUBGRUPO@GRUPO" of every subgroup.
    QStringList subgruposNoBanco()
    {
        // The JOIN leaves out any subgroup whose group is missing, and ORDER BY 1 sorts on the
        // joined text, so the expected lists are alphabetical rather than in insertion order.
        return coluna(QStringLiteral("SELECT s.descricao || '@' || g.descricao FROM subgrupos_produtos s JOIN "
                                     "grupos_produtos g ON g.id_grupo_produtos = s.id_grupo_produtos ORDER BY 1"));
    }

    // "PRODUTO@GRUPO" of every product.
    QStringList produtosNoBanco()
    {
        return coluna(QStringLiteral("SELECT p.descricao || '@' || g.descricao FROM produtos p JOIN grupos_produtos g ON "
                                     "g.id_grupo_produtos = p.id_grupo_produtos ORDER BY 1"));
    }

    static TfManutSubgruposProdutos* abreLista()
    {
        // Returns the screen so tests can reach its combo, grid and buttons.
        TfManutSubgruposProdutos* f = fManutSubgruposProdutos();
        f->show();
        return f;
    }

    void grava(QPushButton* botao, const QString& grupo, const QString& descricao)
    {
        // The callback is set up before the click that opens the data screen, so it runs while
        // that screen is open and can fill it and save.
        AoAbrir<TfDadosSubgruposProdutos> dados([&](TfDadosSubgruposProdutos* d) {
            escolhe(d->cbGrupoProdutos, grupo);
            digita(d->edDescricao, descricao);
            d->btnGravar->click();
        });
        // The ASSERT below only returns from this helper; gtest still marks the test failed and
        // the caller goes on.
        botao->click();
        ASSERT_TRUE(dados.abriu());
    }
};

TEST_F(SubgruposProdutosTest, NewSubgroupsDrawFromThePlaceCounterAndAreUniqueWithinTheGroup)
{
    RegistraTelasCadastros();
    EXPECT_TRUE(registroTelas().existe(QStringLiteral("TfManutSubgruposProdutos")));
    insereGrupo(QStringLiteral("PAPELARIA"));
    insereGrupo(QStringLiteral("LIMPEZA"));
    // This place is inserted through ID_LOCAL before any subgroup is saved, so its id fixes the
    // counter and the subgroup ids below can be predicted.
    const int localAntes = insere(QStringLiteral("locais"), QStringLiteral("id_local"), QStringLiteral("ID_LOCAL"),
                                  {{QStringLiteral("nome"), QStringLiteral("CENTRO")}});

    TfManutSubgruposProdutos* f = abreLista();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Subgrupos de Produtos"));
    // The combo is sorted by description: PAPELARIA was inserted first but comes second.
    EXPECT_EQ(itens(f->cbGrupoProdutos), (QStringList{"LIMPEZA", "PAPELARIA"}));
    const QString duplicado = QStringLiteral("Já existe outro subgrupo nesse grupo com essa descrição, não é possível ter "
                                             "dois ou mais subgrupos com a mesma descrição no mesmo grupo de produtos.");
    struct Caso {
        const char* grupo;
        const char* descricao;
        QString mensagem;
    };
    // Order matters: the first two cases show one description may repeat across groups, the third
    // repeats LIMPEZA/DIVERSOS and is refused, and the fourth fails on the empty description; an
    // empty mensagem means the save must show no message at all.
    const Caso casos[] = {
        {"PAPELARIA", "DIVERSOS", {}},
        {"LIMPEZA", "DIVERSOS", {}},
        {"LIMPEZA", "DIVERSOS", duplicado},
        {"LIMPEZA", "", QStringLiteral("A descrição do subgrupo de produtos não foi preenchida. Preencha a descrição do "
                                       "subgrupo de produtos e tente novamente.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.grupo) + "/" + c.descricao);
        // Cleared on each pass so each case sees only its own messages.
        mensagens.clear();
        grava(f->btnNovo, QString::fromLatin1(c.grupo), QString::fromLatin1(c.descricao));
        EXPECT_EQ(mensagens.texts(), c.mensagem.isEmpty() ? QStringList{} : QStringList{c.mensagem});
    }
    EXPECT_EQ(subgruposNoBanco(), (QStringList{"DIVERSOS@LIMPEZA", "DIVERSOS@PAPELARIA"}));
    EXPECT_EQ(grade(f->dbgSubgruposProdutos), QStringList{"DIVERSOS"});  // the list's group, LIMPEZA
    // The two saved subgroups took the next two ID_LOCAL values, e.g. with localAntes = 5 they are
    // 6 and 7.
    EXPECT_EQ(coluna(QStringLiteral("SELECT id_subgrupo_produtos FROM subgrupos_produtos ORDER BY 1")),
              (QStringList{QString::number(localAntes + 1), QString::number(localAntes + 2)}));
    EXPECT_EQ(GeraNovoId(QStringLiteral("ID_LOCAL")), localAntes + 3);  // the next place does not reuse them
    // Only the two successful saves are logged; the duplicate and the empty description leave no
    // line.
    EXPECT_EQ(logs(), (QStringList{"NOVO SUBGRUPO DE PRODUTOS CADASTRADO:DIVERSOS",
                                   "NOVO SUBGRUPO DE PRODUTOS CADASTRADO:DIVERSOS"}));
}

TEST_F(SubgruposProdutosTest, MovingASubgroupMovesItsProductsOnly)
{
    const int limpeza = insereGrupo(QStringLiteral("LIMPEZA"));
    insereGrupo(QStringLiteral("QUIMICOS"));
    const int detergentes = insereSubgrupo(QStringLiteral("DETERGENTES"), limpeza);
    // Both subgroups share LIMPEZA, so moving DETERGENTES must leave PANOS and its product FLANELA
    // where they are.
    const int panos = insereSubgrupo(QStringLiteral("PANOS"), limpeza);
    insereProduto(QStringLiteral("DETERGENTE"), limpeza, detergentes);
    insereProduto(QStringLiteral("SABAO"), limpeza, detergentes);
    insereProduto(QStringLiteral("FLANELA"), limpeza, panos);

    TfManutSubgruposProdutos* f = abreLista();
    // Only LIMPEZA has subgroups, and the list opens on it, the first group alphabetically.
    EXPECT_EQ(f->cbGrupoProdutos->currentText(), QStringLiteral("LIMPEZA"));
    // Puts the dataset cursor on DETERGENTES so btnAlterar edits that row; the ASSERT stops the
    // test if the row is not there.
    ASSERT_TRUE(dmSubgruposProdutos()->cdsSubgruposProdutos.locate(QStringLiteral("DESCRICAO"), QStringLiteral("DETERGENTES")));
    AoAbrir<TfDadosSubgruposProdutos> dados([&](TfDadosSubgruposProdutos* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Alteração de um Subgrupo de Produtos"));
        EXPECT_EQ(d->cbGrupoProdutos->currentText(), QStringLiteral("LIMPEZA"));
        EXPECT_EQ(d->edDescricao->text(), QStringLiteral("DETERGENTES"));
        // Only the group changes; the description is left as it was.
        escolhe(d->cbGrupoProdutos, QStringLiteral("QUIMICOS"));
        d->btnGravar->click();
    });
    f->btnAlterar->click();
    EXPECT_EQ(mensagens.texts(), QStringList{"Subgrupo de produtos alterado com sucesso."});
    EXPECT_EQ(subgruposNoBanco(), (QStringList{"DETERGENTES@QUIMICOS", "PANOS@LIMPEZA"}));
    // DETERGENTE and SABAO followed their subgroup into QUIMICOS, while FLANELA, under PANOS,
    // stayed in LIMPEZA.
    EXPECT_EQ(produtosNoBanco(), (QStringList{"DETERGENTE@QUIMICOS", "FLANELA@LIMPEZA", "SABAO@QUIMICOS"}));
    EXPECT_EQ(grade(f->dbgSubgruposProdutos), QStringList{"PANOS"});  // reloaded with its group
    // The line carries the old and the new description, here both DETERGENTES because only the
    // group changed.
    EXPECT_EQ(logs(), QStringList{QString::fromUtf8("NOVO SUBGRUPO DE PRODUTOS ALTERADO, DESC.ANTIGA:DETERGENTES, NOVA "
                                                    "DESCRIÇÃO:DETERGENTES")});
}

TEST_F(SubgruposProdutosTest, ChangeFailsWholeWhenAnotherWorkstationChangedTheRow)
{
    const int limpeza = insereGrupo(QStringLiteral("LIMPEZA"));
    insereGrupo(QStringLiteral("QUIMICOS"));
    const int detergentes = insereSubgrupo(QStringLiteral("DETERGENTES"), limpeza);
    insereProduto(QStringLiteral("SABAO"), limpeza, detergentes);

    TfManutSubgruposProdutos* f = abreLista();
    // A second connection renames the row after the list has read it, so the data screen opens
    // with the old description DETERGENTES and the save fails, as checked below.
    db.openAnother()->execute(QStringLiteral("UPDATE subgrupos_produtos SET descricao = 'DETERGENTES LIQUIDOS'"));
    AoAbrir<TfDadosSubgruposProdutos> dados([&](TfDadosSubgruposProdutos* d) {
        escolhe(d->cbGrupoProdutos, QStringLiteral("QUIMICOS"));
        digita(d->edDescricao, QStringLiteral("DETERGENTES EM PO"));
        d->btnGravar->click();
        // Checked after the save click returns, still inside the callback: the failed save leaves
        // the data screen open with the typed description.
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->edDescricao->text(), QStringLiteral("DETERGENTES EM PO"));
    });
    f->btnAlterar->click();
    EXPECT_EQ(mensagens.texts(),
              QStringList{QStringLiteral("Não foi possível alterar o subgrupo de produtos, mensagem:Erro ao alterar o "
                                         "subgrupo de produtos. ente novamente, caso o problema persista entre em "
                                         "contato com o suporte técnico.")});
    // Neither the subgroup nor its products moved, and no log line stayed.
    EXPECT_EQ(subgruposNoBanco(), QStringList{"DETERGENTES LIQUIDOS@LIMPEZA"});
    // SABAO is still in LIMPEZA, so the product move was undone together with the subgroup change.
    EXPECT_EQ(produtosNoBanco(), QStringList{"SABAO@LIMPEZA"});
    EXPECT_TRUE(logs().isEmpty());
    // The grid was not reloaded after the failure and still shows the description read when the
    // list opened, not the other connection's.
    EXPECT_EQ(grade(f->dbgSubgruposProdutos), QStringList{"DETERGENTES"});
}

TEST_F(SubgruposProdutosTest, DeletionIsRefusedWhileProductsAreInTheSubgroup)
{
    const int limpeza = insereGrupo(QStringLiteral("LIMPEZA"));
    // 0 runs last so the one successful deletion is the only log line; 1 and 2 check the singular
    // and the plural in the refusal.
    for (const int produtos : {1, 2, 0}) {
        SCOPED_TRACE(produtos);
        // A fresh subgroup on each pass, because a refused one is removed by the DELETE statements
        // at the end of the pass.
        const int id = insereSubgrupo(QStringLiteral("PANOS"), limpeza);
        for (int i = 0; i < produtos; ++i)
            insereProduto(QStringLiteral("FLANELA"), limpeza, id);
        TfManutSubgruposProdutos* f = abreLista();
        mensagens.clear();
        mensagens.answer(QMessageBox::Yes);  // "Sim" to the question, whose default is "Não"
        f->btnExcluir->click();
        const QString esperada = produtos == 0
            ? QStringLiteral("Subgrupo de produtos excluído com sucesso.")
            : QStringLiteral("O subgrupo de produtos não pode ser excluído pois está vinculado a ")
                + (produtos == 1 ? QStringLiteral("1 produto") : QStringLiteral("2 produtos"))
                + QStringLiteral(". Excluindo ou alterando o(s) vínculo(s) o subgrupo de produtos poderá ser excluído.");
        // The confirmation always comes first and the result second, refused or not.
        EXPECT_EQ(mensagens.firstLines(), (QStringList{"Confirma a exclusão desse subgrupo de produtos", esperada}));
        // A refused deletion keeps the row, so one subgroup remains whenever products were linked.
        EXPECT_EQ(subgruposNoBanco().size(), produtos == 0 ? 0 : 1);
        // Hidden so the next pass reopens the list and loads that pass's subgroup.
        f->hide();
        // Products are removed before the subgroups they point to.
        db.connection().execute(QStringLiteral("DELETE FROM produtos"));
        db.connection().execute(QStringLiteral("DELETE FROM subgrupos_produtos"));
    }
    EXPECT_EQ(logs(), QStringList{"EXCLUIU SUBGRUPO DE PRODUTOS:PANOS"});
}

TEST_F(SubgruposProdutosTest, GroupCreatedFromTheSubgroupScreenJoinsItsComboUnlogged)
{
    insereGrupo(QStringLiteral("PAPELARIA"));
    TfManutSubgruposProdutos* f = abreLista();
    AoAbrir<TfDadosSubgruposProdutos> dados([&](TfDadosSubgruposProdutos* d) {
        // Nested: this callback runs while the subgroup data screen is open, when its new-group
        // button opens the group data screen.
        AoAbrir<TfDadosGruposProdutos> grupo([&](TfDadosGruposProdutos* g) {
            EXPECT_EQ(g->Operacao, QStringLiteral("Novo_Fora"));
            digita(g->edDescricao, QStringLiteral("BEBIDAS"));
            g->btnGravar->click();
            g->btnFechar->click();
        });
        d->btnNGrupoProdutos->click();
        EXPECT_TRUE(grupo.abriu());
        // Once the group screen has closed, the data screen's combo and the list's combo both
        // already hold BEBIDAS, sorted before PAPELARIA.
        EXPECT_EQ(itens(d->cbGrupoProdutos), (QStringList{"BEBIDAS", "PAPELARIA"}));
        EXPECT_EQ(itens(f->cbGrupoProdutos), (QStringList{"BEBIDAS", "PAPELARIA"}));
        // The new group is usable at once.
        digita(d->edDescricao, QStringLiteral("SUCOS"));
        // No group is chosen here, so the combo must already point at BEBIDAS for SUCOS to be
        // saved under it.
        d->btnGravar->click();
        d->btnFechar->click();
    });
    f->btnNovo->click();
    EXPECT_TRUE(dados.abriu());
    // On failure, the streamed text lists the messages that were shown; saving the group from here
    // shows none either.
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
    EXPECT_EQ(subgruposNoBanco(), QStringList{"SUCOS@BEBIDAS"});
    EXPECT_EQ(logs(), QStringList{"NOVO SUBGRUPO DE PRODUTOS CADASTRADO:SUCOS"});  // nothing for the group
}

TEST_F(SubgruposProdutosTest, WithoutAnyGroupNothingIsSaved)
{
    TfManutSubgruposProdutos* f = abreLista();
    // No group exists, so the combo is empty and only the description can be filled.
    AoAbrir<TfDadosSubgruposProdutos> dados([&](TfDadosSubgruposProdutos* d) {
        digita(d->edDescricao, QStringLiteral("SUCOS"));
        d->btnGravar->click();
    });
    f->btnNovo->click();
    EXPECT_EQ(mensagens.texts(), QStringList{"O grupo de produtos do subgrupo não foi escolhido. Cadastre ou escolha o "
                                             "grupo de produtos e tente novamente."});
    // Counted directly because subgruposNoBanco's JOIN would hide a subgroup saved without a
    // group.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM subgrupos_produtos")).toInt(), 0);
}

} // namespace
