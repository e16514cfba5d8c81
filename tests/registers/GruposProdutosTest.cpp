// Product groups: the pattern's statements with the register's own texts, and the products and
// subgroups that keep a group from being deleted.

#include "CadastrosTeste.h"
#include "Cadastros.h"
#include "DataModuleGruposProdutos.h"
#include "uDadosGruposProdutos.h"
#include "uManutGruposProdutos.h"

namespace {

using qm::test::AoAbrir;

// Fixture for the product-group register tests. Each test opens the list form returned by
// fManutGruposProdutos(), and teardown hides it again.
class GruposProdutosTest : public qm::test::CadastroTeste {
protected:
    void TearDown() override
    {
        // The list form is hidden before the base fixture's own teardown runs.
        fManutGruposProdutos()->hide();
        CadastroTeste::TearDown();
    }

    // Inserts one group with only its description set and returns the id that insere gives back.
    // The deletion test passes that id as id_grupo_produtos when it links products and subgroups.
    int insereGrupo(const QString& descricao)
    {
        return insere(QStringLiteral("grupos_produtos"), QStringLiteral("id_grupo_produtos"),
                      QStringLiteral("ID_GRUPO_PRODUTOS"), {{QStringLiteral("descricao"), descricao}});
    }

    // Sorting by the description makes the comparisons independent of the order in which rows were
    // inserted.
    QStringList gruposNoBanco() { return coluna(QStringLiteral("SELECT descricao FROM grupos_produtos ORDER BY 1")); }

    // Showing the list before a button click matters because the button handlers run on this form.
    static TfManutGruposProdutos* abreLista()
    {
        TfManutGruposProdutos* f = fManutGruposProdutos();
        f->show();
        return f;
    }
};

// The cases run in order on one open list and their effects add up. LIMPEZA is inserted
// beforehand. PAPELARIA is saved. An empty description is refused, and a second LIMPEZA is refused
// as a duplicate. Then LIMPEZA is renamed to HIGIENE, which leaves HIGIENE and PAPELARIA in the
// table.
TEST_F(GruposProdutosTest, SavesUseTheRegistersTexts)
{
    // The screens are registered first, so the registry lookup that follows can find the list
    // form's name.
    RegistraTelasCadastros();
    EXPECT_TRUE(registroTelas().existe(QStringLiteral("TfManutGruposProdutos")));
    insereGrupo(QStringLiteral("LIMPEZA"));
    TfManutGruposProdutos* f = abreLista();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Grupos de Produtos"));

    struct Caso {
        const char* alterando;
        QString digitado;
        QString caption;
        QString mensagem;  // empty: the status text confirms
    };
    const QString novo = QStringLiteral("Cadastramento de Novos Grupos de Produtos");
    const QString alterar = QStringLiteral("Alteração de um Grupo de Produtos");
    const Caso casos[] = {
        {nullptr, QStringLiteral("PAPELARIA"), novo, {}},
        {nullptr, QStringLiteral(""), novo,
         QStringLiteral("A descrição não foi preenchida. Preencha a descrição do grupo e tente novamente.")},
        {nullptr, QStringLiteral("LIMPEZA"), novo,
         QStringLiteral("Já existe outro grupo de produtos com a mesma descrição, não é possível ter dois ou mais grupos "
                        "de produtos com a mesma descrição.")},
        {"LIMPEZA", QStringLiteral("HIGIENE"), alterar, QStringLiteral("Grupo de produtos alterado com sucesso.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        // Clearing the recorded messages before each case means the expectation below sees only
        // the boxes raised by that case.
        mensagens.clear();
        // For an edit, the dataset cursor is first moved to the row with that description, and the
        // test stops if no such row exists. Alterar then opens the form on that current record.
        if (c.alterando)
            ASSERT_TRUE(dmGruposProdutos()->cdsGruposProdutos.locate(QStringLiteral("DESCRICAO"),
                                                                     QString::fromLatin1(c.alterando)));
        // The callback is installed before the click that opens the data form, and it runs when
        // that form opens.
        AoAbrir<TfDadosGruposProdutos> dados([&](TfDadosGruposProdutos* d) {
            EXPECT_EQ(d->windowTitle(), c.caption);
            digita(d->edDescricao, c.digitado);
            d->btnGravar->click();
            // A successful new save is reported in the status label, not in a message box. The
            // edit case instead expects its success text as a message.
            if (c.mensagem.isEmpty())
                EXPECT_EQ(d->lbStatus->text(), QStringLiteral("Grupo de produtos cadastrado com sucesso."));
        });
        (c.alterando ? f->btnAlterar : f->btnNovo)->click();
        // An empty expected message means no box at all. Otherwise, exactly that one text is
        // expected.
        EXPECT_EQ(mensagens.texts(), c.mensagem.isEmpty() ? QStringList{} : QStringList{c.mensagem});
    }
    EXPECT_EQ(gruposNoBanco(), (QStringList{"HIGIENE", "PAPELARIA"}));
    EXPECT_EQ(grade(f->dbgGruposProdutos), (QStringList{"HIGIENE", "PAPELARIA"}));
    // Only the two successful saves write log lines. The refused attempts log nothing.
    EXPECT_EQ(logs(), (QStringList{QStringLiteral("NOVO GRUPO DE PRODUTOS CADASTRADO:PAPELARIA"),
                                   QString::fromUtf8("NOVO GRUPO DE PRODUTOS ALTERADO, DESC.ANTIGA:LIMPEZA, NOVA "
                                                     "DESCRIÇÃO:HIGIENE")}));
}

// Alt+G saves here as on the movement screens, and its letter never lands in the field being
// typed.
TEST_F(GruposProdutosTest, AltGSavesWithoutTypingItsLetter)
{
    TfManutGruposProdutos* f = abreLista();
    AoAbrir<TfDadosGruposProdutos> dados([&](TfDadosGruposProdutos* d) {
        digita(d->edDescricao, QStringLiteral("MATERIAL DE ESCRITORIO"));
        altG(d, d->btnGravar);
        EXPECT_EQ(d->lbStatus->text(), QStringLiteral("Grupo de produtos cadastrado com sucesso."));
        d->btnFechar->click();
    });
    f->btnNovo->click();
    ASSERT_TRUE(dados.abriu());
    EXPECT_EQ(gruposNoBanco(), QStringList{QStringLiteral("MATERIAL DE ESCRITORIO")});
}

// Each case builds a fresh LIMPEZA group, links the given numbers of products and subgroups to it,
// and tries to delete it. The refusal text lists only the nonzero links, with singular or plural
// wording. With no links the group is deleted.
TEST_F(GruposProdutosTest, ProductsAndSubgroupsKeepTheGroup)
{
    struct Caso {
        int produtos;
        int subgrupos;
        QString texto;
    };
    const Caso casos[] = {
        {1, 1, QStringLiteral("1 produto, 1 subgrupo de produtos")},
        {3, 0, QStringLiteral("3 produtos")},
        {0, 2, QStringLiteral("2 subgrupos de produtos")},
        {0, 0, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        // The cleanup at the end of the previous pass leaves the tables empty, so the same
        // description can be inserted again.
        const int id = insereGrupo(QStringLiteral("LIMPEZA"));
        for (int i = 0; i < c.produtos; ++i)
            insere(QStringLiteral("produtos"), QStringLiteral("id_produto"), QStringLiteral("ID_PRODUTO"),
                   {{QStringLiteral("id_grupo_produtos"), id}});
        // Subgroup descriptions are numbered so that each subgroup row differs.
        for (int i = 0; i < c.subgrupos; ++i)
            insere(QStringLiteral("subgrupos_produtos"), QStringLiteral("id_subgrupo_produtos"), QStringLiteral("ID_LOCAL"),
                   {{QStringLiteral("id_grupo_produtos"), id}, {QStringLiteral("descricao"), QStringLiteral("SUB %1").arg(i)}});
        TfManutGruposProdutos* f = abreLista();
        mensagens.clear();
        // The recorded answer applies to the confirmation question, so the deletion goes on to its
        // link check.
        mensagens.answer(QMessageBox::Yes);  // "Sim" to the question, whose default is "Não"
        f->btnExcluir->click();
        const QString esperada = c.texto.isEmpty()
            ? QStringLiteral("Grupo de produtos excluído com sucesso.")
            : QStringLiteral("O grupo de produtos não pode ser excluído pois está vinculado a ") + c.texto
                + QStringLiteral(". Excluindo ou alterando o(s) vínculo(s) o grupo de produtos poderá ser excluído.");
        // Only the first line of each box is compared. The confirmation always comes first,
        // followed by either the refusal or the success text.
        EXPECT_EQ(mensagens.firstLines(), (QStringList{QStringLiteral("Confirma a exclusão desse grupo de produtos ?"), esperada}));
        // A refused deletion leaves the one group in place, and a successful one leaves none.
        EXPECT_EQ(gruposNoBanco().size(), c.texto.isEmpty() ? 0 : 1);
        f->hide();
        // Products and subgroups are deleted before their group because they point to it by
        // id_grupo_produtos.
        db.connection().execute(QStringLiteral("DELETE FROM produtos"));
        db.connection().execute(QStringLiteral("DELETE FROM subgrupos_produtos"));
        db.connection().execute(QStringLiteral("DELETE FROM grupos_produtos"));
    }
    // Across all four cases only the deletion that succeeded writes a log line.
    EXPECT_EQ(logs(), QStringList{QString::fromUtf8("GRUPO DE PRODUTOS EXCLUÍDO, DESCRIÇÃO:LIMPEZA")});
}

} // namespace
