// qm-relatorio as a user or a script calls it: the real binary on a fixture database, the PDF it
// writes (read back with pdftotext), its refusals on standard error and its exit status.

#include "../reports/DocumentosTeste.h"
#include "../reports/LeitorXlsx.h"
#include "../reports/RelatoriosTeste.h"
#include "Relatorios.h"
#include "DataModuleConexao.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace qm::test {
namespace {

// The outcome of one run. status stays -1 when the binary is missing or ended abnormally, so the
// status expectations fail as well.
struct Execucao {
    int status = -1;
    QString saida;
    QString erros;
};

Execucao executa(const QStringList& argumentos)
{
    const QString programa = QStringLiteral(QM_BIN_DIR "/qm-relatorio");
    Execucao r;
    if (!QFileInfo(programa).isExecutable()) {
        ADD_FAILURE() << "qm-relatorio not built: " << programa.toStdString();
        return r;
    }
    QProcess p;
    p.start(programa, argumentos);
    // The wait has no time limit. A crash counts as abnormal, and its output is not read.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "qm-relatorio did not end normally";
        return r;
    }
    r.status = p.exitCode();
    r.saida = QString::fromUtf8(p.readAllStandardOutput());
    r.erros = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The PDF's text, blanks squeezed.
QString textoPdf(const QString& arquivo)
{
    QProcess p;
    // -layout keeps each row's columns on one line, and "-" sends the text to standard output
    // instead of a file.
    p.start(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << arquivo.toStdString();
        return {};
    }
    QStringList linhas;
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        linhas << l.simplified();
    return linhas.join(QLatin1Char('\n'));
}

// A fresh database filled with the documents the cases print, whose shared connection is then
// closed so the command can open the file. parametros keeps that connection's settings so the CSV
// test can reopen it afterwards.
class RelatorioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The data goes in through the shared connection, so this must run before that connection
        // is closed.
        preparaDocumentos(db.connection());
        // The command opens the file embedded, which one process at a time may do.
        parametros = dmConexao()->SQLCHA.params();
        dmConexao()->SQLCHA.close();
    }

    // One output path shared by the cases of a test. Tests that run several cases either remove it
    // first or expect it never to be written.
    QString pdf() const { return saidas.filePath(QStringLiteral("relatorio.pdf")); }

    TestDatabase db;
    QTemporaryDir saidas;
    ConnectionParams parametros;
};

TEST_F(RelatorioTest, WritesTheDocumentsAndListsAsPdf)
{
    const QString de = QStringLiteral("01/02/2024");
    const QString ate = QStringLiteral("29/02/2024");
    // Each case lists its arguments, the texts that must appear in that order, and the texts that
    // must not appear anywhere.
    const struct {
        QStringList argumentos;
        QStringList esperado;
        QStringList ausentes;
    } casos[] = {
        {{QStringLiteral("--pedido"), QStringLiteral("1")},
         {QStringLiteral("Pedido de Compra"), QStringLiteral("Pedido: 1 Situação: Aberto"),
          QStringLiteral("1 MARTELO UN 2,000 R$ 50,00 R$ 100,00"), QStringLiteral("Valor Total: R$ 100,00")},
         {}},
        {{QStringLiteral("--requisicao"), QStringLiteral("3"), QStringLiteral("--sem-valor")},
         {QStringLiteral("Requisição"), QStringLiteral("Cód.Requisição: 3 Situação: Entregue"),
          QStringLiteral("3 FURADEIRA UN 20/02/2024 3,000"), QStringLiteral("JOAO DA SILVA")},
         {QStringLiteral("Valor")}},
        {{QStringLiteral("--requisicao"), QStringLiteral("3")},
         {QStringLiteral("Valor Unitário"), QStringLiteral("Valor Total: R$ 10,00")},
         {}},
        {{QStringLiteral("PedidosUmFornecedorI"), QStringLiteral("--de"), de, QStringLiteral("--ate"), ate,
          QStringLiteral("--fornecedor"), QStringLiteral("10")},
         {QStringLiteral("Pedidos de um Fornecedor"), QStringLiteral("Período:01/02/2024 a 29/02/2024"),
          QStringLiteral("Fornecedor: 10 / ACME LTDA"), QStringLiteral("Valor Total dos Pedidos: R$ 420,00")},
         {QStringLiteral("BETA")}},
        {{QStringLiteral("RequisicoesEstoquesAI"), QStringLiteral("--de"), de, QStringLiteral("--ate"), ate},
         {QStringLiteral("Requisições em Aberto"), QStringLiteral("Estoque: ALMOXARIFADO CENTRAL"),
          QStringLiteral("Valor Total das Requisições em Aberto: R$ 23,00")},
         {}},
        {{QStringLiteral("DevolucoesAtrasadasUmEstoqueI"), QStringLiteral("--estoque"), QStringLiteral("2")},
         {QStringLiteral("Devoluções em Atraso de um Estoque"), QStringLiteral("7 /JOAO DA SILVA")},
         {QStringLiteral("MARIA")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        // Removing the previous case's PDF means a run that writes nothing cannot pass on old
        // text.
        QFile::remove(pdf());
        // Every case gets --pdf and the output path, then the database folder as the last
        // argument.
        const Execucao e = executa(c.argumentos + QStringList{QStringLiteral("--pdf"), pdf(), db.folder()});
        EXPECT_EQ(e.status, 0) << e.erros.toStdString();
        EXPECT_EQ(e.saida.trimmed(), QStringLiteral("Relatório gravado em %1").arg(pdf()));
        const QString texto = textoPdf(pdf());
        // The search start moves past each part found. If "Pedido de Compra" (16 characters) is
        // found at 0, the next part is searched from 16, which enforces the order.
        qsizetype de = 0;
        for (const QString& parte : c.esperado) {
            const qsizetype i = texto.indexOf(parte, de);
            EXPECT_GE(i, 0) << parte.toStdString() << " missing (in order) from:\n" << texto.toStdString();
            // A missing part leaves the start where it was, so the later parts are still checked
            // from the same point instead of from -1.
            de = i < 0 ? de : i + parte.size();
        }
        // The absent texts are searched in the whole PDF. With --sem-valor, for example, no
        // "Valor" may appear at all.
        for (const QString& a : c.ausentes)
            EXPECT_FALSE(texto.contains(a)) << a.toStdString();
    }
}

// The database found through Config.INI of another program folder, as a workstation's.
TEST_F(RelatorioTest, FindsTheDatabaseThroughConfigIni)
{
    // A station folder holding only a Config.INI whose [PASTA] PATH names the fixture's database
    // folder.
    QTemporaryDir estacao;
    {
        QFile ini(estacao.filePath(QStringLiteral("Config.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[PASTA]\nPATH=%1\n").arg(db.folder()).toUtf8());
    }
    // The command gets the station folder, not the database folder, and must follow the INI to the
    // database.
    const Execucao e = executa({QStringLiteral("--pedido"), QStringLiteral("2"), QStringLiteral("--pdf"), pdf(), estacao.path()});
    EXPECT_EQ(e.status, 0) << e.erros.toStdString();
    EXPECT_TRUE(textoPdf(pdf()).contains(QStringLiteral("Pedido: 2 Situação: Aprovado")));
}

// What the program would refuse in a message box: on standard error, status 1, no file.
TEST_F(RelatorioTest, RefusalsGoToStandardErrorAndWriteNothing)
{
    QTemporaryDir vazia;
    const struct {
        QStringList argumentos;
        QString mensagem;
        QString pasta;  // empty: the fixture's
    } casos[] = {
        {{QStringLiteral("--pedido"), QStringLiteral("5")},
         QStringLiteral("O pedido de compra está cancelado, pedidos cancelados não podem ser impressos."), {}},
        {{QStringLiteral("--pedido"), QStringLiteral("9")}, QStringLiteral("Pedido de compra não encontrado, tente outro código."), {}},
        {{QStringLiteral("--requisicao"), QStringLiteral("4"), QStringLiteral("--sem-valor")},
         QStringLiteral("A requisição está reprovada, requisições reprovadas não podem ser impressas."), {}},
        {{QStringLiteral("PedidosDataI"), QStringLiteral("--de"), QStringLiteral("01/01/2023"), QStringLiteral("--ate"),
          QStringLiteral("31/12/2023")},
         QStringLiteral("Nenhum pedido de compra nesse período."), {}},
        {{QStringLiteral("PedidosUmFornecedorCI"), QStringLiteral("--fornecedor"), QStringLiteral("99")},
         QStringLiteral("Fornecedor não cadastrado, tente outro código"), {}},
        {{QStringLiteral("PedidosDataI")}, QStringLiteral("não tem o banco de dados qm.fdb nem o arquivo Config.INI"),
         vazia.path()},
    };
    // Every refusal uses the same output path, which none of them may create.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        // An empty pasta means the fixture's folder. The last case gives a folder with neither
        // qm.fdb nor Config.INI.
        const Execucao e = executa(c.argumentos + QStringList{QStringLiteral("--pdf"), pdf(),
                                                              c.pasta.isEmpty() ? db.folder() : c.pasta});
        EXPECT_EQ(e.status, 1);
        EXPECT_TRUE(e.erros.contains(c.mensagem)) << e.erros.toStdString();
        EXPECT_TRUE(e.saida.isEmpty()) << e.saida.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pdf()));
    }
    // The command leaves nothing behind in the empty folder, neither a database nor a Config.INI.
    EXPECT_EQ(QDir(vazia.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
}

TEST_F(RelatorioTest, WrongUseShowsWhatIsWrongAndTheUsage)
{
    // Each wrong use must give status 2, with its message followed on the next line by the usage
    // text.
    const struct {
        QStringList argumentos;
        QString mensagem;
    } casos[] = {
        {{QStringLiteral("--pdf"), pdf()}, QStringLiteral("Falta a chave do relatório.")},
        {{QStringLiteral("PedidosDataI"), db.folder()}, QStringLiteral("Falta o arquivo do relatório: --pdf, --csv ou --xlsx ARQUIVO.")},
        {{QStringLiteral("PedidosDataI"), QStringLiteral("--pdf"), pdf(), QStringLiteral("--csv"), pdf(), db.folder()},
         QStringLiteral("Escolha um arquivo só: --pdf, --csv ou --xlsx.")},
        {{QStringLiteral("--lista"), db.folder()}, QStringLiteral("A opção --lista vem sozinha.")},
        {{QStringLiteral("PedidosDataI"), QStringLiteral("--estoque"), QStringLiteral("1"), QStringLiteral("--pdf"), pdf(), db.folder()},
         QStringLiteral("A opção --estoque não é do relatório PedidosDataI.")},
        {{QStringLiteral("PedidosUmEstoqueI"), QStringLiteral("--pdf"), pdf(), db.folder()},
         QStringLiteral("O relatório PedidosUmEstoqueI precisa da opção --estoque CODIGO.")},
        {{QStringLiteral("PedidosDataI"), QStringLiteral("--de"), QStringLiteral("31/02/2024"), QStringLiteral("--pdf"), pdf(), db.folder()},
         QStringLiteral("Data inválida em --de: 31/02/2024 (use dd/mm/aaaa).")},
        {{QStringLiteral("PedidosAoContrario"), QStringLiteral("--pdf"), pdf(), db.folder()}, QStringLiteral("Relatório desconhecido: PedidosAoContrario")},
        {{QStringLiteral("--pedido"), QStringLiteral("1"), QStringLiteral("--cor"), QStringLiteral("azul"), QStringLiteral("--pdf"), pdf(), db.folder()},
         QStringLiteral("Opção desconhecida: --cor")},
        {{QStringLiteral("PedidosDataI"), QStringLiteral("--pdf"), pdf(), db.folder(), db.folder()},
         QStringLiteral("Argumento a mais: ") + db.folder()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        const Execucao e = executa(c.argumentos);
        EXPECT_EQ(e.status, 2);
        // The newline between message and usage is part of the match, so the message must be the
        // line directly above "Uso: qm-relatorio".
        EXPECT_TRUE(e.erros.contains(c.mensagem + QLatin1Char('\n') + QStringLiteral("Uso: qm-relatorio"))) << e.erros.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pdf()));
    }
}

// The rows as the preview's CSV export writes them: the same bytes from the command.
TEST_F(RelatorioTest, CsvIsThePreviewsExportOfTheSameReport)
{
    const QString csv = saidas.filePath(QStringLiteral("relatorio.csv"));
    // The same supplier and period as the PedidosUmFornecedorI case of the first test, written as
    // CSV instead of PDF.
    const QStringList argumentos = {QStringLiteral("PedidosUmFornecedorI"), QStringLiteral("--de"), QStringLiteral("01/02/2024"),
                                    QStringLiteral("--ate"), QStringLiteral("29/02/2024"), QStringLiteral("--fornecedor"),
                                    QStringLiteral("10"), QStringLiteral("--csv"), csv, db.folder()};
    const Execucao e = executa(argumentos);
    ASSERT_EQ(e.status, 0) << e.erros.toStdString();
    EXPECT_EQ(e.saida.trimmed(), QStringLiteral("Relatório gravado em %1").arg(csv));
    QFile lido(csv);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    const QByteArray doComando = lido.readAll();
    // One order row with its fields separated by semicolons.
    EXPECT_TRUE(doComando.contains("1;05/02/2024;NF100;Aberto;ALMOXARIFADO CENTRAL;100")) << doComando.toStdString();

    // The same report in the program, exported from its preview.
    dmConexao()->SQLCHA.open(parametros);
    // The shared connection was reopened above with the saved parameters, so the program's path
    // reads the same fixture file the command just read.
    RegistraRelatorios();
    ApresentacaoGravada apresentacao;
    EscolhasRelatorio escolhas;
    escolhas.dataInicial = QDate(2024, 2, 1);
    escolhas.dataFinal = QDate(2024, 2, 29);
    // The program's choice carries the supplier's id, looked up here by code 10, while the command
    // line takes the code itself.
    escolhas.idFornecedor = int(db.scalar(QStringLiteral("SELECT id_fornecedor FROM fornecedores WHERE codigo = 10")).toInt());
    ASSERT_TRUE(catalogoRelatorios().gera(QStringLiteral("PedidosUmFornecedorI"), escolhas));
    // gera must have shown exactly one report, which is the one exported below.
    ASSERT_EQ(apresentacao.mostrados.size(), 1u);
    const QString doPrograma = saidas.filePath(QStringLiteral("programa.csv"));
    ASSERT_TRUE(relatorios::ExportaCsv(*apresentacao.mostrados.front(), doPrograma));
    QFile exportado(doPrograma);
    ASSERT_TRUE(exportado.open(QIODevice::ReadOnly));
    // The two files must match byte for byte, separators and line ends included.
    EXPECT_EQ(doComando, exportado.readAll());
}

// The same report as an Excel workbook: its rows with the values as numbers.
TEST_F(RelatorioTest, XlsxHoldsTheRowsWithTypedCells)
{
    const QString xlsx = saidas.filePath(QStringLiteral("relatorio.xlsx"));
    const Execucao e = executa({QStringLiteral("PedidosUmFornecedorI"), QStringLiteral("--de"), QStringLiteral("01/02/2024"),
                                QStringLiteral("--ate"), QStringLiteral("29/02/2024"), QStringLiteral("--fornecedor"),
                                QStringLiteral("10"), QStringLiteral("--xlsx"), xlsx, db.folder()});
    ASSERT_EQ(e.status, 0) << e.erros.toStdString();
    const LeitorXlsx x(xlsx);
    // The order of NF300: its row holds the total 250 as a number.
    int linhas = 0;
    bool valor = false;
    // For each sheet row, checks whether any cell's text is NF300. Exactly one such row is
    // expected.
    for (const auto& linha : x.linhas()) {
        bool nf300 = false;
        for (const CelulaXlsx& c : linha)
            nf300 = nf300 || c.texto == QLatin1String("NF300");
        linhas += nf300 ? 1 : 0;
        for (const CelulaXlsx& c : linha)
            valor = valor || (nf300 && c.numerica && c.numero == 250);
    }
    EXPECT_EQ(linhas, 1);
    EXPECT_TRUE(valor);
}

// Every report the command can write, with the options it takes; a script reads the key and
// the options from each line.
TEST_F(RelatorioTest, ListShowsEveryKeyWithItsTitleAndOptions)
{
    // --lista is called alone, with no folder.
    const Execucao e = executa({QStringLiteral("--lista")});
    ASSERT_EQ(e.status, 0) << e.erros.toStdString();
    // SkipEmptyParts drops the empty piece after the final line end.
    const QStringList linhas = e.saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList chaves;
    for (const QString& linha : linhas) {
        const QStringList campos = linha.split(QLatin1Char('\t'));
        // Each line has three tab-separated fields: the key, a non-empty title and the options.
        // ASSERT stops the test at the first line that has another shape.
        ASSERT_EQ(campos.size(), 3) << linha.toStdString();
        EXPECT_FALSE(campos[1].isEmpty()) << linha.toStdString();
        chaves << campos[0];
    }
    // removeDuplicates returns how many entries it removed, so 0 means each key is listed once.
    EXPECT_EQ(chaves.removeDuplicates(), 0);
    for (const QString& esperada : {
             // Several fragments include a tab or a line end so they also pin down the field. A
             // leading tab puts the options after the title, and a trailing "\n" puts them at the
             // end of the line.
             QStringLiteral("\t--fornecedor CODIGO [--de dd/mm/aaaa] [--ate dd/mm/aaaa]\n"),
             QStringLiteral("DevolucoesAtrasadasUmEstoqueI\t"),
             QStringLiteral("\t[--ordem codigo|descricao]"),
             QStringLiteral("ProdutosUmGrupoCodigoII\t"),
             QStringLiteral(" [--inativos]\n"),
             QStringLiteral("--pedido CODIGO\t"),
             QStringLiteral("--requisicao CODIGO\tUma requisição\t[--sem-valor]"),
         })
        EXPECT_TRUE(e.saida.contains(esperada)) << esperada.toStdString() << "\n" << e.saida.toStdString();
    // value(0) gives an empty string when no line matches, so the endsWith check fails instead of
    // indexing past the list.
    const QString fornecedor = linhas.filter(QRegularExpression(QStringLiteral("^PedidosUmFornecedorI\t"))).value(0);
    EXPECT_TRUE(fornecedor.endsWith(QStringLiteral("\t--fornecedor CODIGO [--de dd/mm/aaaa] [--ate dd/mm/aaaa]")))
        << fornecedor.toStdString();
    // The document keys are printed by code, not listed as keys of their own.
    EXPECT_FALSE(chaves.contains(QStringLiteral("Pedido")));
}

TEST_F(RelatorioTest, WritesAStockTakeByItsNumber)
{
    {
        // The data is written through a separate attachment, because the shared connection was
        // closed in SetUp. The block ends before the command runs.
        auto c = db.openAnother();
        c->startTransaction();
        c->execute(QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, unidade, quantidade, custo_medio, "
                                  "validade, ativo_inativo) VALUES (900, '            900', 'LUVA NITRILICA', 'PAR', 10, "
                                  "2, 'N', 'A')"));
        c->execute(QStringLiteral("INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto, quantidade, "
                                  "custo_medio) VALUES (900, 1, 900, 10, 2)"));
        c->execute(QStringLiteral("INSERT INTO inventarios (id_inventario, id_estoque, situacao, estoque_aberto, "
                                  "data_abertura) VALUES (77, 1, 'A', 1, '2024-05-20')"));
        // 13 were counted against 10 in stock. The report line shows 13,00, 10,00 and the
        // difference 3,00, and the difference at cost 2 gives R$ 6,00.
        c->execute(QStringLiteral("INSERT INTO itens_inventario (id_item_inventario, id_inventario, id_produto, id_lote, "
                                  "quantidade) VALUES (1, 77, 900, 0, 13)"));
        c->commit();
    }
    const Execucao e = executa({QStringLiteral("Inventario"), QStringLiteral("--inventario"), QStringLiteral("77"),
                                QStringLiteral("--pdf"), pdf(), db.folder()});
    ASSERT_EQ(e.status, 0) << e.erros.toStdString();
    const QString texto = textoPdf(pdf());
    EXPECT_TRUE(texto.contains(QStringLiteral("Inventário (Contagem Física) nº 77"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("900 LUVA NITRILICA PAR 13,00 10,00 3,00 R$ 6,00"))) << texto.toStdString();

    QFile::remove(pdf());
    // A stock-take number with no record gives status 1, the not-found message on standard error,
    // and no PDF.
    const Execucao outro = executa({QStringLiteral("Inventario"), QStringLiteral("--inventario"), QStringLiteral("78"),
                                    QStringLiteral("--pdf"), pdf(), db.folder()});
    EXPECT_EQ(outro.status, 1);
    EXPECT_TRUE(outro.erros.contains(QStringLiteral("Inventário não encontrado, tente outro número."))) << outro.erros.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf()));
}

} // namespace
} // namespace qm::test
