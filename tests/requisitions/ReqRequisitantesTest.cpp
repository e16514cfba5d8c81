// The requester's own module driven as a requester drives it (typing, Enter, clicks, the dialogs
// the list opens), logged in through the login screen as a requester user (no profile, so no
// permission at all) of requester 7, with requester 8 working beside him, on the embedded
// database with real reservations.

#include "LoginTeste.h"
#include "RequisicoesTeste.h"
#include "TelaModal.h"
#include "TelaTeste.h"

#include "BitBtnQ.h"
#include "Cadastros.h"
#include "ComboBoxQ.h"
#include "DataModuleConexao.h"
#include "DestinosBusca.h"
#include "LabelQ.h"
#include "MemoQ.h"
#include "Telas.h"
#include "TelasRequisicoes.h"
#include "uBuscaProdutos.h"
#include "uDadosAplicacoes.h"
#include "uDadosRequisicoes.h"
#include "uReqRequisitantes.h"

#include <QTest>

using namespace qm::test;

namespace {

// kOutro is the second requester, logged in as PEDRO, who is given access to the same stock as
// requester 7 in SetUp.
constexpr int kOutro = 8;

// Each test logs in as JOAO, requester 7, through the login screen against a database built by
// preparaRequisicoes. Product 1's balance in that stock starts at 100, which the tests' arithmetic
// relies on.
class ReqRequisitantesTest : public qm::test::TelaTeste {
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        // The loaded settings start with zeroed products refused and both code-bar options off.
        // The quantity-check test changes the zeroed-product one for each case.
        ambiente().AMB_CasasDecimaisQUANTIDADE = 3;
        ambiente().AMB_CasasDecimaisVALOR = 2;
        ambiente().AMB_REQ_RequisitarProdutoZerado = QStringLiteral("N");
        ambiente().AMB_REQ_FocoCodBar = QStringLiteral("N");
        ambiente().AMB_REQ_GravarItemCodBar = QStringLiteral("N");
        qm::Connection& c = db.connection();
        c.execute(QStringLiteral("INSERT INTO departamentos (id_departamento, nome, id_local) VALUES (3, 'COMPRAS', NULL)"));
        preparaRequisicoes(c);
        // The stored settings match the loaded ones, so only the test that sets them apart sees a
        // difference.
        gravaConfiguracoes(c, "N", "N");
        // A stock he may not draw from, and another requester allowed in his.
        Cadastro cadastro(c);
        cadastro.estoque(2);
        cadastro.requisitante(kOutro, kDepartamento);
        // Row 50 lets requester 8 draw from requester 7's stock. That way both of their
        // requisitions reserve from the same product-1 row that saldo() reads.
        c.execute(QStringLiteral("INSERT INTO estoques_requisitantes (id_estoque_requisitante, id_requisitante, "
                                 "id_estoque) VALUES (50, :r, :e)"),
                  {{"r", kOutro}, {"e", kEstoque}});
        // The end-program hook only counts calls instead of ending the test process. The
        // registered-screen test expects exactly one call.
        setEncerramento([this](int) { ++encerramentos; });
        insereUsuarioRequisitante(QStringLiteral("JOAO"), QStringLiteral("SENHA"), kRequisitante);
        insereUsuarioRequisitante(QStringLiteral("PEDRO"), QStringLiteral("SENHA"), kOutro);
        // An ASSERT that fails in SetUp skips the test body.
        ASSERT_TRUE(entraComo(kRequisitante));
    }

    // The requester's user logs in, as at the start of the program.
    bool entraComo(int requisitante)
    {
        // Any requester other than kOutro logs in as JOAO, kRequisitante included.
        const bool entrou =
            entraPeloLogin(requisitante == kOutro ? QStringLiteral("PEDRO") : QStringLiteral("JOAO"), QStringLiteral("SENHA"));
        // A requester login leaves user type "R", no profile (0) and that requester's key in the
        // environment. A failed check is recorded, but the login result is still returned.
        EXPECT_EQ(ambiente().TipoUsuario, QStringLiteral("R"));
        EXPECT_EQ(ambiente().AMB_IdPerfilUsuario, 0);
        EXPECT_EQ(ambiente().IdRequisitante, requisitante);
        return entrou;
    }

    void TearDown() override
    {
        fLogin()->hide();
        // Every screen the tests open is a shared instance, so it is hidden here. Then the hook is
        // removed and any end request the Fechar test left pending is cleared.
        fDadosReqRequisitantes()->hide();
        fManutReqRequisitantes()->hide();
        setEncerramento({});
        CancelaEncerramento();
        TelaTeste::TearDown();
    }


    TfDadosReqRequisitantes* abreDados(const QString& operacao, int id = 0)
    {
        // Operacao and IdRequisicao are set before abre() because the screen reads them when it is
        // shown. "Nova" keeps id 0.
        fDadosReqRequisitantes()->Operacao = operacao;
        fDadosReqRequisitantes()->IdRequisicao = id;
        return abre(fDadosReqRequisitantes());
    }


    // TfDadosReqRequisitantes is passed here, so it derives from TfDadosRequisicoes. Alt+G presses
    // the header's Gravar through the base helper.
    static void altG(TfDadosRequisicoes* tela) { TelaTeste::altG(tela, tela->btnGravar); }

    // A requisition of `requisitante`, made through his screen: header saved, then product 1
    // with `quantidade` by code and Enter. Returns its key.
    int novaDe(int requisitante, const QString& quantidade)
    {
        // If the requisition belongs to someone other than the logged-in requester, that person
        // logs in through the login screen, makes it on their own screen and the first login is
        // restored. Each switch adds a "LOGOU NO SISTEMA." line to the log.
        const int logado = ambiente().IdRequisitante;
        if (requisitante != logado)
            EXPECT_TRUE(entraComo(requisitante));
        TfDadosReqRequisitantes* f = abreDados(QStringLiteral("Nova"));
        altG(f);
        digita(f->edCodigoProduto, QStringLiteral("1"));
        enter(f->edCodigoProduto);
        digita(f->edQuantidade, quantidade);
        enter(f->edQuantidade);
        // The key is read before Fechar, while the screen still holds it.
        const int id = f->IdRequisicao;
        f->btnFechar->click();
        if (requisitante != logado)
            EXPECT_TRUE(entraComo(logado));
        return id;
    }

    // This reads product 1's balance. Because every stock row of product 1 takes part in the
    // query, it stays one value only while product 1 has a single row. Reservations lower it right
    // away: 100 − 5 − 7 = 88.
    QString saldo()
    {
        return db.scalar(QStringLiteral("SELECT quantidade FROM estoques_produtos WHERE id_produto = 1"))
            .value<qm::Decimal>()
            .toString();
    }
    QString situacao(int r)
    {
        // The situation is trimmed so that a padded stored value compares equal to a single
        // letter.
        return db.scalar(QStringLiteral("SELECT situacao FROM requisicoes WHERE id_requisicao = :r"), {{"r", r}})
            .toString()
            .trimmed();
    }

    static QStringList titulos(const DBGrid* g)
    {
        QStringList r;
        // Only visible columns are collected, in model order, so hidden value columns are left out
        // of the expected titles.
        for (int i = 0; i < g->model()->columnCount(); ++i)
            if (!g->isColumnHidden(i))
                r << g->model()->headerData(i, Qt::Horizontal).toString();
        return r;
    }

    // His list, shown, with the current row on `id`.
    TfManutReqRequisitantes* lista(int id = 0)
    {
        // The list is always opened for requester 7, whoever is logged in.
        fManutReqRequisitantes()->IdRequisitante = kRequisitante;
        TfManutReqRequisitantes* l = abre(fManutReqRequisitantes());
        if (id) {
            qm::ClientDataSet& cds = DmReqRequisitantes()->CdsRequisicoes;
            // The loop leaves the cursor on the matching row. If there is no match it ends at eof
            // and the check on IdAtual() fails.
            for (cds.first(); !cds.eof(); cds.next())
                if (cds.asInteger(QStringLiteral("ID_REQUISICAO")) == id)
                    break;
            EXPECT_EQ(DmReqRequisitantes()->IdAtual(), id);
        }
        return l;
    }

    // This counts calls to the end-program hook.
    int encerramentos = 0;
};

TEST_F(ReqRequisitantesTest, NewRequisitionByKeyboardReservesAndShowsNoValue)
{
    TfDadosReqRequisitantes* f = abreDados(QStringLiteral("Nova"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Inclusão de Requisições"));
    // He is the requester; only the stock he may draw from is offered; the code is the system's.
    EXPECT_EQ(f->edCodigoRequisitante->text(), QStringLiteral("7"));
    EXPECT_EQ(f->edNomeRequisitante->text(), QStringLiteral("REQUISITANTE 7"));
    EXPECT_EQ(f->edDepartamento->text(), QStringLiteral("COMPRAS"));
    EXPECT_TRUE(f->edCodigoRequisitante->isReadOnly());
    EXPECT_FALSE(f->btnBRequisitante->isVisible());
    EXPECT_TRUE(f->edCodigo->isReadOnly());
    // Stock 2 is not offered because only rows in estoques_requisitantes link a requester to a
    // stock.
    EXPECT_EQ(itens(f->cbEstoque), QStringList{QStringLiteral("ESTOQUE 1")});
    EXPECT_EQ(QApplication::focusWidget(), f->cbEstoque);
    EXPECT_FALSE(f->btnIncluirItem->isEnabled());
    // Tab skips the code he cannot change.
    EXPECT_EQ(ordemTab(f->cbEstoque, 1), (QStringList{"cbEstoque", "edData"}));
    f->cbEstoque->setFocus();

    altG(f);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
    ASSERT_GT(f->IdRequisicao, 0);
    EXPECT_EQ(db.scalar("SELECT id_requisitante FROM requisicoes WHERE id_requisicao = :r", {{"r", f->IdRequisicao}})
                  .toInt(),
              kRequisitante);
    // His own line, not the stock room's.
    EXPECT_EQ(logs(), (QStringList{QStringLiteral("LOGOU NO SISTEMA."), QStringLiteral("NOVA REQUISIÇÃO GERADA:1")}));
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigoProduto);

    digita(f->edCodigoProduto, QStringLiteral("1"));
    enter(f->edCodigoProduto);
    EXPECT_EQ(QApplication::focusWidget(), f->edQuantidade);
    digita(f->edQuantidade, QStringLiteral("5"));
    enter(f->edQuantidade);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
    // The 5 units are reserved as soon as the item is saved: 100 − 5 = 95.
    EXPECT_EQ(saldo(), QStringLiteral("95"));
    // The stock room still gets the value (average cost 2,00); the requester sees none.
    EXPECT_EQ(db.scalar("SELECT total FROM requisicoes").value<qm::Decimal>().toString(), QStringLiteral("10"));
    for (QWidget* valor : {static_cast<QWidget*>(f->edValorUnitario), static_cast<QWidget*>(f->edValorTotal),
                           static_cast<QWidget*>(f->lbTotal)})
        EXPECT_FALSE(valor->isVisible()) << valor->objectName().toStdString();
    EXPECT_EQ(titulos(f->dbgProdutosRequisicao),
              (QStringList{"Cód.Produto", "Descrição do Produto", "Unid.", "Quantidade", "Lote", "Validade",
                           "D.Devolução", "Aplicação"}));

    // Beyond what is free: refused, nothing reserved.
    digita(f->edCodigoProduto, QStringLiteral("1"));
    enter(f->edCodigoProduto);
    digita(f->edQuantidade, QStringLiteral("96"));
    enter(f->edQuantidade);
    // 96 is more than the 95 still free, so the item is refused and the balance stays 95.
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("A quantidade que está saindo deve ser menor ou igual a "
                                                            "quantidade atual em estoque.")});
    EXPECT_EQ(saldo(), QStringLiteral("95"));
}

// The product search hands its pick to the screen that asked, even with the stock-keeper's
// requisition screen made too: the requester's picks come from the stock's search dialog, the
// stock-keeper's from the product register.
TEST_F(ReqRequisitantesTest, ProductSearchPickLandsInTheRequestersScreen)
{
    TfDadosReqRequisitantes* f = fDadosReqRequisitantes();
    // The stock-keeper's screen is created too, so a pick could reach the wrong one.
    fDadosRequisicoes();
    // A pick from the product register addressed to the requester's screen is refused, and the
    // field does not change.
    EXPECT_FALSE(EntregaBusca(QStringLiteral("fManutProdutos"), QStringLiteral("DadosReqRequisitantes"),
                              QStringLiteral("000000000000003")));
    EXPECT_TRUE(EntregaBusca(QStringLiteral("fBuscaProdutos"), QStringLiteral("DadosReqRequisitantes"),
                             QStringLiteral("000000000000001")));
    EXPECT_EQ(f->edCodigoProduto->text(), QStringLiteral("000000000000001"));
    EXPECT_TRUE(EntregaBusca(QStringLiteral("fManutProdutos"), QStringLiteral("DadosRequisicoes"),
                             QStringLiteral("000000000000002")));
    EXPECT_EQ(fDadosRequisicoes()->edCodigoProduto->text(), QStringLiteral("000000000000002"));
    // The stock-keeper's pick leaves the requester's field holding its earlier value.
    EXPECT_EQ(f->edCodigoProduto->text(), QStringLiteral("000000000000001"));
}

// F5 in the product code offers what he may take from the chosen stock: its active products with
// their quantities there; the one he picks is found on Enter.
TEST_F(ReqRequisitantesTest, ProductSearchOffersTheActiveProductsOfTheChosenStock)
{
    qm::Connection& c = db.connection();
    Cadastro cadastro(c);
    // Product 5 is active-flagged "I" in his stock and product 6 is only in stock 2. Neither may
    // appear in the search, whose expected list holds products 1 to 4.
    cadastro.produto(5, {}, {}, "N", "N", "I");  // inactive
    cadastro.produto(6);                          // kept only in the stock he may not draw from
    const std::pair<int, int> linhas[] = {{kEstoque, 5}, {2, 6}};
    for (const auto& [estoque, produto] : linhas)
        c.execute(QStringLiteral("INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto, "
                                 "quantidade) VALUES (:id, :e, :p, 30)"),
                  {{"id", 90 + produto}, {"e", estoque}, {"p", produto}});
    TfDadosReqRequisitantes* f = abreDados(QStringLiteral("Nova"));
    altG(f);
    ASSERT_GT(f->IdRequisicao, 0);
    ASSERT_EQ(QApplication::focusWidget(), f->edCodigoProduto);

    QStringList oferecidos;  // description: quantity
    // The callback runs when the search dialog opens. It records column 3 (description) and column
    // 5 (quantity) of every row and finds PRODUTO 3. If that row is missing, linha stays −1 and
    // Return picks the first row.
    AoAbrir<TfBuscaProdutos> busca([&](TfBuscaProdutos* b) {
        QAbstractItemModel* m = b->dbgProdutos->model();
        int linha = -1;
        for (int i = 0; i < m->rowCount(); ++i) {
            const QString descricao = m->index(i, 3).data().toString();
            oferecidos << descricao + QStringLiteral(": ") + m->index(i, 5).data().toString();
            if (descricao == QLatin1String("PRODUTO 3"))
                linha = i;
        }
        // The non-consumable, by the keyboard from the first row.
        b->dbgProdutos->setFocus();
        for (int i = 0; i < linha; ++i)
            QTest::keyClick(b->dbgProdutos, Qt::Key_Down);
        QTest::keyClick(b->dbgProdutos, Qt::Key_Return);
    });
    QTest::keyClick(f->edCodigoProduto, Qt::Key_F5);
    ASSERT_TRUE(busca.abriu());
    // The pick closes the dialog by itself.
    EXPECT_FALSE(busca.ficouAberta());
    // The list is sorted because the dialog's row order is not asserted.
    oferecidos.sort();
    EXPECT_EQ(oferecidos, (QStringList{"PRODUTO 1: 100,00", "PRODUTO 2: 20,00", "PRODUTO 3: 10,00",
                                       "PRODUTO 4: 50,00"}));
    // Back in his screen, the cursor in the code field (offscreen, nothing gives the screen back the
    // activation a window manager gives it).
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigoProduto);
    // The field is trimmed before comparing, so padding around the picked code does not matter.
    EXPECT_EQ(f->edCodigoProduto->text().trimmed(), QStringLiteral("3"));
    // Enter on the picked code fills in the description and moves to the quantity, with no
    // message.
    enter(f->edCodigoProduto);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
    EXPECT_EQ(f->edDescricaoProduto->text(), QStringLiteral("PRODUTO 3"));
    EXPECT_EQ(QApplication::focusWidget(), f->edQuantidade);
}

// He has no profile: none of his actions asks a permission. A product that needs an application
// takes one he registers on the spot.
TEST_F(ReqRequisitantesTest, HeRegistersANewApplicationWithoutAnyPermission)
{
    GeraNovoId(QStringLiteral("ID_APLICACAO"));  // the key the fixture's application took
    TfDadosReqRequisitantes* f = abreDados(QStringLiteral("Nova"));
    altG(f);
    digita(f->edCodigoProduto, QStringLiteral("4"));
    enter(f->edCodigoProduto);
    // Product 4 shows the button for a new application.
    ASSERT_TRUE(f->btnNAplicacao->isVisible());
    {
        // The dialog opens in "Nova_Fora" mode. The lower-case description is stored in capitals,
        // as the count and combo checks show. The block ends the watcher before those checks.
        AoAbrir<TfDadosAplicacoes> dados([&](TfDadosAplicacoes* d) {
            EXPECT_EQ(d->Operacao, QStringLiteral("Nova_Fora"));
            digita(d->edDescricao, QStringLiteral("reforma"));
            clica(d->btnGravar);
            clica(d->btnFechar);
        });
        clica(f->btnNAplicacao);
        EXPECT_TRUE(dados.abriu());
    }
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM aplicacoes WHERE descricao = 'REFORMA'").toInt(), 1);
    // The application combo on his screen is refilled with the new application.
    EXPECT_TRUE(itens(f->cbAplicacao).contains(QStringLiteral("REFORMA")));

    // And the item goes in with the application he chose.
    f->cbAplicacao->setCurrentIndex(f->cbAplicacao->findText(QStringLiteral("REFORMA")));
    digita(f->edQuantidade, QStringLiteral("2"));
    enter(f->edQuantidade);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
    // Only one item exists, so the join returns that item's application.
    EXPECT_EQ(db.scalar("SELECT a.descricao FROM produtos_requisicoes p JOIN aplicacoes a ON a.id_aplicacao = "
                        "p.id_aplicacao")
                  .toString(),
              QStringLiteral("REFORMA"));
}

// The quantity check on the screen and the reservation read the setting "request zeroed products"
// alike: as stored now, whatever this workstation loaded at start.
TEST_F(ReqRequisitantesTest, QuantityCheckFollowsTheStoredSettingAsTheReservationDoes)
{
    struct Caso {
        const char* banco;
        const char* carregado;
        QStringList mensagens;
        const char* saldo;
    };
    // Each case sets the stored and the loaded value to opposite settings, then asks for 150
    // units. With "N" stored, 150 against 100 free is refused and the balance stays 100. With "S"
    // stored it is accepted and drops to 100 − 150 = −50.
    const Caso casos[] = {
        {"N", "S",
         {QStringLiteral("A quantidade que está saindo deve ser menor ou igual a quantidade atual em estoque.")}, "100"},
        {"S", "N", {}, "-50"},
    };
    // The cases share the balance. The refused first case leaves 100 for the second.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.banco);
        gravaConfiguracoes(db.connection(), "N", caso.banco);
        ambiente().AMB_REQ_RequisitarProdutoZerado = QString::fromLatin1(caso.carregado);
        TfDadosReqRequisitantes* f = abreDados(QStringLiteral("Nova"));
        altG(f);
        digita(f->edCodigoProduto, QStringLiteral("1"));
        enter(f->edCodigoProduto);
        digita(f->edQuantidade, QStringLiteral("150"));
        enter(f->edQuantidade);
        EXPECT_EQ(mensagens.texts(), caso.mensagens);
        EXPECT_EQ(saldo(), QString::fromLatin1(caso.saldo));
        // Each case closes its screen and clears the messages, so the next case's expected list
        // starts empty.
        f->btnFechar->click();
        mensagens.clear();
    }
}

TEST_F(ReqRequisitantesTest, AMissingRequesterClosesTheScreen)
{
    // There is no requester 99, so showing a new requisition reports that and closes the screen by
    // itself. qWaitFor waits for the close, and no requisition is created.
    ambiente().IdRequisitante = 99;
    TfDadosReqRequisitantes* f = fDadosReqRequisitantes();
    f->Operacao = QStringLiteral("Nova");
    f->show();
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Requisitante não encontrado.")});
    EXPECT_TRUE(QTest::qWaitFor([f] { return !f->isVisible(); }));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM requisicoes").toInt(), 0);
}

TEST_F(ReqRequisitantesTest, RequesterWithoutAllowedStockCannotSaveTheHeader)
{
    // With his only stock link gone, the stock combo is empty and saving the header is refused.
    db.connection().execute(QStringLiteral("DELETE FROM estoques_requisitantes WHERE id_requisitante = 7"));
    TfDadosReqRequisitantes* f = abreDados(QStringLiteral("Nova"));
    EXPECT_TRUE(itens(f->cbEstoque).isEmpty());
    altG(f);
    EXPECT_EQ(mensagens.texts(),
              QStringList{QStringLiteral("Esse requisitante não fazer requisições de produtos desse estoque.")});
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM requisicoes").toInt(), 0);
}

TEST_F(ReqRequisitantesTest, ListShowsOnlyHisOwnWithoutValuesAndHeContinuesAndCancels)
{
    const int minha = novaDe(kRequisitante, QStringLiteral("5"));
    const int dele = novaDe(kOutro, QStringLiteral("7"));
    // His 5 and the other's 7 are both reserved: 100 − 5 − 7 = 88.
    ASSERT_EQ(saldo(), QStringLiteral("88"));
    mensagens.clear();

    TfManutReqRequisitantes* l = lista(minha);
    EXPECT_EQ(l->windowTitle(), QStringLiteral("Requisições"));
    // Only his requisition, code 1, is listed. The other's code 2 never is.
    EXPECT_EQ(grade(l->dbgRequisicoes), QStringList{QStringLiteral("1")});
    EXPECT_EQ(titulos(l->dbgRequisicoes), (QStringList{"Código", "D.Emissão", "D.Aprovação", "D.Entrega", "Situação"}));
    // None of the stock room's actions, the requester field or any other hidden control appears
    // for him. Printing stays available.
    for (QWidget* w : {static_cast<QWidget*>(l->btnAprovar), static_cast<QWidget*>(l->btnEntregar),
                       static_cast<QWidget*>(l->btnReprovar), static_cast<QWidget*>(l->btnExcluir),
                       static_cast<QWidget*>(l->btnAlterarDados), static_cast<QWidget*>(l->edCodigoRequisitante)})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_TRUE(l->btnImprimir->isEnabled());
    // The quick search by the other one's code finds nothing of his.
    digita(l->edBuscaCodigo, QStringLiteral("2"));
    clica(l->btnFiltrarCodigo);
    EXPECT_TRUE(grade(l->dbgRequisicoes).isEmpty());
    // The full filter brings the list back, and lista() puts the cursor on his requisition again.
    clica(l->btnFiltrar);
    lista(minha);

    // "Continuar" opens his requisition; one more item by keyboard.
    {
        // Continuar opens his requisition with the header locked. The dialog is only checked and
        // closed here; the item is added in a direct open afterwards.
        AoAbrir<TfDadosReqRequisitantes> dados([&](TfDadosReqRequisitantes* f) {
            EXPECT_EQ(f->Operacao, QStringLiteral("Continuar"));
            EXPECT_EQ(f->IdRequisicao, minha);
            EXPECT_FALSE(f->btnGravar->isEnabled());
            EXPECT_FALSE(f->cbEstoque->isEnabled());
            clica(f->btnFechar);
        });
        clica(l->btnContinuar);
        EXPECT_TRUE(dados.abriu());
        EXPECT_FALSE(dados.ficouAberta());
    }
    TfDadosReqRequisitantes* f = abreDados(QStringLiteral("Continuar"), minha);
    digita(f->edCodigoProduto, QStringLiteral("1"));
    enter(f->edCodigoProduto);
    digita(f->edQuantidade, QStringLiteral("2"));
    enter(f->edQuantidade);
    f->btnFechar->click();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
    // Another 2 are reserved: 88 − 2 = 86.
    EXPECT_EQ(saldo(), QStringLiteral("86"));

    // Cancelling: every reservation of his goes back; the other one's stays.
    lista(minha);
    {
        AoAbrir<TfCancelarReqRequisitantes> dialogo([&](TfCancelarReqRequisitantes* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Cancelamento de Requisições"));
            // The cancel date defaults to today.
            EXPECT_EQ(d->edDataCancelamento->date(), QDate::currentDate());
            digita(d->edMotivo, QStringLiteral("desisti"));
            clica(d->btnCancelar);
        });
        clica(l->btnCancelar);
        EXPECT_TRUE(dialogo.abriu());
        EXPECT_FALSE(dialogo.ficouAberta());
    }
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Requisição cancelada com sucesso.")});
    EXPECT_EQ(situacao(minha), QStringLiteral("C"));
    EXPECT_EQ(situacao(dele), QStringLiteral("A"));
    // Cancelling returns his 5 + 2 while the other's 7 stays reserved: 86 + 7 = 93.
    EXPECT_EQ(saldo(), QStringLiteral("93"));
    EXPECT_EQ(logs().last(), QStringLiteral("REQUISIÇÃO CANCELADA, CÓDIGO:1"));
    mensagens.clear();

    // A cancelled one can be neither continued nor cancelled again; consulting shows the reason.
    struct Caso {
        TBitBtnQ* botao;
        QString texto;
    };
    for (const Caso& c :
         {Caso{l->btnContinuar, QStringLiteral("A requisição não está aberta, somente requisições em aberto podem ser "
                                               "continuadas.")},
          Caso{l->btnCancelar, QStringLiteral("A requisição não está em aberto. Somente uma requisição em aberto pode "
                                              "ser cancelada.")}}) {
        // The list is shown again before each action so that the current row is his cancelled
        // requisition.
        lista(minha);
        clica(c.botao);
        EXPECT_EQ(mensagens.texts(), QStringList{c.texto});
        mensagens.clear();
    }
    lista(minha);
    {
        AoAbrir<TfDadosReqRequisitantes> dados([&](TfDadosReqRequisitantes* f) {
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Consulta de Requisição"));
            // Consulting a cancelled requisition shows the reason button. The reason is shown
            // read-only, in capitals, with no cancel button.
            EXPECT_TRUE(f->btnMotivo->isVisible());
            EXPECT_EQ(f->btnMotivo->text(), QStringLiteral("Motivo do Cancelamento"));
            AoAbrir<TfCancelarReqRequisitantes> motivo([&](TfCancelarReqRequisitantes* d) {
                EXPECT_FALSE(d->btnCancelar->isVisible());
                EXPECT_EQ(d->edMotivo->toPlainText(), QStringLiteral("DESISTI"));
                clica(d->btnFechar);
            });
            clica(f->btnMotivo);
            EXPECT_TRUE(motivo.abriu());
            clica(f->btnFechar);
        });
        clica(l->btnConsultar);
        EXPECT_TRUE(dados.abriu());
    }
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
}

TEST_F(ReqRequisitantesTest, AnotherRequestersRequisitionIsRefusedByEveryAction)
{
    const int dele = novaDe(kOutro, QStringLiteral("7"));
    // The other's 7 units are reserved: 100 − 7 = 93.
    ASSERT_EQ(saldo(), QStringLiteral("93"));
    mensagens.clear();

    // Opening it, in either mode: as if it did not exist.
    for (const QString operacao : {QStringLiteral("Continuar"), QStringLiteral("Consultar")}) {
        SCOPED_TRACE(operacao.toStdString());
        TfDadosReqRequisitantes* f = fDadosReqRequisitantes();
        f->Operacao = operacao;
        f->IdRequisicao = dele;
        f->show();
        EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Requisição não encontrada.")});
        EXPECT_TRUE(QTest::qWaitFor([f] { return !f->isVisible(); }));
        // The screen closes with no items loaded from the other's requisition.
        EXPECT_EQ(grade(f->dbgProdutosRequisicao), QStringList{});
        mensagens.clear();
    }

    // Its observations: the dialog closes at once and shows nothing.
    fDadosReqRequisitantes()->IdRequisicao = dele;
    {
        // The observations dialog for the other's requisition is already hidden when the watcher
        // runs, so it closes at once with an empty text.
        AoAbrir<TfObsReqRequisitantes> obs([](TfObsReqRequisitantes* d) { EXPECT_FALSE(d->isVisible()); });
        fObsReqRequisitantes()->exec();
    }
    EXPECT_TRUE(fObsReqRequisitantes()->edObservacoes->toPlainText().isEmpty());

    // Cancelling it through the dialog: refused, nothing changes.
    fCancelarReqRequisitantes()->Operacao = QStringLiteral("Cancelar");
    fCancelarReqRequisitantes()->IdRequisicao = dele;
    {
        AoAbrir<TfCancelarReqRequisitantes> dialogo([](TfCancelarReqRequisitantes* d) { clica(d->btnCancelar); });
        fCancelarReqRequisitantes()->exec();
        EXPECT_TRUE(dialogo.abriu());
    }
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("A requisição não foi encontrada, verifique se a requisição "
                                                            "não foi excluída.")});
    // And in the data module, under the lock, whatever a screen believed.
    const QString erro = executaNaTransacao(dmConexao()->SQLCHA, [&] {
        // Passing the logged-in requester makes the data module's cancel refuse the other's
        // requisition as not found.
        DmRequisicoes()->Cancelar(dele, QDate::currentDate(), QStringLiteral("X"), kRequisitante);
    });
    EXPECT_EQ(erro, QStringLiteral("Requisição não encontrada."));
    EXPECT_EQ(situacao(dele), QStringLiteral("A"));
    EXPECT_EQ(saldo(), QStringLiteral("93"));
}

// The requester module's data module itself, under the requisition's lock, takes another
// requester's requisition as one that does not exist, whatever a screen believed, and saves a
// header only in the logged-in requester's name.
TEST_F(ReqRequisitantesTest, RequestersDataModuleRefusesEveryChangeOfAnotherRequestersRequisition)
{
    const int dele = novaDe(kOutro, QStringLiteral("7"));
    const int item = db.scalar("SELECT id_produto_requisicao FROM produtos_requisicoes WHERE id_requisicao = :r",
                               {{"r", dele}})
                         .toInt();
    const int produto = db.scalar("SELECT id_produto FROM produtos_requisicoes WHERE id_requisicao = :r", {{"r", dele}})
                            .toInt();
    const int idEstoque = db.scalar("SELECT id_estoque FROM requisicoes WHERE id_requisicao = :r", {{"r", dele}}).toInt();
    const QString antes = saldo();
    // Each change below runs against the other's requisition in its own transaction. A refusal is
    // only counted if its message contains "não encontrad", which covers both the masculine and
    // feminine forms.
    TDmRequisicoes* dm = DmReqRequisitantes();
    struct Caso {
        const char* descricao;
        std::function<void()> altera;
    };
    const Caso casos[] = {
        {"add an item", [&] {
             TItemRequisicao i;
             i.IdRequisicao = dele;
             i.IdProduto = produto;
             i.Quantidade = qm::Decimal(1);
             i.ValorUnitario = qm::Decimal(1);
             dm->IncluirItem(i);
         }},
        {"remove an item", [&] { dm->ExcluirItem(item); }},
        {"observations", [&] { dm->GravarObservacoes(dele, QStringLiteral("X")); }},
        {"alter the header", [&] {
             // Even altering the header with kOutro as requester and code 99 is refused.
             dm->Gravar(QStringLiteral("Alterar"), dele, idEstoque, 99, QDate::currentDate(), kOutro, 0);
         }},
        {"cancel", [&] { dm->Cancelar(dele, QDate::currentDate(), QStringLiteral("X")); }},
        {"a new one in another's name", [&] {
             // A new header in another requester's name is refused, so the requisition count below
             // stays 1.
             dm->Gravar(QStringLiteral("Nova"), 0, idEstoque, 0, QDate::currentDate(), kOutro, 0);
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        const QString erro = executaNaTransacao(dmConexao()->SQLCHA, c.altera);
        EXPECT_FALSE(erro.isEmpty());
        EXPECT_TRUE(erro.contains(QStringLiteral("não encontrad"))) << erro.toStdString();
    }
    // After every refusal the requisition, its one item, the balance and its empty observations
    // are unchanged.
    EXPECT_EQ(situacao(dele), QStringLiteral("A"));
    EXPECT_EQ(saldo(), antes);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM produtos_requisicoes WHERE id_requisicao = :r", {{"r", dele}}).toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM requisicoes").toInt(), 1);
    EXPECT_TRUE(db.scalar("SELECT observacoes FROM requisicoes WHERE id_requisicao = :r", {{"r", dele}}).toString().isEmpty());
}

TEST_F(ReqRequisitantesTest, CancelAfterTheStockRoomApprovedIsRefusedAndChangesNothing)
{
    const int minha = novaDe(kRequisitante, QStringLiteral("5"));
    mensagens.clear();
    // The list is read while the requisition is still open. The approval that follows makes that
    // row stale.
    TfManutReqRequisitantes* l = lista(minha);  // shows it open
    ASSERT_EQ(executaNaTransacao(dmConexao()->SQLCHA,
                                 [&] { DmRequisicoes()->Aprovar(minha, QDate::currentDate()); }),
              QString());
    {
        AoAbrir<TfCancelarReqRequisitantes> dialogo([](TfCancelarReqRequisitantes* d) { clica(d->btnCancelar); });
        clica(l->btnCancelar);
        EXPECT_TRUE(dialogo.abriu());
    }
    // The dialog's cancel is refused even though the list showed the requisition as open.
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("A requisição não está em aberto. Somente uma requisição em "
                                                            "aberto pode ser cancelada.")});
    // The data module refuses it under the lock too, whatever a screen read before.
    EXPECT_EQ(executaNaTransacao(dmConexao()->SQLCHA,
                                 [&] {
                                     DmRequisicoes()->Cancelar(minha, QDate::currentDate(), QStringLiteral("X"),
                                                               kRequisitante);
                                 }),
              QStringLiteral("A requisição não está em aberto. Somente uma requisição em aberto pode ser cancelada."));
    // The requisition stays approved, "P", and keeps its 5 units reserved: 100 − 5 = 95. No cancel
    // reason is written, whether stored as null or empty.
    EXPECT_EQ(situacao(minha), QStringLiteral("P"));
    EXPECT_EQ(saldo(), QStringLiteral("95"));
    EXPECT_TRUE(db.scalar("SELECT motivo_cancelamento FROM requisicoes").isNull()
                || db.scalar("SELECT motivo_cancelamento FROM requisicoes").toString().isEmpty());
}

TEST_F(ReqRequisitantesTest, ObservationsAreWrittenWhileOpenAndOnlyShownInConsultation)
{
    const int minha = novaDe(kRequisitante, QStringLiteral("1"));
    mensagens.clear();
    // The same requisition is opened twice. Continuar writes "urgente" and Consultar then reads it
    // back in capitals, read-only and without Gravar.
    for (const QString operacao : {QStringLiteral("Continuar"), QStringLiteral("Consultar")}) {
        SCOPED_TRACE(operacao.toStdString());
        TfDadosReqRequisitantes* f = abreDados(operacao, minha);
        AoAbrir<TfObsReqRequisitantes> obs([&](TfObsReqRequisitantes* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Observações da Requisição"));
            if (operacao == QLatin1String("Continuar")) {
                digita(d->edObservacoes, QStringLiteral("urgente"));
                clica(d->btnGravar);
            } else {
                EXPECT_TRUE(d->edObservacoes->isReadOnly());
                EXPECT_FALSE(d->btnGravar->isVisible());
                EXPECT_EQ(d->edObservacoes->toPlainText(), QStringLiteral("URGENTE"));
            }
            clica(d->btnFechar);
        });
        clica(f->btnObservacoes);
        EXPECT_TRUE(obs.abriu());
        f->btnFechar->click();
    }
    // Only the write in Continuar gives a message, so there is exactly one.
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Observações gravadas com sucesso.")});
    EXPECT_EQ(db.scalar("SELECT observacoes FROM requisicoes").toString(), QStringLiteral("URGENTE"));
}

// The stock room gives his open requisition to another requester while his observations dialog
// is open: the text is not written to a requisition that is no longer his.
TEST_F(ReqRequisitantesTest, ObservationsOfARequisitionNoLongerHisAreNotWritten)
{
    const int minha = novaDe(kRequisitante, QStringLiteral("1"));
    mensagens.clear();
    TfDadosReqRequisitantes* f = abreDados(QStringLiteral("Continuar"), minha);
    {
        AoAbrir<TfObsReqRequisitantes> obs([&](TfObsReqRequisitantes* d) {
            // While the dialog is open, the stock room gives the requisition to kOutro. An ASSERT
            // inside the callback returns only from the callback.
            ASSERT_EQ(executaNaTransacao(dmConexao()->SQLCHA,
                                         [&] {
                                             DmRequisicoes()->Gravar(QStringLiteral("Alterar"), minha, kEstoque, 1,
                                                                     QDate::currentDate(), kOutro, kDepartamento);
                                         }),
                      QString());
            digita(d->edObservacoes, QStringLiteral("urgente"));
            clica(d->btnGravar);
            clica(d->btnFechar);
        });
        clica(f->btnObservacoes);
        EXPECT_TRUE(obs.abriu());
    }
    // The write is refused with a message, and the observations stay empty.
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Não foi possível gravar as observações.")});
    EXPECT_TRUE(db.scalar("SELECT observacoes FROM requisicoes WHERE id_requisicao = :r", {{"r", minha}})
                    .toString()
                    .isEmpty());
}

TEST_F(ReqRequisitantesTest, TheMainWindowsScreenIsRegisteredAndFecharEndsTheProgram)
{
    // The requester screens are registered, so the registry can open the list by its class name
    // with "7" as the requester's key.
    RegistraTelasRequisicoes();
    AoAbrir<TfManutReqRequisitantes> l([](TfManutReqRequisitantes* t) {
        EXPECT_EQ(t->IdRequisitante, kRequisitante);
        clica(t->btnFechar);
    });
    EXPECT_TRUE(registroTelas().abre(QStringLiteral("TfManutReqRequisitantes"), QStringLiteral("7")));
    EXPECT_TRUE(l.abriu());
    EXPECT_FALSE(l.ficouAberta());
    // Closing the registered list calls the end-program hook once.
    EXPECT_EQ(encerramentos, 1);
}

} // namespace
