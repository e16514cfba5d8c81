// Stocks: the product rows a new stock brings, the stock that must remain, the links and what a
// deletion takes along.

#include "CadastrosTeste.h"
#include "Cadastros.h"
#include "DataModuleEstoques.h"
#include "uDadosEstoques.h"
#include "uManutEstoques.h"

namespace {

using qm::test::AoAbrir;

// Fixture for the stock tests: each test seeds rows through insere and then drives the list form
// that fManutEstoques returns; TearDown hides that form before the base teardown so no test leaves
// it shown.
class EstoquesTest : public qm::test::CadastroTeste {
protected:
    void TearDown() override
    {
        fManutEstoques()->hide();
        CadastroTeste::TearDown();
    }

    // Inserts a stock with only its name set and returns the new row's identifier, which the tests
    // then write into id_estoque of linked rows.
    int insereEstoque(const QString& nome)
    {
        return insere(QStringLiteral("estoques"), QStringLiteral("id_estoque"), QStringLiteral("ID_ESTOQUE"),
                      {{QStringLiteral("nome"), nome}});
    }

    // Product rows carry the fixed description PRODUTO and the given ativo_inativo flag, "A" or
    // "I" in these tests, so a test can check that both kinds are handled.
    int insereProduto(const QString& ativo)
    {
        return insere(QStringLiteral("produtos"), QStringLiteral("id_produto"), QStringLiteral("ID_PRODUTO"),
                      {{QStringLiteral("descricao"), QStringLiteral("PRODUTO")}, {QStringLiteral("ativo_inativo"), ativo}});
    }

    // Reads the names straight from the database, sorted by name, so the result does not depend on
    // what the list grid currently holds.
    QStringList estoquesNoBanco() { return coluna(QStringLiteral("SELECT nome FROM estoques ORDER BY nome")); }

    // Shows the list form and hands it back so the caller can click its buttons and read its grid.
    static TfManutEstoques* abreLista()
    {
        TfManutEstoques* f = fManutEstoques();
        f->show();
        return f;
    }
};

// One saved stock is enough to check the product rows it gets, their zeroed values, the row of the
// existing stock left alone, the refreshed grid and the single log entry.
TEST_F(EstoquesTest, NewStockGetsARowOfEveryProduct)
{
    // After registration the screen registry must know TfManutEstoques.
    RegistraTelasCadastros();
    EXPECT_TRUE(registroTelas().existe(QStringLiteral("TfManutEstoques")));
    const int principal = insereEstoque(QStringLiteral("PRINCIPAL"));
    const int ativo = insereProduto(QStringLiteral("A"));
    const int inativo = insereProduto(QStringLiteral("I"));
    // PRINCIPAL already has a row for the active product with custo_medio 7 and location A1, so
    // the test can show that the new stock copies neither value.
    insere(QStringLiteral("estoques_produtos"), QStringLiteral("id_estoque_produto"), QStringLiteral("ID_ESTOQUE_PRODUTO"),
           {{QStringLiteral("id_estoque"), principal}, {QStringLiteral("id_produto"), ativo},
            {QStringLiteral("custo_medio"), 7}, {QStringLiteral("localizacao"), QStringLiteral("A1")}});

    TfManutEstoques* f = abreLista();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Estoques"));
    EXPECT_EQ(f->dbgEstoques->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome do Estoque"));
    // The handler is set up before btnNovo is clicked; abriu() afterwards tells whether the data
    // form was opened at all, since a handler that never ran checks nothing.
    AoAbrir<TfDadosEstoques> dados([&](TfDadosEstoques* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Cadastramento de Novos Estoques"));
        digita(d->edNome, QStringLiteral("FILIAL"));
        d->btnGravar->click();
        EXPECT_EQ(d->lbStatus->text(), QStringLiteral("Estoque cadastrado com sucesso."));
    });
    f->btnNovo->click();
    ASSERT_TRUE(dados.abriu());
    // No dialog may have appeared during the save; on failure the captured texts are printed
    // joined by '|'.
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();

    // GetIdByNome gives a positive id for a stored name and -1 for a name that is not in the
    // table, as FILIAL ANTIGA shows.
    const int filial = dmEstoques()->GetIdByNome(QStringLiteral("FILIAL"));
    ASSERT_GT(filial, 0);
    EXPECT_EQ(dmEstoques()->GetIdByNome(QStringLiteral("FILIAL ANTIGA")), -1);
    // Each row of the new stock is flattened to id:custo:min:max:[loc], ordered by product; both
    // the active and the inactive product appear, each with 0.0000 in the three numbers and
    // nothing between the brackets, so inactive products are not skipped.
    EXPECT_EQ(coluna(QStringLiteral("SELECT id_produto || ':' || custo_medio || ':' || estoque_minimo || ':' || "
                                    "estoque_maximo || ':[' || localizacao || ']' FROM estoques_produtos WHERE "
                                    "id_estoque = :e ORDER BY id_produto"),
                     {{QStringLiteral("e"), filial}}),
              (QStringList{QStringLiteral("%1:0.0000:0.0000:0.0000:[]").arg(ativo),
                           QStringLiteral("%1:0.0000:0.0000:0.0000:[]").arg(inativo)}));
    // The rows drew distinct keys, and the other stock's row is untouched.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT id_estoque_produto) FROM estoques_produtos")).toInt(), 3);
    // PRINCIPAL still has exactly its one row, with the location A1 it was seeded with.
    EXPECT_EQ(coluna(QStringLiteral("SELECT localizacao FROM estoques_produtos WHERE id_estoque = :e"),
                     {{QStringLiteral("e"), principal}}),
              QStringList{"A1"});
    // After the save the grid lists both stocks sorted by name, FILIAL before PRINCIPAL.
    EXPECT_EQ(grade(f->dbgEstoques), (QStringList{"FILIAL", "PRINCIPAL"}));
    // One log line, carrying the new stock's name after the colon.
    EXPECT_EQ(logs(), QStringList{"NOVO ESTOQUE CADASTRADO:FILIAL"});
}

// Three renames of FILIAL in sequence through the edit form, sharing one database and one list
// form.
TEST_F(EstoquesTest, RenameIsCheckedAndLogged)
{
    insereEstoque(QStringLiteral("PRINCIPAL"));
    insereEstoque(QStringLiteral("FILIAL"));
    TfManutEstoques* f = abreLista();
    struct Caso {
        QString digitado;
        QString mensagem;
    };
    // The order matters: a name held by another stock and a blank name are refused and leave
    // FILIAL unchanged, so the next pass can find it again; only the last case renames it to
    // DEPOSITO.
    const Caso casos[] = {
        {QStringLiteral("PRINCIPAL"), QStringLiteral("Já existe outro registro com esse nome de estoque, não é possível "
                                                     "ter dois nome de estoques iguais.")},
        {QStringLiteral(" "), QStringLiteral("O nome do estoque não foi preenchido. Preencha o nome do estoque e tente "
                                             "novamente.")},
        {QStringLiteral("DEPOSITO"), QStringLiteral("Estoque alterado com sucesso.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        // Each pass selects FILIAL so that Alterar edits it and not PRINCIPAL; this locate would
        // fail if an earlier case had already renamed it.
        ASSERT_TRUE(dmEstoques()->cdsEstoques.locate(QStringLiteral("NOME"), QStringLiteral("FILIAL")));
        mensagens.clear();
        AoAbrir<TfDadosEstoques> dados([&](TfDadosEstoques* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Alteração de um Estoque"));
            digita(d->edNome, c.digitado);
            d->btnGravar->click();
        });
        f->btnAlterar->click();
        // Exactly one message per attempt: each refusal, then the success text.
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem});
    }
    EXPECT_EQ(estoquesNoBanco(), (QStringList{"DEPOSITO", "PRINCIPAL"}));
    // Only the successful rename is logged, with the old name and the new one; the refused
    // attempts leave no log line.
    EXPECT_EQ(logs(), QStringList{"ESTOQUE ALTERADO, NOME ANTIGO:FILIAL, NOVO ESTOQUE:DEPOSITO"});
}

// With a single stock in the table the deletion is refused after the user confirms.
TEST_F(EstoquesTest, TheOnlyStockIsNeverDeleted)
{
    insereEstoque(QStringLiteral("PRINCIPAL"));
    TfManutEstoques* f = abreLista();
    // Answering Yes means the refusal that follows comes from the one-stock rule and not from the
    // user declining.
    mensagens.answer(QMessageBox::Yes);  // "Sim" to the question, whose default is "Não"
    f->btnExcluir->click();
    // firstLines keeps the first line of each message: the confirmation question, then the
    // refusal.
    EXPECT_EQ(mensagens.firstLines(), (QStringList{"Confirma a exclusão desse estoque",
                                              "O estoque não pode ser excluído, é necessário ter pelo menos um estoque "
                                              "cadastrado no sistema."}));
    EXPECT_EQ(estoquesNoBanco(), QStringList{"PRINCIPAL"});
    EXPECT_EQ(grade(f->dbgEstoques), QStringList{"PRINCIPAL"});
    // A refused deletion writes no log line.
    EXPECT_TRUE(logs().isEmpty());
}

// Each pass links FILIAL to a different mix of movements, requisitions and orders and expects a
// refusal that names the counts; a final, unlinked stock is then deleted along with its own rows
// only.
TEST_F(EstoquesTest, DeletionIsRefusedByLinksAndOtherwiseTakesTheStocksRowsAlong)
{
    const int principal = insereEstoque(QStringLiteral("PRINCIPAL"));
    struct Vinculo {
        const char* tabela;
        const char* chave;
    };
    // The order of this table matches the three columns of quantidades in each case: movements,
    // requisitions, orders.
    const Vinculo tabelas[] = {{"movimentacoes_estoques", "id_movimentacao_estoque"},
                               {"requisicoes", "id_requisicao"},
                               {"pedidos", "id_pedido"}};
    struct Caso {
        int quantidades[3];
        QString texto;
    };
    // The refusal names only the tables that hold links, singular for one and plural for two; {1,
    // 0, 1}, for instance, names one movement and one order and leaves requisitions out.
    const Caso casos[] = {
        {{1, 0, 1}, QStringLiteral("1 movimentação de estoque, 1 pedido de compra")},
        {{2, 2, 2}, QStringLiteral("2 movimentações de estoques, 2 requisições, 2 pedidos de compras")},
        {{0, 1, 0}, QStringLiteral("1 requisição")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        // FILIAL is inserted anew on every pass because the end of each pass deletes every stock
        // except PRINCIPAL.
        const int filial = insereEstoque(QStringLiteral("FILIAL"));
        // For table t, inserts quantidades[t] rows whose id_estoque is FILIAL.
        for (int t = 0; t < 3; ++t)
            for (int i = 0; i < c.quantidades[t]; ++i)
                insere(QString::fromLatin1(tabelas[t].tabela), QString::fromLatin1(tabelas[t].chave),
                       QStringLiteral("T_") + QString::number(t), {{QStringLiteral("id_estoque"), filial}});
        TfManutEstoques* f = abreLista();
        // FILIAL is selected so that Excluir targets it and not PRINCIPAL.
        ASSERT_TRUE(dmEstoques()->cdsEstoques.locate(QStringLiteral("NOME"), QStringLiteral("FILIAL")));
        mensagens.clear();
        mensagens.answer(QMessageBox::Yes);  // "Sim" to the question, whose default is "Não"
        f->btnExcluir->click();
        EXPECT_EQ(mensagens.last().text, QStringLiteral("O estoque não pode ser excluído pois está vinculado a ") + c.texto
                                              + QStringLiteral(". Excluindo ou alterando o(s) vínculo(s) o estoque "
                                                               "poderá ser excluído."));
        // Both stocks are still stored, so the refusal came before any delete.
        EXPECT_EQ(estoquesNoBanco(), (QStringList{"FILIAL", "PRINCIPAL"}));
        // The form is hidden so the next pass opens it again through abreLista.
        f->hide();
        // Cleanup empties the three link tables and then removes every stock but PRINCIPAL, so the
        // next pass starts from the same state.
        for (const Vinculo& v : tabelas)
            db.connection().execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(v.tabela));
        db.connection().execute(QStringLiteral("DELETE FROM estoques WHERE id_estoque <> :p"), {{QStringLiteral("p"), principal}});
    }

    // Without links the stock goes, with its product rows and requester links; the other
    // stock's rows stay.
    const int filial = insereEstoque(QStringLiteral("FILIAL"));
    // Both stocks get one product row and one requester row, using product and requester id 1, so
    // the test can check that only FILIAL's rows go with it.
    for (const int estoque : {principal, filial}) {
        insere(QStringLiteral("estoques_produtos"), QStringLiteral("id_estoque_produto"), QStringLiteral("ID_ESTOQUE_PRODUTO"),
               {{QStringLiteral("id_estoque"), estoque}, {QStringLiteral("id_produto"), 1}});
        insere(QStringLiteral("estoques_requisitantes"), QStringLiteral("id_estoque_requisitante"),
               QStringLiteral("ID_ESTOQUE_REQUISITANTE"),
               {{QStringLiteral("id_estoque"), estoque}, {QStringLiteral("id_requisitante"), 1}});
    }
    TfManutEstoques* f = abreLista();
    ASSERT_TRUE(dmEstoques()->cdsEstoques.locate(QStringLiteral("NOME"), QStringLiteral("FILIAL")));
    mensagens.clear();
    mensagens.answer(QMessageBox::Yes);  // "Sim" to the question, whose default is "Não"
    f->btnExcluir->click();
    // The last message is the success text, after the confirmation answered Yes.
    EXPECT_EQ(mensagens.last().text, QStringLiteral("Estoque excluído com sucesso."));
    EXPECT_EQ(estoquesNoBanco(), QStringList{"PRINCIPAL"});
    EXPECT_EQ(grade(f->dbgEstoques), QStringList{"PRINCIPAL"});
    const QString p = QString::number(principal);
    // Only PRINCIPAL's id remains in estoques_produtos and in estoques_requisitantes; FILIAL's
    // rows were removed along with it.
    EXPECT_EQ(coluna(QStringLiteral("SELECT id_estoque FROM estoques_produtos")), QStringList{p});
    EXPECT_EQ(coluna(QStringLiteral("SELECT id_estoque FROM estoques_requisitantes")), QStringList{p});
    // The log line names the deleted stock.
    EXPECT_EQ(logs(), QStringList{"EXCLUIU ESTOQUE:FILIAL"});
}

} // namespace
