// The user-log query screen driven as a user would: what it shows when it opens, its filters
// (period, user, text) turned into the lines of the grid, and a wrong date.

#include "Ambiente.h"
#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "DBGrid.h"
#include "DataModuleLogs.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "RecordingPresenter.h"
#include "TestDatabase.h"
#include "uConsultaLogsUsuarios.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTest>

#include <algorithm>
#include <ostream>

// Lets googletest show a QString in a failure message as quoted text instead of raw bytes.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using qm::test::RecordingPresenter;
using qm::test::TestDatabase;

class TelaLogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ambiente() = Ambiente{};
        ambiente().AMB_Login = QStringLiteral("S");
        // Lines written through DmLogs()->GeraLog belong to this user until a test changes it.
        ambiente().AMB_IdUsuario = 2;
        auto& c = db.connection();
        c.execute(QStringLiteral("INSERT INTO usuarios (id_usuario, nome, login, tipo, ativo_inativo) VALUES "
                                 "(2, 'MARIA SOUZA', 'MARIA', 'A', 'A')"));
        c.execute(QStringLiteral("INSERT INTO usuarios (id_usuario, nome, login, tipo, ativo_inativo) VALUES "
                                 "(3, 'ANTONIO LIMA', 'ANTONIO', 'A', 'A')"));
        // Four lines, alternating users: MARIA (2) owns 101 and 103, ANTONIO (3) owns 102 and 104.
        // Ordered by date they run 101, 102, 103, 104, and the filter and sort cases below count
        // on that.
        linha(101, 2, "2026-01-10", "08:00:00", "LOGOU NO SISTEMA.");
        linha(102, 3, "2026-01-15", "09:00:00", "NOVO PERFIL CADASTRADO, DESCRIÇÃO:COMPRADORES");
        linha(103, 2, "2026-01-20", "10:00:00", "PERFIL EXCLUÍDO, DESCRIÇÃO:COMPRADORES");
        linha(104, 3, "2026-02-01", "11:00:00", "SAIU DO SISTEMA.");
    }

    void TearDown() override
    {
        // Hidden so that the next showing starts from the screen's opening state.
        fConsultaLogsUsuarios()->hide();
        ambiente() = Ambiente{};
    }

    void linha(int id, int usuario, const char* data, const char* hora, const char* descricao)
    {
        // Dates and times come as ISO text and are bound as QDate and QTime. The description is
        // read as UTF-8 so its accents reach the database intact.
        db.connection().execute(QStringLiteral("INSERT INTO log_usuarios (id_log, id_usuario, descricao, data, hora) "
                                               "VALUES (:id, :u, :d, :data, :hora)"),
                                {{"id", id},
                                 {"u", usuario},
                                 {"d", QString::fromUtf8(descricao)},
                                 {"data", QDate::fromString(QString::fromLatin1(data), Qt::ISODate)},
                                 {"hora", QTime::fromString(QString::fromLatin1(hora), Qt::ISODate)}});
    }

    // Typed key by key; QTest knows only ASCII keys, so an accented letter comes as its text.
    static void digita(TEditQ* campo, const QString& texto)
    {
        for (const QChar ch : texto) {
            // ASCII goes through QTest::keyClick. Anything else is sent as a press and release
            // pair whose key code is the upper-case character's code, as Qt's letter keys are,
            // while the event text carries the character itself.
            if (ch.unicode() < 0x80) {
                QTest::keyClick(campo, ch.toLatin1());
                continue;
            }
            QKeyEvent aperta(QEvent::KeyPress, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
            QKeyEvent solta(QEvent::KeyRelease, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
            QApplication::sendEvent(campo, &aperta);
            QApplication::sendEvent(campo, &solta);
        }
    }

    // Finds a column by its header title and returns -1 when no title matches.
    static int coluna(const QString& titulo)
    {
        const QAbstractItemModel* m = fConsultaLogsUsuarios()->dbgLogs->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == titulo)
                return c;
        return -1;
    }

    // One column of the grid, top to bottom.
    static QStringList grade(const QString& titulo = QStringLiteral("Descrição"))
    {
        // Reads the cells top to bottom in the model's current row order, so a sort on the grid
        // changes the result.
        const QAbstractItemModel* m = fConsultaLogsUsuarios()->dbgLogs->model();
        const int c = coluna(titulo);
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->index(i, c).data().toString();
        return r;
    }

    TestDatabase db;
    RecordingPresenter mensagens;
};

TEST_F(TelaLogsTest, OpensOnTodayForTheFirstUser)
{
    // Two lines of today, by the server's clock, one per user.
    DmLogs()->GeraLog(QStringLiteral("Logou no sistema."));
    ambiente().AMB_IdUsuario = 3;
    DmLogs()->GeraLog(QStringLiteral("Configurações de login alteradas."));

    TfConsultaLogsUsuarios* f = fConsultaLogsUsuarios();
    // Text left from an earlier use must be cleared when the screen is shown.
    f->edDescricao->setText(QStringLiteral("RESTO DE OUTRA VEZ"));
    f->show();

    EXPECT_EQ(f->windowTitle(), QStringLiteral("Consulta de Logs de Usuários"));
    EXPECT_EQ(f->gbFiltro->title(), QStringLiteral("Filtro"));
    EXPECT_EQ(f->btnFiltrar->text(), QStringLiteral("Filtrar"));
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(f->edDataInicial->date(), hoje);
    EXPECT_EQ(f->edDataFinal->date(), hoje);
    EXPECT_TRUE(f->edDescricao->text().isEmpty());
    EXPECT_EQ(f->focusWidget(), f->edDataInicial);
    // Users by name, then the empty entry that stands for all of them; the first user chosen.
    QStringList usuarios;
    for (int i = 0; i < f->cbUsuarios->count(); ++i)
        usuarios << f->cbUsuarios->itemText(i);
    // Names are listed alphabetically and the empty entry for all users comes last. Index 0 is
    // ANTONIO LIMA, so the grid opens with his line only.
    EXPECT_EQ(usuarios, (QStringList{"ANTONIO LIMA", "MARIA SOUZA", ""}));
    EXPECT_EQ(f->cbUsuarios->currentIndex(), 0);

    QStringList titulos;
    const QAbstractItemModel* m = f->dbgLogs->model();
    for (int c = 0; c < m->columnCount(); ++c)
        titulos << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Login", "Nome", "Data", "Hora", "Descrição"}));
    EXPECT_EQ(grade(), QStringList{QStringLiteral("CONFIGURAÇÕES DE LOGIN ALTERADAS.")});
    EXPECT_EQ(grade(QStringLiteral("Login")), QStringList{QStringLiteral("ANTONIO")});
    EXPECT_EQ(grade(QStringLiteral("Nome")), QStringList{QStringLiteral("ANTONIO LIMA")});
    // The Data title in bold marks the grid's sort column.
    EXPECT_TRUE(f->dbgLogs->dataSetModel()->titleBold(coluna(QStringLiteral("Data"))));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
}

TEST_F(TelaLogsTest, FiltersByPeriodUserAndText)
{
    TfConsultaLogsUsuarios* f = fConsultaLogsUsuarios();
    f->show();

    struct Caso {
        const char* de;
        const char* ate;
        const char* usuario;  // the combo's entry; "" is every user
        const char* texto;    // typed in the description field
        QStringList esperado; // by date
    };
    const QString l1 = QStringLiteral("LOGOU NO SISTEMA.");
    const QString l2 = QStringLiteral("NOVO PERFIL CADASTRADO, DESCRIÇÃO:COMPRADORES");
    const QString l3 = QStringLiteral("PERFIL EXCLUÍDO, DESCRIÇÃO:COMPRADORES");
    const QString l4 = QStringLiteral("SAIU DO SISTEMA.");
    // Text matches anywhere in the description: "compradores" hits both 102 and 103. "excluído" is
    // typed through the non-ASCII path of digita.
    const Caso casos[] = {
        {"01/01/2026", "31/01/2026", "", "", {l1, l2, l3}},
        {"10/01/2026", "10/01/2026", "", "", {l1}},  // both ends included
        {"11/01/2026", "19/01/2026", "", "", {l2}},
        {"01/01/2026", "28/02/2026", "MARIA SOUZA", "", {l1, l3}},
        {"01/01/2026", "28/02/2026", "ANTONIO LIMA", "", {l2, l4}},
        {"01/01/2026", "28/02/2026", "", "compradores", {l2, l3}},  // typed in lower case
        {"01/01/2026", "28/02/2026", "MARIA SOUZA", "perfil", {l3}},
        {"01/01/2026", "28/02/2026", "", "excluído", {l3}},
        {"01/01/2026", "28/02/2026", "", "   ", {l1, l2, l3, l4}},  // blank text: no condition
        {"01/03/2026", "31/03/2026", "", "", {}},
        {"31/01/2026", "01/01/2026", "", "", {}},  // a period backwards holds nothing
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.de) + "-" + c.ate + " [" + c.usuario + "] [" + c.texto + "]");
        f->edDataInicial->setText(QString::fromLatin1(c.de));
        f->edDataFinal->setText(QString::fromLatin1(c.ate));
        // findText("") locates the all-users entry, and the assertion stops the run if an entry is
        // missing.
        const int indice = f->cbUsuarios->findText(QString::fromUtf8(c.usuario));
        ASSERT_GE(indice, 0);
        f->cbUsuarios->setCurrentIndex(indice);
        f->edDescricao->setFocus();
        f->edDescricao->clear();
        digita(f->edDescricao, QString::fromUtf8(c.texto));
        // The field upper-cases what is typed, so "compradores" reads back as "COMPRADORES".
        EXPECT_EQ(f->edDescricao->text(), QString::fromUtf8(c.texto).toUpper());
        f->btnFiltrar->click();
        EXPECT_EQ(grade(), c.esperado);
    }
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
}

TEST_F(TelaLogsTest, SortChosenByTitleSurvivesFilteringAndResetsOnOpening)
{
    TfConsultaLogsUsuarios* f = fConsultaLogsUsuarios();
    f->show();
    f->edDataInicial->setText(QStringLiteral("01/01/2026"));
    f->edDataFinal->setText(QStringLiteral("28/02/2026"));
    // The last entry is the empty one, which stands for every user.
    f->cbUsuarios->setCurrentIndex(f->cbUsuarios->count() - 1);
    f->btnFiltrar->click();
    // Ascending by date: 101 MARIA, 102 ANTONIO, 103 MARIA, 104 ANTONIO.
    EXPECT_EQ(grade(QStringLiteral("Login")), (QStringList{"MARIA", "ANTONIO", "MARIA", "ANTONIO"}));

    QHeaderView* h = f->dbgLogs->horizontalHeader();
    const int c = coluna(QStringLiteral("Data"));
    // Clicks 4 pixels into the Data section, halfway down the header, as a user clicking the title
    // would.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + 4, h->height() / 2));
    EXPECT_EQ(grade(QStringLiteral("Login")), (QStringList{"ANTONIO", "MARIA", "ANTONIO", "MARIA"}));  // newest first
    f->edDataInicial->setText(QStringLiteral("11/01/2026"));
    f->btnFiltrar->click();
    EXPECT_EQ(grade(QStringLiteral("Login")), (QStringList{"ANTONIO", "MARIA", "ANTONIO"}));

    // Hiding and showing again puts the grid back on ascending date order.
    f->hide();
    f->show();
    f->edDataInicial->setText(QStringLiteral("01/01/2026"));
    f->edDataFinal->setText(QStringLiteral("28/02/2026"));
    f->cbUsuarios->setCurrentIndex(f->cbUsuarios->count() - 1);
    f->btnFiltrar->click();
    EXPECT_EQ(grade(QStringLiteral("Login")), (QStringList{"MARIA", "ANTONIO", "MARIA", "ANTONIO"}));
}

TEST_F(TelaLogsTest, WrongDateIsRefusedAndTheGridKept)
{
    TfConsultaLogsUsuarios* f = fConsultaLogsUsuarios();
    f->show();
    f->edDataInicial->setText(QStringLiteral("01/01/2026"));
    f->edDataFinal->setText(QStringLiteral("28/02/2026"));
    f->cbUsuarios->setCurrentIndex(f->cbUsuarios->count() - 1);
    f->btnFiltrar->click();
    ASSERT_EQ(grade().size(), 4);

    struct Caso {
        TEditQ* campo;
        const char* texto;
    };
    // The three cases are a date that does not exist (31 February), an empty end date and text
    // that is no date at all.
    for (const Caso& c : {Caso{f->edDataInicial, "31/02/2026"}, Caso{f->edDataFinal, ""}, Caso{f->edDataFinal, "ABC"}}) {
        SCOPED_TRACE(std::string(c.campo->objectName().toStdString()) + " " + c.texto);
        mensagens.clear();
        // Both dates are reset to valid values before one is broken, so each case tests a single
        // bad field.
        f->edDataInicial->setText(QStringLiteral("01/01/2026"));
        f->edDataFinal->setText(QStringLiteral("28/02/2026"));
        // Focus starts on the button, so the check on the last line shows that focus went back to
        // the field in error.
        f->btnFiltrar->setFocus();
        c.campo->setText(QString::fromLatin1(c.texto));
        f->btnFiltrar->click();
        EXPECT_EQ(mensagens.texts(), QStringList{TEditQ::mensagemDataInvalida()});
        // The refused filter leaves the four lines from the earlier filter in place.
        EXPECT_EQ(grade().size(), 4);
        EXPECT_EQ(f->focusWidget(), c.campo);
    }
}

} // namespace
