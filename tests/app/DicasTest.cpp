// The standard hint: the three-part text kept on the widget and the balloon it shows.

#include "Dicas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QTextDocument>

namespace {

TEST(Dicas, TheBalloonShowsPictureTitleAndDescription)
{
    QPushButton botao;
    AplicaDica(&botao, QStringLiteral("Novo Perfil"), {QStringLiteral("Abre a tela de cadastro de perfis <novo>.")});
    EXPECT_EQ(botao.property("Hint").toString(),
              QStringLiteral("Novo Perfil|Abre a tela de cadastro de perfis <novo>.|0"));
    const QString dica = botao.toolTip();
    EXPECT_TRUE(dica.contains(QStringLiteral("<b>Novo Perfil</b>")));
    EXPECT_TRUE(dica.contains(QStringLiteral("Abre a tela de cadastro de perfis &lt;novo&gt;.")));

    // The picture is one the balloon can draw: the document lays out a 32-pixel image.
    QTextDocument documento;
    documento.setHtml(dica);
    const int inicio = dica.indexOf(QStringLiteral("data:image/png;base64,"));
    ASSERT_GE(inicio, 0);
    const QString url = dica.mid(inicio, dica.indexOf(u'"', inicio) - inicio);
    const QVariant figura = documento.resource(QTextDocument::ImageResource, QUrl(url));
    ASSERT_TRUE(figura.isValid());
    const QImage imagem = figura.canConvert<QImage>() ? figura.value<QImage>() : QImage::fromData(figura.toByteArray());
    EXPECT_EQ(imagem.size(), QSize(32, 32));
}

} // namespace
