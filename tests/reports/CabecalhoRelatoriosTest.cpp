// The header screen "Configuração do Cabeçalho dos Relatórios" and its registration.

#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "Relatorios.h"
#include "RelatoriosTeste.h"
#include "TelaModal.h"
#include "uCabecalhoRelatorios.h"

#include <QBuffer>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>

namespace qm::test {
namespace {

// Each test gets the header screen in SetUp and a temporary folder for picture files.
class CabecalhoRelatoriosTest : public RelatoriosTeste {
protected:
    void SetUp() override
    {
        RelatoriosTeste::SetUp();
        tela = fCabecalhoRelatorios();
    }

    void TearDown() override
    {
        // Hidden so the next test's show loads the row again.
        tela->hide();
        RelatoriosTeste::TearDown();
    }

    // Writes the bytes under the temporary folder and returns the path, which the tests queue as
    // the file dialog's answer.
    QString arquivo(const QString& nome, const QByteArray& bytes)
    {
        const QString caminho = dir.filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return caminho;
    }

    // A 120×40 red picture encoded as JPEG in memory; the tests compare stored bytes with a fresh
    // call, so they rely on the same image encoding to the same bytes.
    static QByteArray Jpeg()
    {
        QImage imagem(120, 40, QImage::Format_RGB32);
        imagem.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        imagem.save(&buffer, "JPG");
        return bytes;
    }

    // Reads one column of the header row; the tests update it without WHERE, so the table is
    // treated as holding a single row.
    QVariant coluna(const QString& nome) { return db.scalar(QStringLiteral("SELECT %1 FROM cabecalho_relatorios").arg(nome)); }

    TfCabecalhoRelatorios* tela = nullptr;
    QTemporaryDir dir;
};

TEST_F(CabecalhoRelatoriosTest, ShowsTheStoredModeAndOnlyItsGroup)
{
    // T selects text mode; texto2 is not set here and shows as an empty field.
    db.connection().execute(QStringLiteral("UPDATE cabecalho_relatorios SET textoimagem = 'T', texto1 = 'EMPRESA', "
                                           "texto3 = 'CIDADE', largurai = 42.5, alturai = 12"));
    tela->show();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Configuração do Cabeçalho dos Relatórios"));
    EXPECT_EQ(tela->cbTextoImagem->currentText(), QStringLiteral("Texto"));
    EXPECT_TRUE(tela->gbTexto->isVisible());
    EXPECT_FALSE(tela->gbImagem->isVisible());
    EXPECT_EQ(tela->edTexto1->text(), QStringLiteral("EMPRESA"));
    EXPECT_EQ(tela->edTexto2->text(), QString());
    EXPECT_EQ(tela->edTexto3->text(), QStringLiteral("CIDADE"));
    // Decimals show with a comma and one decimal place: 42.5 becomes 42,5 and 12 becomes 12,0.
    EXPECT_EQ(tela->edLarguraI->text(), QStringLiteral("42,5"));
    EXPECT_EQ(tela->edAlturaI->text(), QStringLiteral("12,0"));
    // Changing the combo alone swaps which group box is visible, without saving.
    tela->cbTextoImagem->setCurrentText(QStringLiteral("Imagem"));
    EXPECT_FALSE(tela->gbTexto->isVisible());
    EXPECT_TRUE(tela->gbImagem->isVisible());
    // Hidden and shown again so the screen reloads the row, now with a stored picture.
    tela->hide();

    db.connection().execute(QStringLiteral("UPDATE cabecalho_relatorios SET textoimagem = 'I', imagem = :i"),
                            {{QStringLiteral("i"), Jpeg()}});
    tela->show();
    EXPECT_EQ(tela->cbTextoImagem->currentText(), QStringLiteral("Imagem"));
    EXPECT_TRUE(tela->gbImagem->isVisible());
    EXPECT_FALSE(tela->Imagem->pixmap().isNull());
    tela->hide();

    // A stored picture that cannot be read leaves the picture empty.
    db.connection().execute(QStringLiteral("UPDATE cabecalho_relatorios SET imagem = :i"),
                            {{QStringLiteral("i"), QByteArray("lixo")}});
    tela->show();
    EXPECT_TRUE(tela->Imagem->pixmap().isNull());
    // When the picture cannot be read, the screen keeps no bytes for it.
    EXPECT_TRUE(tela->BytesImagem().isEmpty());
}

TEST_F(CabecalhoRelatoriosTest, SavingTextModeWritesTheLinesAndKeepsThePicture)
{
    // A stored picture and size exist before the switch to text mode, so the save can be checked
    // to leave them alone.
    db.connection().execute(QStringLiteral("UPDATE cabecalho_relatorios SET imagem = :i, largurai = 30, alturai = 10"),
                            {{QStringLiteral("i"), Jpeg()}});
    tela->show();
    tela->cbTextoImagem->setCurrentText(QStringLiteral("Texto"));
    digita(tela->edTexto1, QStringLiteral("PREFEITURA MUNICIPAL"));
    digita(tela->edTexto2, QStringLiteral("Secretaria de Obras"));
    tela->btnGravar->click();

    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Configurações gravadas com sucesso.")});
    EXPECT_EQ(coluna(QStringLiteral("textoimagem")).toString(), QStringLiteral("T"));
    EXPECT_EQ(coluna(QStringLiteral("texto1")).toString(), QStringLiteral("PREFEITURA MUNICIPAL"));
    EXPECT_EQ(coluna(QStringLiteral("texto2")).toString(), tela->edTexto2->text());
    EXPECT_EQ(coluna(QStringLiteral("texto3")).toString(), QString());
    // The picture is kept although the mode saved is text, and largurai keeps its 30.
    EXPECT_EQ(coluna(QStringLiteral("imagem")).toByteArray(), Jpeg());
    EXPECT_EQ(coluna(QStringLiteral("largurai")).value<Decimal>(), Decimal(30));
    // The user log keeps its lines in upper case.
    EXPECT_EQ(logs(), QStringList{QStringLiteral("ALTEROU AS CONFIGURAÇÕES DE CABEÇALHO DOS RELATÓRIOS.")});

    // Saved again without leaving the screen: the row is found by its new values.
    mensagens.clear();
    digita(tela->edTexto3, QStringLiteral("FONE 1234"));
    tela->btnGravar->click();
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Configurações gravadas com sucesso.")});
    EXPECT_EQ(coluna(QStringLiteral("texto3")).toString(), QStringLiteral("FONE 1234"));
}

TEST_F(CabecalhoRelatoriosTest, PictureModeNeedsAPictureAndSavesItWithItsSize)
{
    tela->show();
    tela->cbTextoImagem->setCurrentText(QStringLiteral("Imagem"));
    // Picture mode with no picture chosen is refused before writing: textoimagem keeps its T and
    // nothing is logged.
    tela->btnGravar->click();
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("É necesário escolher uma imagem para o cabeçalho antes de salvar.")});
    EXPECT_EQ(coluna(QStringLiteral("textoimagem")).toString(), QStringLiteral("T"));
    EXPECT_TRUE(logs().isEmpty());

    // A file that is not a JPEG picture is refused with a warning.
    mensagens.clear();
    // The queued path is what the file dialog returns on the next click; the file holds text under
    // a .jpg name.
    apresentacao.arquivos.enqueue(arquivo(QStringLiteral("falso.jpg"), "nao sou uma imagem"));
    tela->btnEscolherImagem->click();
    // The dialog offers only .jpg and .jpeg files.
    EXPECT_EQ(apresentacao.filtros.last(), QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_EQ(mensagens.last().kind, MessageKind::Aviso);
    EXPECT_EQ(mensagens.last().text,
              QStringLiteral("Não foi possível abrir a imagem, verifique se o formato da imagem é JPG ou JPEG válido."));
    // The refused file leaves the screen with no picture bytes.
    EXPECT_TRUE(tela->BytesImagem().isEmpty());

    mensagens.clear();
    apresentacao.arquivos.enqueue(arquivo(QStringLiteral("logo.jpg"), Jpeg()));
    tela->btnEscolherImagem->click();
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_FALSE(tela->Imagem->pixmap().isNull());
    // 60,5 is typed with a comma and stored as 60.5, written as 605 scaled by one decimal place.
    digita(tela->edLarguraI, QStringLiteral("60,5"));
    digita(tela->edAlturaI, QStringLiteral("18"));
    tela->btnGravar->click();
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Configurações gravadas com sucesso.")});
    EXPECT_EQ(coluna(QStringLiteral("textoimagem")).toString(), QStringLiteral("I"));
    EXPECT_EQ(coluna(QStringLiteral("imagem")).toByteArray(), Jpeg());
    EXPECT_EQ(coluna(QStringLiteral("largurai")).value<Decimal>(), Decimal::fromScaled(605, 1));
    EXPECT_EQ(coluna(QStringLiteral("alturai")).value<Decimal>(), Decimal(18));
}

TEST_F(CabecalhoRelatoriosTest, FailedSaveWarnsAndWritesNothing)
{
    tela->show();
    digita(tela->edTexto1, QStringLiteral("NOVO"));
    // Another workstation changes the row meanwhile: the write finds no row with the old values.
    db.connection().execute(QStringLiteral("UPDATE cabecalho_relatorios SET texto1 = 'OUTRO'"));
    tela->btnGravar->click();
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_EQ(mensagens.last().kind, MessageKind::Aviso);
    EXPECT_EQ(mensagens.last().text, QStringLiteral("Não foi possível salvar os dados, verifique se a imagem ou os "
                                                    "dados estão corretos e tente novamente."));
    // The other connection's value stands, and the screen's NOVO was not written.
    EXPECT_EQ(coluna(QStringLiteral("texto1")).toString(), QStringLiteral("OUTRO"));
    EXPECT_TRUE(logs().isEmpty());
}

// The log line is written in the transaction of the row: when it fails, the row keeps what it had,
// the warning carries the database's message, and a later save works.
TEST_F(CabecalhoRelatoriosTest, FailedLogLineUndoesTheSaveAndWarnsWithTheMessage)
{
    // The CHECK rejects any log description containing CABE, which the header's log line does, so
    // only the log insert fails.
    db.connection().execute(QStringLiteral("ALTER TABLE log_usuarios ADD CONSTRAINT ck_log_teste CHECK "
                                           "(descricao NOT CONTAINING 'CABE')"));
    tela->show();
    digita(tela->edTexto1, QStringLiteral("NOVO"));
    tela->btnGravar->click();
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_EQ(mensagens.last().kind, MessageKind::Aviso);
    EXPECT_TRUE(mensagens.last().text.startsWith(QStringLiteral(
        "Não foi possível salvar os dados, verifique se a imagem ou os dados estão corretos e tente novamente. Mensagem:")))
        << mensagens.last().text.toStdString();
    // The constraint's name in the text shows the database's own message was appended after
    // Mensagem:.
    EXPECT_TRUE(mensagens.last().text.contains(QStringLiteral("CK_LOG_TESTE"))) << mensagens.last().text.toStdString();
    // texto1 is still empty: the header row's change was rolled back with the failed log line.
    EXPECT_EQ(coluna(QStringLiteral("texto1")).toString(), QString());
    EXPECT_TRUE(logs().isEmpty());

    db.connection().execute(QStringLiteral("ALTER TABLE log_usuarios DROP CONSTRAINT ck_log_teste"));
    mensagens.clear();
    // The screen was not reloaded, yet the save finds the row, because the row still holds the
    // values the screen read.
    tela->btnGravar->click();
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Configurações gravadas com sucesso.")});
    EXPECT_EQ(coluna(QStringLiteral("texto1")).toString(), QStringLiteral("NOVO"));
    EXPECT_EQ(logs().size(), 1);
}

// A line with a character the database cannot store is refused before anything is written,
// naming the line.
TEST_F(CabecalhoRelatoriosTest, TextTheDatabaseCannotStoreIsRefusedNamingTheLine)
{
    tela->show();
    digita(tela->edTexto1, QStringLiteral("EMPRESA"));
    digita(tela->edTexto2, QString::fromUtf8("FILIAL 中"));
    tela->btnGravar->click();
    EXPECT_EQ(mensagens.texts(MessageKind::Informacao),
              QStringList{QString::fromUtf8(
                  "O campo \"Linha 2 do Cabeçalho\" contém o caractere \"中\", que o sistema não consegue gravar.")});
    EXPECT_EQ(tela->focusWidget(), tela->edTexto2);
    // texto1 was not written either: every line is checked before any write.
    EXPECT_EQ(coluna(QStringLiteral("texto1")).toString(), QString());
    EXPECT_TRUE(logs().isEmpty());
}

TEST_F(CabecalhoRelatoriosTest, RegisteredForTheMainWindow)
{
    // Registers the screen under its class name, which abre then opens.
    RegistraRelatorios();
    EXPECT_TRUE(registroTelas().existe(QStringLiteral("TfCabecalhoRelatorios")));
    // Closing from the callback lets abre return; ficouAberta then reports the screen as closed.
    AoAbrir<TfCabecalhoRelatorios> acao([](TfCabecalhoRelatorios* t) { t->btnFechar->click(); });
    registroTelas().abre(QStringLiteral("TfCabecalhoRelatorios"));
    EXPECT_TRUE(acao.abriu());
    EXPECT_FALSE(acao.ficouAberta());
}

} // namespace
} // namespace qm::test
