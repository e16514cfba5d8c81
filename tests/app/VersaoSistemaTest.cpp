// Versions compared as the schema check and the update check compare them: numbers, then the
// build date; a text of another form is no version at all.

#include "VersaoSistema.h"

#include <gtest/gtest.h>

namespace {

TEST(VersaoSistema, ComparesNumbersThenTheBuildDate)
{
    const struct {
        const char* a;
        const char* b;
        int esperado;  // sign of a <=> b
    } casos[] = {
        {"5.3.0-26102016", "5.3.0-26102016", 0},
        {" 5.3.0-26102016 ", "5.3.0-26102016", 0},
        {"5.3.1-01012000", "5.3.0-26102016", 1},   // a bigger number, whatever the date
        {"5.10.0-01012016", "5.9.0-01012016", 1},  // numbers, not text: 10 > 9
        {"4.0.0-01012017", "5.3.0-26102016", -1},
        {"5.3.0-27102016", "5.3.0-26102016", 1},   // the same numbers, a later build
        {"5.3.0-26102015", "5.3.0-26102016", -1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.a) + " x " + c.b);
        const auto a = LeVersao(QString::fromLatin1(c.a));
        const auto b = LeVersao(QString::fromLatin1(c.b));
        ASSERT_TRUE(a && b);
        const auto ordem = *a <=> *b;
        EXPECT_EQ(ordem < 0 ? -1 : (ordem > 0 ? 1 : 0), c.esperado);
    }
}

TEST(VersaoSistema, MalformedTextIsNoVersion)
{
    for (const char* texto : {"", "lixo", "5.3-26102016", "5.3.0", "5.3.0-2610201", "5.3.0-31022017", "5.3.0-26102016x",
                              "<html>5.3.1-01012020</html>", "5.a.0-26102016"}) {
        SCOPED_TRACE(texto);
        EXPECT_FALSE(LeVersao(QString::fromLatin1(texto)));
    }
    const auto v = LeVersao(QStringLiteral("5.3.0-26102016"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->maior, 5);
    EXPECT_EQ(v->menor, 3);
    EXPECT_EQ(v->correcao, 0);
    EXPECT_EQ(v->data, QDate(2016, 10, 26));
}

} // namespace
