// What the database can store of a text, checked against the database itself, and the walk over
// a screen's text fields that every save makes before its transaction.

#include "TelaTeste.h"
#include "TextosGravaveis.h"

#include "LabelQ.h"

#include <QDialog>
#include <QVBoxLayout>

namespace qm::test {
namespace {

class TextosGravaveisTest : public TelaTeste {};

// CaractereGravavel says yes exactly for the characters a WIN1252 column stores and gives back
// unchanged: every character up to U+02FF, the typographic block and the euro, and a few from far
// away.
TEST_F(TextosGravaveisTest, StorableCharactersAreThoseTheDatabaseKeeps)
{
    std::vector<char32_t> caracteres;
    for (char32_t c = 1; c <= 0x2FF; ++c)
        caracteres.push_back(c);
    for (char32_t c = 0x2010; c <= 0x2130; ++c)
        caracteres.push_back(c);
    for (const char32_t c : {char32_t(0x039C), char32_t(0x4E2D), char32_t(0x1F600), char32_t(0xFFFD)})
        caracteres.push_back(c);

    auto& conexao = db.connection();
    int gravaveis = 0;
    for (const char32_t c : caracteres) {
        const QString texto = QString::fromUcs4(&c, 1);
        bool guardou = false;
        try {
            qm::Query q(conexao, QStringLiteral("SELECT CAST(:t AS VARCHAR(2) CHARACTER SET WIN1252) FROM rdb$database"));
            q.bind(QStringLiteral("t"), texto);
            guardou = q.first() && q.value(0).toString() == texto;
        } catch (const qm::DbError&) {
            guardou = false;
        }
        EXPECT_EQ(CaractereGravavel(c), guardou) << "U+" << QString::number(uint(c), 16).toStdString();
        gravaveis += guardou ? 1 : 0;
    }
    EXPECT_EQ(gravaveis, 0x7F + 0x60 + 27);  // ASCII less NUL, Latin-1 from 0xA0, WIN1252's extras
}

TEST_F(TextosGravaveisTest, FirstUnstorableCharacterAndWhereItBegins)
{
    struct Caso {
        QString texto;
        QString caractere;
        qsizetype posicao;
    };
    const Caso casos[] = {
        {QString::fromUtf8("AÇÃO – “OK” € ™ Ÿ"), {}, -1},
        {QString::fromUtf8("OK 😀 E 中"), QString::fromUtf8("😀"), 3},
        {QString::fromUtf8("ÁGUA 中文"), QString::fromUtf8("中"), 5},
        {QString::fromUtf8("µ").toUpper(), QString::fromUtf8("Μ"), 0},  // Greek capital mu
        {QString(QChar(0xD83D)) + QStringLiteral("A"), QString(QChar(0xD83D)), 0},  // half an emoji
        {QStringLiteral("A") + QChar(0) + QStringLiteral("B"), QString(QChar(0)), 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        const CaractereNaoGravavel r = PrimeiroNaoGravavel(c.texto);
        EXPECT_EQ(r.encontrado(), !c.caractere.isEmpty());
        EXPECT_EQ(r.caractere, c.caractere);
        EXPECT_EQ(r.posicao, c.posicao);
    }
}

// A screen of every kind of text field: only those the user types into and sees are checked;
// the message names the first offending one by its caption.
TEST_F(TextosGravaveisTest, TheFirstFieldHoldingSuchACharacterIsNamedAndGetsTheFocus)
{
    QDialog tela;
    auto* layout = new QVBoxLayout(&tela);
    auto campo = [&](const QString& rotulo) {
        auto* ed = new TEditQ(&tela);
        if (!rotulo.isEmpty()) {
            auto* lb = new TLabelQ(rotulo, &tela);
            lb->setBuddy(ed);
            layout->addWidget(lb);
        }
        layout->addWidget(ed);
        return ed;
    };
    TEditQ* senha = campo(QStringLiteral("Senha"));
    senha->setEchoMode(QLineEdit::Password);
    TEditQ* lido = campo(QStringLiteral("Estoque"));
    lido->setReadOnly(true);
    TEditQ* oculto = campo(QStringLiteral("Motivo da Inatividade"));
    oculto->hide();
    TEditQ* nome = campo(QStringLiteral("&Nome:"));
    TEditQ* semRotulo = campo({});
    semRotulo->setAccessibleName(QStringLiteral("Linha 2 do Cabeçalho"));
    auto* lbObs = new TLabelQ(QStringLiteral("Observações"), &tela);
    auto* memo = new TMemoQ(&tela);
    lbObs->setBuddy(memo);
    layout->addWidget(lbObs);
    layout->addWidget(memo);
    tela.show();

    const QString emoji = QString::fromUtf8("😀");
    for (TEditQ* e : {senha, lido, oculto})
        e->setText(QStringLiteral("X") + emoji);  // what the program put there, or no longer shown
    EXPECT_TRUE(TextosGravaveis(&tela));
    EXPECT_TRUE(mensagens.isEmpty());

    struct Caso {
        const char* nome;
        QWidget* campo;
        QString texto;
        QString mensagem;
    };
    const Caso casos[] = {
        {"edit with its caption", nome, QString::fromUtf8("JOÃO ") + emoji,
         QString::fromUtf8("O campo \"Nome\" contém o caractere \"😀\", que o sistema não consegue gravar.")},
        {"edit named by accessibleName", semRotulo, QString::fromUtf8("中文"),
         QString::fromUtf8("O campo \"Linha 2 do Cabeçalho\" contém o caractere \"中\", que o sistema não consegue "
                           "gravar.")},
        {"memo", memo, QString::fromUtf8("LINHA Ω"),
         QString::fromUtf8("O campo \"Observações\" contém o caractere \"Ω\", que o sistema não consegue gravar.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        if (auto* ed = qobject_cast<TEditQ*>(c.campo))
            digita(ed, c.texto);
        else
            digita(static_cast<TMemoQ*>(c.campo), c.texto);
        lido->setFocus();
        EXPECT_FALSE(TextosGravaveis(&tela));
        EXPECT_EQ(mensagens.texts(MessageKind::Informacao), QStringList{c.mensagem});
        EXPECT_EQ(tela.focusWidget(), c.campo);
        if (auto* ed = qobject_cast<TEditQ*>(c.campo)) {
            EXPECT_EQ(ed->selectedText(), c.mensagem.section(QLatin1Char('"'), 3, 3));
            ed->clear();
        } else {
            EXPECT_EQ(memo->textCursor().selectedText(), c.mensagem.section(QLatin1Char('"'), 3, 3));
            memo->clear();
        }
    }
    mensagens.clear();
    EXPECT_TRUE(TextosGravaveis(&tela));
    EXPECT_TRUE(mensagens.isEmpty());
}

} // namespace
} // namespace qm::test
