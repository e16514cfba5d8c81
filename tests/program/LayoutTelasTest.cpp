// Every screen the program registers, on a screen of 1366 x 768: it opens inside the screen at a
// size that shows its fields; no widget lies outside its window or over a neighbour; no caption
// or button text is cut; a line edit shows its text from the start; grid columns show their
// dates and money whole. The size the user gives a screen comes back when it is opened again, in
// this run and the next. A picture of each movement screen is left in the build folder
// (artefatos/telas) for a person to look at.

#include "../movements/EstoqueTeste.h"
#include "TelaTeste.h"

#include "Cadastros.h"
#include "CatalogoRelatorios.h"
#include "Configuracoes.h"
#include "ProgramFolder.h"
#include "RegistraTelas.h"
#include "Relatorios.h"
#include "TelasMovimentacoes.h"
#include "uEntradaEstoque.h"
#include "uSaidaEstoque.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QSet>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include <functional>

namespace {

// Before main() builds the application: the offscreen platform with one screen of 1366 x 768.
const bool kTela1366x768 = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QM_SOURCE_DIR "/tests/fixtures/telas/tela-1366x768.json");
    return true;
}();

const QString kEstoqueLongo = QStringLiteral("ALMOXARIFADO CENTRAL DA SEDE ADMINISTRATIVA");
const QString kDescricaoLonga = QStringLiteral("FURADEIRA DE IMPACTO PROFISSIONAL 800W COM MALETA");
const QString kCodigoLongo = QStringLiteral("200989415123456");

const QStringList kTelasMovimentacao = {
    QStringLiteral("TfEntradaEstoque"),         QStringLiteral("TfSaidaEstoque"),
    QStringLiteral("TfManutDevolucoes"),        QStringLiteral("TfSaidaDefinitivaEstoque"),
    QStringLiteral("TfTransferenciaEstoques"),  QStringLiteral("TfExcluirMovimentacoesEstoques"),
};

// Runs `acao` on the first modal screen other than `dono` that `abre` opens, then closes it if
// it is still open; false when none opened.
bool aoAbrir(const QWidget* dono, const std::function<void()>& abre, const std::function<void(QDialog*)>& acao)
{
    bool abriu = false;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* tela = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!tela || tela == dono || !tela->isVisible())
            return;
        timer.stop();
        abriu = true;
        acao(tela);
        if (tela->isVisible())
            tela->done(QDialog::Rejected);
    });
    timer.start();
    QSet<QWidget*> antes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            antes.insert(w);
    abre();
    timer.stop();
    // A window that is not modal (the overview) is shown and the call returns at once.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* tela = qobject_cast<QDialog*>(w);
        if (abriu || !tela || tela == dono || !tela->isVisible() || antes.contains(tela))
            continue;
        abriu = true;
        acao(tela);
        tela->close();
    }
    return abriu;
}

// Whether a scroll area shows `w` (or a part of it): what it holds may lie beyond its view.
bool dentroDeRolagem(const QWidget* w, const QWidget* janela)
{
    for (const QWidget* p = w->parentWidget(); p && p != janela; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QComboBox*>(p))
            return true;
    return false;
}

QString nomeDe(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// What the bold of a selected row needs to show `texto` in a cell of `grade`.
int larguraNegrito(const DBGrid* grade, const QString& texto)
{
    QFont negrito = grade->font();
    negrito.setBold(true);
    return QFontMetrics(negrito).horizontalAdvance(texto) + 6;
}

// Everything wrong with how `janela` lays out at its present size.
QStringList problemasDe(QWidget* janela)
{
    QStringList r;
    const QString tela = nomeDe(janela);
    const QSize area = janela->screen()->availableGeometry().size();
    if (janela->width() > area.width() || janela->height() > area.height())
        r << QStringLiteral("%1: %2x%3 maior que a tela").arg(tela).arg(janela->width()).arg(janela->height());
    const QSize precisa = janela->sizeHint().boundedTo(area);
    if (janela->width() < precisa.width() || janela->height() < precisa.height())
        r << QStringLiteral("%1: abre com %2x%3, seus campos pedem %4x%5")
                 .arg(tela)
                 .arg(janela->width())
                 .arg(janela->height())
                 .arg(precisa.width())
                 .arg(precisa.height());

    const auto widgets = janela->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (w->isWindow() || !w->isVisibleTo(janela) || w->size().isEmpty() || dentroDeRolagem(w, janela))
            continue;
        const QString nome = tela + QLatin1Char('.') + nomeDe(w);
        const QRect lugar(w->mapTo(janela, QPoint(0, 0)), w->size());
        if (!janela->rect().contains(lugar))
            r << nome + QStringLiteral(": fora da janela (%1,%2 %3x%4 em %5x%6)")
                            .arg(lugar.x())
                            .arg(lugar.y())
                            .arg(lugar.width())
                            .arg(lugar.height())
                            .arg(janela->width())
                            .arg(janela->height());
        // Narrower than it can be, unless its own code fixed its width (a "..." button).
        const bool larguraFixa = w->minimumWidth() > 0 && w->minimumWidth() == w->maximumWidth();
        if (!larguraFixa && w->width() < w->minimumSizeHint().width())
            r << nome + QStringLiteral(": espremido (%1 < %2)").arg(w->width()).arg(w->minimumSizeHint().width());
        if (auto* rotulo = qobject_cast<QLabel*>(w); rotulo && !rotulo->wordWrap() && !rotulo->text().isEmpty()
                                                     && rotulo->width() < rotulo->sizeHint().width())
            r << nome + QStringLiteral(": \"%1\" cortado").arg(rotulo->text());
        if (auto* botao = qobject_cast<QAbstractButton*>(w); botao && !botao->text().isEmpty()
                                                            && botao->width() < botao->fontMetrics().horizontalAdvance(
                                                                                    QString(botao->text()).remove(u'&'))
                                                                                    + 8)
            r << nome + QStringLiteral(": \"%1\" cortado").arg(botao->text());
        if (auto* campo = qobject_cast<QLineEdit*>(w);
            campo && campo != janela->focusWidget() && !campo->text().isEmpty() && campo->cursorPosition() != 0)
            r << nome + QStringLiteral(": mostra o fim de \"%1\"").arg(campo->text());
        // Neighbours do not overlap.
        for (QWidget* outro : widgets) {
            if (outro <= w || outro->parentWidget() != w->parentWidget() || outro->isWindow()
                || !outro->isVisibleTo(janela))
                continue;
            if (w->geometry().intersects(outro->geometry()))
                r << nome + QStringLiteral(" sobre ") + nomeDe(outro);
        }
        if (auto* grade = qobject_cast<DBGrid*>(w); grade && grade->dataSet()) {
            const qm::ClientDataSet* ds = grade->dataSet();
            const QAbstractItemModel* m = grade->model();
            for (int c = 0; c < m->columnCount(); ++c) {
                const qm::FieldType tipo = ds->field(grade->dataSetModel()->fieldIndex(c)).type;
                if (tipo != qm::FieldType::Date && tipo != qm::FieldType::Timestamp && tipo != qm::FieldType::Decimal
                    && tipo != qm::FieldType::Double)
                    continue;
                for (int l = 0; l < m->rowCount(); ++l) {
                    const QString texto = m->index(l, c).data().toString();
                    if (grade->columnWidth(c) < larguraNegrito(grade, texto))
                        r << nome + QStringLiteral(": \"%1\" cortado na coluna %2").arg(texto).arg(c);
                }
            }
        }
    }
    return r;
}

class LayoutTelasTest : public qm::test::TelaTeste {
protected:
    static void SetUpTestSuite()
    {
        RegistraTelasDoPrograma();
    }

    void SetUp() override
    {
        TelaTeste::SetUp();
        // The sizes the screens remember go into this test's own Local.ini.
        setProgramFolder(db.folder());
        ambiente().AMB_CasasDecimaisQUANTIDADE = 3;
        ambiente().AMB_CasasDecimaisVALOR = 2;
        ambiente().AMB_MOVESTOQUE_CODIGOCODBAR = QStringLiteral("CODIGO");
        qm::Connection& c = db.connection();
        c.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (1, :nome)"), {{"nome", kEstoqueLongo}});
        c.execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (2, 'ESTOQUE 2')"));
        cad.produto(7, qm::test::dec("24"), qm::test::dec("1.234,56"));
        c.execute(QStringLiteral("UPDATE produtos SET codigo = :codigo, descricao = :descricao WHERE id_produto = 7"),
                  {{"codigo", kCodigoLongo}, {"descricao", kDescricaoLonga}});
        cad.estoqueProduto(1, 7, qm::test::dec("24"), qm::test::dec("1.234,56"));
        cad.fornecedor(3);
        c.execute(QStringLiteral("INSERT INTO departamentos (id_departamento, nome, id_local) VALUES (1, 'COMPRAS', NULL)"));
        cad.requisitante(1, 1);
        c.execute(QStringLiteral("INSERT INTO perfis (id_perfil, descricao) VALUES (2, 'ALMOXARIFES')"));
        cad.permissao(1, 1);
    }

    void TearDown() override
    {
        setProgramFolder(QString());
        TelaTeste::TearDown();
    }

    // What the menu passes to each screen: a report dialog's first report, a requester's module
    // its requester, the registers with their own modes "Manutencao".
    static QString argumentoDe(const QString& tela)
    {
        for (const EntradaRelatorio& e : catalogoMenuRelatorios())
            if (e.tela == tela)
                return e.chave;
        if (tela == QLatin1String("TfManutReqRequisitantes"))
            return QStringLiteral("1");
        return QStringLiteral("Manutencao");
    }

    static QString pastaArtefatos()
    {
        const QString pasta = QStringLiteral(QM_BIN_DIR "/../artefatos/telas");
        QDir().mkpath(pasta);
        return pasta;
    }

    qm::test::Cadastro cad{db.connection()};
};

TEST_F(LayoutTelasTest, TodaTelaCabeNaTelaEMostraSeusCamposInteiros)
{
    const QStringList telas = registroTelas().nomes();
    ASSERT_GE(telas.size(), 40);
    QStringList problemas;
    for (const QString& nome : telas) {
        const bool abriu = aoAbrir(
            nullptr, [&] { registroTelas().abre(nome, argumentoDe(nome)); },
            [&](QDialog* tela) {
                problemas << problemasDe(tela);
                if (kTelasMovimentacao.contains(nome))
                    EXPECT_TRUE(tela->grab().save(pastaArtefatos() + QLatin1Char('/') + nome + QStringLiteral(".png")));
                // The screen its "Novo" opens (a register's edit screen, an order, a requisition).
                auto* novo = tela->findChild<QAbstractButton*>(QStringLiteral("btnNovo"));
                if (novo && novo->isVisible() && novo->isEnabled())
                    aoAbrir(tela, [novo] { novo->click(); }, [&](QDialog* dados) { problemas << problemasDe(dados); });
            });
        if (!abriu)
            problemas << nome + QStringLiteral(": não abriu ") + mensagens.texts().join(QLatin1Char('|'));
    }
    EXPECT_EQ(problemas, QStringList());
}

TEST_F(LayoutTelasTest, DescricaoDoProdutoApareceDesdeOComeco)
{
    for (TfMovimentacaoEstoque* tela : {static_cast<TfMovimentacaoEstoque*>(fEntradaEstoque()),
                                        static_cast<TfMovimentacaoEstoque*>(fSaidaEstoque())}) {
        SCOPED_TRACE(tela->objectName().toStdString());
        abre(tela);
        digita(tela->edCodigo, kCodigoLongo);
        tela->edQuantidade->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(tela->edDescricao->text(), kDescricaoLonga);
        EXPECT_EQ(tela->edDescricao->cursorPosition(), 0);
        EXPECT_EQ(problemasDe(tela), QStringList());
        EXPECT_TRUE(tela->grab().save(pastaArtefatos() + QLatin1Char('/') + tela->objectName()
                                      + QStringLiteral("-produto.png")));
        tela->hide();
    }
}

TEST_F(LayoutTelasTest, OTamanhoQueOUsuarioDaAJanelaVolta)
{
    TfSaidaEstoque* tela = abre(fSaidaEstoque());
    const QSize inicial = tela->size();
    tela->hide();
    abre(tela);
    EXPECT_EQ(tela->size(), inicial);  // the same size every time, until the user changes it
    EXPECT_TRUE(LeLocalIni(QStringLiteral("TELAS"), tela->objectName()).isEmpty());

    const QSize dada = inicial + QSize(90, 60);
    tela->resize(dada);
    tela->hide();
    EXPECT_EQ(LeLocalIni(QStringLiteral("TELAS"), tela->objectName()),
              QStringLiteral("%1x%2").arg(dada.width()).arg(dada.height()));
    abre(tela);
    EXPECT_EQ(tela->size(), dada);
    tela->hide();

    // The next run of the program: a new screen reads it back.
    TfSaidaEstoque outra;
    abre(&outra);
    EXPECT_EQ(outra.size(), dada);
    outra.hide();

    // A size beyond this screen is brought within it.
    GravaLocalIni(QStringLiteral("TELAS"), tela->objectName(), QStringLiteral("3000x2000"));
    abre(tela);
    EXPECT_LE(tela->width(), 1366);
    EXPECT_LE(tela->height(), 768);
    tela->hide();
}

} // namespace
