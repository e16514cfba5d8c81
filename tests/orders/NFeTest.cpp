// Reading an NF-e: the three layouts and both roots as suppliers send them, exact numbers, and
// every kind of file that must be refused before it could do harm.

#include "NFeTeste.h"
#include "NFe.h"

#include <gtest/gtest.h>

#include <QStringEncoder>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <ostream>

namespace qm {
// Tests the NF-e reader: LeNFe on bytes and LeArquivoNFe on a file. The inputs are fixture files
// in three layouts and invoices built by notaNFe from DetNFe items, some altered into broken or
// oversized forms. Accepted files are compared field by field, with itens flattening each item
// into one pipe-joined line. Refused ones go through recusa, which turns the thrown qm::DbError
// into its message. This PrintTo sits in qm so gtest finds it by argument lookup and prints a
// Decimal as its toString text in failure messages.
inline void PrintTo(const Decimal& d, std::ostream* os) { *os << d.toString().toStdString(); }
} // namespace qm

namespace {

using qm::Decimal;
using namespace qm::test;

Decimal dec(const char* texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

// The refusal text of reading `conteudo`; empty when it was read.
QString recusa(const QByteArray& conteudo)
{
    // Only qm::DbError is caught. Any other exception escapes and fails the test as an error
    // rather than as a wrong message.
    try {
        LeNFe(conteudo);
    } catch (const qm::DbError& e) {
        return e.message();
    }
    return {};
}

// "cProd|barcode|xProd|uCom|qCom|vUnCom|vFrete|vDesc|unit value" of every item.
QStringList itens(const TNFe& nota)
{
    // The first field is the item number and the last is ValorPedido. For example, 12 units at
    // 8,99 with a discount of 1,08 give (107,88 − 1,08) / 12 = 8,9. Likewise 100 at 1,75 with
    // freight 5 give 180 / 100 = 1,8. Decimals print with a comma and no trailing zeros.
    QStringList r;
    for (const TItemNFe& i : nota.Itens)
        r << QStringList{QString::number(i.NumeroItem), i.CodigoProduto, i.CodigoBarras, i.Descricao, i.Unidade,
                         i.Quantidade.toString(), i.ValorUnitario.toString(), i.Frete.toString(), i.Desconto.toString(),
                         i.ValorPedido().toString()}
                 .join(u'|');
    return r;
}

// The expected reading of one fixture file. cnpj or cpf is an empty string for the document the
// issuer lacks; razao and cidade are read as UTF-8 because they carry accents.
struct Layout {
    const char* arquivo;
    const char* versao;
    const char* numero;
    QDate emissao;
    const char* cnpj;
    const char* cpf;
    const char* razao;
    const char* cidade;
    QStringList itens;
};

TEST(NFe, ReadsEachLayoutAndRoot)
{
    const Layout casos[] = {
        // 4.00 inside nfeProc, dhEmi late in the evening two hours behind UTC: the date stays the
        // issuer's own. Freight 3,00 and discount 1,00 on 2 units at 10,00: 11,00. An empty and a
        // "SEM GTIN" cEAN leave the barcode empty; vUnCom of ten places rounds half-even.
        {"nfe400_proc.xml", "4.00", "1234", QDate(2016, 10, 26), "12345678000195", "",
         "Distribuidora Exemplo de Materiais Ltda", "São Paulo",
         {"1|A100|7891000000014|Parafuso Sextavado 1/4|UN|10|0,55|0|0|0,55",
          "2|B200||Caneta Esferográfica Azul|CX|2|10|3|1|11",
          "3|C300||Papel Sulfite A4|PCT|3|21,3333|0|0|21,3333"}},
        // 3.10, a bare NFe: a comment and an element no layout has stand between the items, and
        // none is lost.
        {"nfe310_nfe.xml", "3.10", "45678", QDate(2015, 3, 2), "11222333000181", "",
         "Comercial Paraná de Ferragens S/A", "Curitiba",
         {"1|FX-10|7891000000021|Fita Isolante 10m|UN|5|4,2|0|0|4,2",
          "2|LB-60|7891000000038|Lâmpada LED 9W|UN|12|8,99|0|1,08|8,9",
          "3|CB-25||Cabo Flexível 2,5mm|M|100|1,75|5|0|1,8"}},
        // 2.00 with dEmi, issued by a person (CPF), NFe without its own xmlns under nfeProc.
        {"nfe200_cpf.xml", "2.00", "77", QDate(2012, 5, 10), "", "12345678909", "José da Silva Produtor", "Uberlândia",
         {"1|001||Saco de Estopa|KG|2,5|7|0|0|7"}},
    };
    for (const Layout& c : casos) {
        SCOPED_TRACE(c.arquivo);
        // fixtureNFe turns the file name into the path of the fixture that LeArquivoNFe reads from
        // disk.
        const TNFe nota = LeArquivoNFe(fixtureNFe(QString::fromLatin1(c.arquivo)));
        EXPECT_EQ(nota.Versao, QString::fromLatin1(c.versao));
        EXPECT_EQ(nota.Numero, QString::fromLatin1(c.numero));
        EXPECT_EQ(nota.Emissao, c.emissao);
        EXPECT_EQ(nota.Emitente.CNPJ, QString::fromLatin1(c.cnpj));
        EXPECT_EQ(nota.Emitente.CPF, QString::fromLatin1(c.cpf));
        EXPECT_EQ(nota.Emitente.Razao, QString::fromUtf8(c.razao));
        EXPECT_EQ(nota.Emitente.Cidade, QString::fromUtf8(c.cidade));
        EXPECT_EQ(itens(nota), c.itens);
    }
}

TEST(NFe, IssuerNumberIsFormattedAsTheRegisterKeepsIt)
{
    // CNPJ digits are grouped 2.3.3/4-2 and CPF digits 3.3.3-2. The CNPJ is cleared first, so the
    // later checks see an issuer with only a CPF. Documento gives the bare digits.
    TEmitenteNFe e;
    e.CNPJ = QStringLiteral("12345678000195");
    EXPECT_EQ(e.DocumentoFormatado(), QStringLiteral("12.345.678/0001-95"));
    e.CNPJ.clear();
    e.CPF = QStringLiteral("12345678909");
    EXPECT_EQ(e.DocumentoFormatado(), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(e.Documento(), QStringLiteral("12345678909"));
}

TEST(NFe, DateFromDhEmiOrDEmiOrNone)
{
    auto comData = [](const QString& ide) {
        // Replaces the dhEmi element that notaNFe writes with ide; the replace needs exactly this
        // text in the generated invoice.
        QByteArray xml = notaNFe({DetNFe{}});
        xml.replace("<dhEmi>2024-03-05T09:00:00-03:00</dhEmi>", ide.toUtf8());
        return xml;
    };
    EXPECT_EQ(LeNFe(comData(QStringLiteral("<dEmi>2010-01-31</dEmi>"))).Emissao, QDate(2010, 1, 31));
    // A +03:00 offset at 23:59:59 still gives 31 December: the date as written is the date read.
    EXPECT_EQ(LeNFe(comData(QStringLiteral("<dhEmi>2019-12-31T23:59:59+03:00</dhEmi>"))).Emissao, QDate(2019, 12, 31));
    // With no date element the file is still read and Emissao is left invalid. An impossible date
    // such as 30 February is refused instead.
    EXPECT_FALSE(LeNFe(comData(QString())).Emissao.isValid());
    EXPECT_EQ(recusa(comData(QStringLiteral("<dEmi>2010-02-30</dEmi>"))),
              QStringLiteral("A data de emissão da NF-e, \"2010-02-30\", não é uma data válida."));
}

TEST(NFe, DecodesTheDeclaredEncoding)
{
    // Œ and the en dash exist in windows-1252 but not in ISO-8859-1, so the name comes back whole
    // only when windows-1252 itself is used.
    const QString texto = QStringLiteral("Ação Comércio – Œuvre");
    for (const char* encoding : {"windows-1252", "UTF-16"}) {
        SCOPED_TRACE(encoding);
        QByteArray xml = notaNFe({DetNFe{}}, texto);
        // The declaration is rewritten to name the target encoding, and the text is then encoded
        // in it, so the declaration and the bytes agree.
        const QString declarado = QString::fromUtf8(xml).replace(QStringLiteral("UTF-8"), QString::fromLatin1(encoding));
        QStringEncoder codificador(encoding);
        ASSERT_TRUE(codificador.isValid());
        xml = codificador.encode(declarado);
        ASSERT_FALSE(codificador.hasError());
        EXPECT_EQ(LeNFe(xml).Emitente.Razao, texto);
    }
}

TEST(NFe, GtinCheckDigit)
{
    // Valid codes of 13, 8, 12 and 14 digits sit next to the same code with its last digit raised
    // by one. By the GS1 rule the first code's weighted sum is 46, so its check digit is 4. Text,
    // an empty string and the first code cut to 12 digits are all invalid.
    const std::pair<const char*, bool> casos[] = {
        {"7891000000014", true},   {"7891000000015", false}, {"12345670", true},  {"12345671", false},
        {"036000291452", true},    {"036000291453", false},  {"17891000000011", true},
        {"17891000000012", false}, {"SEM GTIN", false},      {"", false},         {"789100000001", false},
        {"789100000001A", false},
    };
    for (const auto& [codigo, valido] : casos)
        EXPECT_EQ(GtinValido(QString::fromLatin1(codigo)), valido) << codigo;
}

struct Hostil {
    const char* nome;
    QByteArray conteudo;
    QString mensagem;  // the refusal begins so
};

TEST(NFe, RefusesHostileAndBrokenFiles)
{
    const QByteArray valida = notaNFe({DetNFe{}});
    // The tested item always comes second, after a default one, so every message names Item 2 and
    // Segundo.
    auto item = [](DetNFe d) { return notaNFe({DetNFe{}, d}); };
    DetNFe q0, qNeg, qExp, qAbc, qVazia, vAbc, descAlem, freteNeg;
    q0.qCom = QStringLiteral("0");
    qNeg.qCom = QStringLiteral("-1");
    qExp.qCom = QStringLiteral("1e309");
    qAbc.qCom = QStringLiteral("abc");
    qVazia.qCom = QString();
    // A comma as the decimal separator; the item values above use a dot.
    vAbc.vUnCom = QStringLiteral("1,50");
    descAlem.qCom = QStringLiteral("2");
    descAlem.vUnCom = QStringLiteral("10.00");
    descAlem.vFrete = QStringLiteral("3.00");
    // 2 × 10.00 + 3.00 of freight is 23.00, so this discount exceeds the line by 0.01.
    descAlem.vDesc = QStringLiteral("23.01");
    freteNeg.vFrete = QStringLiteral("-3.00");
    for (DetNFe* d : {&q0, &qNeg, &qExp, &qAbc, &qVazia, &vAbc, &descAlem, &freteNeg})
        d->xProd = QStringLiteral("Segundo");

    const QString naoNFe = QStringLiteral("O arquivo não é uma NF-e: ");
    // A DOCTYPE is refused outright, so neither the nested entities nor the external file are ever
    // expanded. An entity never declared reaches the XML reader and is reported by line.
    const Hostil casos[] = {
        {"entity expansion bomb",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE NFe [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>\n"
         "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\"><ide><nNF>&d;&d;&d;</nNF></ide>"
         "</infNFe></NFe>",
         naoNFe + QStringLiteral("ele contém uma declaração DOCTYPE")},
        {"external entity naming a local file",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE NFe [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>\n"
         "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\"><ide><nNF>&xxe;</nNF></ide>"
         "</infNFe></NFe>",
         naoNFe + QStringLiteral("ele contém uma declaração DOCTYPE")},
        {"undeclared entity", QByteArray(valida).replace("<nNF>500</nNF>", "<nNF>&xxe;</nNF>"),
         QStringLiteral("O arquivo não é um XML válido: erro na linha 2")},
        {"truncated", valida.left(valida.size() / 2), QStringLiteral("O arquivo não é um XML completo")},
        {"not XML at all", "%PDF-1.4 not an invoice", QStringLiteral("O arquivo não é um XML válido")},
        {"empty", "", QStringLiteral("O arquivo não é um XML completo")},
        {"another XML", "<?xml version=\"1.0\"?><pedido><item>1</item></pedido>",
         naoNFe + QStringLiteral("o XML começa pelo elemento <pedido>")},
        {"NFe outside its namespace", QByteArray(valida).replace(" xmlns=\"http://www.portalfiscal.inf.br/nfe\"", ""),
         naoNFe + QStringLiteral("o XML começa pelo elemento <NFe>")},
        {"wrong root", QByteArray(valida).replace("<NFe ", "<NFeX ").replace("</NFe>", "</NFeX>"),
         naoNFe + QStringLiteral("o XML começa pelo elemento <NFeX>")},
        {"no infNFe", QByteArray(valida).replace("infNFe", "infNFeX"),
         naoNFe + QStringLiteral("ele não tem o elemento infNFe.")},
        {"no det", notaNFe({}), QStringLiteral("A NF-e não tem nenhum item (det): não há o que importar.")},
        {"issuer without CNPJ or CPF", notaNFe({DetNFe{}}, QStringLiteral("Sem Documento"), QString()),
         QStringLiteral("A NF-e não informa o CNPJ nem o CPF do emitente")},
        {"qCom 0", item(q0), QStringLiteral("Item 2 da NF-e (Segundo): a quantidade (qCom) \"0\" não é um número maior que zero.")},
        {"qCom -1", item(qNeg), QStringLiteral("Item 2 da NF-e (Segundo): a quantidade (qCom) \"-1\" não é um número maior que zero.")},
        {"qCom 1e309", item(qExp), QStringLiteral("Item 2 da NF-e (Segundo): a quantidade (qCom) \"1e309\" não é um número maior que zero.")},
        {"qCom abc", item(qAbc), QStringLiteral("Item 2 da NF-e (Segundo): a quantidade (qCom) \"abc\" não é um número maior que zero.")},
        {"qCom empty", item(qVazia), QStringLiteral("Item 2 da NF-e (Segundo): a quantidade (qCom) \"\" não é um número maior que zero.")},
        {"vUnCom with a comma", item(vAbc), QStringLiteral("Item 2 da NF-e (Segundo): o valor unitário (vUnCom) \"1,50\" não é um valor válido.")},
        {"discount beyond the line", item(descAlem),
         QStringLiteral("Item 2 da NF-e (Segundo): o desconto (vDesc) de 23,01 é maior que o valor do item, 23,00.")},
        {"negative freight", item(freteNeg), QStringLiteral("Item 2 da NF-e (Segundo): o frete (vFrete) \"-3.00\" não é um valor válido.")},
        {"too deep", "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">" + QByteArray("<a>").repeated(100)
                         + QByteArray("</a>").repeated(100) + "</NFe>",
         naoNFe + QStringLiteral("seus elementos estão aninhados em mais de 32 níveis.")},
    };
    for (const Hostil& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString r = recusa(c.conteudo);
        // Only the start of the message is fixed, so a case passes whatever the refusal adds after
        // it.
        EXPECT_TRUE(r.startsWith(c.mensagem)) << r.toStdString();
        // An XML error says where it is, without the reader's own (English) description.
        static const QRegularExpression ondeEsta(
            QStringLiteral("^O arquivo não é um XML válido: erro na linha \\d+, coluna \\d+\\.$"));
        // XML errors must end right after the line and column numbers, so any text from the parser
        // itself fails the match.
        if (c.mensagem.startsWith(QStringLiteral("O arquivo não é um XML válido")))
            EXPECT_TRUE(ondeEsta.match(r).hasMatch()) << r.toStdString();
    }

    // A discount equal to the line leaves the item at 0, which is still an item.
    DetNFe tudo = descAlem;
    // 23.00 is exactly 2 × 10.00 + 3.00, the boundary that is still accepted.
    tudo.vDesc = QStringLiteral("23.00");
    EXPECT_EQ(LeNFe(item(tudo)).Itens.at(1).ValorPedido(), Decimal(0));
}

// What no NF-e holds is refused, quickly and in few words, however much of it the file holds.
TEST(NFe, RefusesWhatTheLayoutDoesNotAllow)
{
    const QList<DetNFe> novecentosENoventa(990, DetNFe{});
    // 990 items are accepted, and 991 are refused in the first case below.
    EXPECT_EQ(LeNFe(notaNFe(novecentosENoventa)).Itens.size(), 990u);
    DetNFe longo, enorme, quantidade;
    // 121 characters, one past the 120 allowed.
    longo.xProd = QString(121, QLatin1Char('X'));
    // Nine million characters get the same short message as 121 do, naming item 1 because it
    // stands alone.
    enorme.xProd = QString(9 * 1024 * 1024, QLatin1Char('X'));
    // 17 characters in all, one past the 16 allowed.
    quantidade.qCom = QStringLiteral("123456789012.0000");  // 12 digits before the point
    QByteArray vazios = notaNFe({DetNFe{}});
    // 900000 empty elements of 10 bytes each, placed inside infAdic before total.
    vazios.replace("<total>", "<infAdic>" + QByteArray("<obsCont/>").repeated(900000) + "</infAdic><total>");
    const std::pair<QByteArray, QString> casos[] = {
        {notaNFe(QList<DetNFe>(991, DetNFe{})),
         QStringLiteral("A NF-e tem mais de 990 itens (det), o máximo que o leiaute da NF-e permite: o arquivo não é uma "
                        "NF-e válida.")},
        {notaNFe({DetNFe{}, longo}),
         QStringLiteral("O item 2 da NF-e tem o campo xProd com mais de 120 caracteres, o máximo que o leiaute da NF-e "
                        "permite: o arquivo não é uma NF-e válida.")},
        {notaNFe({enorme}),
         QStringLiteral("O item 1 da NF-e tem o campo xProd com mais de 120 caracteres, o máximo que o leiaute da NF-e "
                        "permite: o arquivo não é uma NF-e válida.")},
        {notaNFe({quantidade}),
         QStringLiteral("O item 1 da NF-e tem o campo qCom com mais de 16 caracteres, o máximo que o leiaute da NF-e "
                        "permite: o arquivo não é uma NF-e válida.")},
        {notaNFe({DetNFe{}}, QString(61, QLatin1Char('N'))),
         QStringLiteral("A NF-e tem o campo emit/xNome com mais de 60 caracteres, o máximo que o leiaute da NF-e "
                        "permite: o arquivo não é uma NF-e válida.")},
        {"<?xml version=\"1.0\"?><" + QByteArray(1000, 'p') + "/>",
         QStringLiteral("O arquivo não é uma NF-e: o XML começa pelo elemento <") + QString(60, QLatin1Char('p'))
             + QStringLiteral("…>, e uma NF-e começa por <nfeProc> ou <NFe> no namespace "
                              "http://www.portalfiscal.inf.br/nfe.")},
    };
    // These messages are compared whole, unlike the prefixes checked in the test above.
    for (const auto& [conteudo, mensagem] : casos) {
        SCOPED_TRACE(mensagem.toStdString());
        EXPECT_EQ(recusa(conteudo), mensagem);
    }
    // Nine megabytes of empty elements the import does not read are read past.
    EXPECT_EQ(LeNFe(vazios).Itens.size(), 1u);
}

TEST(NFe, AFileNotInItsEncodingIsRefusedNamingIt)
{
    const QByteArray utf8 = notaNFe({DetNFe{}}, QStringLiteral("Ação Comércio"));
    // Keeps the UTF-8 declaration but carries the name as Latin-1 bytes, so the declaration and
    // the content disagree.
    QByteArray latin1 = QByteArray(utf8).replace("Ação Comércio", QStringLiteral("Ação Comércio").toLatin1());
    const std::pair<QByteArray, QString> casos[] = {
        {QByteArray(utf8).replace("UTF-8", "KOI9-XYZ"),
         QStringLiteral("O arquivo declara estar na codificação \"KOI9-XYZ\", que o sistema não conhece: salve a NF-e "
                        "em UTF-8 e tente novamente.")},
        {latin1,
         QStringLiteral("O arquivo não está na codificação UTF-8, que ele declara: a linha 2 tem bytes que não "
                        "pertencem a ela.")},
        {QByteArray(latin1).replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\"?>"),
         QStringLiteral("O arquivo não está na codificação UTF-8, a de um XML que não declara outra: a linha 2 tem bytes "
                        "que não pertencem a ela.")},
    };
    for (const auto& [conteudo, mensagem] : casos) {
        SCOPED_TRACE(mensagem.toStdString());
        EXPECT_EQ(recusa(conteudo), mensagem);
    }
    // Declared as what it is, it reads.
    EXPECT_EQ(LeNFe(QByteArray(latin1).replace("UTF-8", "ISO-8859-1")).Emitente.Razao, QStringLiteral("Ação Comércio"));
}

TEST(NFe, RefusesAFileAboveTheLimitUnread)
{
    // The directory and the 50 MB file are removed when pasta leaves scope.
    QTemporaryDir pasta;
    // A valid invoice padded with blanks after its root to 50 MB.
    const QString caminho = pasta.filePath(QStringLiteral("grande.xml"));
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The invoice comes first, then 50 blocks of 1 MB of spaces. The file is closed at the end
        // of this block, before it is read, and its size is reported as 50 MB.
        f.write(notaNFe({DetNFe{}}));
        const QByteArray bloco(1024 * 1024, ' ');
        for (int i = 0; i < 50; ++i)
            f.write(bloco);
    }
    try {
        LeArquivoNFe(caminho);
        // Reached only when no exception was thrown.
        ADD_FAILURE() << "read a 50 MB file";
    } catch (const qm::DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O arquivo tem 50 MB, e uma NF-e tem no máximo 10 MB: ele não é uma NF-e."));
    }
    try {
        LeArquivoNFe(pasta.filePath(QStringLiteral("nao-existe.xml")));
        ADD_FAILURE() << "read a missing file";
    } catch (const qm::DbError& e) {
        // Only the end of the message is fixed, because its start holds the temporary directory's
        // path.
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("nao-existe.xml não foi encontrado."))) << e.message().toStdString();
    }
}

TEST(NFe, WrongCheckDigitAndLongNamesAreReadAsTheyAre)
{
    DetNFe d;
    d.cEAN = QStringLiteral("7891000000015");  // check digit should be 4
    const QString nome = QString(60, QLatin1Char('N'));
    const TNFe nota = LeNFe(notaNFe({d}, nome));
    // The code is kept in CEAN as sent, but CodigoBarras stays empty because the check digit
    // fails. A 60-character name, the most emit/xNome allows, is read whole.
    EXPECT_EQ(nota.Itens.at(0).CEAN, QStringLiteral("7891000000015"));
    EXPECT_EQ(nota.Itens.at(0).CodigoBarras, QString());
    EXPECT_EQ(nota.Emitente.Razao, nome);
}

} // namespace
