// The general settings screens as the user drives them: typing, leaving fields, choosing a
// picture, Gravar; the row, the log, the environment and the main window checked afterwards.

#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "ConfiguracoesGerais.h"
#include "DialogosArquivo.h"
#include "TelaTeste.h"
#include "TelasManutencao.h"
#include "uConfiguracoesGerais.h"
#include "uPrincipal.h"

#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace qm;
using namespace qm::test;

namespace {

class ConfiguracoesGeraisTest : public TelaTeste {
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        // Registers the maintenance screens, which the registry check below looks for by their
        // menu names.
        RegistraTelasManutencao();
        // Replaces the open-file dialog with a lambda that returns imagemEscolhida, so a test
        // chooses a file by setting that member before clicking; until then the lambda returns an
        // empty string.
        dialogosArquivo().abrir = [this](QWidget*, const QString&, const QString&) { return imagemEscolhida; };
    }

    void TearDown() override
    {
        // Restores the default dialogs, so the lambda, which captures this fixture, does not reach
        // later tests.
        dialogosArquivo() = DialogosArquivo{};
        TelaTeste::TearDown();
    }

    // A JPEG picture of `largura` x `altura` in the temporary folder.
    QString jpeg(const QString& nome, int largura, int altura, bool ruido = false)
    {
        // A solid fill compresses to a small JPEG; with ruido, every pixel gets a random value,
        // which makes a large file, used to get past 1 MB at 1400 x 1000.
        QImage img(largura, altura, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        if (ruido)
            for (int y = 0; y < altura; ++y)
                for (int x = 0; x < largura; ++x)
                    img.setPixel(x, y, QRandomGenerator::global()->generate());
        const QString caminho = pasta.filePath(nome);
        // EXPECT rather than ASSERT, because gtest's fatal assertions only work in void functions;
        // a failed save is recorded and the path is still returned.
        EXPECT_TRUE(img.save(caminho, "JPG", 100));
        return caminho;
    }

    QVariant campo(const QString& coluna)
    {
        // The query has no WHERE clause, so it reads the settings as a single row.
        return db.scalar(QStringLiteral("SELECT %1 FROM configuracoes_tela_principal").arg(coluna));
    }

    QTemporaryDir pasta;
    QString imagemEscolhida;
};

TEST_F(ConfiguracoesGeraisTest, TheScreensAreRegisteredUnderTheirMenuNames)
{
    EXPECT_TRUE(registroTelas().existe(QStringLiteral("TfConfiguracoesCasasDecimais")));
    EXPECT_TRUE(registroTelas().existe(QStringLiteral("TfConfiguracoesTelaPrincipal")));
}

TEST_F(ConfiguracoesGeraisTest, DecimalPlacesOutOfRangeAreRefusedOnLeavingTheField)
{
    TfConfiguracoesCasasDecimais* tela = abre(fConfiguracoesCasasDecimais());
    // Both fields show 2 when the screen opens, with nothing typed yet.
    EXPECT_EQ(tela->edValor->text(), QStringLiteral("2"));
    EXPECT_EQ(tela->edQuantidade->text(), QStringLiteral("2"));
    const struct {
        TEditQ* campo;
        const char* texto;
        const char* mensagem;
    } casos[] = {
        {tela->edValor, "1", "As casas decimais do campo valor devem ser  2,3 ou 4."},
        {tela->edValor, "5", "As casas decimais do campo valor devem ser  2,3 ou 4."},
        {tela->edQuantidade, "4", "As casas decimais do campo quantidade devem ser 0,1,2 ou 3."},
    };
    // Each bad value is typed and the field is left: one message appears and focus stays on the
    // field; then 2 is typed and the field is left, so the next case starts from a valid state.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        mensagens.clear();
        digita(c.campo, QString::fromLatin1(c.texto));
        tab();
        EXPECT_EQ(mensagens.texts(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(QApplication::focusWidget(), c.campo);
        digita(c.campo, QStringLiteral("2"));
        tab();
    }
    // Leaving fields with refused values stored nothing, so valor is still 2.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT valor FROM casas_decimais")).toInt(), 2);
    tela->hide();
}

TEST_F(ConfiguracoesGeraisTest, DecimalPlacesAreStoredLoggedAndAppliedAtOnce)
{
    TfConfiguracoesCasasDecimais* tela = abre(fConfiguracoesCasasDecimais());
    digita(tela->edValor, QStringLiteral("3"));
    tab();
    digita(tela->edQuantidade, QStringLiteral("0"));
    // Gravar is clicked straight after typing the quantity, without leaving the field, and the
    // value is still taken.
    clica(tela->btnGravar);

    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Configurações gravadas com sucesso.")});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT valor FROM casas_decimais")).toInt(), 3);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT quantidade FROM casas_decimais")).toInt(), 0);
    // The new places take effect in the environment at once, with no restart.
    EXPECT_EQ(ambiente().AMB_CasasDecimaisVALOR, 3);
    EXPECT_EQ(ambiente().AMB_CasasDecimaisQUANTIDADE, 0);
    EXPECT_EQ(logs(), QStringList{QStringLiteral("ALTEROU CONFIGURAÇÕES DE CASAS DECIMAIS.")});

    // An empty field makes Gravar do nothing.
    mensagens.clear();
    // With valor empty, Gravar shows nothing and writes no log line; the one entry is still the
    // earlier save's.
    digita(tela->edValor, QString());
    clica(tela->btnGravar);
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_EQ(logs().size(), 1);
    tela->hide();
}

TEST_F(ConfiguracoesGeraisTest, ThePictureIsStoredAndShownOnTheMainWindowAtOnce)
{
    // The window as the program has it, without running its start sequence.
    TfPrincipal* principal = fPrincipal();
    TfConfiguracoesTelaPrincipal* tela = abre(fConfiguracoesTelaPrincipal());
    // The screen opens with NÃO, and the picture box is hidden.
    EXPECT_EQ(tela->cbMostrarImagem->currentText(), QStringLiteral("NÃO"));
    EXPECT_FALSE(tela->gbImagem->isVisible());

    tela->cbMostrarImagem->setFocus();
    // Key_Up moves from NÃO to SIM, and choosing SIM shows the picture box.
    QTest::keyClick(tela->cbMostrarImagem, Qt::Key_Up);
    EXPECT_EQ(tela->cbMostrarImagem->currentText(), QStringLiteral("SIM"));
    EXPECT_TRUE(tela->gbImagem->isVisible());

    // "SIM" without a picture is refused.
    clica(tela->btnGravar);
    EXPECT_EQ(mensagens.texts(),
              QStringList{QStringLiteral("É necesário escolher uma imagem para ser mostrada na tela principal.")});
    // The refused save stored nothing, so the row still has N.
    EXPECT_EQ(campo(QStringLiteral("mostrar_imagem")).toString(), QStringLiteral("N"));

    imagemEscolhida = jpeg(QStringLiteral("logo.jpg"), 120, 80);
    clica(tela->btnEscolherImagem);
    // Clicking the button loads the file that the replaced dialog returns into the preview.
    EXPECT_FALSE(tela->Imagem->pixmap().isNull());
    // A 240 x 160 size at a top margin of 15 and a left margin of 25, checked below on the main
    // window.
    digita(tela->edLargura, QStringLiteral("240"));
    digita(tela->edAltura, QStringLiteral("160"));
    digita(tela->edMargemSuperior, QStringLiteral("15"));
    digita(tela->edMargemEsquerda, QStringLiteral("25"));
    mensagens.clear();
    clica(tela->btnGravar);

    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Configurações gravadas com sucesso.")});
    QFile escolhida(imagemEscolhida);
    ASSERT_TRUE(escolhida.open(QIODevice::ReadOnly));
    // The stored bytes are the chosen file's own bytes, exactly.
    EXPECT_EQ(campo(QStringLiteral("imagem")).toByteArray(), escolhida.readAll());
    EXPECT_EQ(campo(QStringLiteral("mostrar_imagem")).toString(), QStringLiteral("S"));
    // The geometry is x = left margin 25, y = top margin 15, then width 240 and height 160.
    EXPECT_EQ(principal->Imagem->geometry(), QRect(25, 15, 240, 160));
    EXPECT_FALSE(principal->Imagem->isHidden());
    EXPECT_EQ(logs(), QStringList{QStringLiteral("ALTEROU AS CONFIGURAÇÕES DE TELA PRINCIPAL.")});

    // "NÃO" hides it at once and keeps the stored picture for later.
    tela->cbMostrarImagem->setFocus();
    // Key_Down moves back from SIM to NÃO.
    QTest::keyClick(tela->cbMostrarImagem, Qt::Key_Down);
    clica(tela->btnGravar);
    EXPECT_EQ(campo(QStringLiteral("mostrar_imagem")).toString(), QStringLiteral("N"));
    // The picture stays stored while hidden, so choosing SIM later needs no new file.
    EXPECT_FALSE(campo(QStringLiteral("imagem")).toByteArray().isEmpty());
    EXPECT_TRUE(principal->Imagem->isHidden());
    tela->hide();
}

// A file that is no picture leaves the preview empty, and an empty preview is not saved: the
// picture shown before it is not saved in its place.
TEST_F(ConfiguracoesGeraisTest, AFileThatFailedToLoadLeavesNothingToSave)
{
    TfConfiguracoesTelaPrincipal* tela = abre(fConfiguracoesTelaPrincipal());
    tela->cbMostrarImagem->setFocus();
    QTest::keyClick(tela->cbMostrarImagem, Qt::Key_Up);
    imagemEscolhida = jpeg(QStringLiteral("logo.jpg"), 120, 80);
    clica(tela->btnEscolherImagem);
    ASSERT_FALSE(tela->Imagem->pixmap().isNull());

    imagemEscolhida = pasta.filePath(QStringLiteral("texto.jpg"));
    QFile texto(imagemEscolhida);
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("isto não é uma imagem");
    texto.close();
    // The second choice is a text file: the preview is cleared, not left showing the earlier logo.
    clica(tela->btnEscolherImagem);
    EXPECT_TRUE(tela->Imagem->pixmap().isNull());
    // With an empty preview, Gravar is refused for lack of a picture, so the logo loaded earlier
    // is not saved either.
    clica(tela->btnGravar);
    tela->hide();

    EXPECT_EQ(mensagens.texts(),
              (QStringList{QStringLiteral("Não foi possível abrir a imagem, verifique se o formato da imagem é JPG ou "
                                          "JPEG válido."),
                           QStringLiteral("É necesário escolher uma imagem para ser mostrada na tela principal.")}));
    EXPECT_EQ(campo(QStringLiteral("mostrar_imagem")).toString(), QStringLiteral("N"));
    // Either a null or an empty column counts as no picture stored.
    EXPECT_TRUE(campo(QStringLiteral("imagem")).isNull() || campo(QStringLiteral("imagem")).toByteArray().isEmpty());
    EXPECT_TRUE(logs().isEmpty());
}

TEST_F(ConfiguracoesGeraisTest, OpeningTheOverviewAtStartIsStoredWithOrWithoutAPicture)
{
    TfConfiguracoesTelaPrincipal* tela = abre(fConfiguracoesTelaPrincipal());
    EXPECT_EQ(tela->cbMostrarVisaoGeral->currentText(), QStringLiteral("NÃO"));
    tela->cbMostrarVisaoGeral->setFocus();
    // Sets the overview to SIM while the picture stays NÃO, so the overview can be saved without
    // any picture.
    QTest::keyClick(tela->cbMostrarVisaoGeral, Qt::Key_Up);
    clica(tela->btnGravar);
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Configurações gravadas com sucesso.")});
    EXPECT_EQ(campo(QStringLiteral("mostrar_visao_geral")).toString(), QStringLiteral("S"));
    EXPECT_EQ(campo(QStringLiteral("mostrar_imagem")).toString(), QStringLiteral("N"));
    tela->hide();

    // Shown again, the screen reads it back; "NÃO" with a picture stores both.
    abre(tela);
    EXPECT_EQ(tela->cbMostrarVisaoGeral->currentText(), QStringLiteral("SIM"));
    tela->cbMostrarImagem->setFocus();
    QTest::keyClick(tela->cbMostrarImagem, Qt::Key_Up);
    imagemEscolhida = jpeg(QStringLiteral("logo.jpg"), 120, 80);
    clica(tela->btnEscolherImagem);
    tela->cbMostrarVisaoGeral->setFocus();
    QTest::keyClick(tela->cbMostrarVisaoGeral, Qt::Key_Down);
    clica(tela->btnGravar);
    // Overview NÃO and picture SIM are stored together by one Gravar.
    EXPECT_EQ(campo(QStringLiteral("mostrar_visao_geral")).toString(), QStringLiteral("N"));
    EXPECT_EQ(campo(QStringLiteral("mostrar_imagem")).toString(), QStringLiteral("S"));
    tela->hide();
}

// Every workstation loads the picture at start: a huge one is refused, and so are sizes and
// margins no screen can have. Nothing is stored.
TEST_F(ConfiguracoesGeraisTest, HugePicturesAndImpossibleSizesAreRefused)
{
    TfConfiguracoesTelaPrincipal* tela = abre(fConfiguracoesTelaPrincipal());
    tela->cbMostrarImagem->setFocus();
    QTest::keyClick(tela->cbMostrarImagem, Qt::Key_Up);

    // Random noise at 1400 x 1000 makes the file larger than 1 MB, which the next line confirms,
    // so the size limit is what refuses it.
    imagemEscolhida = jpeg(QStringLiteral("enorme.jpg"), 1400, 1000, true);
    ASSERT_GT(QFileInfo(imagemEscolhida).size(), 1024 * 1024);
    clica(tela->btnEscolherImagem);
    ASSERT_EQ(mensagens.count(), 1);
    // The refusal is shown as a warning and the preview stays empty.
    EXPECT_EQ(mensagens.last().kind, MessageKind::Aviso);
    EXPECT_TRUE(mensagens.last().text.contains(QStringLiteral("o limite é de 1024 KB"))) << mensagens.last().text.toStdString();
    EXPECT_TRUE(tela->Imagem->pixmap().isNull());

    const QString texto = pasta.filePath(QStringLiteral("falsa.jpg"));
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("não é uma imagem");
    f.close();
    imagemEscolhida = texto;
    mensagens.clear();
    clica(tela->btnEscolherImagem);
    // A file that is not a picture gets the format message instead of the size message.
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Não foi possível abrir a imagem, verifique se o formato da "
                                                            "imagem é JPG ou JPEG válido.")});

    // A small valid picture is loaded, so the refusals below come from the sizes and margins only.
    imagemEscolhida = jpeg(QStringLiteral("logo.jpg"), 40, 30);
    clica(tela->btnEscolherImagem);
    const struct {
        const char* largura;
        const char* altura;
        const char* superior;
        const char* esquerda;
        const char* mensagem;
    } casos[] = {
        {"0", "100", "0", "0", "A largura e a altura da imagem devem ser maiores que zero."},
        {"100", "0", "0", "0", "A largura e a altura da imagem devem ser maiores que zero."},
        {"9000", "100", "0", "0", "A largura, a altura e as margens da imagem devem ser de no máximo 4000 pixels."},
    };
    // Each case types all four fields and clicks Gravar, and expects exactly its one message; a
    // width of 9000 is over the 4000 pixel limit.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        digita(tela->edLargura, QString::fromLatin1(c.largura));
        digita(tela->edAltura, QString::fromLatin1(c.altura));
        digita(tela->edMargemSuperior, QString::fromLatin1(c.superior));
        digita(tela->edMargemEsquerda, QString::fromLatin1(c.esquerda));
        mensagens.clear();
        clica(tela->btnGravar);
        EXPECT_EQ(mensagens.texts(), QStringList{QString::fromUtf8(c.mensagem)});
    }
    // The fields take no minus sign at all.
    digita(tela->edMargemEsquerda, QStringLiteral("-7"));
    // The minus sign is dropped as it is typed, so "-7" becomes "7".
    EXPECT_EQ(tela->edMargemEsquerda->text(), QStringLiteral("7"));
    // After every refusal in this test, the row still has N and no picture, and no log line was
    // written.
    EXPECT_EQ(campo(QStringLiteral("mostrar_imagem")).toString(), QStringLiteral("N"));
    EXPECT_TRUE(campo(QStringLiteral("imagem")).isNull());
    EXPECT_TRUE(logs().isEmpty());
    tela->hide();
}

// The rule itself, for what reaches it other than by typing.
TEST(MedidasImagem, NegativeSizesAndMarginsAreRefused)
{
    using qm::manutencao::RecusaMedidas;
    // RecusaMedidas returns nothing for acceptable values and the refusal message otherwise; a
    // negative width or height gets the same message as zero.
    EXPECT_FALSE(RecusaMedidas(100, 100, 0, 0));
    EXPECT_EQ(RecusaMedidas(100, -20, 0, 0), QStringLiteral("A largura e a altura da imagem devem ser maiores que zero."));
    EXPECT_EQ(RecusaMedidas(-1, 20, 0, 0), QStringLiteral("A largura e a altura da imagem devem ser maiores que zero."));
    // Negative margins have their own message, which typing cannot reach because the fields drop
    // the minus sign.
    EXPECT_EQ(RecusaMedidas(100, 100, -1, 0), QStringLiteral("As margens da imagem não podem ser negativas."));
    EXPECT_EQ(RecusaMedidas(100, 100, 0, -7), QStringLiteral("As margens da imagem não podem ser negativas."));
}

} // namespace
