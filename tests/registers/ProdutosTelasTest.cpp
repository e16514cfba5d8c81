// The product screens: the list and its filter kinds, a pick through DestinosBusca, the edit
// screen in each mode (the stock rows, the code checks, the flags locked once the product was
// moved, the read-only consultation, the subgroup following the group) and the search dialog of
// one stock.

#include "CadastrosTeste.h"
#include "Cadastros.h"
#include "ComboBoxQ.h"
#include "DataModuleProdutos.h"
#include "DestinosBusca.h"
#include "MemoQ.h"
#include "uBuscaProdutos.h"
#include "uDadosProdutos.h"
#include "uDadosSubgruposProdutos.h"
#include "uManutProdutos.h"

#include <QRadioButton>

namespace {

using qm::test::AoAbrir;

class ProdutosTelasTest : public qm::test::CadastroTeste {
protected:
    // Both list screens are shared instances, so both are hidden before the base teardown to keep
    // them from staying open into the next test.
    void TearDown() override
    {
        fManutProdutos()->hide();
        fBuscaProdutos()->hide();
        CadastroTeste::TearDown();
    }

    // Returns the new stock's id, which the search tests pass to BuscaProduto.
    int insereEstoque(const QString& nome)
    {
        return insere(QStringLiteral("estoques"), QStringLiteral("id_estoque"), QStringLiteral("ID_ESTOQUE"),
                      {{QStringLiteral("nome"), nome}});
    }

    // A product with a row in every stock, as the register writes it.
    int insereProduto(const QString& codigo, const QString& descricao, bool ativo = true)
    {
        // Saving through dmProdutos with the rows from Estoques() gives the product one row for
        // each stock that exists at that moment; a stock inserted later has no row for it.
        TDadosProduto p;
        p.Codigo = codigo;
        p.Descricao = descricao;
        p.Ativo = ativo;
        // An inactive product is given a reason for inactivity.
        p.MotivoInatividade = ativo ? QString() : QStringLiteral("SEM USO");
        const std::vector<TEstoqueProduto> linhas = dmProdutos()->Estoques();
        // Gravar runs inside a transaction that is opened and committed here.
        db.connection().startTransaction();
        const int id = dmProdutos()->Gravar(p, linhas, QStringLiteral("Novo"));
        db.connection().commit();
        return id;
    }

    static TfManutProdutos* abreLista()
    {
        TfManutProdutos* f = fManutProdutos();
        // Set before show; in "Manutencao" mode the list offers Novo and hides Selecionar.
        f->Operacao = QStringLiteral("Manutencao");
        f->show();
        return f;
    }

    // Reads column c of the grid as displayed text, row by row, in grid order; column 3 is the
    // product description.
    static QStringList coluna(const DBGrid* g, int c)
    {
        QStringList r;
        for (int i = 0; i < g->model()->rowCount(); ++i)
            r << g->model()->index(i, c).data().toString();
        return r;
    }

    using CadastroTeste::coluna;

    // Moves the focus from `de` to `para` as the user would, so `de` is left (focus changes reach
    // the fields only in the active window).
    static void sai(QWidget* tela, QWidget* de, QWidget* para)
    {
        // Waits up to 100 rounds of 50 ms (about five seconds) for the window to become active;
        // the assertion fails if it never does.
        tela->activateWindow();
        for (int i = 0; i < 100 && !tela->isActiveWindow(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_TRUE(tela->isActiveWindow());
        // Events are processed after each focus change, so de gets its focus-out before the focus
        // moves on to para.
        de->setFocus();
        QApplication::processEvents();
        para->setFocus();
        QApplication::processEvents();
    }
};

// Three products, one of them inactive, checked first unfiltered and then under each filter kind.
TEST_F(ProdutosTelasTest, ListFiltersByKindAndDrawsInactiveProductsInRed)
{
    insereEstoque(QStringLiteral("CENTRAL"));
    insereProduto(QStringLiteral("AB12"), QStringLiteral("CABO FLEXIVEL"));
    insereProduto(QStringLiteral("12"), QStringLiteral("CABO RIGIDO"), false);
    insereProduto(QStringLiteral("7"), QStringLiteral("LUVA"));

    TfManutProdutos* f = abreLista();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Produtos"));
    EXPECT_TRUE(f->btnNovo->isVisible());
    // In "Manutencao" mode there is no Selecionar, and the filter starts on description.
    EXPECT_FALSE(f->btnSelecionar->isVisible());
    EXPECT_TRUE(f->gbFiltraPor->rbDescricao->isChecked());
    QAbstractItemModel* m = f->dbgProdutos->model();
    QStringList titulos;
    for (int c = 0; c < m->columnCount(); ++c)
        titulos << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Código", "Cód.Barras", "Referência", "Descrição do Produto", "Unidade",
                                    "Quantidade Total"}));
    EXPECT_EQ(m->rowCount(), 3);
    // The row is looked up by description instead of assuming a grid order.
    const int rigido = coluna(f->dbgProdutos, 3).indexOf(QStringLiteral("CABO RIGIDO"));
    ASSERT_GE(rigido, 0);
    // The inactive product's text is red through ForegroundRole; an active one is any other
    // colour.
    EXPECT_EQ(m->index(rigido, 3).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    const int luva = coluna(f->dbgProdutos, 3).indexOf(QStringLiteral("LUVA"));
    EXPECT_NE(m->index(luva, 3).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));

    struct Caso {
        QRadioButton* tipo;
        const char* filtro;
        QStringList descricoes;
    };
    // "12" finds only the product whose code is "12", not "AB12", which contains it. "cabo" finds
    // the inactive product too, because the list is not limited to active ones.
    const Caso casos[] = {
        {f->gbFiltraPor->rbCodigo, "ab12", {"CABO FLEXIVEL"}},  // typed in lower case, letters kept
        {f->gbFiltraPor->rbCodigo, "12", {"CABO RIGIDO"}},
        {f->gbFiltraPor->rbDescricao, "cabo", {"CABO FLEXIVEL", "CABO RIGIDO"}},
        {f->gbFiltraPor->rbReferencia, "X", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.filtro);
        c.tipo->setChecked(true);
        digita(f->edFiltro, QString::fromLatin1(c.filtro));
        // Return in the filter field applies the filter of the checked kind.
        QTest::keyClick(f->edFiltro, Qt::Key_Return);
        QStringList achados = coluna(f->dbgProdutos, 3);
        achados.sort();
        EXPECT_EQ(achados, c.descricoes);
    }
    f->btnMostrarTodos->click();
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
}

// A value the column cannot hold (longer than it, or with a character the database cannot store)
// matches nothing: the list and the search dialog show an empty grid, as for any other value that
// matches nothing, and no error.
TEST_F(ProdutosTelasTest, FilterValuesTheColumnCannotHoldMatchNothing)
{
    const int central = insereEstoque(QStringLiteral("CENTRAL"));
    insereProduto(QStringLiteral("1"), QStringLiteral("LUVA"));

    struct Caso {
        const char* nome;
        // A pointer to member of TgbFiltraPorProdutos, so the same cases select the radio button
        // both in the list's filter group and in the search dialog's.
        QRadioButton* TgbFiltraPorProdutos::*tipo;
        QString filtro;
    };
    const Caso casos[] = {
        {"código com 16 caracteres", &TgbFiltraPorProdutos::rbCodigo, QStringLiteral("1234567890123456")},
        {"código de barras com 15 dígitos", &TgbFiltraPorProdutos::rbCodigoBarras, QStringLiteral("789123456789012")},
        {"referência com 21 caracteres", &TgbFiltraPorProdutos::rbReferencia, QStringLiteral("REF-123456789-1234567")},
        {"referência com ideogramas", &TgbFiltraPorProdutos::rbReferencia, QString::fromUtf8("中文")},
        {"descrição com ideogramas", &TgbFiltraPorProdutos::rbDescricao, QString::fromUtf8("LUVA 中文")},
    };
    TfManutProdutos* f = abreLista();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        clica(f->gbFiltraPor->*c.tipo);
        digita(f->edFiltro, c.filtro);
        QTest::keyClick(f->edFiltro, Qt::Key_Return);
        EXPECT_EQ(f->dbgProdutos->model()->rowCount(), 0);
        // Clearing after each case shows that the single product is still listed, so the empty
        // result came from the filter alone.
        f->btnMostrarTodos->click();
        EXPECT_EQ(f->dbgProdutos->model()->rowCount(), 1);
    }
    // The same values give an empty grid in the search dialog, which is closed with Fechar and
    // returns no pick.
    AoAbrir<TfBuscaProdutos> busca([&](TfBuscaProdutos* b) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            clica(b->gbFiltraPor->*c.tipo);
            digita(b->edFiltro, c.filtro);
            QTest::keyClick(b->edFiltro, Qt::Key_Return);
            EXPECT_EQ(b->dbgProdutos->model()->rowCount(), 0);
        }
        b->btnFechar->click();
    });
    // The returned code is not checked here; only the dialog's behaviour is.
    BuscaProduto(central, QStringLiteral("DadosReqRequisitantes"));
    EXPECT_TRUE(busca.abriu());
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
}

// The list is opened as a search for the "Entrada" module. Selecting a product closes the list and
// delivers the code to the destination registered for that form and module.
TEST_F(ProdutosTelasTest, PickInBuscaDeliversThePaddedCodeToTheAskingScreen)
{
    RegistraTelasCadastros();
    // Registered here so that AbreBusca can open the list by name with the module as its
    // operation.
    registroTelas().registra(QStringLiteral("TfManutProdutos"),
                             [](const QString& operacao) { AbreTelaCadastro(fManutProdutos(), operacao); });
    insereEstoque(QStringLiteral("CENTRAL"));
    insereProduto(QStringLiteral("55"), QStringLiteral("BROCA"));
    QVariant recebido;
    RegistraDestinoBusca(QStringLiteral("fManutProdutos"), QStringLiteral("Entrada"),
                         [&](const QVariant& codigo) { recebido = codigo; });

    AoAbrir<TfManutProdutos> lista([&](TfManutProdutos* f) {
        // As a search for a module, Novo is hidden while Selecionar and Alterar are offered.
        EXPECT_EQ(f->Modulo, QStringLiteral("Entrada"));
        EXPECT_FALSE(f->btnNovo->isVisible());
        EXPECT_TRUE(f->btnSelecionar->isVisible());
        EXPECT_TRUE(f->btnAlterar->isVisible());
        f->btnSelecionar->click();
    });
    EXPECT_TRUE(AbreBusca(QStringLiteral("TfManutProdutos"), QStringLiteral("Entrada")));
    EXPECT_TRUE(lista.abriu());
    EXPECT_FALSE(lista.ficouAberta());
    // The delivered code is padded with leading blanks: 13 spaces and "55" make 15 characters.
    EXPECT_EQ(recebido.toString(), QString(13, QLatin1Char(' ')) + QStringLiteral("55"));
    // The destination and the registration are both removed, so that no later test sees them.
    RegistraDestinoBusca(QStringLiteral("fManutProdutos"), QStringLiteral("Entrada"), {});
    registroTelas().remove(QStringLiteral("TfManutProdutos"));
}

// A new product is refused for a blank code and for a code in use, then saved with a row for each
// stock, and the screen stays open for the next product.
TEST_F(ProdutosTelasTest, NewProductWritesItsStockRowsAndStaysOpenForTheNext)
{
    insereEstoque(QStringLiteral("OBRA"));
    insereEstoque(QStringLiteral("ALMOX"));
    insereProduto(QStringLiteral("99"), QStringLiteral("EXISTENTE"));
    const QString codigoVazio = QStringLiteral("O campo do código precisa ser preenchido, preencha o campo do código e "
                                               "tente novamente.");

    TfManutProdutos* f = abreLista();
    AoAbrir<TfDadosProdutos> dados([&](TfDadosProdutos* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Inclusão de Produtos"));
        // The label shows the formatted code of the last product registered, here the existing
        // "99".
        EXPECT_EQ(d->lbUltimoCodigo->text(), QStringLiteral("Último código cadastrado: ") + FormataCodigoProduto("99"));
        EXPECT_FALSE(d->edQuantidade->isVisible());
        EXPECT_FALSE(d->edMotivoInatividade->isVisible());
        EXPECT_EQ(d->lbAtivoInativo->text(), QStringLiteral("Ativo/Inativo"));
        EXPECT_EQ(d->cbConsumivel->currentText(), QStringLiteral("SIM"));
        EXPECT_EQ(d->cbAplicacao->currentText(), QString::fromUtf8("NÃO"));
        // No groups exist yet, so the group combo offers only its empty entry.
        EXPECT_EQ(itens(d->cbGrupoProdutos), QStringList{""});
        ASSERT_EQ(d->Estoques().size(), 2u);
        // The stock rows follow stock name order: OBRA was inserted first, yet row 0 is ALMOX.
        EXPECT_EQ(d->Estoques()[0].edEstoque->text(), QStringLiteral("ALMOX"));
        EXPECT_TRUE(d->Estoques()[0].edEstoque->isReadOnly());
        EXPECT_TRUE(d->Estoques()[0].edQuantidade->isReadOnly());

        // Blanks only are no code; a code in use warns on leaving the field and refuses the save.
        digita(d->edDescricao, QStringLiteral("LIXA"));
        // Blanks alone count as no code, which raises the first box, codigoVazio.
        digita(d->edCodigo, QStringLiteral("   "));
        d->btnGravar->click();
        digita(d->edCodigo, QStringLiteral("99"));
        // Leaving the field formats "99" and warns at once (the Aviso box); the save that follows
        // is refused with a third box.
        sai(d, d->edCodigo, d->edDescricao);
        EXPECT_EQ(d->edCodigo->text(), FormataCodigoProduto("99"));
        d->btnGravar->click();

        digita(d->edCodigo, QStringLiteral("A1"));
        digita(d->edUnidade, QStringLiteral("un"));
        // Text fields are stored in upper case ("gaveta 3" becomes "GAVETA 3", "un" becomes "UN"),
        // and decimal commas are read as numbers ("2,5" is stored as 2.5000).
        digita(d->Estoques()[0].edLocalizacao, QStringLiteral("gaveta 3"));
        digita(d->Estoques()[0].edEstoqueMinimo, QStringLiteral("2,5"));
        digita(d->Estoques()[1].edEstoqueMaximo, QStringLiteral("40"));
        digita(d->Estoques()[1].edCustoMedio, QStringLiteral("1,75"));
        d->btnGravar->click();
        EXPECT_EQ(d->lbStatus->text(), QStringLiteral("Produto cadastrado com sucesso."));
        EXPECT_EQ(d->Timer1->interval(), 5000);
        // After a save the form is cleared for the next product, and the label moves on to the new
        // code.
        EXPECT_TRUE(d->edCodigo->text().isEmpty());
        EXPECT_TRUE(d->Estoques()[0].edLocalizacao->text().isEmpty());
        EXPECT_EQ(d->lbUltimoCodigo->text(), QStringLiteral("Último código cadastrado: ") + FormataCodigoProduto("A1"));
    });
    f->btnNovo->click();
    ASSERT_TRUE(dados.abriu());
    EXPECT_EQ(mensagens.texts(),
              (QStringList{codigoVazio,
                           "O código digitado pertence a outro produto já cadastrado, tente outro código.",
                           "Já existe um outro produto com esse mesmo código, tente outro código."}));
    EXPECT_EQ(mensagens.texts(MessageKind::Aviso),
              QStringList{"O código digitado pertence a outro produto já cadastrado, tente outro código."});
    // Each stock row joins its fields with ':'. ALMOX carries the location and a minimum of 2.5,
    // OBRA a maximum of 40 and an average cost of 1.75, and every number left untyped is stored as
    // 0.0000.
    EXPECT_EQ(coluna(QStringLiteral("SELECT e.nome || ':' || ep.localizacao || ':' || ep.estoque_minimo || ':' || "
                                    "ep.estoque_maximo || ':' || ep.custo_medio FROM estoques_produtos ep JOIN "
                                    "estoques e ON e.id_estoque = ep.id_estoque JOIN produtos p ON p.id_produto = "
                                    "ep.id_produto WHERE p.codigo = :c ORDER BY e.nome"),
                     {{"c", FormataCodigoProduto("A1")}}),
              (QStringList{"ALMOX:GAVETA 3:2.5000:0.0000:0.0000", "OBRA::0.0000:40.0000:1.7500"}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT unidade FROM produtos WHERE descricao = 'LIXA'")).toString(),
              QStringLiteral("UN"));
    // The log names the code as typed ("A1"), not in its formatted form.
    EXPECT_EQ(logs(), QStringList{QString::fromUtf8("NOVO PRODUTO CADASTRADO, CÓDIGO:A1 DESCRIÇÃO:LIXA")});
    EXPECT_TRUE(coluna(f->dbgProdutos, 3).contains(QStringLiteral("LIXA")));  // joined the list in memory
}

// FILIAL is inserted while the data screen is open with only CENTRAL's row. The whole save is
// refused: no product and no stock row is written.
TEST_F(ProdutosTelasTest, AStockAddedWhileTheScreenWasOpenRefusesTheSaveWhole)
{
    insereEstoque(QStringLiteral("CENTRAL"));
    TfManutProdutos* f = abreLista();
    AoAbrir<TfDadosProdutos> dados([&](TfDadosProdutos* d) {
        digita(d->edCodigo, QStringLiteral("10"));
        digita(d->edDescricao, QStringLiteral("TRENA"));
        insereEstoque(QStringLiteral("FILIAL"));
        d->btnGravar->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->edDescricao->text(), QStringLiteral("TRENA"));  // kept for another try
    });
    f->btnNovo->click();
    ASSERT_TRUE(dados.abriu());
    // Exactly one box is raised, a warning whose text ends with the message from the data module
    // about differing stocks.
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_EQ(mensagens.last().kind, MessageKind::Aviso);
    EXPECT_EQ(mensagens.last().text,
              QStringLiteral("Não foi possível cadastrar o produto. Tente novamente, caso o problema persista entre em "
                             "contato com o suporte técnico, mensagem:")
                  + TDmProdutos::MensagemEstoquesDiferentes());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM produtos")).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM estoques_produtos")).toInt(), 0);
    EXPECT_TRUE(logs().isEmpty());
    // The list gets no row for the refused product.
    EXPECT_EQ(f->dbgProdutos->model()->rowCount(), 0);
}

TEST_F(ProdutosTelasTest, ConsultarShowsEverythingReadOnly)
{
    insereEstoque(QStringLiteral("CENTRAL"));
    insereProduto(QStringLiteral("5"), QStringLiteral("FITA"), false);
    // Sets the product's total quantity directly, so that the consultation has a value to show:
    // 12.5 is displayed as "12,50".
    db.connection().execute(QStringLiteral("UPDATE produtos SET quantidade = 12.5"));

    TfManutProdutos* f = abreLista();
    AoAbrir<TfDadosProdutos> dados([&](TfDadosProdutos* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Consulta de Produtos"));
        EXPECT_FALSE(d->btnGravar->isVisible());
        // The quantity, hidden when a new product is entered, is shown in consultation, and so is
        // the reason field, because the product is inactive.
        EXPECT_TRUE(d->edQuantidade->isVisible());
        EXPECT_TRUE(d->lbQuantidade->isVisible());
        EXPECT_EQ(d->edQuantidade->text(), QStringLiteral("12,50"));
        EXPECT_EQ(d->edDescricao->text(), QStringLiteral("FITA"));
        EXPECT_EQ(d->cbAtivoInativo->currentText(), QStringLiteral("Inativo"));
        EXPECT_TRUE(d->edMotivoInatividade->isVisible());
        for (TEditQ* ed : {d->edCodigo, d->edDescricao, d->edCustoMedio, d->Estoques()[0].edLocalizacao,
                           d->Estoques()[0].edEstoqueMinimo})
            EXPECT_TRUE(ed->isReadOnly()) << ed->objectName().toStdString();
        EXPECT_TRUE(d->mmObservacoes->isReadOnly());
        for (QWidget* w : std::initializer_list<QWidget*>{d->cbGrupoProdutos, d->cbSubgrupoProdutos, d->cbConsumivel,
                                                          d->cbAtivoInativo, d->btnGerarCodigoBarras,
                                                          d->btnNGrupoProdutos, d->btnNSubgrupoProdutos})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        d->btnFechar->click();
    });
    f->btnConsultar->click();
    ASSERT_TRUE(dados.abriu());

    // The next "Novo" has every field usable again.
    AoAbrir<TfDadosProdutos> novo([&](TfDadosProdutos* d) {
        EXPECT_FALSE(d->edCodigo->isReadOnly());
        EXPECT_TRUE(d->cbConsumivel->isEnabled());
        EXPECT_TRUE(d->btnGravar->isVisible());
        EXPECT_FALSE(d->edQuantidade->isVisible());
        d->btnFechar->click();
    });
    f->btnNovo->click();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
}

TEST_F(ProdutosTelasTest, FlagsAreLockedOnceTheProductWasMoved)
{
    insereEstoque(QStringLiteral("CENTRAL"));
    const int movido = insereProduto(QStringLiteral("1"), QStringLiteral("MOVIDO"));
    insereProduto(QStringLiteral("2"), QStringLiteral("PARADO"));
    // A stock movement recorded for MOVIDO only; PARADO has none.
    insere(QStringLiteral("movimentacoes_estoques"), QStringLiteral("id_movimentacao_estoque"),
           QStringLiteral("ID_MOVIMENTACAO_ESTOQUE"),
           {{QStringLiteral("id_produto"), movido}, {QStringLiteral("operacao"), QStringLiteral("EE")}});

    TfManutProdutos* f = abreLista();
    struct Caso {
        const char* descricao;
        bool travadas;
        const char* novoCodigo;
        QString log;
    };
    // The moved product keeps its code "1" and is logged with the short message. The unmoved one
    // changes code from 2 to 3, and its log names both codes.
    const Caso casos[] = {
        {"MOVIDO", true, "1", QString::fromUtf8("PRODUTO DE CÓDIGO 1 ALTERADO.")},
        {"PARADO", false, "3", QString::fromUtf8("PRODUTO ALTERADO, CÓDIGO ANTIGO:2 NOVO CÓDIGO:3")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        // Places the list on the product that Alterar will open.
        ASSERT_TRUE(dmProdutos()->CdsProdutos.locate(QStringLiteral("DESCRICAO"), QString::fromLatin1(c.descricao)));
        mensagens.clear();
        AoAbrir<TfDadosProdutos> dados([&](TfDadosProdutos* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Alteração de Produtos"));
            // Consumivel, Aplicacao and Validade are disabled only for the moved product, while
            // the description stays editable in both cases.
            for (TComboBoxQ* cb : {d->cbConsumivel, d->cbAplicacao, d->cbValidade})
                EXPECT_EQ(cb->isEnabled(), !c.travadas) << cb->objectName().toStdString();
            EXPECT_TRUE(d->edDescricao->isEnabled());
            EXPECT_FALSE(d->edDescricao->isReadOnly());
            digita(d->edCodigo, QString::fromLatin1(c.novoCodigo));
            digita(d->edDescricao, QString::fromLatin1(c.descricao) + QStringLiteral(" NOVO"));
            digita(d->Estoques()[0].edCustoMedio, QStringLiteral("8"));
            d->btnGravar->click();
        });
        f->btnAlterar->click();
        ASSERT_TRUE(dados.abriu());
        // Unlike "Novo", a successful change closes the data screen and confirms in a box.
        EXPECT_FALSE(dados.ficouAberta());
        EXPECT_EQ(mensagens.texts(), QStringList{"Produto alterado com sucesso."});
        EXPECT_EQ(logs().last(), c.log);
        EXPECT_TRUE(coluna(f->dbgProdutos, 3).contains(QString::fromLatin1(c.descricao) + QStringLiteral(" NOVO")));
    }
    // Both products end with an average cost of 8, so each of their CENTRAL rows took the value
    // typed on row 0.
    EXPECT_EQ(coluna(QStringLiteral("SELECT DISTINCT custo_medio || '' FROM estoques_produtos")), QStringList{"8.0000"});
}

TEST_F(ProdutosTelasTest, AProductMissingAStockRowCannotBeOpened)
{
    insereEstoque(QStringLiteral("CENTRAL"));
    insereProduto(QStringLiteral("1"), QStringLiteral("SEM LINHA"));
    insereEstoque(QStringLiteral("NOVO"));  // registered behind the register's back: no row of the product

    TfManutProdutos* f = abreLista();
    TfDadosProdutos* d = fDadosProdutos();
    // NOVO has no row for this product, so opening it for a change shows a warning instead of the
    // data screen.
    f->btnAlterar->click();  // returns: the screen closes itself
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(mensagens.texts(MessageKind::Aviso),
              QStringList{"Estoque do produto não encontrado, tente novamente, caso o problema persista entre em "
                          "contato com o suporte técnico."});
}

// A requisition item naming the product blocks its deletion. Once the item is gone, the product
// and its stock rows are deleted, and the list empties.
TEST_F(ProdutosTelasTest, DeletionIsRefusedWhileARequisitionItemNamesTheProduct)
{
    insereEstoque(QStringLiteral("CENTRAL"));
    const int id = insereProduto(QStringLiteral("1"), QStringLiteral("BROCA"));
    insere(QStringLiteral("produtos_requisicoes"), QStringLiteral("id_produto_requisicao"),
           QStringLiteral("ID_PRODUTO_REQUISICAO"), {{QStringLiteral("id_produto"), id}});

    TfManutProdutos* f = abreLista();
    mensagens.answer(QMessageBox::Yes);  // "Sim" to the question, whose default is "Não"
    f->btnExcluir->click();
    EXPECT_EQ(mensagens.firstLines(),
              (QStringList{"Confirma a exclusão deste produto ?",
                           "O produto não pode ser excluído pois está vinculado a 1 item de requisição. Excluindo ou "
                           "alterando o(s) vínculo(s) o produto poderá ser excluído."}));
    db.connection().execute(QStringLiteral("DELETE FROM produtos_requisicoes"));
    mensagens.clear();
    mensagens.answer(QMessageBox::Yes);  // "Sim" to the question, whose default is "Não"
    f->btnExcluir->click();
    EXPECT_EQ(mensagens.firstLines(), (QStringList{"Confirma a exclusão deste produto ?", "Produto excluído com sucesso."}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM estoques_produtos")).toInt(), 0);
    EXPECT_EQ(logs(), QStringList{QString::fromUtf8("PRODUTO EXCLUÍDO, CÓDIGO:1, DESCRIÇÃO:BROCA")});
    EXPECT_EQ(f->dbgProdutos->model()->rowCount(), 0);

    mensagens.clear();
    // With the list empty, both Excluir and Alterar ask for a product to be selected; no
    // confirmation question comes before either message.
    f->btnExcluir->click();
    f->btnAlterar->click();
    EXPECT_EQ(mensagens.texts(), (QStringList{"Nenhum produto foi selecionado. Selecione o produto que deseja excluir e "
                                              "clique no botão \"Excluir\".",
                                              "É necessário selecionar o produto que deseja alterar."}));
}

// The subgroup combo lists only the subgroups of the chosen group. Leaving both combos on their
// empty entries stores NULL in both columns.
TEST_F(ProdutosTelasTest, SubgroupFollowsTheGroupAndEmptyEntriesStoreNull)
{
    insereEstoque(QStringLiteral("CENTRAL"));
    const int limpeza = insere(QStringLiteral("grupos_produtos"), QStringLiteral("id_grupo_produtos"),
                               QStringLiteral("ID_GRUPO_PRODUTOS"), {{QStringLiteral("descricao"), QStringLiteral("LIMPEZA")}});
    insere(QStringLiteral("subgrupos_produtos"), QStringLiteral("id_subgrupo_produtos"), QStringLiteral("ID_LOCAL"),
           {{QStringLiteral("descricao"), QStringLiteral("PANOS")}, {QStringLiteral("id_grupo_produtos"), limpeza}});

    TfManutProdutos* f = abreLista();
    AoAbrir<TfDadosProdutos> dados([&](TfDadosProdutos* d) {
        EXPECT_EQ(itens(d->cbGrupoProdutos), (QStringList{"", "LIMPEZA"}));
        EXPECT_EQ(itens(d->cbSubgrupoProdutos), QStringList{""});
        // Choosing LIMPEZA fills the subgroup combo with that group's subgroups, after its empty
        // entry.
        escolhe(d->cbGrupoProdutos, QStringLiteral("LIMPEZA"));
        EXPECT_EQ(itens(d->cbSubgrupoProdutos), (QStringList{"", "PANOS"}));
        escolhe(d->cbSubgrupoProdutos, QStringLiteral("PANOS"));

        // A subgroup made from here joins the combos, which return to their empty entries.
        AoAbrir<TfDadosSubgruposProdutos> sub([&](TfDadosSubgruposProdutos* s) {
            EXPECT_EQ(s->Operacao, QStringLiteral("Novo_Fora"));
            digita(s->edDescricao, QStringLiteral("BALDES"));
            s->btnGravar->click();
            s->btnFechar->click();
        });
        // The subgroup screen opens as an inclusion from outside; once it closes, the group combo
        // is back on its empty entry, and choosing LIMPEZA again lists BALDES beside PANOS.
        d->btnNSubgrupoProdutos->click();
        EXPECT_TRUE(sub.abriu());
        EXPECT_EQ(d->cbGrupoProdutos->currentText(), QString());
        escolhe(d->cbGrupoProdutos, QStringLiteral("LIMPEZA"));
        EXPECT_EQ(itens(d->cbSubgrupoProdutos), (QStringList{"", "BALDES", "PANOS"}));
        escolhe(d->cbSubgrupoProdutos, QStringLiteral("PANOS"));
        // Emptying the group empties the subgroup combo down to its blank entry, dropping the
        // PANOS choice.
        escolhe(d->cbGrupoProdutos, QString());
        EXPECT_EQ(itens(d->cbSubgrupoProdutos), QStringList{""});

        digita(d->edCodigo, QStringLiteral("1"));
        digita(d->edDescricao, QStringLiteral("RODO"));
        d->btnGerarCodigoBarras->click();
        d->btnGravar->click();
    });
    f->btnNovo->click();
    ASSERT_TRUE(dados.abriu());
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
    // COALESCE turns NULL into -1, so "-1:-1" shows that neither a group nor a subgroup was
    // stored.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COALESCE(id_grupo_produtos, -1) || ':' || COALESCE(id_subgrupo_produtos, "
                                       "-1) FROM produtos"))
                  .toString(),
              QStringLiteral("-1:-1"));
    // The generated barcode has 13 digits, starts with '2' and passes CodigoBarrasValido.
    const QString barras = db.scalar(QStringLiteral("SELECT codigo_barras FROM produtos")).toString();
    EXPECT_EQ(barras.size(), 13);
    EXPECT_TRUE(barras.startsWith(QLatin1Char('2')));
    EXPECT_TRUE(CodigoBarrasValido(barras));
}

// The search dialog for a stock lists only the active products that have a row in that stock, with
// the quantity of that stock. A pick is both returned and delivered to the destination registered
// for the module.
TEST_F(ProdutosTelasTest, SearchDialogOffersTheActiveProductsOfOneStockWithItsQuantity)
{
    const int central = insereEstoque(QStringLiteral("CENTRAL"));
    const int obra = insereEstoque(QStringLiteral("OBRA"));
    insereProduto(QStringLiteral("1"), QStringLiteral("ATIVO"));
    insereProduto(QStringLiteral("2"), QStringLiteral("INATIVO"), false);
    insereProduto(QStringLiteral("3"), QStringLiteral("OUTRO ATIVO"));
    // The quantity depends on the stock's id, so the expected text follows from it: with id 1 it
    // is 10.5, shown as "10,50".
    db.connection().execute(QStringLiteral("UPDATE estoques_produtos SET quantidade = id_estoque * 10 + 0.5"));
    // A product of another stock only.
    db.connection().execute(QStringLiteral("DELETE FROM estoques_produtos WHERE id_estoque = :e AND id_produto = (SELECT "
                                           "id_produto FROM produtos WHERE descricao = 'OUTRO ATIVO')"),
                            {{"e", central}});

    QVariant entregue;
    RegistraDestinoBusca(QStringLiteral("fBuscaProdutos"), QStringLiteral("DadosReqRequisitantes"),
                         [&](const QVariant& codigo) { entregue = codigo; });
    AoAbrir<TfBuscaProdutos> busca([&](TfBuscaProdutos* b) {
        EXPECT_EQ(b->windowTitle(), QStringLiteral("Busca de Produtos"));
        EXPECT_FALSE(b->btnNovo->isVisible());
        EXPECT_FALSE(b->btnExcluir->isVisible());
        EXPECT_TRUE(b->btnSelecionar->isVisible());
        QAbstractItemModel* m = b->dbgProdutos->model();
        // The sixth column is the stock's quantity, titled "Quantidade", where the list shows
        // "Quantidade Total".
        EXPECT_EQ(m->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Quantidade"));
        ASSERT_EQ(m->rowCount(), 1);
        EXPECT_EQ(m->index(0, 3).data().toString(), QStringLiteral("ATIVO"));
        EXPECT_EQ(m->index(0, 5).data().toString(), QStringLiteral("%1,50").arg(central * 10));
        b->btnSelecionar->click();
    });
    EXPECT_EQ(BuscaProduto(central, QStringLiteral("DadosReqRequisitantes")), FormataCodigoProduto("1"));
    EXPECT_TRUE(busca.abriu());
    EXPECT_EQ(entregue.toString(), FormataCodigoProduto("1"));

    AoAbrir<TfBuscaProdutos> outra([&](TfBuscaProdutos* b) {
        QStringList achados = coluna(b->dbgProdutos, 3);
        achados.sort();
        EXPECT_EQ(achados, (QStringList{"ATIVO", "OUTRO ATIVO"}));
        b->gbFiltraPor->rbCodigo->setChecked(true);
        digita(b->edFiltro, QStringLiteral("3"));
        b->btnFiltrar->click();
        EXPECT_EQ(coluna(b->dbgProdutos, 3), QStringList{"OUTRO ATIVO"});
        b->btnFechar->click();
    });
    // Called with no module. OBRA lists both active products, and closing without a pick returns
    // an empty string.
    EXPECT_EQ(BuscaProduto(obra), QString());
    EXPECT_TRUE(outra.abriu());
    // Unregisters the destination, so that no later test delivers to the captured variable.
    RegistraDestinoBusca(QStringLiteral("fBuscaProdutos"), QStringLiteral("DadosReqRequisitantes"), {});
}

} // namespace
