// The returns of loaned non-consumable products: the list of open loans and its filters, and the
// return dialog driven as the user drives it, checked in the database the engine posts to.

#include "EstoqueTeste.h"
#include "TelaModal.h"
#include "TelaTeste.h"

#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "DBGrid.h"
#include "DataModuleDevolucoes.h"
#include "DataModuleMovimentacoesEstoques.h"
#include "uDadosDevolucoes.h"
#include "uManutDevolucoes.h"

#include <QMessageBox>
#include <QTest>

using qm::Decimal;
using qm::test::AoAbrir;
using qm::test::Cadastro;
using qm::test::dec;
using qm::test::estadoDoEstoque;
using qm::test::executaNaTransacao;

namespace {

// Tests the TfManutDevolucoes list of open loans and the TfDadosDevolucoes return dialog. Loans
// are posted with empresta through the engine's Saida, then the list is shown with abreLista,
// Devolver opens its current loan, and the modal dialog is driven inside an AoAbrir callback that
// runs once it opens. Results are read back from the list's dataset CdsDevolucoes, from the
// balances, returns and journal in the database, and from the messages and logs the fixture
// records; refused returns must leave estadoDoEstoque unchanged.
class DevolucoesTest : public qm::test::TelaTeste {
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        // Quantities show 3 decimals, as the 5,000 in the dialog; the casas_decimais table gets
        // the same values.
        ambiente().AMB_CasasDecimaisQUANTIDADE = 3;
        ambiente().AMB_CasasDecimaisVALOR = 2;
        ambiente().AMB_REQ_RequisitarProdutoZerado = QStringLiteral("N");
        db.connection().execute(QStringLiteral("UPDATE casas_decimais SET quantidade = 3, valor = 2"));
        cad.estoque(1);
        cad.estoque(2);
        db.connection().execute(QStringLiteral("INSERT INTO departamentos (id_departamento, nome, id_local) "
                                               "VALUES (1, 'COMPRAS', NULL)"));
        // Requester 9 is the default of empresta; the dialog shows its department as COMPRAS.
        cad.requisitante(9, 1);
        cad.permissao(9, 1);
        cad.permissao(9, 2);
    }

    void TearDown() override
    {
        fManutDevolucoes()->hide();
        TelaTeste::TearDown();
    }

    TfManutDevolucoes* abreLista()
    {
        TfManutDevolucoes* f = fManutDevolucoes();
        // Hidden and shown again so the list reloads and its filters reset, as the end of the
        // filter test expects.
        f->hide();
        f->show();
        // Typed keys go to the active window, so the test waits until the list is it.
        QApplication::setActiveWindow(f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }

    // A loan posted as the exit screen posts it; its identifier.
    int empresta(int idEstoque, int idProduto, const char* quantidade, const QString& documento, const QDate& data,
                 int idRequisitante = 9, int idLote = 0)
    {
        TVOSaida vo;
        vo.IdEstoque = idEstoque;
        vo.IdProduto = idProduto;
        vo.Quantidade = dec(quantidade);
        vo.Data = data;
        vo.Documento = documento;
        vo.IdRequisitante = idRequisitante;
        vo.IdLote = idLote;
        vo.DevolucaoEmprestimo = QStringLiteral("S");
        // Due 30 days after the loan, so 2026-03-01 gives the 2026-03-31 the dialog shows.
        vo.DataDevolucao = data.addDays(30);
        vo.Modulo = QStringLiteral("SAI");
        vo.GeraMovimentacao = QStringLiteral("S");
        vo.Baixado = QStringLiteral("N");
        vo.Transferencia = QStringLiteral("N");
        const QString recusa =
            executaNaTransacao(db.connection(), [&] { dmMovimentacoesEstoques()->Saida(vo); });
        EXPECT_TRUE(recusa.isEmpty()) << recusa.toStdString();
        // The newest loan row is the one just posted; its id is what Devolucao takes and what the
        // journal rows of its returns carry as id_modulo.
        return db.scalar(QStringLiteral("SELECT MAX(id_mov_nao_consumivel) FROM movimentacoes_nao_consumiveis")).toInt();
    }

    // The documents of the loans listed, top to bottom.
    static QStringList documentosListados()
    {
        qm::ClientDataSet& lista = dmDevolucoes()->CdsDevolucoes;
        QStringList r;
        // An inactive dataset counts as an empty list.
        if (!lista.isActive())
            return r;
        // The current record is put back after the walk so reading the list does not move the
        // grid's selection.
        const int atual = lista.recNo();
        for (lista.first(); !lista.eof(); lista.next())
            r << lista.asString(QStringLiteral("DOCUMENTO"));
        lista.setRecNo(atual);
        return r;
    }

    // Decimal's text drops trailing zeros, so a balance of 3.000 reads as 3.
    QString saldo(const QString& sql) { return db.scalar(sql).value<Decimal>().toString(); }

    Cadastro cad{db.connection()};
};

TEST_F(DevolucoesTest, LoanOfFiveComesBackAsTwoThenThreeIntoItsLot)
{
    cad.produto(2, dec("8"), dec("30"), "S", "N", "A", "N");  // lot-controlled non-consumable
    cad.estoqueProduto(1, 2, dec("8"), dec("30"));
    cad.lote(1001, 1, 2, "L1", QDate(2027, 5, 5), dec("8"));
    // Lot 1001 holds 8; the loan of 5 from it leaves 3.
    const int emprestimo = empresta(1, 2, "5", "D1", QDate(2026, 3, 1), 9, 1001);
    ASSERT_EQ(saldo("SELECT quantidade FROM lotes WHERE id_lote = 1001"), QStringLiteral("3"));

    TfManutDevolucoes* f = abreLista();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Devoluções de Produtos Não Consumíveis"));
    ASSERT_EQ(documentosListados(), QStringList{"D1"});

    struct Devolucao {
        const char* proposta;
        const char* devolvida;
        const char* devolve;
    };
    // Each step gives what the dialog proposes, what it shows already returned and what the user
    // types: first 5 proposed with 0 back and 2 returned, then 3 proposed (5 - 2) with 2 back and
    // the last 3 returned.
    for (const Devolucao& passo : {Devolucao{"5,000", "0,000", "2"}, Devolucao{"3,000", "2,000", "3"}}) {
        SCOPED_TRACE(passo.devolve);
        // The callback runs once the modal dialog opens; an ASSERT in it leaves only the callback.
        AoAbrir<TfDadosDevolucoes> dialogo([&](TfDadosDevolucoes* d) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));  // the user types into the active dialog
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Devolução de Produto Não Consumível"));
            EXPECT_EQ(d->edEstoque->text(), QStringLiteral("ESTOQUE 1"));
            EXPECT_EQ(d->edCodigo->text().trimmed(), QStringLiteral("2"));
            EXPECT_EQ(d->edDescricao->text(), QStringLiteral("PRODUTO 2"));
            EXPECT_EQ(d->edNomeRequisitante->text(), QStringLiteral("REQUISITANTE 9"));
            EXPECT_EQ(d->edDepartamento->text(), QStringLiteral("COMPRAS"));
            EXPECT_EQ(d->edDocumento->text(), QStringLiteral("D1"));
            EXPECT_EQ(d->edQuantidadeTotal->text(), QStringLiteral("5,000"));
            EXPECT_EQ(d->edQuantidadeDevolvida->text(), QString::fromLatin1(passo.devolvida));
            EXPECT_EQ(d->edQuantidadeADevolver->text(), QString::fromLatin1(passo.proposta));
            EXPECT_EQ(d->edDataSaida->date(), QDate(2026, 3, 1));
            EXPECT_EQ(d->edDataPrevistaDevolucao->date(), QDate(2026, 3, 31));
            // The return date starts at today and is then typed over with 10/03/2026.
            EXPECT_EQ(d->edDataDevolucao->date(), QDate::currentDate());
            EXPECT_EQ(QApplication::focusWidget(), d->edQuantidadeADevolver);
            EXPECT_TRUE(d->edQuantidadeTotal->isReadOnly());
            digita(d->edQuantidadeADevolver, QString::fromLatin1(passo.devolve));
            digita(d->edDataDevolucao, QStringLiteral("10/03/2026"));
            d->btnGravar->click();
            EXPECT_FALSE(d->isVisible());  // a return closes the dialog
        });
        f->btnDevolver->click();
        // ASSERT, because the checks inside the callback never ran if the dialog did not open.
        ASSERT_TRUE(dialogo.abriu());
        EXPECT_FALSE(dialogo.ficouAberta());
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
    }

    EXPECT_TRUE(documentosListados().isEmpty());  // returned in full: no longer open
    // Quantity returned 5 and the loan marked returned once the two returns add up to what was
    // lent.
    EXPECT_EQ(coluna("SELECT quantidade_devolvida || '/' || devolvido FROM movimentacoes_nao_consumiveis"),
              QStringList{"5.000/S"});
    EXPECT_EQ(coluna("SELECT CAST(quantidade AS INTEGER) || '/' || data FROM devolucoes ORDER BY id_devolucao"),
              (QStringList{"2/2026-03-10", "3/2026-03-10"}));
    // Back into the lot it left from, at no value, without touching the average costs.
    EXPECT_EQ(coluna(QStringLiteral("SELECT operacao || '/' || modulo || '/' || id_modulo || '/' || id_lote || '/' || "
                                    "CAST(valor AS NUMERIC(18,2)) || '/' || devolucao_emprestimo || '/' || documento "
                                    "FROM movimentacoes_estoques WHERE operacao = 'EE' ORDER BY id_movimentacao_estoque")),
              (QStringList{QStringLiteral("EE/MOVNCONSU/%1/1001/0.00/S/D1").arg(emprestimo),
                           QStringLiteral("EE/MOVNCONSU/%1/1001/0.00/S/D1").arg(emprestimo)}));
    // Lot, stock row and product total are all back at 8 (3 + 2 + 3), and the stock's average cost
    // is still 30.
    EXPECT_EQ(saldo("SELECT quantidade FROM lotes WHERE id_lote = 1001"), QStringLiteral("8"));
    EXPECT_EQ(saldo("SELECT quantidade FROM estoques_produtos WHERE id_estoque = 1 AND id_produto = 2"),
              QStringLiteral("8"));
    EXPECT_EQ(saldo("SELECT quantidade FROM produtos WHERE id_produto = 2"), QStringLiteral("8"));
    EXPECT_EQ(saldo("SELECT custo_medio FROM estoques_produtos WHERE id_estoque = 1 AND id_produto = 2"),
              QStringLiteral("30"));
    // One log line per return, the quantity written with 3 decimals and a comma.
    EXPECT_EQ(logs(), (QStringList{QStringLiteral("DEVOLUÇÃO DE PRODUTO: CÓD.PRODUTO:2, QUANTIDADE:2,000, DOCUMENTO:D1"),
                                   QStringLiteral("DEVOLUÇÃO DE PRODUTO: CÓD.PRODUTO:2, QUANTIDADE:3,000, DOCUMENTO:D1")}));
}

TEST_F(DevolucoesTest, RefusedReturnsWriteNothingAndKeepTheDialogAsTyped)
{
    // A non-consumable without lots, 5 of it in stock 1.
    cad.produto(2, dec("5"), dec("10"), "N", "N", "A", "N");
    cad.estoqueProduto(1, 2, dec("5"), dec("10"));
    // A loan of 3 with 1 returned at once, so 2 are still out, which the dialog proposes in each
    // case.
    const int emprestimo = empresta(1, 2, "3", "D7", QDate(2026, 2, 1));
    ASSERT_TRUE(executaNaTransacao(db.connection(), [&] {
                    dmMovimentacoesEstoques()->Devolucao(emprestimo, dec("1"), QDate(2026, 2, 2));
                }).isEmpty());
    const QString antes = estadoDoEstoque(db.connection());
    const QString aviso = QStringLiteral("A quantidade a devolver deve ser menor que a quantidade total - quantidade já "
                                         "devolvida. Corrija a quantidade a devolver e tente novamente.");

    struct Caso {
        const char* nome;
        QString quantidade, data;
        QStringList mensagens;
    };
    const Caso casos[] = {
        {"sem data", "1", "", {"A data da devolução precisa ser preenchida, preencha a data e tente novamente."}},
        {"quantidade zero", "0", "05/02/2026",
         {"A quantidade que está devolvendo deve ser maior que 0, preecha o campo da quantidade a devolver e tente "
          "novamente."}},
        // Warned on leaving the field and again by Gravar, then refused by the engine.
        {"mais do que falta", "3", "05/02/2026",
         {aviso, aviso,
          "Não foi possível efetuar a devolução ao estoque. Mensagem:A quantidade que está devolvendo é maior que a "
          "quantidade a ser devolvida, corrija os valores e tente novamente."}},
    };
    TfManutDevolucoes* f = abreLista();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        AoAbrir<TfDadosDevolucoes> dialogo([&](TfDadosDevolucoes* d) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            EXPECT_EQ(d->edQuantidadeADevolver->text(), QStringLiteral("2,000"));  // what is still out
            digita(d->edQuantidadeADevolver, c.quantidade);
            // Moving the focus away runs the check made on leaving the quantity.
            d->btnFechar->setFocus();  // leaves the quantity
            // Written straight in: leaving the date field empty would fill it with today.
            d->edDataDevolucao->setText(c.data);
            d->btnGravar->click();
            EXPECT_TRUE(d->isVisible());
            // A refused Gravar keeps the dialog open with what was typed.
            EXPECT_EQ(d->edQuantidadeADevolver->valor(), dec(c.quantidade.toUtf8().constData()));
            EXPECT_EQ(d->edDataDevolucao->text(), c.data);
            d->edDataDevolucao->setText(QStringLiteral("05/02/2026"));
            d->btnFechar->click();
        });
        f->btnDevolver->click();
        ASSERT_TRUE(dialogo.abriu());
        EXPECT_EQ(mensagens.texts(), c.mensagens);
    }
    // No refusal wrote a balance, a return or a log, and D7 is still open.
    EXPECT_EQ(estadoDoEstoque(db.connection()), antes);
    EXPECT_TRUE(logs().isEmpty());
    EXPECT_EQ(documentosListados(), QStringList{"D7"});
}

TEST_F(DevolucoesTest, ListShowsTheOpenLoansOfTheChosenStockNarrowedByTheFilters)
{
    // Product 2 is in both stocks, product 3 only in stock 1 and with a barcode, product 4
    // consumable.
    cad.produto(2, dec("10"), {}, "N", "N", "A", "N");
    cad.estoqueProduto(1, 2, dec("6"));
    cad.estoqueProduto(2, 2, dec("4"));
    cad.produto(3, dec("5"), {}, "N", "N", "A", "N");
    cad.estoqueProduto(1, 3, dec("5"));  // not registered in stock 2
    cad.produto(4, dec("5"));            // consumable
    cad.estoqueProduto(1, 4, dec("5"));
    db.connection().execute(QStringLiteral("UPDATE produtos SET codigo_barras = '7891234567895' WHERE id_produto = 3"));
    cad.requisitante(10, 1);
    cad.permissao(10, 1);
    // Loans B, A and C in stock 1 dated 01-20, 01-25 and 01-10, OUTRO in stock 2, and DEVOLVIDO
    // returned in full at once, so it is not listed.
    empresta(1, 2, "1", "B", QDate(2026, 1, 20));
    empresta(1, 3, "1", "A", QDate(2026, 1, 25), 10);
    empresta(1, 2, "1", "C", QDate(2026, 1, 10), 10);
    empresta(2, 2, "1", "OUTRO", QDate(2026, 1, 5));
    const int devolvido = empresta(1, 2, "2", "DEVOLVIDO", QDate(2026, 1, 1));
    ASSERT_TRUE(executaNaTransacao(db.connection(), [&] {
                    dmMovimentacoesEstoques()->Devolucao(devolvido, dec("2"), QDate(2026, 1, 2));
                }).isEmpty());

    TfManutDevolucoes* f = abreLista();
    QStringList titulos;
    for (int i = 0; i < f->dbgDevolucoes->model()->columnCount(); ++i)
        titulos << f->dbgDevolucoes->model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Data", "D.Prev.Dev.", "Cód.Produto", "Descrição do Produto", "Unid.",
                                    "Quant.A Devolver", "Quant.Total", "Quant.Devolvida", "Cód.Requisitante",
                                    "Nome do Requisitante", "Documento"}));
    // Ordered by loan date: C on 01-10, B on 01-20, A on 01-25.
    EXPECT_EQ(documentosListados(), (QStringList{"C", "B", "A"}));  // stock 1, by date

    struct Caso {
        int estoque;  // position in the stock list
        QString requisitante, produto;
        QStringList documentos;
    };
    // Requester 10 took A and C, product 2 is in B and C; requester 9 with product 3 matches
    // nothing, as the only loan of product 3 went to requester 10.
    const Caso casos[] = {
        {1, "", "", {"OUTRO"}},
        {0, "10", "", {"C", "A"}},
        {0, "", "2", {"C", "B"}},
        {0, "10", "2", {"C"}},
        {0, "9", "3", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.estoque << " " << c.requisitante.toStdString() << " "
                                        << c.produto.toStdString());
        f->cbEstoque->setCurrentIndex(c.estoque);
        // Both codes are cleared so each case starts from no filter.
        f->edCodigoRequisitante->clear();
        f->edCodigo->clear();
        for (TEditQ* campo : {f->edCodigoRequisitante, f->edCodigo}) {
            const QString& texto = campo == f->edCodigo ? c.produto : c.requisitante;
            if (texto.isEmpty())
                continue;
            digita(campo, texto);
            f->btnFiltrar->setFocus();  // leaving the field looks it up
        }
        f->btnFiltrar->click();
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
        EXPECT_EQ(documentosListados(), c.documentos);
    }
    // The last case's lookups stay on screen: requester 9's name and product 3's description and
    // barcode.
    EXPECT_EQ(f->edNomeRequisitante->text(), QStringLiteral("REQUISITANTE 9"));
    EXPECT_EQ(f->edDescricao->text(), QStringLiteral("PRODUTO 3"));
    EXPECT_EQ(f->edCodigoBarras->text(), QStringLiteral("7891234567895"));
    mensagens.clear();
    // With no loan listed, Devolver only asks for one to be chosen.
    f->btnDevolver->click();
    EXPECT_EQ(mensagens.texts(), QStringList{"Escolha o produto que deseja devolver."});

    // Product 3 has no row in stock 2: the filter says so and finds nothing.
    mensagens.clear();
    // Stock 2, with product 3 still in the code field and the requester filter cleared.
    f->cbEstoque->setCurrentIndex(1);
    f->edCodigoRequisitante->clear();
    f->btnFiltrar->click();
    EXPECT_EQ(mensagens.texts(), QStringList{"Produto não cadastrado, tente outro código."});
    EXPECT_TRUE(documentosListados().isEmpty());

    // A new showing forgets the filters.
    f->hide();
    abreLista();
    EXPECT_TRUE(f->edCodigo->text().isEmpty());
    EXPECT_EQ(f->cbEstoque->currentIndex(), 0);
    EXPECT_EQ(documentosListados(), (QStringList{"C", "B", "A"}));
}

TEST_F(DevolucoesTest, FilterFieldsRefuseWhatCannotBeReturned)
{
    cad.produto(4, dec("5"));  // consumable
    cad.estoqueProduto(1, 4, dec("5"));
    db.connection().execute(QStringLiteral("UPDATE produtos SET codigo_barras = '7891234567895' WHERE id_produto = 4"));
    TfManutDevolucoes* f = abreLista();
    const QString consumivel = QStringLiteral("O produto escolhido é um produto consumível, somente produtos não "
                                              "consumíveis podem ser devolvidos através desse módulo.");
    struct Caso {
        TEditQ* campo;
        QString texto;
        QString mensagem;
    };
    const Caso casos[] = {
        {f->edCodigo, "4", consumivel},
        {f->edCodigoBarras, "7891234567895", consumivel},
        {f->edCodigo, "99", "Produto não cadastrado, tente outro código."},
        {f->edCodigoBarras, "123", "Produto não cadastrado, tente outro código de barras."},
        {f->edCodigoRequisitante, "55", "Requisitante não cadastrado, tente outro código."},
    };
    // Each bad value is refused on leaving its field, the focus goes back to it and the
    // description stays empty; the field is then cleared and left so the next case starts from an
    // empty one.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        mensagens.clear();
        digita(c.campo, c.texto);
        f->btnFiltrar->setFocus();
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem});
        EXPECT_EQ(QApplication::focusWidget(), c.campo);  // the cursor goes back
        EXPECT_TRUE(f->edDescricao->text().isEmpty());
        c.campo->clear();
        f->btnFiltrar->setFocus();
    }
}

TEST_F(DevolucoesTest, FecharClosesWhateverTheFieldsHold)
{
    cad.produto(4, dec("5"));  // consumable
    cad.estoqueProduto(1, 4, dec("5"));
    cad.produto(2, dec("5"), {}, "N", "N", "A", "N");
    cad.estoqueProduto(1, 2, dec("5"));
    empresta(1, 2, "1", "D1", QDate(2026, 1, 5));
    TfManutDevolucoes* f = abreLista();

    AoAbrir<TfDadosDevolucoes> dialogo([&](TfDadosDevolucoes* d) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        // 31022026 is not a real date, yet Fechar closes the dialog without complaint.
        digita(d->edDataDevolucao, QStringLiteral("31022026"));
        clica(d->btnFechar);
        EXPECT_FALSE(d->isVisible());
    });
    f->btnDevolver->click();
    ASSERT_TRUE(dialogo.abriu());
    EXPECT_FALSE(dialogo.ficouAberta());
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();

    QApplication::setActiveWindow(f);  // back from the dialog
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    // A consumable code is refused on Tab and the focus kept there; Fechar still closes the list
    // with no message.
    digita(f->edCodigo, "4");
    tab();
    EXPECT_EQ(mensagens.texts(), QStringList{"O produto escolhido é um produto consumível, somente produtos não "
                                             "consumíveis podem ser devolvidos através desse módulo."});
    ASSERT_EQ(QApplication::focusWidget(), f->edCodigo);
    mensagens.clear();
    clica(f->btnFechar);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
}

TEST_F(DevolucoesTest, TabGoesThroughTheFieldsInTheirOrder)
{
    cad.produto(2, dec("5"), {}, "N", "N", "A", "N");
    cad.estoqueProduto(1, 2, dec("5"));
    empresta(1, 2, "1", "D1", QDate(2026, 1, 5));
    TfManutDevolucoes* f = abreLista();
    // The list's widgets in the order Tab visits them from cbEstoque; ordemTab takes the number of
    // presses, one less than the names.
    const QStringList filtro{"cbEstoque", "edCodigoRequisitante", "btnBRequisitante", "edCodigo",
                             "edCodigoBarras", "btnBProduto", "btnFiltrar", "dbgDevolucoes",
                             "btnDevolver", "btnFechar"};
    EXPECT_EQ(ordemTab(f->cbEstoque, int(filtro.size()) - 1), filtro);

    AoAbrir<TfDadosDevolucoes> dialogo([&](TfDadosDevolucoes* d) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        const QStringList ordem{"edQuantidadeADevolver", "edDataDevolucao", "btnGravar", "btnFechar"};
        EXPECT_EQ(ordemTab(d->edQuantidadeADevolver, int(ordem.size()) - 1), ordem);
    });
    f->btnDevolver->click();
    ASSERT_TRUE(dialogo.abriu());
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
}

TEST_F(DevolucoesTest, QuantityThatLooksLikeABarcodeAsksBeforeReturning)
{
    cad.produto(2, dec("96385074"), {}, "N", "N", "A", "N");
    cad.estoqueProduto(1, 2, dec("96385074"));
    // The loan takes the whole stock of 96385074.
    empresta(1, 2, "96385074", "D1", QDate(2026, 1, 5));  // an EAN-8 code as the quantity lent
    const QString antes = estadoDoEstoque(db.connection());
    TfManutDevolucoes* f = abreLista();
    AoAbrir<TfDadosDevolucoes> dialogo([&](TfDadosDevolucoes* d) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        // The dialog proposes the whole quantity, which looks like a barcode, so Gravar asks
        // first.
        clica(d->btnGravar);
        EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("A quantidade digitada parece um código de barras. "
                                                                "Deseja mesmo gravar essa quantidade?")});
        EXPECT_TRUE(d->isVisible());  // "Não", the box's default
        EXPECT_EQ(estadoDoEstoque(db.connection()), antes);
        // Answering Yes lets the next Gravar post the return.
        mensagens.answer(QMessageBox::Yes);
        clica(d->btnGravar);
        EXPECT_FALSE(d->isVisible());
    });
    f->btnDevolver->click();
    ASSERT_TRUE(dialogo.abriu());
    // Returned in full, the loan leaves the list.
    EXPECT_TRUE(documentosListados().isEmpty());
}

} // namespace
