// The import of an NF-e into the database: the plan it shows before writing (supplier and how
// each line's product is found) and what it writes (supplier, products, the open order), in one
// transaction that a failure undoes whole.

#include "NFeTeste.h"
#include "ImportacaoNFe.h"
#include "uAtualizacoesDB.h"

#include "uFuncoes.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <thread>

namespace {

using qm::Decimal;
using namespace qm::test;

// Fixture over the NF-e import functions. planeja reads a file or raw XML into a plan for a stock,
// importa writes a plan and fails the test on any returned message, and origens turns each line's
// product origin into its display text.
class ImportacaoNFeTest : public ImportacaoNFeTeste {
protected:
    // The file overload reads through LeArquivoNFe and the XML overload through LeNFe. Both plan
    // for stock 1 by default, the stock the order is later checked to carry.
    TPlanoImportacao planeja(const QString& arquivo, int estoque = 1) { return PlanejaImportacaoNFe(LeArquivoNFe(arquivo), estoque); }
    TPlanoImportacao planeja(const QByteArray& xml, int estoque = 1) { return PlanejaImportacaoNFe(LeNFe(xml), estoque); }

    TImportacaoNFe importa(const TPlanoImportacao& plano)
    {
        TImportacaoNFe r;
        // ImportaNFe fills r and returns no value on success. On failure it returns the
        // user-facing message.
        const auto falha = ImportaNFe(plano, r);
        // value_or prints the failure text only when there is one.
        EXPECT_FALSE(falha) << falha.value_or(QString()).toStdString();
        return r;
    }

    static QStringList origens(const TPlanoImportacao& p)
    {
        QStringList r;
        for (const TLinhaImportacao& l : p.Linhas)
            r << TextoOrigemProduto(l.Origem);
        return r;
    }
};

TEST_F(ImportacaoNFeTest, ANewSupplierAndNewProductsBecomeAnOpenOrder)
{
    // A supplier with a high key and a low code: the new one's code follows the codes.
    fornecedor(40, 7, QStringLiteral("99.999.999/0001-99"));
    // The plan is built from the fixture file before anything is written, so it can be checked
    // against an empty register.
    const TPlanoImportacao plano = planeja(fixtureNFe("nfe400_proc.xml"));
    EXPECT_TRUE(plano.FornecedorNovo());
    EXPECT_EQ(plano.RazaoFornecedor, QStringLiteral("DISTRIBUIDORA EXEMPLO DE MATERIAIS LTDA"));
    EXPECT_EQ(origens(plano), (QStringList{"Novo", "Novo", "Novo"}));
    EXPECT_EQ(contagens()["produtos"], 0) << "the plan writes nothing";

    // The first order of an empty database gets code 1. The success message is the fixed text
    // followed by the notes, here only the order code.
    const TImportacaoNFe r = importa(plano);
    EXPECT_EQ(r.Codigo, 1);
    EXPECT_EQ(MensagemSucessoNFe(r), QStringLiteral("NF-e importada com sucesso, observações:O código do pedido gerado é:1"));

    // Supplier 40 is the one seeded above, so the only row left is the one the import created.
    qm::Query f(db.connection(), "SELECT codigo, razao, fantasia, endereco, numero, bairro, cidade, estado, cep, cnpj, "
                                 "inscricao, fone1, ativo_inativo, data_cadastramento FROM fornecedores WHERE id_fornecedor <> 40");
    ASSERT_TRUE(f.first());
    // The new supplier's code is 8, the highest code (7) plus one, even though the highest key is
    // 40.
    EXPECT_EQ(f.value(0).toInt(), 8);
    QStringList textos;
    // Columns 1 to 12 are compared as text in one list; column 13, the registration date, is
    // checked separately.
    for (int i = 1; i <= 12; ++i)
        textos << f.value(i).toString();
    EXPECT_EQ(textos, (QStringList{"DISTRIBUIDORA EXEMPLO DE MATERIAIS LTDA", "EXEMPLO MATERIAIS", "RUA DAS FLORES", "100",
                                   "CENTRO", "SÃO PAULO", "SP", "01001000", "12.345.678/0001-95", "111222333444",
                                   "1133334444", "A"}));
    // The registration date is the day of the import, not the invoice's date.
    EXPECT_EQ(f.value(13).toDate(), QDate::currentDate());
    f.close();

    qm::Query p(db.connection(), "SELECT p.codigo, p.situacao, p.data, p.documento, p.total, p.id_estoque, f.codigo FROM "
                                 "pedidos p JOIN fornecedores f ON (f.id_fornecedor = p.id_fornecedor)");
    ASSERT_TRUE(p.first());
    // The order is written open ("A"), with the invoice's date and its number as the document.
    EXPECT_EQ(p.value(1).toString(), "A");
    EXPECT_EQ(p.value(2).toDate(), QDate(2016, 10, 26));
    EXPECT_EQ(p.value(3).toString(), "1234");
    // 5,50 + 22,00 + 64,00 (3 x 21,3333 = 63,9999, each line at the two money places): the total
    // the printed order adds up to.
    EXPECT_EQ(p.value(4).value<Decimal>(), *Decimal::parse(QStringLiteral("91,5")));
    // The order is for the stock the plan was made for (1), and refers to the new supplier's code,
    // 8.
    EXPECT_EQ(p.value(5).toInt(), 1);
    EXPECT_EQ(p.value(6).toInt(), 8);
    p.close();

    // One item per invoice line, in invoice order. Only the first line has a barcode, and the
    // third keeps its four-place unit value, 21,3333.
    EXPECT_EQ(itensDoPedido(1), (QStringList{"A100|PARAFUSO SEXTAVADO 1/4|UN|7891000000014|10|0,55",
                                             "B200|CANETA ESFEROGRÁFICA AZUL|CX||2|11",
                                             "C300|PAPEL SULFITE A4|PCT||3|21,3333"}));
    // New products: consumable, no application, no lots, active, a row in every stock.
    EXPECT_EQ(coluna("SELECT consumivel || aplicacao || validade || ativo_inativo FROM produtos"),
              (QStringList{"SNNA", "SNNA", "SNNA"}));
    // Three new products, each with a row in each of the two stocks, make 6 rows.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM estoques_produtos").toInt(), 6);
    EXPECT_EQ(logs(), QStringList{"IMPORTOU NFE, CÓD.PEDIDO:1"});
}

// Another workstation imports an invoice of the same new issuer at the same moment: it has
// created the supplier and not yet committed. Ours waits for it and then takes that supplier,
// rather than creating a second one with the same code.
TEST_F(ImportacaoNFeTest, TwoWorkstationsImportingOneNewIssuerCreateOneSupplier)
{
    const TPlanoImportacao plano = planeja(fixtureNFe("nfe400_proc.xml"));
    ASSERT_TRUE(plano.FornecedorNovo());

    // A second connection plays the other workstation. Inside its own transaction it holds the
    // numbering lock and an uncommitted supplier with the invoice's CNPJ and code 1.
    auto outra = db.openAnother();
    outra->startTransaction();
    TravaOperacao(*outra, QStringLiteral("numeracao_pedidos"));  // as its import took the numbering lock
    outra->execute("INSERT INTO fornecedores (id_fornecedor, codigo, razao, cnpj, ativo_inativo) VALUES (900, 1, "
                   "'DISTRIBUIDORA EXEMPLO DE MATERIAIS LTDA', '12.345.678/0001-95', 'A')");

    // Preset to a failure, so if the thread never assigned falha the check below still fails.
    std::optional<QString> falha = QStringLiteral("não terminou");
    TImportacaoNFe r;
    // The import runs on its own thread so that it can block on the other connection's lock while
    // this thread commits.
    std::thread estaEstacao([&] { falha = ImportaNFe(plano, r); });
    // Half a second lets the import reach the lock before the commit releases it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    outra->commit();
    estaEstacao.join();

    EXPECT_FALSE(falha) << falha.value_or(QString()).toStdString();
    // The only supplier is the other workstation's 900 with code 1; ours created none.
    EXPECT_EQ(coluna("SELECT id_fornecedor || '/' || codigo FROM fornecedores"), QStringList{"900/1"});
    // The order is written for that committed supplier.
    EXPECT_EQ(coluna("SELECT id_fornecedor FROM pedidos"), QStringList{"900"});
}

TEST_F(ImportacaoNFeTest, TheSameInvoiceAgainFindsSupplierAndProductsAndAsks)
{
    // The counts after the first import are the reference for the second.
    importa(planeja(fixtureNFe("nfe400_proc.xml")));
    const auto depois = contagens();

    const TPlanoImportacao segunda = planeja(fixtureNFe("nfe400_proc.xml"));
    EXPECT_FALSE(segunda.FornecedorNovo());
    // The plan now finds the supplier created by the first import, code 1.
    EXPECT_EQ(segunda.CodigoFornecedor, 1);
    // The barcode finds the first product, the stored descriptions (upper case) the others.
    EXPECT_EQ(origens(segunda), (QStringList{"Código de barras", "Descrição", "Descrição"}));
    // The earlier orders from this supplier that carry the invoice's number as their document;
    // here only order 1.
    EXPECT_EQ(segunda.PedidosAnteriores, std::vector<int>{1});
    EXPECT_EQ(PerguntaNotaRepetida(segunda),
              QStringLiteral("A NF-e número 1234 deste fornecedor já foi importada: o(s) pedido(s) de compra 1 tem esse "
                             "documento. Deseja importar a NF-e novamente ?"));

    // Importing again anyway creates a second order with the same items, but no supplier or
    // product.
    importa(segunda);
    auto agora = contagens();
    EXPECT_EQ(agora["fornecedores"], depois.at("fornecedores"));
    EXPECT_EQ(agora["produtos"], depois.at("produtos"));
    EXPECT_EQ(agora["pedidos"], 2);
    EXPECT_EQ(itensDoPedido(2), itensDoPedido(1));

    // A cancelled order does not count as the invoice imported.
    db.connection().execute("UPDATE pedidos SET situacao = 'C'");
    // With every order cancelled, no earlier order counts, and the empty string means no question
    // is asked.
    EXPECT_EQ(PerguntaNotaRepetida(planeja(fixtureNFe("nfe400_proc.xml"))), QString());
}

TEST_F(ImportacaoNFeTest, ProductsAreFoundByBarcodeThenByStoredDescription)
{
    // The barcode belongs to a product described otherwise: it is that product, not a second one
    // without a barcode. The mixed-case description finds the upper-case one stored.
    produto(900, QStringLiteral("PARAFUSO 1/4 CAIXA"), QStringLiteral("7891000000014"));
    // Product 901 has no barcode and an upper-case description that equals the second line's after
    // upper-casing.
    produto(901, QStringLiteral("CANETA ESFEROGRÁFICA AZUL"));
    const TPlanoImportacao plano = planeja(fixtureNFe("nfe400_proc.xml"));
    EXPECT_EQ(origens(plano), (QStringList{"Código de barras", "Descrição", "Novo"}));
    // The first line is linked by barcode, the second by description.
    EXPECT_EQ(plano.Linhas[0].IdProduto, 900);
    EXPECT_EQ(plano.Linhas[1].IdProduto, 901);

    importa(plano);
    // Only the third line creates a product, so there are 2 registered plus 1 new.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM produtos").toInt(), 3);
    // The linked products keep their own registered data: the second item shows unit UN, not the
    // invoice's CX.
    EXPECT_EQ(itensDoPedido(1), (QStringList{"900|PARAFUSO 1/4 CAIXA|UN|7891000000014|10|0,55",
                                             "901|CANETA ESFEROGRÁFICA AZUL|UN||2|11",
                                             "C300|PAPEL SULFITE A4|PCT||3|21,3333"}));
}

TEST_F(ImportacaoNFeTest, LinesOfOneInvoiceShareTheProductTheyCreate)
{
    // Fields left unset take DetNFe's defaults. a and b differ only in case; c and d share a
    // barcode.
    DetNFe a, b, c, d;
    a.cProd = "X1";
    a.xProd = "Luva de Raspa";
    b.cProd = "X2";
    b.xProd = "LUVA DE RASPA";  // the same product as stored
    c.cProd = "X3";
    c.cEAN = "7891000000021";
    c.xProd = "Óculos de proteção";
    d.cProd = "X4";
    d.cEAN = "7891000000021";  // same barcode, other text
    d.xProd = "Oculos protecao incolor";
    const TPlanoImportacao plano = planeja(notaNFe({a, b, c, d}));
    EXPECT_EQ(origens(plano), (QStringList{"Novo", "Novo", "Novo", "Novo"}));
    EXPECT_EQ(plano.Linhas[1].LinhaDoNovo, 0);
    EXPECT_EQ(plano.Linhas[3].LinhaDoNovo, 2);
    importa(plano);
    // Two products serve four order items; the description stored is the one of the line that
    // created it.
    EXPECT_EQ(coluna("SELECT descricao FROM produtos ORDER BY id_produto"),
              (QStringList{"LUVA DE RASPA", "ÓCULOS DE PROTEÇÃO"}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM produtos_pedidos").toInt(), 4);
}

TEST_F(ImportacaoNFeTest, ACodeInUseGetsAnotherAndTheNotesSaySo)
{
    // Product 300 already uses code "300", the code the invoice line carries.
    produto(300, QStringLiteral("OUTRA COISA"));  // code "300"
    DetNFe d;
    d.cProd = "300";
    d.xProd = "Fita crepe";
    const TImportacaoNFe r = importa(planeja(notaNFe({d})));
    // The stored code is trimmed before it is compared.
    const QString codigo = db.scalar("SELECT codigo FROM produtos WHERE descricao = 'FITA CREPE'").toString().trimmed();
    EXPECT_NE(codigo, QStringLiteral("300"));
    // Notes are joined with line breaks: the order code first, then one line naming the invoice's
    // code and the code given instead.
    EXPECT_EQ(r.Observacoes, QStringLiteral("O código do pedido gerado é:1\nO produto de código 300 foi cadastrado no "
                                            "sistema com o código %1, pois já existe outro produto com esse código.")
                                 .arg(codigo));
}

TEST_F(ImportacaoNFeTest, AnIssuerWithACpfIsNeverASupplierWithoutNumber)
{
    // The register keeps suppliers without CPF/CNPJ; an issuer with a CPF is none of them.
    fornecedor(41, 1, QString());
    // Supplier 41 has a null CPF/CNPJ, set below, and 42 an empty one. An issuer with a CPF must
    // match neither.
    fornecedor(42, 2, QStringLiteral(""), QStringLiteral("SEM NUMERO"));
    db.connection().execute("UPDATE fornecedores SET cnpj = NULL WHERE id_fornecedor = 41");
    const TPlanoImportacao plano = planeja(fixtureNFe("nfe200_cpf.xml"));
    EXPECT_TRUE(plano.FornecedorNovo());
    importa(plano);
    // The new supplier takes code 3, after the codes 1 and 2 of the two seeded ones. Its CPF is
    // stored with punctuation.
    EXPECT_EQ(coluna("SELECT codigo || ':' || cnpj FROM fornecedores WHERE id_fornecedor < 40"),
              QStringList{"3:123.456.789-09"});
    EXPECT_EQ(itensDoPedido(1), QStringList{"001|SACO DE ESTOPA|KG||2,5|7"});
    // The order takes the date of this older invoice layout's file.
    EXPECT_EQ(db.scalar("SELECT data FROM pedidos").toDate(), QDate(2012, 5, 10));

    // Stored with or without its punctuation, the supplier is found again.
    for (const char* guardado : {"12345678909", "123.456.789-09"}) {
        // Both stored forms of the same CPF must find the supplier, which shows that the lookup
        // compares digits.
        db.connection().execute("UPDATE fornecedores SET cnpj = :c WHERE id_fornecedor < 40", {{"c", guardado}});
        const TPlanoImportacao outra = planeja(fixtureNFe("nfe200_cpf.xml"));
        EXPECT_FALSE(outra.FornecedorNovo()) << guardado;
        EXPECT_EQ(outra.CodigoFornecedor, 3);
    }
}

TEST_F(ImportacaoNFeTest, TheProductPointedOutIsRememberedForTheSupplierCode)
{
    produto(900, QStringLiteral("CANETA AZUL BIC"));
    TPlanoImportacao plano = planeja(fixtureNFe("nfe400_proc.xml"));
    EscolheProdutoNFe(plano, 1, 900);
    EXPECT_EQ(origens(plano), (QStringList{"Novo", "Escolhido", "Novo"}));
    EXPECT_EQ(plano.Linhas[1].Descricao, QStringLiteral("CANETA AZUL BIC"));
    importa(plano);
    // The import stores the supplier's product code B200 against product 900, for later invoices.
    EXPECT_EQ(coluna("SELECT codigo_fornecedor || ':' || id_produto FROM produtos_fornecedores"), QStringList{"B200:900"});
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM produtos").toInt(), 3);

    // The next invoice of this supplier finds it by its code, whatever the description says.
    DetNFe d;
    d.cProd = "B200";
    d.xProd = "Caneta azul (nova embalagem)";
    // The CNPJ is given without punctuation and still matches the supplier stored with it. The
    // invoice number 1300 differs from the first invoice's.
    const TPlanoImportacao proxima = planeja(notaNFe({d}, "Distribuidora", "12345678000195", "1300"));
    EXPECT_EQ(origens(proxima), QStringList{"Lembrado"});
    EXPECT_EQ(proxima.Linhas[0].IdProduto, 900);
    // Another supplier's B200 is another product.
    EXPECT_EQ(origens(planeja(notaNFe({d}, "Outro", "11444777000161", "1"))), QStringList{"Novo"});
}

TEST_F(ImportacaoNFeTest, TextsTheColumnsCannotTakeAreFittedAndTold)
{
    // A unit of 5 characters, longer than the 3 the register keeps.
    DetNFe d;
    d.cProd = "K1";
    d.uCom = "CAIXA";
    // The description carries an emoji the database cannot store and an em dash that survives, as
    // the order item shows.
    d.xProd = "Cabo de rede CAT6 azul — caixa com 305 metros, marca 😀 premium";
    // 59 characters: more than the register's 50, within the layout's 60.
    const QString nome = QStringLiteral("Indústria e Comércio de Equipamentos de Proteção Individual");
    const TImportacaoNFe r = importa(planeja(notaNFe({d}, nome)));
    // The supplier's name is upper-cased and cut to its first 50 characters.
    EXPECT_EQ(db.scalar("SELECT razao FROM fornecedores").toString(),
              QStringLiteral("INDÚSTRIA E COMÉRCIO DE EQUIPAMENTOS DE PROTEÇÃO I"));
    // The item's description loses the emoji and is cut to 50 characters, and its unit is cut to
    // "CAI".
    EXPECT_EQ(itensDoPedido(1), QStringList{"K1|CABO DE REDE CAT6 AZUL — CAIXA COM 305 METROS, MAR|CAI||1|1"});
    // Each fitted text gets its own note, supplier first, then the item's notes in the order
    // characters, description length, unit.
    EXPECT_EQ(r.Observacoes.split(u'\n'),
              (QStringList{"O código do pedido gerado é:1",
                           "A razão social do fornecedor \"" + nome + "\" tem mais de 50 caracteres e foi gravado como "
                           "\"INDÚSTRIA E COMÉRCIO DE EQUIPAMENTOS DE PROTEÇÃO I\".",
                           "O item 1 da NF-e: a descrição \"" + d.xProd + "\" tem caracteres que o sistema não consegue "
                           "gravar (😀), trocados por \"?\".",
                           "O item 1 da NF-e: a descrição \"" + d.xProd + "\" tem mais de 50 caracteres e foi gravado como "
                           "\"CABO DE REDE CAT6 AZUL — CAIXA COM 305 METROS, MAR\".",
                           "O item 1 da NF-e: a unidade \"CAIXA\" tem mais de 3 caracteres e foi gravado como \"CAI\"."}));
}

TEST_F(ImportacaoNFeTest, BarcodesThatAreNoGtinAreLeftOutAndTold)
{
    DetNFe errado, sem, vazio;
    errado.cProd = "E1";
    errado.xProd = "Um";
    // The notes call this barcode no valid GTIN, so it is not stored.
    errado.cEAN = "7891000000015";
    sem.cProd = "E2";
    sem.xProd = "Dois";
    vazio.cProd = "E3";
    vazio.xProd = "Tres";
    // An unset and an empty barcode both end up stored as nothing, and neither gets a note; only
    // the invalid one does.
    vazio.cEAN = "";
    const TImportacaoNFe r = importa(planeja(notaNFe({errado, sem, vazio})));
    // COALESCE turns a null barcode into an empty string, so null and empty compare alike.
    EXPECT_EQ(coluna("SELECT COALESCE(codigo_barras, '') FROM produtos ORDER BY id_produto"), (QStringList{"", "", ""}));
    EXPECT_EQ(r.Observacoes, QStringLiteral("O código do pedido gerado é:1\nO item 1 da NF-e tem o código de barras "
                                            "\"7891000000015\", que não é um GTIN válido e não foi usado."));
}

TEST_F(ImportacaoNFeTest, LinesWithoutProductCodeAreLeftOutAndAnInvoiceOfNoneIsRefused)
{
    DetNFe semCodigo, comCodigo;
    semCodigo.cProd = "";
    semCodigo.xProd = "Sem codigo";
    comCodigo.cProd = "C1";
    const TPlanoImportacao plano = planeja(notaNFe({semCodigo, comCodigo}));
    // Only the line with a product code is planned. The skipped line keeps its invoice position,
    // 1, in the note.
    EXPECT_EQ(plano.Linhas.size(), 1u);
    EXPECT_EQ(plano.Observacoes,
              QStringList{"O item 1 da NF-e (Sem codigo) não tem o código do produto (cProd) e não foi importado."});
    // When no line has a product code, planning throws DbError with the refusal text, and nothing
    // reaches ImportaNFe.
    try {
        planeja(notaNFe({semCodigo}));
        ADD_FAILURE() << "planned an invoice with nothing to import";
    } catch (const qm::DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("A NF-e não tem nenhum item que possa ser importado: nenhum tem o código "
                                              "do produto (cProd)."));
    }
}

TEST_F(ImportacaoNFeTest, AFailureHalfWayUndoesEverything)
{
    // The database refuses the second line's item, after the supplier and the first products
    // were written.
    db.connection().execute("ALTER TABLE produtos_pedidos ADD CONSTRAINT ck_recusa_teste CHECK (valor <> 7.77)");
    DetNFe boa, recusada;
    boa.cProd = "OK";
    recusada.cProd = "MIN";
    recusada.xProd = "Minimo";
    recusada.vUnCom = "7.77";
    const TPlanoImportacao plano = planeja(notaNFe({boa, recusada}));
    // The counts taken before the write are the reference that the failure must restore.
    const auto antes = contagens();
    TImportacaoNFe r;
    const auto falha = ImportaNFe(plano, r);
    ASSERT_TRUE(falha);
    // The message names the refused line by its position and description.
    EXPECT_TRUE(falha->startsWith(QStringLiteral("Não foi possível importar a NF-e. Mensagem:Item 2 da NF-e (Minimo): ")))
        << falha->toStdString();
    EXPECT_EQ(contagens(), antes);
    // No transaction is left open after the failure.
    EXPECT_FALSE(db.connection().inTransaction());
}

// The order keeps 3 places: the plan goes by the order's rule and says so, rather than passing a
// quantity the order then refuses or rounds unseen.
TEST_F(ImportacaoNFeTest, QuantitiesFollowTheOrdersPlacesAndThePreviewSaysSo)
{
    DetNFe arredonda, exata;
    arredonda.cProd = "R1";
    arredonda.qCom = "1.0006";
    exata.cProd = "R2";
    exata.xProd = "Outro";
    exata.qCom = "2.5000";
    const TPlanoImportacao plano = planeja(notaNFe({arredonda, exata}));
    // 1.0006 is taken at the order's 3 places, 1,001, and shown with a comma.
    EXPECT_EQ(plano.Linhas[0].Quantidade.toString(), QStringLiteral("1,001"));
    // The rounding is told as a plan note, before anything is written; the exact 2,5000 gets none.
    EXPECT_EQ(plano.Observacoes, QStringList{"O item 1 da NF-e tem a quantidade 1,0006, que o pedido de compra guarda "
                                             "com 3 casas decimais: 1,001."});
    importa(plano);
    // 2,5000 is kept as 2,5 on the order.
    EXPECT_EQ(itensDoPedido(1), (QStringList{"R1|PRODUTO UM|UN||1,001|1", "R2|OUTRO|UN||2,5|1"}));

    DetNFe minima;
    minima.cProd = "MIN";
    minima.xProd = "Minimo";
    // 0.0004 is below the smallest quantity the order keeps, 0,001, so planning refuses the whole
    // invoice.
    minima.qCom = "0.0004";
    const auto antes = contagens();
    try {
        planeja(notaNFe({exata, minima}, "Fornecedor", "11444777000161", "501"));
        ADD_FAILURE() << "planned a quantity the order cannot keep";
    } catch (const qm::DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Item 2 da NF-e (Minimo): a quantidade 0,0004 é menor que 0,001, a menor "
                                              "quantidade que um pedido de compra guarda."));
    }
    // A refused plan writes nothing.
    EXPECT_EQ(contagens(), antes);
}

// Descriptions are cut to the register's 50 characters: two products that differ only after
// them, or by a valid barcode, stay two.
TEST_F(ImportacaoNFeTest, ADescriptionFindsAProductOnlyWholeAndWithoutAnotherBarcode)
{
    const QString comeco = QStringLiteral("Conjunto de potes plasticos com tampa, quadrados, ");  // 50
    produto(900, QStringLiteral("ALICATE UNIVERSAL"), QStringLiteral("7891000000021"));
    produto(901, QStringLiteral("FITA CREPE"));
    // Product 902's description equals the first 50 characters of the three long lines,
    // upper-cased and trimmed.
    produto(902, comeco.toUpper().trimmed());
    DetNFe p600, p700, alicate, fita, semBarras;
    p600.cProd = "P600";
    p600.cEAN = "7891000000038";
    p600.xProd = comeco + "graduados 600 ML";
    p700.cProd = "P700";
    p700.cEAN = "7891000000045";
    p700.xProd = comeco + "graduados 700 ML";
    alicate.cProd = "AL";
    alicate.cEAN = "7891000000052";  // valid, and not the registered one's
    alicate.xProd = "Alicate universal";
    fita.cProd = "FC";
    fita.cEAN = "7891000000069";  // the registered one has none
    fita.xProd = "Fita crepe";
    semBarras.cProd = "P800";
    semBarras.xProd = comeco + "graduados 800 ML";
    const TPlanoImportacao plano = planeja(notaNFe({p600, p700, alicate, fita, semBarras}));
    // The long lines are new because a description over 50 characters never links by its cut text,
    // and alicate's valid barcode differs from product 900's. Only fita links by description,
    // since 901 has no barcode.
    EXPECT_EQ(origens(plano), (QStringList{"Novo", "Novo", "Novo", "Descrição", "Novo"}));
    // LinhaDoNovo -1: the long lines, though equal when cut, do not share a new product with the
    // first.
    EXPECT_EQ(plano.Linhas[1].LinhaDoNovo, -1);
    EXPECT_EQ(plano.Linhas[4].LinhaDoNovo, -1);
    EXPECT_EQ(plano.Linhas[3].IdProduto, 901);
    EXPECT_TRUE(plano.Observacoes.contains(
        "O item 3 da NF-e tem a descrição de outro produto, mas um código de barras diferente do dele, e não foi ligado "
        "a ele pela descrição."));
    EXPECT_TRUE(plano.Observacoes.contains(
        "O item 5 da NF-e tem a descrição com mais de 50 caracteres, igual à de outro produto quando cortada, e não foi "
        "ligado a um produto pela descrição."));
    importa(plano);
    // Four products are created: p600, p700, alicate and semBarras.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM produtos").toInt(), 3 + 4);
    // Each of the five lines points at a different product.
    EXPECT_EQ(db.scalar("SELECT COUNT(DISTINCT id_produto) FROM produtos_pedidos").toInt(), 5);
}

// An order of an inactive product or supplier could never be received.
TEST_F(ImportacaoNFeTest, InactiveProductsNeedAChoiceAndInactiveSuppliersAreRefused)
{
    produto(900, QStringLiteral("PARAFUSO ANTIGO"), QStringLiteral("7891000000014"));
    produto(901, QStringLiteral("CANETA ESFEROGRÁFICA AZUL"));
    produto(902, QStringLiteral("PAPEL SULFITE A4"));
    produto(903, QStringLiteral("PAPEL SULFITE A4"));  // the active one of two
    produto(904, QStringLiteral("PARAFUSO NOVO"));
    // Products 900, 901 and 902 become inactive. 903 is the active twin of 902, and 904 is kept
    // active for the choice below.
    db.connection().execute("UPDATE produtos SET ativo_inativo = 'I' WHERE id_produto IN (900, 901, 902)");
    TPlanoImportacao plano = planeja(fixtureNFe("nfe400_proc.xml"));
    // A line whose only match is inactive is left "A escolher". The third line takes the active
    // twin, 903.
    EXPECT_EQ(origens(plano), (QStringList{"A escolher", "A escolher", "Descrição"}));
    EXPECT_EQ(plano.Linhas[2].IdProduto, 903);
    // LinhaAEscolher gives the first line still needing a choice, with the message explaining why.
    const auto escolher = LinhaAEscolher(plano);
    ASSERT_TRUE(escolher);
    EXPECT_EQ(escolher->first, 0);
    EXPECT_EQ(escolher->second, QStringLiteral("O item 1 da NF-e corresponde ao produto 900 - PARAFUSO ANTIGO (por "
                                               "código de barras), que está inativo: escolha outro produto ou um "
                                               "produto novo para ele."));
    const auto antes = contagens();
    TImportacaoNFe r;
    // Importing with a line still to choose is refused with kFalhaImportacaoNFe followed by the
    // same message, and nothing is written.
    EXPECT_EQ(ImportaNFe(plano, r).value_or(QString()), kFalhaImportacaoNFe + escolher->second);
    EXPECT_EQ(contagens(), antes);

    // Another product for the first line, a new one for the second.
    EscolheProdutoNFe(plano, 0, 904);
    // kProdutoNovoNFe marks the line to create a new product instead of linking one.
    EscolheProdutoNFe(plano, 1, kProdutoNovoNFe);
    EXPECT_EQ(origens(plano), (QStringList{"Escolhido", "Novo", "Descrição"}));
    EXPECT_FALSE(LinhaAEscolher(plano));
    // A product chosen and then made inactive before the import is caught when it writes.
    db.connection().execute("UPDATE produtos SET ativo_inativo = 'I' WHERE id_produto = 904");
    // The refusal at write time names the product that became inactive after it was chosen.
    EXPECT_TRUE(ImportaNFe(plano, r).value_or(QString()).contains("904 - PARAFUSO NOVO"));
    EXPECT_EQ(contagens(), antes);
    // Once reactivated, the same plan imports with all three items.
    db.connection().execute("UPDATE produtos SET ativo_inativo = 'A' WHERE id_produto = 904");
    importa(plano);
    EXPECT_EQ(itensDoPedido(1).size(), 3);

    // The supplier: the active one of two with the issuer's number; only inactive ones: refused.
    db.connection().execute("UPDATE fornecedores SET ativo_inativo = 'I'");
    // Supplier 50, active, has the issuer's number without punctuation, so the plan picks it, code
    // 9, over the inactive ones.
    fornecedor(50, 9, QStringLiteral("12345678000195"), QStringLiteral("ATIVO"));
    EXPECT_EQ(planeja(fixtureNFe("nfe400_proc.xml")).CodigoFornecedor, 9);
    // With every supplier of that number inactive, planning throws, naming the first supplier's
    // code 1.
    db.connection().execute("UPDATE fornecedores SET ativo_inativo = 'I'");
    try {
        planeja(fixtureNFe("nfe400_proc.xml"));
        ADD_FAILURE() << "planned an order of an inactive supplier";
    } catch (const qm::DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O fornecedor DISTRIBUIDORA EXEMPLO DE MATERIAIS LTDA (código 1), do "
                                              "CNPJ/CPF 12.345.678/0001-95 da NF-e, está inativo: ative-o no cadastro "
                                              "de fornecedores para importar a NF-e."));
    }
}

// The preview is made when the file is chosen and written at "Confirmar", minutes later: what
// another workstation imported in between is found when writing.
TEST_F(ImportacaoNFeTest, WritingDecidesAgainWhatAnotherImportDidSinceThePlan)
{
    const TPlanoImportacao aqui = planeja(fixtureNFe("nfe400_proc.xml"));
    // Both plans are made before either writes, so both see a new supplier.
    const TPlanoImportacao ali = planeja(fixtureNFe("nfe400_proc.xml"));
    ASSERT_TRUE(ali.FornecedorNovo());
    importa(ali);
    const auto depois = contagens();

    TImportacaoNFe r;
    // At write time the second plan finds order 1 with this document and is refused; no question
    // is asked.
    EXPECT_EQ(ImportaNFe(aqui, r).value_or(QString()),
              QStringLiteral("Não foi possível importar a NF-e. Mensagem:A NF-e número 1234 deste fornecedor já foi "
                             "importada: o(s) pedido(s) de compra 1 tem esse documento."));
    EXPECT_EQ(contagens(), depois);

    // Imported again knowingly: the first import's supplier and products, no new ones.
    TPlanoImportacao sabendo = planeja(fixtureNFe("nfe400_proc.xml"));
    // A plan made after the first import sees order 1 and needs the user's consent, given here by
    // calling importa.
    ASSERT_EQ(sabendo.PedidosAnteriores, std::vector<int>{1});
    sabendo.Linhas.clear();  // what the write uses is decided again
    importa(sabendo);
    auto agora = contagens();
    EXPECT_EQ(agora["fornecedores"], depois.at("fornecedores"));
    EXPECT_EQ(agora["produtos"], depois.at("produtos"));
    EXPECT_EQ(itensDoPedido(2), itensDoPedido(1));
}

TEST_F(ImportacaoNFeTest, TheMissingTableOfAnOlderDatabaseIsCreatedAtStart)
{
    // The connection is closed and reopened with its own parameters before the table is dropped.
    qm::Connection& con = db.connection();
    const qm::ConnectionParams parametros = con.params();
    con.close();
    con.open(parametros);
    con.execute("DROP TABLE produtos_fornecedores");
    // Firebird keeps unquoted table names in upper case, so the catalog is searched with the name
    // in capitals.
    const QString existe = "SELECT COUNT(*) FROM rdb$relations WHERE rdb$relation_name = 'PRODUTOS_FORNECEDORES'";
    ASSERT_EQ(db.scalar(existe).toInt(), 0);
    // The schema adjustment recreates the missing table without any message.
    AplicaAjustesEsquema();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
    EXPECT_EQ(db.scalar(existe).toInt(), 1);
    // And the import remembers through it.
    produto(900, QStringLiteral("CANETA"));
    TPlanoImportacao plano = planeja(fixtureNFe("nfe400_proc.xml"));
    EscolheProdutoNFe(plano, 1, 900);
    importa(plano);
    EXPECT_EQ(db.scalar("SELECT id_produto FROM produtos_fornecedores").toInt(), 900);
}

} // namespace
