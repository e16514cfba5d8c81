// The permissions screen driven as a user would: the profiles it offers (never the
// administrators'), the rows of the chosen profile, turning one over and what the check answers
// afterwards, the failure of a write, and the one log line of a session of changes.

#include "Ambiente.h"
#include "BitBtnQ.h"
#include "CatalogoPermissoes.h"
#include "ComboBoxQ.h"
#include "DBGrid.h"
#include "DataModulePerfis.h"
#include "DataModulePermissoes.h"
#include "LabelQ.h"
#include "RecordingPresenter.h"
#include "Seguranca.h"
#include "TelaModal.h"
#include "TelaTeste.h"
#include "Telas.h"
#include "TestDatabase.h"
#include "uManutPermissoes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <ostream>

namespace {

using qm::test::AoAbrir;
using qm::test::RecordingPresenter;
using qm::test::TestDatabase;

const QString kFalhou = QStringLiteral("Não foi possível alterar a permissão do módulo, tente novamente, caso o problema "
                                       "persista entre em contato com o suporte técnico.");
const QString kLog = QStringLiteral("ALTEROU PERMISSÕES DE PERFIS.");

class TelaPermissoesTest : public qm::test::TelaTeste {
protected:
    void TearDown() override
    {
        TfManutPermissoes* f = fManutPermissoes();
        f->Alterado = false;  // no log line left for the next test
        f->hide();
        TelaTeste::TearDown();
    }

    int criaPerfil(const QString& descricao) { return dmPerfis()->Gravar(0, descricao, QStringLiteral("Novo")); }

    // What the check answers to a user of `idPerfil`.
    static bool permite(int idPerfil, const QString& codigo)
    {
        const int antes = ambiente().AMB_IdPerfilUsuario;
        ambiente().AMB_IdPerfilUsuario = idPerfil;
        const bool r = dmPermissoes()->TemPermissao(codigo, false);
        ambiente().AMB_IdPerfilUsuario = antes;
        return r;
    }

    // The grid's column of `titulo`, and the text of one cell.
    static int coluna(const DBGrid* g, const QString& titulo)
    {
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (g->model()->headerData(c, Qt::Horizontal).toString() == titulo)
                return c;
        return -1;
    }
    static QString celula(const DBGrid* g, int linha, const QString& titulo)
    {
        return g->model()->index(linha, coluna(g, titulo)).data().toString();
    }
    // The grid row showing `codigo`; -1 when none.
    static int linhaDoCodigo(const DBGrid* g, const QString& codigo)
    {
        const int c = g->dataSetModel()->columnOf(QStringLiteral("CODIGO_MODULO"));
        for (int i = 0; i < g->model()->rowCount(); ++i)
            if (g->model()->index(i, c).data().toString() == codigo)
                return i;
        return -1;
    }
    static void escolheLinha(DBGrid* g, int linha)
    {
        ASSERT_GE(linha, 0);
        g->setCurrentIndex(g->model()->index(linha, 0));
    }
};

TEST_F(TelaPermissoesTest, OnlyTheAdministratorsProfileMeansNothingToDefine)
{
    TfManutPermissoes* f = fManutPermissoes();
    AoAbrir<TfManutPermissoes> tela([](TfManutPermissoes*) {});
    f->exec();  // returns: the screen closes itself
    EXPECT_FALSE(tela.ficouAberta());
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(mensagens.texts(),
              QStringList{QStringLiteral("Nenhum perfil cadastrado além do perfil de administrador. O perfil de "
                                         "administrador tem acesso a todos os módulos. Cadastre os outros perfis em "
                                         "Utilitários->Usuários->Perfis de Usuários.")});
    EXPECT_TRUE(logs().isEmpty());
}

TEST_F(TelaPermissoesTest, OffersEveryProfileButTheAdministratorsAndShowsTheFirstOnesRows)
{
    const int compradores = criaPerfil(QStringLiteral("COMPRADORES"));
    const int almoxarifes = criaPerfil(QStringLiteral("ALMOXARIFES"));
    // One right of the first profile withdrawn by hand: the screen must show it as such.
    db.connection().execute(QStringLiteral("UPDATE permissoes_perfis SET permissao = 'X' WHERE id_perfil = :p AND "
                                           "codigo_modulo = '03.04'"),
                            {{"p", almoxarifes}});
    TfManutPermissoes* f = fManutPermissoes();
    f->show();
    // Focus moves below need the window active, as it is for a user.
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    DBGrid* g = f->dbgPermissoes;

    EXPECT_EQ(f->windowTitle(), QStringLiteral("Define as Permissões de Acesso dos Perfis de Usuários"));
    EXPECT_EQ(f->lbPerfis->text(), QStringLiteral("Perfil:"));
    EXPECT_EQ(f->btnAlterarPermissao->text(), QStringLiteral("Alterar Permissão"));
    EXPECT_EQ(itens(f->cbPerfis), (QStringList{"ALMOXARIFES", "COMPRADORES"}));
    EXPECT_EQ(f->cbPerfis->currentIndex(), 0);
    EXPECT_EQ(dmPermissoes()->IdPerfilPermissoes(), almoxarifes);

    ASSERT_EQ(g->model()->columnCount(), 3);
    EXPECT_EQ(g->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Tem Permissão ?"));
    ASSERT_EQ(g->model()->rowCount(), int(CatalogoPermissoes().size()));
    // By code, ascending, the sort column's title in bold.
    EXPECT_EQ(g->model()->index(0, coluna(g, "Código")).data().toString(), QStringLiteral("01"));
    EXPECT_EQ(g->model()->index(g->model()->rowCount() - 1, coluna(g, "Código")).data().toString(), QStringLiteral("06.11"));
    EXPECT_TRUE(g->dataSetModel()->titleBold(g->dataSetModel()->columnOf(QStringLiteral("CODIGO_MODULO"))));
    for (int i = 0; i < g->model()->rowCount(); ++i) {
        const bool negada = celula(g, i, QStringLiteral("Código")) == QLatin1String("03.04");
        EXPECT_EQ(celula(g, i, QStringLiteral("Tem Permissão ?")), negada ? QStringLiteral("NÃO") : QStringLiteral("SIM")) << i;
        EXPECT_EQ(f->LinhaSemPermissao(i), negada) << i;
    }
    EXPECT_EQ(celula(g, linhaDoCodigo(g, "03.04"), QStringLiteral("Módulo")), QStringLiteral("Requisições->Aprovar"));
    // What is painted: the text of the denied row in red, of the others not.
    f->resize(900, 2200);
    escolheLinha(g, 0);
    const QImage imagem = g->viewport()->grab().toImage();
    auto pixelsVermelhos = [&](int linha) {
        const QRect faixa = g->visualRect(g->model()->index(linha, 0)).united(
            g->visualRect(g->model()->index(linha, g->model()->columnCount() - 1)));
        int n = 0;
        for (int y = faixa.top(); y <= faixa.bottom(); ++y)
            for (int x = faixa.left(); x <= faixa.right(); ++x) {
                const QColor cor = imagem.pixelColor(x, y);
                n += cor.red() > 180 && cor.green() < 90 && cor.blue() < 90;
            }
        return n;
    };
    EXPECT_GT(pixelsVermelhos(linhaDoCodigo(g, "03.04")), 0);
    EXPECT_EQ(pixelsVermelhos(linhaDoCodigo(g, "03.03")), 0);

    // Choosing the other profile and leaving the lookup shows its rows, all granting.
    f->cbPerfis->setFocus();
    f->cbPerfis->setCurrentIndex(1);
    EXPECT_EQ(dmPermissoes()->IdPerfilPermissoes(), almoxarifes);
    g->setFocus();
    EXPECT_EQ(dmPermissoes()->IdPerfilPermissoes(), compradores);
    ASSERT_EQ(g->model()->rowCount(), int(CatalogoPermissoes().size()));
    for (int i = 0; i < g->model()->rowCount(); ++i)
        EXPECT_EQ(celula(g, i, QStringLiteral("Tem Permissão ?")), QStringLiteral("SIM")) << i;
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
}

TEST_F(TelaPermissoesTest, TurningARowOverChangesWhatTheCheckAnswers)
{
    const int almoxarifes = criaPerfil(QStringLiteral("ALMOXARIFES"));
    const int compradores = criaPerfil(QStringLiteral("COMPRADORES"));
    TfManutPermissoes* f = fManutPermissoes();
    f->show();
    DBGrid* g = f->dbgPermissoes;

    // Each step turns the row of a code over once; the check reads the database each time.
    struct Passo {
        const char* codigo;
        bool depois;  // what the check answers afterwards
    };
    const Passo passos[] = {
        {"06.04.01.01", false},
        {"02.02", false},
        {"06.04.01.01", true},
        {"06.04.01.01", false},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.codigo);
        const QString codigo = QString::fromLatin1(p.codigo);
        const int linha = linhaDoCodigo(g, codigo);
        escolheLinha(g, linha);
        f->btnAlterarPermissao->click();
        EXPECT_EQ(permite(almoxarifes, codigo), p.depois);
        const int agora = linhaDoCodigo(g, codigo);
        EXPECT_EQ(celula(g, agora, QStringLiteral("Tem Permissão ?")), p.depois ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
        EXPECT_EQ(f->LinhaSemPermissao(agora), !p.depois);
        EXPECT_TRUE(f->Alterado);
    }
    EXPECT_FALSE(permite(almoxarifes, QStringLiteral("02.02")));
    EXPECT_TRUE(permite(almoxarifes, QStringLiteral("02.01")));
    // The other profile is untouched.
    EXPECT_TRUE(permite(compradores, QStringLiteral("06.04.01.01")));
    EXPECT_TRUE(permite(compradores, QStringLiteral("02.02")));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
}

TEST_F(TelaPermissoesTest, ClosingLogsOnceOnlyWhenSomethingChanged)
{
    criaPerfil(QStringLiteral("ALMOXARIFES"));
    struct Caso {
        int viradas;
        QStringList log;
    };
    const Caso casos[] = {
        {0, {}},
        {1, {kLog}},
        {3, {kLog}},
        {2, {kLog}},  // turned over and back: still a change made
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.viradas);
        db.connection().execute(QStringLiteral("DELETE FROM log_usuarios"));
        TfManutPermissoes* f = fManutPermissoes();
        AoAbrir<TfManutPermissoes> tela([&](TfManutPermissoes* t) {
            EXPECT_FALSE(t->Alterado);  // every showing starts unchanged
            for (int i = 0; i < c.viradas; ++i)
                t->btnAlterarPermissao->click();
            EXPECT_TRUE(logs().isEmpty());  // nothing logged before the screen closes
            t->btnFechar->click();
        });
        f->exec();
        ASSERT_TRUE(tela.abriu());
        EXPECT_FALSE(tela.ficouAberta());
        EXPECT_EQ(logs(), c.log);
    }
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
}

TEST_F(TelaPermissoesTest, RowGoneFromTheDatabaseIsReportedAndTheListReadAgain)
{
    const int almoxarifes = criaPerfil(QStringLiteral("ALMOXARIFES"));
    TfManutPermissoes* f = fManutPermissoes();
    f->show();
    DBGrid* g = f->dbgPermissoes;
    escolheLinha(g, linhaDoCodigo(g, "03.08"));
    db.connection().execute(QStringLiteral("DELETE FROM permissoes_perfis WHERE id_perfil = :p AND codigo_modulo = "
                                           "'03.08'"),
                            {{"p", almoxarifes}});

    f->btnAlterarPermissao->click();

    EXPECT_EQ(mensagens.texts(), QStringList{kFalhou});
    EXPECT_FALSE(f->Alterado);
    EXPECT_EQ(g->model()->rowCount(), int(CatalogoPermissoes().size()) - 1);
    EXPECT_EQ(linhaDoCodigo(g, "03.08"), -1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM permissoes_perfis WHERE id_perfil = :p"), {{"p", almoxarifes}})
                  .toInt(),
              int(CatalogoPermissoes().size()) - 1);
}

} // namespace
