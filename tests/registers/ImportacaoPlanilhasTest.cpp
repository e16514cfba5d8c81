// The spreadsheet import: the plan of every row (new, changed, refused and why), files in either
// encoding and separator, the writing in one transaction with one log line, the screen and the
// command qm-importa.

#include "CadastrosTeste.h"
#include "ComboBoxQ.h"
#include "ImportacaoPlanilhas.h"
#include "uImportacaoPlanilhas.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

namespace qm::test {
namespace {

// Fixture for the spreadsheet import tests. It creates two stocks, the group FERRAMENTAS with its
// subgroup CHAVES, and product 100 (MARTELO) with a stock row in each stock. Test files are
// written into a temporary folder.
class ImportacaoPlanilhasTest : public CadastroTeste {
protected:
    void SetUp() override
    {
        CadastroTeste::SetUp();
        // The plans resolve the names in the files against these stocks, the group and the
        // subgroup.
        estoque1 = insere(QStringLiteral("estoques"), QStringLiteral("id_estoque"), QStringLiteral("ID_ESTOQUE"),
                          {{QStringLiteral("nome"), QStringLiteral("ALMOXARIFADO")}});
        estoque2 = insere(QStringLiteral("estoques"), QStringLiteral("id_estoque"), QStringLiteral("ID_ESTOQUE"),
                          {{QStringLiteral("nome"), QStringLiteral("DEPOSITO")}});
        grupo = insere(QStringLiteral("grupos_produtos"), QStringLiteral("id_grupo_produtos"),
                       QStringLiteral("ID_GRUPO_PRODUTOS"), {{QStringLiteral("descricao"), QStringLiteral("FERRAMENTAS")}});
        subgrupo = insere(QStringLiteral("subgrupos_produtos"), QStringLiteral("id_subgrupo_produtos"),
                          QStringLiteral("ID_LOCAL"),
                          {{QStringLiteral("descricao"), QStringLiteral("CHAVES")}, {QStringLiteral("id_grupo_produtos"), grupo}});
        // A product registered before: code 100, with a reference the file does not name.
        martelo = insere(QStringLiteral("produtos"), QStringLiteral("id_produto"), QStringLiteral("ID_PRODUTO"),
                         {{QStringLiteral("codigo"), FormataCodigoProduto(QStringLiteral("100"))},
                          {QStringLiteral("descricao"), QStringLiteral("MARTELO")},
                          {QStringLiteral("unidade"), QStringLiteral("PC")},
                          {QStringLiteral("referencia"), QStringLiteral("REF-9")},
                          {QStringLiteral("consumivel"), QStringLiteral("S")},
                          {QStringLiteral("aplicacao"), QStringLiteral("N")},
                          {QStringLiteral("validade"), QStringLiteral("N")},
                          {QStringLiteral("ativo_inativo"), QStringLiteral("A")}});
        // The existing product gets a minimum of 1 in both stocks. The import test can then see
        // both rows change to the file's value.
        for (const int e : {estoque1, estoque2})
            insere(QStringLiteral("estoques_produtos"), QStringLiteral("id_estoque_produto"),
                   QStringLiteral("ID_ESTOQUE_PRODUTO"),
                   {{QStringLiteral("id_estoque"), e}, {QStringLiteral("id_produto"), martelo},
                    {QStringLiteral("estoque_minimo"), 1}});
    }

    // Writes the exact bytes given, so each test controls the encoding, BOM and line endings. If
    // the file cannot be opened, that is recorded as a non-fatal failure and the path is still
    // returned.
    QString grava(const QString& nome, const QByteArray& bytes)
    {
        const QString arquivo = pasta.filePath(nome);
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return arquivo;
    }

    // The table name is concatenated into the SQL text, so it must be one of the constant names
    // these tests pass.
    int conta(const QString& tabela) { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt(); }

    QTemporaryDir pasta;
    // These hold the ids returned by insere in SetUp, and they appear later in expected rows.
    int estoque1 = 0, estoque2 = 0, grupo = 0, subgrupo = 0, martelo = 0;
};

// Good and broken rows of one file: each row's fate, with the reason of every refusal.
const char* const kProdutos =
    "Código;Cód. Barras;Descrição;Unidade;Grupo;Subgrupo;Estoque Mínimo;Consumível;Observação\n"
    "1;7891000000014;Parafuso sextavado;un;Ferramentas;Chaves;5,5;S;x\n"
    "100;;Martelo novo;UN;;;2;;\n"
    "2;7891000000015;Prego;UN;;;;;\n"
    "1;;Duplicado;UN;;;;;\n"
    "3;;Lixa;UN;Inexistente;;;;\n"
    "4;;Descrição que passa dos cinquenta caracteres da coluna xx;UN;;;;;\n"
    "5;;Broca;UN;;;abc;;\n"
    "6;;;UN;;;;;\n"
    ";;Sem código;UN;;;;;\n"
    "7;;Serra;UN;Ferramentas;Inexistente;;;\n"
    "8;;Fita;UN;;;;talvez;\n"
    "9;;Cola \xF0\x9F\x98\x80;UN;;;;;\n"
    "1234567890123456;;Longo;UN;;;;;\n"
    "10;;Trena;UNID;;;;;\n";

TEST_F(ImportacaoPlanilhasTest, PlanTellsEveryRowsFateAndWritesNothing)
{
    // A NUL byte, which no text of the program holds, is refused with its row like any other.
    const QByteArray comNul = QByteArray(kProdutos) + QByteArray("11;;Cola\0X;UN;;;;;\n", 19);
    const TPlanoPlanilha p = PlanejaImportacaoPlanilha(TTipoPlanilha::Produtos, grava("p.csv", comNul));
    // This file has no BOM, and the encoding is still detected as UTF-8.
    EXPECT_EQ(p.Codificacao, QStringLiteral("UTF-8"));
    EXPECT_EQ(p.Separador, QChar(u';'));
    // The unknown Observação column does not cause a refusal. It is only reported as ignored.
    EXPECT_EQ(p.ColunasIgnoradas, QStringList{QStringLiteral("Observação")});
    const struct {
        int linha;
        TAcaoLinha acao;
        const char* codigo;
        const char* motivo;
    } esperadas[] = {
        {2, TAcaoLinha::Novo, "1", ""},
        {3, TAcaoLinha::Alterado, "100", ""},
        {4, TAcaoLinha::Recusado, "2", "Código de barras inválido: 7891000000015 (o dígito verificador do EAN não confere)."},
        {5, TAcaoLinha::Recusado, "1", "Código repetido na planilha: já está na linha 2."},
        {6, TAcaoLinha::Recusado, "3", "Grupo de produtos não cadastrado: \"INEXISTENTE\"."},
        {7, TAcaoLinha::Recusado, "4", "O texto da coluna \"Descrição\" passa de 50 caracteres."},
        {8, TAcaoLinha::Recusado, "5", "Número inválido na coluna \"Estoque Mínimo\": ABC."},
        {9, TAcaoLinha::Recusado, "6",
         "A descrição do produto precisa ser preenchida, preencha o campo da descrição e tente novamente."},
        {10, TAcaoLinha::Recusado, "",
         "O campo do código precisa ser preenchido, preencha o campo do código e tente novamente."},
        {11, TAcaoLinha::Recusado, "7", "Subgrupo de produtos não cadastrado nesse grupo: \"INEXISTENTE\"."},
        {12, TAcaoLinha::Recusado, "8", "Valor inválido na coluna \"Consumível\": TALVEZ (use S ou N)."},
        {13, TAcaoLinha::Recusado, "9",
         "O campo \"Descrição\" contém o caractere \"\xF0\x9F\x98\x80\", que o sistema não consegue gravar."},
        {14, TAcaoLinha::Recusado, "1234567890123456", "O texto da coluna \"Código\" passa de 15 caracteres."},
        {15, TAcaoLinha::Recusado, "10", "O texto da coluna \"Unidade\" passa de 3 caracteres."},
        {16, TAcaoLinha::Recusado, "11", "O campo \"Descrição\" contém o caractere \"NUL\", que o sistema não consegue gravar."},
    };
    // Asserting the size first keeps the indexed loop within both arrays.
    ASSERT_EQ(p.Linhas.size(), std::size(esperadas));
    for (size_t i = 0; i < std::size(esperadas); ++i) {
        SCOPED_TRACE(esperadas[i].linha);
        EXPECT_EQ(p.Linhas[i].Linha, esperadas[i].linha);
        // Actions are compared through TextoAcao's text for each value.
        EXPECT_EQ(TextoAcao(p.Linhas[i].Acao), TextoAcao(esperadas[i].acao));
        EXPECT_EQ(p.Linhas[i].Codigo, QString::fromUtf8(esperadas[i].codigo));
        EXPECT_EQ(p.Linhas[i].Motivo, QString::fromUtf8(esperadas[i].motivo));
    }
    // The accepted description is stored in upper case.
    EXPECT_EQ(p.Linhas[0].Descricao, QStringLiteral("PARAFUSO SEXTAVADO"));
    // Planning alone writes nothing: the only product is still the one from SetUp, and no log line
    // exists.
    EXPECT_EQ(conta(QStringLiteral("produtos")), 1);
    EXPECT_TRUE(logs().isEmpty());
}

// The same fourteen rows without the NUL row give 1 new (code 1), 1 changed (code 100) and 12
// refused.
TEST_F(ImportacaoPlanilhasTest, ImportWritesNewAndChangedRowsInOneGoWithOneLogLine)
{
    TPlanoPlanilha p = PlanejaImportacaoPlanilha(TTipoPlanilha::Produtos, grava("p.csv", kProdutos));
    // An empty optional means success. When the import fails, it holds the failure text.
    ASSERT_FALSE(ImportaPlanilha(p).has_value());
    EXPECT_EQ(MensagemSucessoPlanilha(p),
              QStringLiteral("Planilha importada com sucesso: 1 novo(s), 1 alterado(s), 12 recusado(s)."));
    // The new product as the register writes one: a row per stock with the minimum.
    EXPECT_EQ(coluna(QStringLiteral("SELECT codigo || '|' || descricao || '|' || unidade || '|' || codigo_barras || '|' || "
                                    "id_grupo_produtos || '|' || id_subgrupo_produtos || '|' || consumivel || aplicacao || "
                                    "validade || ativo_inativo FROM produtos WHERE id_produto <> :id"),
                     {{QStringLiteral("id"), martelo}}),
              QStringList{FormataCodigoProduto(QStringLiteral("1"))
                          + QStringLiteral("|PARAFUSO SEXTAVADO|UN|7891000000014|%1|%2|SNNA").arg(grupo).arg(subgrupo)});
    // The file's 5,5 uses a decimal comma and is stored as 5.5 in both stocks. The cast shows four
    // decimals.
    EXPECT_EQ(coluna(QStringLiteral("SELECT CAST(ep.estoque_minimo AS VARCHAR(20)) FROM estoques_produtos ep JOIN produtos p ON "
                                    "p.id_produto = ep.id_produto WHERE p.id_produto <> :id ORDER BY ep.id_estoque"),
                     {{QStringLiteral("id"), martelo}}),
              (QStringList{QStringLiteral("5.5000"), QStringLiteral("5.5000")}));
    // The changed one: the file's columns only; its reference stays.
    EXPECT_EQ(coluna(QStringLiteral("SELECT descricao || '|' || unidade || '|' || referencia FROM produtos WHERE "
                                    "id_produto = :id"),
                     {{QStringLiteral("id"), martelo}}),
              QStringList{QStringLiteral("MARTELO NOVO|UN|REF-9")});
    // The 2 from row 100 replaces the earlier minimum of 1 in both of that product's stock rows.
    EXPECT_EQ(coluna(QStringLiteral("SELECT CAST(estoque_minimo AS VARCHAR(20)) FROM estoques_produtos WHERE id_produto = :id"),
                     {{QStringLiteral("id"), martelo}}),
              (QStringList{QStringLiteral("2.0000"), QStringLiteral("2.0000")}));
    // The user log keeps its lines in upper case.
    EXPECT_EQ(logs(), QStringList{QStringLiteral(
                          "IMPORTAÇÃO DE PLANILHA DE PRODUTOS (P.CSV): 1 NOVO(S), 1 ALTERADO(S), 12 RECUSADO(S).")});
}

// The same rows in both encodings and with both separators: read alike.
TEST_F(ImportacaoPlanilhasTest, ReadsEitherEncodingAndSeparator)
{
    // The header uses other cases, no accents and a different column order from kProdutos, and it
    // is still mapped. The first description holds quote characters inside it.
    const QString texto = QStringLiteral("descricao;CODIGO;estoque minimo;Lote e Validade\n"
                                         "Açúcar \"cristal\";20;1,5;sim\n"
                                         "Café;21;2;não\n");
    // Builds the comma version from the same text. The first field is quoted with its inner quotes
    // doubled. Every ';' becomes ','. Then the quoted "1,5" becomes 1.5. The first data row ends
    // up as "Açúcar ""cristal""",20,1.5.
    QString virgulas = texto;
    virgulas.replace(QStringLiteral("Açúcar \"cristal\";20;1,5"), QStringLiteral("\"Açúcar \"\"cristal\"\"\";20;\"1,5\""));
    virgulas.replace(u';', u',');
    virgulas.replace(QStringLiteral("\"1,5\""), QStringLiteral("1.5"));
    const struct {
        const char* nome;
        QByteArray bytes;
        const char* codificacao;
        QChar separador;
    } casos[] = {
        {"utf8-bom.csv", "\xEF\xBB\xBF" + texto.toUtf8(), "UTF-8", u';'},
        {"utf8.csv", virgulas.toUtf8(), "UTF-8", u','},
        {"win1252.csv", texto.toLatin1(), "Windows-1252", u';'},
        {"win1252-virgula.csv", virgulas.toLatin1().replace("\r\n", "\n").replace("\n", "\r\n"), "Windows-1252", u','},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const TPlanoPlanilha p = PlanejaImportacaoPlanilha(TTipoPlanilha::Produtos, grava(c.nome, c.bytes));
        EXPECT_EQ(p.Codificacao, QString::fromLatin1(c.codificacao));
        EXPECT_EQ(p.Separador, c.separador);
        ASSERT_EQ(p.Linhas.size(), 2u);
        // Both encodings and both separators leave the first row accepted, with the quotes
        // restored in its description.
        EXPECT_EQ(p.Linhas[0].Motivo, QString());
        EXPECT_EQ(p.Linhas[0].Descricao, QStringLiteral("AÇÚCAR \"CRISTAL\""));
        EXPECT_EQ(p.Linhas[1].Descricao, QStringLiteral("CAFÉ"));
        ASSERT_TRUE(p.Linhas[0].EstoqueMinimo.has_value());
        // The minimum reads as the same value whether written as 1,5 or 1.5, and it prints with a
        // decimal comma.
        EXPECT_EQ(p.Linhas[0].EstoqueMinimo->toString(), QStringLiteral("1,5"));
        // Line numbers are not shifted by the BOM or by CRLF endings.
        EXPECT_EQ(p.Linhas[0].Linha, 2);
        EXPECT_EQ(p.Linhas[1].Linha, 3);
    }
}

// A row the database refuses half-way through leaves nothing of the import behind.
TEST_F(ImportacaoPlanilhasTest, FailureHalfWayWritesNothing)
{
    // The database exception and trigger refuse only the insert of a product whose code is '3'
    // after TRIM. Every row before it in the file is valid.
    db.connection().execute(QStringLiteral("CREATE EXCEPTION e_recusa_teste 'Produto recusado pelo banco de dados.'"));
    db.connection().execute(QStringLiteral(
        "CREATE TRIGGER t_recusa_teste FOR produtos BEFORE INSERT AS BEGIN IF (TRIM(NEW.codigo) = '3') THEN "
        "EXCEPTION e_recusa_teste; END"));
    TPlanoPlanilha p = PlanejaImportacaoPlanilha(
        TTipoPlanilha::Produtos,
        grava("p.csv", "codigo;descricao\n1;UM\n2;DOIS\n100;MARTELO ALTERADO\n3;TRES\n4;QUATRO\n"));
    // No row is refused at planning, so the failure can only come from the database during
    // writing.
    ASSERT_EQ(p.Conta(TAcaoLinha::Recusado), 0);
    // Codes 1 and 2 and the change to 100 come before code 3. A partial write would leave them
    // behind, and the counts below show that none of them survived.
    const auto falha = ImportaPlanilha(p);
    ASSERT_TRUE(falha.has_value());
    EXPECT_TRUE(falha->startsWith(kFalhaImportacaoPlanilha)) << falha->toStdString();
    EXPECT_TRUE(falha->contains(QStringLiteral("Produto recusado pelo banco de dados."))) << falha->toStdString();
    EXPECT_EQ(conta(QStringLiteral("produtos")), 1);
    EXPECT_EQ(conta(QStringLiteral("estoques_produtos")), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT descricao FROM produtos")).toString(), QStringLiteral("MARTELO"));
    EXPECT_TRUE(logs().isEmpty());
    // After the failure no transaction is left open on the connection.
    EXPECT_FALSE(db.connection().inTransaction());
}

// Checks supplier rows first, then requester rows, each by the rules of its own register.
TEST_F(ImportacaoPlanilhasTest, SuppliersAndRequestersByTheirRegistersRules)
{
    const int grupoF = insere(QStringLiteral("grupos_fornecedores"), QStringLiteral("id_grupo_fornecedores"),
           QStringLiteral("ID_GRUPO_FORNECEDORES"), {{QStringLiteral("descricao"), QStringLiteral("MATERIAIS")}});
    // This file is comma-separated. Code 7 is valid. x1 is not a number. Code 8 has no name. Code
    // 9 has a 21-character CNPJ against a limit of 18. Code 10 names an unknown group.
    TPlanoPlanilha f = PlanejaImportacaoPlanilha(
        TTipoPlanilha::Fornecedores,
        grava("f.csv", "codigo,razao social,cnpj,email,grupo\n"
                       "7,Ferragens Silva,12.345.678/0001-95,Vendas@Silva.com,materiais\n"
                       "x1,Outro,,,\n"
                       "8,,,,\n"
                       "9,Terceiro,123456789012345678901,,\n"
                       "10,Quarto,,,Outros\n"));
    const QStringList motivos{QString(), QStringLiteral("Código inválido: x1 (deve ser um número de 1 a 999999)."),
                              QStringLiteral("O campo Razão Social/Nome precisa ser preenchido, preencha o campo e tente "
                                             "novamente."),
                              QStringLiteral("O texto da coluna \"CNPJ/CPF\" passa de 18 caracteres."),
                              QStringLiteral("Grupo de fornecedores não cadastrado: \"OUTROS\".")};
    ASSERT_EQ(f.Linhas.size(), size_t(motivos.size()));
    for (int i = 0; i < motivos.size(); ++i)
        EXPECT_EQ(f.Linhas[size_t(i)].Motivo, motivos[i]) << i;
    ASSERT_FALSE(ImportaPlanilha(f).has_value());
    // The name is stored in upper case while the e-mail keeps its case. The row is active, dated
    // today and linked to the matching group.
    EXPECT_EQ(coluna(QStringLiteral("SELECT codigo || '|' || razao || '|' || cnpj || '|' || email || '|' || "
                                    "ativo_inativo || '|' || CASE WHEN data_cadastramento = CURRENT_DATE THEN 'HOJE' END || '|' || "
                                    "COALESCE(id_grupo_fornecedores, 0) FROM fornecedores")),
              QStringList{QStringLiteral("7|FERRAGENS SILVA|12.345.678/0001-95|Vendas@Silva.com|A|HOJE|%1").arg(grupoF)});

    // Two places each get a department named OFICINA, so that name alone cannot pick a department.
    const int centro = insere(QStringLiteral("locais"), QStringLiteral("id_local"), QStringLiteral("ID_LOCAL"),
                              {{QStringLiteral("nome"), QStringLiteral("CENTRO")}});
    const int norte = insere(QStringLiteral("locais"), QStringLiteral("id_local"), QStringLiteral("ID_LOCAL"),
                             {{QStringLiteral("nome"), QStringLiteral("NORTE")}});
    for (const int local : {centro, norte})
        insere(QStringLiteral("departamentos"), QStringLiteral("id_departamento"), QStringLiteral("ID_DEPARTAMENTO"),
               {{QStringLiteral("nome"), QStringLiteral("OFICINA")}, {QStringLiteral("id_local"), local}});
    TPlanoPlanilha r = PlanejaImportacaoPlanilha(
        TTipoPlanilha::Requisitantes,
        grava("r.csv", "codigo;nome;departamento;local\n"
                       "1;João;Oficina;Norte\n"
                       "2;Maria;Oficina;\n"
                       "3;José;Compras;Centro\n"
                       "4;Ana;;\n"));
    // João is resolved through the place Norte. Maria is ambiguous without a place. Compras does
    // not exist. Ana has no department.
    const QStringList recusas{QString(),
                              QStringLiteral("Há mais de um departamento \"OFICINA\": informe o local na coluna \"Local\"."),
                              QStringLiteral("Departamento não cadastrado: \"COMPRAS\"."),
                              QStringLiteral("O departamento precisa ser escolhido, escolha o local e tente novamente.")};
    ASSERT_EQ(r.Linhas.size(), size_t(recusas.size()));
    for (int i = 0; i < recusas.size(); ++i)
        EXPECT_EQ(r.Linhas[size_t(i)].Motivo, recusas[i]) << i;
    ASSERT_FALSE(ImportaPlanilha(r).has_value());
    EXPECT_EQ(coluna(QStringLiteral("SELECT r.nome || '|' || l.nome FROM requisitantes r JOIN departamentos d ON "
                                    "d.id_departamento = r.id_departamento JOIN locais l ON l.id_local = d.id_local")),
              QStringList{QStringLiteral("JOÃO|NORTE")});
    // Allowed to draw from every stock, as the register offers a new requester.
    EXPECT_EQ(conta(QStringLiteral("estoques_requisitantes")), 2);
    // Each successful import writes one log line, and there were two imports.
    EXPECT_EQ(logs().size(), 2);
}

// The screen: the plan shows before anything is written; "Confirmar" writes it.
TEST_F(ImportacaoPlanilhasTest, ScreenShowsThePlanAndConfirmWritesIt)
{
    const QString arquivo = grava("p.csv", kProdutos);
    TfImportacaoPlanilhas* tela = abre(fImportacaoPlanilhas());
    tela->FormShow();
    // Replacing EscolheArquivo with a function that returns the written path means clicking
    // btnArquivo opens no file dialog.
    tela->EscolheArquivo = [arquivo](QWidget*) { return arquivo; };
    escolhe(tela->cbTipo, QStringLiteral("Produtos"));
    // Confirm stays disabled until a plan exists.
    EXPECT_FALSE(tela->btnConfirmar->isEnabled());
    clica(tela->btnArquivo);
    EXPECT_EQ(tela->edArquivo->text(), arquivo);
    // The grid shows one line per data row, refused rows included.
    EXPECT_EQ(grade(tela->dbgPlanilha).size(), 14);
    EXPECT_EQ(tela->lbResumo->text(),
              QStringLiteral("Codificação UTF-8, separador \";\": 1 novo(s), 1 alterado(s), 12 recusado(s). Colunas "
                             "ignoradas: Observação."));
    // Showing the plan raises no message box and writes no product.
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(u'|').toStdString();
    EXPECT_EQ(conta(QStringLiteral("produtos")), 1);

    // Another kind of register: the plan is gone.
    escolhe(tela->cbTipo, QStringLiteral("Fornecedores"));
    // Choosing another register type drops the plan, empties the grid and disables Confirm.
    EXPECT_FALSE(tela->btnConfirmar->isEnabled());
    EXPECT_EQ(grade(tela->dbgPlanilha).size(), 0);
    escolhe(tela->cbTipo, QStringLiteral("Produtos"));
    // The file stays in edArquivo, so Visualizar builds the plan again without choosing a file.
    clica(tela->btnVisualizar);
    ASSERT_TRUE(tela->btnConfirmar->isEnabled());
    clica(tela->btnConfirmar);
    EXPECT_EQ(mensagens.last().text,
              QStringLiteral("Planilha importada com sucesso: 1 novo(s), 1 alterado(s), 12 recusado(s)."));
    EXPECT_EQ(conta(QStringLiteral("produtos")), 2);
    // Confirm is disabled after writing, so the same plan cannot be written a second time.
    EXPECT_FALSE(tela->btnConfirmar->isEnabled());
    clica(tela->btnFechar);
}

// The status stays -1 when the tool was not found or did not end normally.
struct Execucao {
    int status = -1;
    QString saida;
    QString erro;
};

// Runs the qm-importa command against the test database and checks its exit status and output.
class QmImportaTest : public ImportacaoPlanilhasTest {
protected:
    // The tool runs in a process of its own, which cannot open the file this one holds open.
    Execucao executa(const QStringList& argumentos)
    {
        // QM_BIN_DIR is a build macro holding the folder the tool is built into.
        const QString programa = QStringLiteral(QM_BIN_DIR "/qm-importa");
        Execucao r;
        if (!QFileInfo(programa).isExecutable()) {
            ADD_FAILURE() << "qm-importa not built";
            return r;
        }
        qm::Connection& con = db.connection();
        // The parameters are kept before closing so that the same database can be reopened
        // afterwards.
        const qm::ConnectionParams parametros = con.params();
        con.close();
        QProcess p;
        p.start(programa, argumentos);
        // A wait of -1 has no time limit. Output is read only after a normal exit.
        if (p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit) {
            r.status = p.exitCode();
            r.saida = QString::fromUtf8(p.readAllStandardOutput());
            r.erro = QString::fromUtf8(p.readAllStandardError());
        } else {
            ADD_FAILURE() << "qm-importa did not end normally";
        }
        // The connection is reopened on both paths, so the database checks that follow can still
        // run.
        con.open(parametros);
        return r;
    }
};

// Exit status 1 follows refused rows or an unreadable file, 0 follows a full import, and 2 follows
// bad arguments. Refusals go to standard error and the summary goes to standard output.
TEST_F(QmImportaTest, ImportsUnattendedAndPrintsTheRefusedRows)
{
    // The third argument is the database folder of the test fixture.
    const Execucao r = executa({QStringLiteral("produtos"),
                                grava("p.csv", "codigo;descricao;cod barras\n1;UM;\n2;DOIS;7891000000015\n"), db.folder()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.erro, QStringLiteral("Linha 3 (código 2): Código de barras inválido: 7891000000015 (o dígito "
                                     "verificador do EAN não confere).\n"));
    EXPECT_EQ(r.saida, QStringLiteral("Planilha importada com sucesso: 1 novo(s), 0 alterado(s), 1 recusado(s).\n"));
    // The two products are the fixture's MARTELO and the accepted UM.
    EXPECT_EQ(conta(QStringLiteral("produtos")), 2);
    EXPECT_EQ(logs().size(), 1);

    const Execucao tudo = executa({QStringLiteral("fornecedores"), grava("f.csv", "codigo;razao\n5;ACME\n"), db.folder()});
    EXPECT_EQ(tudo.status, 0) << tudo.erro.toStdString();
    EXPECT_TRUE(tudo.erro.isEmpty());
    EXPECT_EQ(conta(QStringLiteral("fornecedores")), 1);

    // Without a Código column the whole file is refused before any row is planned.
    const Execucao semCodigo = executa({QStringLiteral("produtos"), grava("s.csv", "descricao\nUM\n"), db.folder()});
    EXPECT_EQ(semCodigo.status, 1);
    EXPECT_EQ(semCodigo.erro, QStringLiteral("Não foi possível ler a planilha, mensagem:A planilha não tem a coluna "
                                             "\"Código\" na primeira linha, que deve nomear as colunas.\n"));

    // An unknown type and a missing file argument both print the usage text and exit with status
    // 2.
    for (const QStringList& errado : {QStringList{QStringLiteral("clientes"), QStringLiteral("x.csv")},
                                      QStringList{QStringLiteral("produtos")}}) {
        const Execucao uso = executa(errado);
        EXPECT_EQ(uso.status, 2);
        EXPECT_TRUE(uso.erro.startsWith(QStringLiteral("Uso: qm-importa TIPO ARQUIVO [PASTA]")));
    }
    // The failed and refused runs added no further product.
    EXPECT_EQ(conta(QStringLiteral("produtos")), 2);
}

} // namespace
} // namespace qm::test
