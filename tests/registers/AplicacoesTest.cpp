// Applications: a register that writes with its own statements and whose new-record modes are
// "Nova" and "Nova_Fora".

#include "CadastrosTeste.h"
#include "Cadastros.h"
#include "DataModuleAplicacoes.h"
#include "uDadosAplicacoes.h"
#include "uManutAplicacoes.h"

namespace {

using qm::test::AoAbrir;

class AplicacoesTest : public qm::test::CadastroTeste {
protected:
    // The list screen is hidden before the base teardown runs, so a screen shown by one test is
    // not left open for the next.
    void TearDown() override
    {
        fManutAplicacoes()->hide();
        CadastroTeste::TearDown();
    }

    // Inserts through insere, which draws the key from the "ID_APLICACAO" counter and returns it;
    // the deletion test uses that key to link movements and requisition items.
    int insereAplicacao(const QString& descricao)
    {
        return insere(QStringLiteral("aplicacoes"), QStringLiteral("id_aplicacao"), QStringLiteral("ID_APLICACAO"),
                      {{QStringLiteral("descricao"), descricao}});
    }

    // Ordered by key rather than by description, so the result follows write order: MANUTENCAO,
    // inserted first, comes before LIMPEZA.
    QStringList aplicacoesNoBanco()
    {
        return coluna(QStringLiteral("SELECT descricao FROM aplicacoes ORDER BY id_aplicacao"));
    }

    static TfManutAplicacoes* abreLista()
    {
        TfManutAplicacoes* f = fManutAplicacoes();
        f->show();
        return f;
    }
};

// In the three saves of one opening, the duplicate MANUTENCAO gives the only message box and
// neither a row nor a log. LIMPEZA and OBRAS each give one log line.
TEST_F(AplicacoesTest, ListOpensTheEditScreenInNovaAndLogsEachSave)
{
    RegistraTelasCadastros();
    EXPECT_TRUE(registroTelas().existe(QStringLiteral("TfManutAplicacoes")));
    insereAplicacao(QStringLiteral("MANUTENCAO"));
    TfManutAplicacoes* f = abreLista();
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Aplicações"));

    // AoAbrir runs the lambda when a TfDadosAplicacoes opens, so it must be set up before the
    // click that opens the screen; abriu() then confirms that it ran.
    AoAbrir<TfDadosAplicacoes> nova([&](TfDadosAplicacoes* d) {
        EXPECT_EQ(d->Operacao, QStringLiteral("Nova"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Cadastramento de Novas Aplicacoes"));
        // After each accepted save the description is cleared and the screen stays in Nova, so
        // each name goes into an empty field. The second pass repeats the pre-inserted row and is
        // refused.
        for (const char* texto : {"LIMPEZA", "MANUTENCAO", "OBRAS"}) {
            digita(d->edDescricao, QString::fromLatin1(texto));
            d->btnGravar->click();
        }
        // The status label reflects only the last save, OBRAS, which succeeded; success in Nova is
        // reported there and not in a message box.
        EXPECT_EQ(d->lbStatus->text(), QString::fromUtf8("Aplicação cadastrada com sucesso."));
        EXPECT_EQ(d->edDescricao->text(), QString());
    });
    f->btnNovo->click();
    ASSERT_TRUE(nova.abriu());
    EXPECT_EQ(mensagens.texts(), QStringList{QString::fromUtf8("Já existe outra aplicação com a mesma descrição, não é "
                                                               "possível ter duas ou mais aplicações com a mesma "
                                                               "descrição.")});
    EXPECT_EQ(aplicacoesNoBanco(), (QStringList{"MANUTENCAO", "LIMPEZA", "OBRAS"}));
    EXPECT_EQ(grade(f->dbgAplicacoes), (QStringList{"LIMPEZA", "MANUTENCAO", "OBRAS"}));  // added in memory, in the sort

    // locate moves the dataset cursor to OBRAS so that Alterar edits that row. The earlier
    // duplicate message is cleared so only the change's message is checked.
    ASSERT_TRUE(dmAplicacoes()->cdsAplicacoes.locate(QStringLiteral("DESCRICAO"), QStringLiteral("OBRAS")));
    mensagens.clear();
    AoAbrir<TfDadosAplicacoes> altera([&](TfDadosAplicacoes* d) {
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Alteração de uma Aplicação"));
        digita(d->edDescricao, QStringLiteral("REFORMA"));
        d->btnGravar->click();
    });
    f->btnAlterar->click();
    EXPECT_EQ(mensagens.texts(), QStringList{QString::fromUtf8("Aplicação alterada com sucesso.")});
    // No log appears for the row written by insere or for the refused duplicate. The change log
    // carries both the old and the new description.
    EXPECT_EQ(logs(), (QStringList{QString::fromUtf8("NOVA APLICAÇÃO CADASTRADA, DESCRIÇÃO:LIMPEZA"),
                                   QString::fromUtf8("NOVA APLICAÇÃO CADASTRADA, DESCRIÇÃO:OBRAS"),
                                   QString::fromUtf8("APLICAÇÃO ALTERADA, DESCRIÇÃO ANTIGA:OBRAS, NOVA DESCRIÇÃO:REFORMA")}));
}

TEST_F(AplicacoesTest, NovaForaWritesNoLogAndTheComboListOffersIt)
{
    insereAplicacao(QStringLiteral("OBRAS"));
    AoAbrir<TfDadosAplicacoes> dados([&](TfDadosAplicacoes* d) {
        digita(d->edDescricao, QStringLiteral("ESCRITORIO"));
        d->btnGravar->click();
        d->btnFechar->click();
    });
    // The edit screen opens directly, outside the list, with the string argument passed as given
    // and the mode Nova_Fora.
    EXPECT_TRUE(AbreInclusaoFora(fDadosAplicacoes(), QStringLiteral("01.10.01"), QStringLiteral("Nova_Fora")));
    EXPECT_TRUE(dados.abriu());
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
    EXPECT_TRUE(logs().isEmpty());

    qm::ClientDataSet& combo = dmAplicacoes()->cdsComboAplicacoes;
    // The combo dataset is reloaded after the save, so the new ESCRITORIO row is part of it.
    dmAplicacoes()->AbreCdsComboAplicacoes(true);
    QStringList descricoes;
    for (combo.first(); !combo.eof(); combo.next())
        descricoes << combo.asString(QStringLiteral("DESCRICAO"));
    // A blank entry comes first, then the descriptions sorted by name.
    EXPECT_EQ(descricoes, (QStringList{"", "ESCRITORIO", "OBRAS"}));
    EXPECT_EQ(aplicacoesNoBanco(), (QStringList{"OBRAS", "ESCRITORIO"}));  // the blank entry is never written
}

TEST_F(AplicacoesTest, DeletionCountsMovementsAndRequisitionItems)
{
    struct Caso {
        int movimentacoes;
        int itens;
        QString texto;
    };
    // Each case gives how many movements and items to link and the expected fragment. Zero kinds
    // are left out, and each kind is singular for one and plural otherwise.
    const Caso casos[] = {
        {1, 1, QString::fromUtf8("1 movimentação de estoque, 1 item de requisição")},
        {2, 0, QString::fromUtf8("2 movimentações de estoque")},
        {0, 3, QString::fromUtf8("3 itens de requisições")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        // The same description can be reused because every pass deletes all rows at its end.
        const int id = insereAplicacao(QStringLiteral("OBRAS"));
        for (int i = 0; i < c.movimentacoes; ++i)
            insere(QStringLiteral("movimentacoes_estoques"), QStringLiteral("id_movimentacao_estoque"), QStringLiteral("T_M"),
                   {{QStringLiteral("id_aplicacao"), id}});
        for (int i = 0; i < c.itens; ++i)
            insere(QStringLiteral("produtos_requisicoes"), QStringLiteral("id_produto_requisicao"), QStringLiteral("T_I"),
                   {{QStringLiteral("id_aplicacao"), id}});
        TfManutAplicacoes* f = abreLista();
        mensagens.clear();
        mensagens.answer(QMessageBox::Yes);  // "Sim" to the question, whose default is "Não"
        f->btnExcluir->click();
        // firstLines keeps the first line of each message: the confirmation question, then the
        // refusal listing the non-zero kinds joined by ", ".
        EXPECT_EQ(mensagens.firstLines(),
                  (QStringList{QString::fromUtf8("Confirma a exclusão dessa aplicação ?"),
                               QString::fromUtf8("A aplicação não pode ser excluída pois está vinculado a ") + c.texto
                                   + QString::fromUtf8(". Excluindo ou alterando o(s) vínculo(s) a aplicação poderá ser "
                                                       "excluído.")}));
        f->hide();
        // Linking rows are removed before their applications, so no link refers to a removed row
        // and the next case starts empty.
        db.connection().execute(QStringLiteral("DELETE FROM movimentacoes_estoques"));
        db.connection().execute(QStringLiteral("DELETE FROM produtos_requisicoes"));
        db.connection().execute(QStringLiteral("DELETE FROM aplicacoes"));
    }
    // With no links the deletion succeeds and is logged once. Rows written by insere add no log
    // lines.
    insereAplicacao(QStringLiteral("OBRAS"));
    TfManutAplicacoes* f = abreLista();
    mensagens.clear();
    mensagens.answer(QMessageBox::Yes);  // "Sim" to the question, whose default is "Não"
    f->btnExcluir->click();
    EXPECT_EQ(mensagens.last().text, QString::fromUtf8("Aplicação excluída com sucesso."));
    EXPECT_TRUE(aplicacoesNoBanco().isEmpty());
    EXPECT_EQ(logs(), QStringList{QString::fromUtf8("EXCLUIU APLICAÇÃO:OBRAS")});
}

// The edit screen reads the row from the database, not from the list's loaded copy. The save then
// replaces another connection's change without any conflict message.
TEST_F(AplicacoesTest, StatementStyleChangeOverwritesAnotherWorkstationsChange)
{
    insereAplicacao(QStringLiteral("OBRAS"));
    TfManutAplicacoes* f = abreLista();
    // A second connection changes the row after the list has loaded it.
    db.openAnother()->execute(QStringLiteral("UPDATE aplicacoes SET descricao = 'OBRAS CIVIS'"));
    AoAbrir<TfDadosAplicacoes> dados([&](TfDadosAplicacoes* d) {
        EXPECT_EQ(d->edDescricao->text(), QStringLiteral("OBRAS CIVIS"));  // read from the database
        digita(d->edDescricao, QStringLiteral("REFORMAS"));
        d->btnGravar->click();
    });
    f->btnAlterar->click();
    EXPECT_EQ(mensagens.texts(), QStringList{QString::fromUtf8("Aplicação alterada com sucesso.")});
    EXPECT_EQ(aplicacoesNoBanco(), QStringList{"REFORMAS"});
}

} // namespace
