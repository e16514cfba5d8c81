// Requesters: the lookups other screens make by code, the allowed stocks written with the
// requester in one transaction, the code taken meanwhile, the links that keep a requester, and
// the list and edit screens driven as a user would.

#include "CadastrosTeste.h"
#include "Cadastros.h"
#include "ComboBoxQ.h"
#include "DataModuleRequisitantes.h"
#include "DataModuleConexao.h"
#include "DestinosBusca.h"
#include "MemoQ.h"
#include "uDadosDepartamentos.h"
#include "uDadosRequisitantes.h"
#include "uManutRequisitantes.h"

#include <QBrush>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>

#include <functional>

namespace {

using qm::test::AoAbrir;

// These are the texts the screens show, compared verbatim. kCadastrado is the status label after a
// plain new save, kAlterado the message after a change, and kConfirma the question before each
// deletion.
const QString kCadastrado = QStringLiteral("Requisitante cadastrado com sucesso.");
const QString kAlterado = QStringLiteral("Requisitante alterado com sucesso.");
// Shown as a warning when a new requester cannot be written.
const QString kFalhaInclusao = QStringLiteral("Não foi possível cadastrar o requisitante. Tente novamente, caso o "
                                              "problema persista entre em contato com o suporte técnico.");
// Given when the code field is left holding another requester's code.
const QString kCodigoEmUso = QStringLiteral("O código digitado pertence a outro requisitante já cadastrado, tente outro "
                                            "código.");
const QString kConfirma = QStringLiteral("Confirma a exclusão deste requisitante ?");

// Enters the field, types and leaves it by Tab, as far as the field can tell: the events are
// sent to it, so no window has to be the active one.
void digitaESai(TEditQ* campo, const QString& texto)
{
    QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(campo, &entra);
    // The field is cleared first so the keys replace its text rather than add to it.
    campo->clear();
    QTest::keyClicks(campo, texto);
    QFocusEvent sai(QEvent::FocusOut, Qt::TabFocusReason);
    // The focus-out event is what makes the screen check the typed code, which the code-in-use
    // test relies on.
    QApplication::sendEvent(campo, &sai);
}

class RequisitantesTest : public qm::test::CadastroTeste {
protected:
    // Every test starts with two places, CENTRO holding COMPRAS and ALMOXARIFADO and NORTE holding
    // VENDAS, plus three stocks. Their ids are kept in the fields below.
    void SetUp() override
    {
        CadastroTeste::SetUp();
        centro = insereLocal(QStringLiteral("CENTRO"));
        norte = insereLocal(QStringLiteral("NORTE"));
        compras = insereDepartamento(QStringLiteral("COMPRAS"), centro);
        almox = insereDepartamento(QStringLiteral("ALMOXARIFADO"), centro);
        vendas = insereDepartamento(QStringLiteral("VENDAS"), norte);
        geral = insereEstoque(QStringLiteral("GERAL"));
        obras = insereEstoque(QStringLiteral("OBRAS"));
        limpeza = insereEstoque(QStringLiteral("LIMPEZA"));
    }

    // The screens are hidden so the next test's show() opens them again. A transaction a test left
    // open on SQLCHA is rolled back before the base class cleans up.
    void TearDown() override
    {
        fDadosRequisitantes()->hide();
        fManutRequisitantes()->hide();
        if (dmConexao()->SQLCHA.inTransaction())
            dmConexao()->SQLCHA.rollback();
        CadastroTeste::TearDown();
    }

    int insereLocal(const QString& nome)
    {
        return insere(QStringLiteral("locais"), QStringLiteral("id_local"), QStringLiteral("ID_LOCAL"),
                      {{QStringLiteral("nome"), nome}});
    }
    // Each department belongs to one place through id_local, which is how the edit screen's
    // department list follows the chosen place.
    int insereDepartamento(const QString& nome, int local)
    {
        return insere(QStringLiteral("departamentos"), QStringLiteral("id_departamento"), QStringLiteral("ID_DEPARTAMENTO"),
                      {{QStringLiteral("nome"), nome}, {QStringLiteral("id_local"), local}});
    }
    int insereEstoque(const QString& nome)
    {
        return insere(QStringLiteral("estoques"), QStringLiteral("id_estoque"), QStringLiteral("ID_ESTOQUE"),
                      {{QStringLiteral("nome"), nome}});
    }
    // An empty reason is written as null rather than as an empty text.
    int insereRequisitante(int codigo, const QString& nome, int departamento, const QString& ativo = QStringLiteral("A"),
                           const QString& motivo = {})
    {
        return insere(QStringLiteral("requisitantes"), QStringLiteral("id_requisitante"), QStringLiteral("ID_REQUISITANTE"),
                      {{QStringLiteral("codigo"), codigo},
                       {QStringLiteral("nome"), nome},
                       {QStringLiteral("id_departamento"), departamento},
                       {QStringLiteral("ativo_inativo"), ativo},
                       {QStringLiteral("motivo_inatividade"), motivo.isEmpty() ? QVariant() : QVariant(motivo)}});
    }
    void permite(int requisitante, int estoque)
    {
        insere(QStringLiteral("estoques_requisitantes"), QStringLiteral("id_estoque_requisitante"),
               QStringLiteral("id_estoque_requisitante"),
               {{QStringLiteral("id_requisitante"), requisitante}, {QStringLiteral("id_estoque"), estoque}});
    }

    // The names of the requester's allowed stocks, by name.
    QStringList permitidos(int requisitante)
    {
        return coluna(QStringLiteral("SELECT e.nome FROM estoques_requisitantes er JOIN estoques e ON e.id_estoque = "
                                     "er.id_estoque WHERE er.id_requisitante = :r ORDER BY e.nome"),
                      {{QStringLiteral("r"), requisitante}});
    }
    // -1 stands for no requester with that code; permitidos(-1) then lists nothing.
    int idDoCodigo(int codigo)
    {
        const QVariant id = db.scalar(QStringLiteral("SELECT id_requisitante FROM requisitantes WHERE codigo = :c"),
                                      {{QStringLiteral("c"), codigo}});
        return id.isValid() ? id.toInt() : -1;
    }
    // "CODIGO NOME DEPARTAMENTO A/I" of every requester, by code.
    QStringList requisitantesNoBanco()
    {
        return coluna(QStringLiteral("SELECT r.codigo || ' ' || r.nome || ' ' || d.nome || ' ' || r.ativo_inativo FROM "
                                     "requisitantes r JOIN departamentos d ON d.id_departamento = r.id_departamento "
                                     "ORDER BY r.codigo"));
    }

    // This is the list the module keeps. The list screen shows it, and locate() on it picks the
    // row that "Alterar" and "Consultar" work on.
    static qm::ClientDataSet& lista() { return dmRequisitantes()->CdsRequisitantes; }

    static TfManutRequisitantes* abreLista()
    {
        TfManutRequisitantes* f = fManutRequisitantes();
        // Operacao is set before show(). In this mode the list opens for upkeep, with Novo shown
        // and Selecionar hidden, as the list test checks.
        f->Operacao = QStringLiteral("Manutencao");
        f->show();
        return f;
    }

    // The edit screen in `modo`; "Alterar" and "Consultar" over the list row with `codigo`.
    TfDadosRequisitantes* abreEdicao(const QString& modo, int codigo = 0)
    {
        // Novo_Fora opens the edit screen with no list behind it. Any other mode opens the list
        // first and, when given a code, moves the list to that row.
        if (modo != QLatin1String("Novo_Fora")) {
            abreLista();
            if (codigo)
                EXPECT_TRUE(lista().locate(QStringLiteral("CODIGO"), codigo));
        }
        TfDadosRequisitantes* d = fDadosRequisitantes();
        d->Operacao = modo;
        d->show();
        return d;
    }

    // Returns the texts of the checked items in the list's own order, which the tests expect to be
    // by name.
    static QStringList marcados(const QListWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->checkState() == Qt::Checked)
                r << l->item(i)->text();
        return r;
    }
    static void marca(QListWidget* l, const QString& nome, bool sim)
    {
        // Exactly one item must bear the name, so a duplicate or missing stock fails here.
        const auto itens = l->findItems(nome, Qt::MatchExactly);
        ASSERT_EQ(itens.size(), 1) << nome.toStdString();
        itens.first()->setCheckState(sim ? Qt::Checked : Qt::Unchecked);
    }

    // These stay zero until SetUp fills them.
    int centro = 0, norte = 0, compras = 0, almox = 0, vendas = 0, geral = 0, obras = 0, limpeza = 0;
};

// ---- the data module ---------------------------------------------------------------------------

TEST_F(RequisitantesTest, LookupsByCodeAnswerAsTheirCallersNeed)
{
    TDmRequisitantes* dm = dmRequisitantes();
    const int ana = insereRequisitante(10, QStringLiteral("ANA"), compras);
    const int beto = insereRequisitante(11, QStringLiteral("BETO"), vendas, QStringLiteral("I"), QStringLiteral("APOSENTADO"));
    const QString naoEncontrado = QStringLiteral("Requisitante não encontrado.");
    const QString inativo = QStringLiteral("O requisitante está inativo.");

    // SqlRequisitanteCodigo reports inactive requesters as found, with their department's name and
    // reason. An unknown code only clears encontrado.
    const TDmRequisitantes::TRequisitante r = dm->SqlRequisitanteCodigo(11);
    ASSERT_TRUE(r.encontrado);
    EXPECT_EQ(r.id, beto);
    EXPECT_EQ(r.nome, QStringLiteral("BETO"));
    EXPECT_EQ(r.idDepartamento, vendas);
    EXPECT_EQ(r.departamento, QStringLiteral("VENDAS"));
    EXPECT_FALSE(r.ativo());
    EXPECT_EQ(r.motivoInatividade, QStringLiteral("APOSENTADO"));
    EXPECT_FALSE(dm->SqlRequisitanteCodigo(99).encontrado);

    struct CasoId {
        int codigo;
        bool aceitaInativo;
        int id;
        QStringList mensagens;
    };
    // GetIdByCodigo gives the id. It gives 0 with a message when the requester is inactive and not
    // accepted, and -1 with no message when no requester has the code.
    const CasoId casosId[] = {
        {10, false, ana, {}},
        {11, false, 0, {inativo}},  // the user screen refuses an inactive requester
        {11, true, beto, {}},
        {99, false, -1, {}},
    };
    for (const CasoId& c : casosId) {
        SCOPED_TRACE(c.codigo);
        mensagens.clear();
        EXPECT_EQ(dm->GetIdByCodigo(c.codigo, c.aceitaInativo), c.id);
        EXPECT_EQ(mensagens.firstLines(), c.mensagens);
    }

    struct CasoNome {
        int codigo;
        bool recusaInativo;
        QString nome;
        QStringList mensagens;
    };
    // RetornaNomeRequisitanteByCodigo answers with an empty name and a message when nothing
    // matches. When refusing inactive requesters, its message ends with the recorded reason, here
    // APOSENTADO.
    const CasoNome casosNome[] = {
        {10, false, QStringLiteral("ANA"), {}},
        {11, false, QStringLiteral("BETO"), {}},  // the user screen shows inactive ones too
        {99, false, {}, {naoEncontrado}},
        {11, true, {}, {inativo + QStringLiteral(" Motivo da inatividade: APOSENTADO")}},
    };
    for (const CasoNome& c : casosNome) {
        SCOPED_TRACE(c.codigo);
        mensagens.clear();
        EXPECT_EQ(dm->RetornaNomeRequisitanteByCodigo(c.codigo, c.recusaInativo), c.nome);
        EXPECT_EQ(mensagens.firstLines(), c.mensagens);
    }
}

TEST_F(RequisitantesTest, AllowedStocksDecideWhatARequesterMayDrawFrom)
{
    TDmRequisitantes* dm = dmRequisitantes();
    const int ana = insereRequisitante(1, QStringLiteral("ANA"), compras);
    const int beto = insereRequisitante(2, QStringLiteral("BETO"), compras);
    permite(ana, geral);
    permite(beto, obras);
    struct Caso {
        int requisitante;
        int estoque;
        bool pode;
    };
    // Permission goes by the exact pair of requester and stock. Each requester may draw only from
    // the stock granted to it, and an unknown stock id is simply refused.
    const Caso casos[] = {{ana, geral, true}, {ana, obras, false}, {beto, obras, true}, {beto, geral, false}, {ana, 999, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.requisitante << "/" << c.estoque);
        EXPECT_EQ(dm->PodeRequisitarEstoque(c.requisitante, c.estoque), c.pode);
    }
}

TEST_F(RequisitantesTest, CodeProposedIsTheGreatestPlusOneAndUseExcludesTheRequesterItself)
{
    TDmRequisitantes* dm = dmRequisitantes();
    // With no requesters, the proposed code starts at 1.
    EXPECT_EQ(dm->NovoCodigo(), 1);
    const int ana = insereRequisitante(7, QStringLiteral("ANA"), compras);
    insereRequisitante(3, QStringLiteral("BETO"), compras);
    // The proposal is the greatest code plus one, 7 + 1 = 8, whatever the order of insertion.
    EXPECT_EQ(dm->NovoCodigo(), 8);
    struct Caso {
        int codigo;
        int id;
        bool emUso;
    };
    // The second argument is the requester to leave out. Code 7 is free for ANA herself, but code
    // 3 is BETO's; the unused code 8 and code 0 are free.
    const Caso casos[] = {{7, 0, true}, {7, ana, false}, {3, ana, true}, {8, 0, false}, {0, 0, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.codigo << " id " << c.id);
        EXPECT_EQ(dm->CodigoEmUso(c.codigo, c.id), c.emUso);
    }
}

TEST_F(RequisitantesTest, LinksForbidDeletionWithTheirCounts)
{
    const int ana = insereRequisitante(1, QStringLiteral("ANA"), compras);
    permite(ana, geral);  // allowed stocks go with the requester, they are no link
    auto movimento = [&](int requisitante) {
        insere(QStringLiteral("movimentacoes_estoques"), QStringLiteral("id_movimentacao_estoque"),
               QStringLiteral("ID_MOVIMENTACAO_ESTOQUE"), {{QStringLiteral("id_requisitante"), requisitante}});
    };
    auto requisicao = [&](int requisitante) {
        insere(QStringLiteral("requisicoes"), QStringLiteral("id_requisicao"), QStringLiteral("ID_REQUISICAO"),
               {{QStringLiteral("id_requisitante"), requisitante}});
    };
    auto usuario = [&](int requisitante) {
        // A user row of type R tied to the requester also counts as a link.
        insere(QStringLiteral("usuarios"), QStringLiteral("id_usuario"), QStringLiteral("ID_USUARIO"),
               {{QStringLiteral("id_requisitante"), requisitante}, {QStringLiteral("tipo"), QStringLiteral("R")}});
    };
    struct Caso {
        const char* nome;
        std::function<void(int)> vinculo;
        QString texto;
    };
    // Cases run in order on the same requester, and the links pile up: after two movements the
    // requisition is added, then the user. The singular reads "1 movimentação de estoque" and the
    // plural "2 movimentações de estoques". Kinds follow the order movements, requisitions, users.
    const Caso casos[] = {
        {"none", nullptr, {}},
        {"one movement", movimento, QStringLiteral("1 movimentação de estoque")},
        {"two movements", movimento, QStringLiteral("2 movimentações de estoques")},
        {"and a requisition", requisicao, QStringLiteral("2 movimentações de estoques, 1 requisição")},
        {"and a user", usuario, QStringLiteral("2 movimentações de estoques, 1 requisição, 1 usuário")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The first case adds nothing and expects an empty text.
        if (c.vinculo)
            c.vinculo(ana);
        EXPECT_EQ(dmRequisitantes()->PreExclusao(ana), c.texto);
    }
    // Another requester's links are not this one's.
    const int beto = insereRequisitante(2, QStringLiteral("BETO"), compras);
    EXPECT_EQ(dmRequisitantes()->PreExclusao(beto), QString());
}

TEST_F(RequisitantesTest, RequesterAndItsStocksStandOrFallTogether)
{
    TDmRequisitantes* dm = dmRequisitantes();
    const int ana = insereRequisitante(1, QStringLiteral("ANA"), compras);
    permite(ana, geral);
    permite(ana, obras);
    // The list is loaded with ANA before the cases, so its rows can be compared with the database
    // after each one.
    dm->Filtrar(true);
    // The transaction runs on the module's connection, SQLCHA, not on the fixture's.
    qm::Connection& con = dmConexao()->SQLCHA;

    TDmRequisitantes::TDadosRequisitante novo;
    novo.codigo = 2;
    novo.nome = QStringLiteral("BETO");
    novo.idDepartamento = vendas;
    TDmRequisitantes::TDadosRequisitante alterado;
    alterado.codigo = 5;
    alterado.nome = QStringLiteral("ANA MARIA");
    alterado.idDepartamento = vendas;
    alterado.ativo = false;
    alterado.motivoInatividade = QStringLiteral("FERIAS");

    struct Caso {
        const char* nome;
        const char* modo;
        int id;
        TDmRequisitantes::TDadosRequisitante dados;
        QStringList estoques;
        bool confirma;
        QStringList banco;       // requisitantesNoBanco() afterwards
        QStringList permitidos;  // stocks of the requester written
    };
    // Cases run in order, each starting from what the last one left. GravarEstoques takes stock
    // names, and SUMIDO names no stock, so the first two cases fail after the requester is already
    // written and must be undone with it. The third is undone by the caller with no error. Only
    // the last two commit, which is why BETO gets code 2 only at the end.
    const Caso casos[] = {
        {"new, a stock renamed meanwhile", "Novo", 0, novo, {"GERAL", "SUMIDO"}, true,
         {"1 ANA COMPRAS A"}, {}},
        {"change, a stock renamed meanwhile", "Alterar", ana, alterado, {"LIMPEZA", "SUMIDO"}, true,
         {"1 ANA COMPRAS A"}, {"GERAL", "OBRAS"}},
        {"change rolled back by the caller", "Alterar", ana, alterado, {"LIMPEZA"}, false,
         {"1 ANA COMPRAS A"}, {"GERAL", "OBRAS"}},
        {"change", "Alterar", ana, alterado, {"LIMPEZA"}, true, {"5 ANA MARIA VENDAS I"}, {"LIMPEZA"}},
        {"new", "Novo", 0, novo, {"GERAL", "OBRAS"}, true, {"2 BETO VENDAS A", "5 ANA MARIA VENDAS I"}, {"GERAL", "OBRAS"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int linhasAntes = lista().recordCount();
        int id = c.id;
        bool falhou = false;
        con.startTransaction();
        try {
            // When Gravar or GravarEstoques throws, id keeps c.id, which is 0 for a new requester.
            id = dm->Gravar(c.id, c.dados, QString::fromLatin1(c.modo));
            dm->GravarEstoques(id, c.estoques);
        } catch (const qm::DbError& e) {
            falhou = true;
            EXPECT_EQ(e.message(), QStringLiteral("Não foi possível encontrar o estoque, caso o problema persista entre em "
                                                  "contato com o suporte técnico."));
        }
        // A failure and a plain refusal to confirm take the same path. The database is rolled
        // back, then DesfazGravacao is called, and the checks below expect the list to match the
        // database with nothing pending.
        if (falhou || !c.confirma) {
            con.rollback();
            dm->DesfazGravacao();
        } else {
            con.commit();
        }
        EXPECT_EQ(requisitantesNoBanco(), c.banco);
        // A failed new save leaves id at 0, so the requester is sought by its code. idDoCodigo's
        // -1 then yields no stocks.
        EXPECT_EQ(permitidos(id > 0 ? id : idDoCodigo(c.dados.codigo)), c.permitidos);
        // The list holds what the database holds, with nothing pending.
        EXPECT_EQ(lista().changeCount(), 0);
        const bool gravou = !falhou && c.confirma;
        // The list grows by one row only when a new requester is committed; changes and undone
        // saves keep its size.
        EXPECT_EQ(lista().recordCount(), linhasAntes + (gravou && c.id == 0 ? 1 : 0));
        // ANA's list row shows the name the database has: ANA after the rollbacks, ANA MARIA after
        // the committed change.
        ASSERT_TRUE(lista().locate(QStringLiteral("ID_REQUISITANTE"), ana));
        EXPECT_EQ(lista().asString(QStringLiteral("NOME")),
                  db.scalar(QStringLiteral("SELECT nome FROM requisitantes WHERE id_requisitante = :id"),
                            {{QStringLiteral("id"), ana}})
                      .toString());
    }
    // The department and place names the list shows come with the saved row.
    ASSERT_TRUE(lista().locate(QStringLiteral("CODIGO"), 5));
    // Her reason, FERIAS, is in the list row as well.
    EXPECT_EQ(lista().asString(QStringLiteral("MOTIVO_INATIVIDADE")), QStringLiteral("FERIAS"));
}

// ---- the list screen -------------------------------------------------------------------------

TEST_F(RequisitantesTest, ListFiltersByCodeOrNameAndDrawsInactiveRequestersInRed)
{
    insereRequisitante(12, QStringLiteral("CARLOS"), vendas, QStringLiteral("I"));
    insereRequisitante(3, QStringLiteral("ANA"), compras);
    insereRequisitante(7, QStringLiteral("BRUNO"), almox);

    TfManutRequisitantes* f = abreLista();
    // Opened for upkeep: Novo and Consultar are shown, Selecionar is not, and filtering is by name
    // at first.
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Requisitantes"));
    EXPECT_TRUE(f->btnNovo->isVisible());
    EXPECT_FALSE(f->btnSelecionar->isVisible());
    EXPECT_TRUE(f->btnConsultar->isVisible());
    EXPECT_TRUE(f->rbNome->isChecked());
    const QAbstractItemModel* m = f->dbgRequisitantes->model();
    ASSERT_EQ(m->columnCount(), 4);
    QStringList titulos;
    for (int i = 0; i < 4; ++i)
        titulos << m->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Código", "Nome do Requisitante", "Departamento", "Local"}));
    // Sorted by name; department and place joined.
    EXPECT_EQ(grade(f->dbgRequisitantes), (QStringList{"3", "7", "12"}));
    EXPECT_EQ(m->index(2, 2).data().toString(), QStringLiteral("VENDAS"));
    EXPECT_EQ(m->index(2, 3).data().toString(), QStringLiteral("NORTE"));
    // Row 2 is CARLOS, the only inactive requester, and his name is drawn in red. An active row
    // has no foreground set at all.
    EXPECT_EQ(m->index(2, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_FALSE(m->index(0, 1).data(Qt::ForegroundRole).isValid());

    struct Caso {
        bool porCodigo;
        const char* texto;
        QStringList codigos;
        const char* campoDepois;
    };
    // Cases run in order on the same field. By code, "12A" is not a number, so the field is
    // emptied and nothing is shown. By name, any part matches: "AR" occurs only in CARLOS, and "N"
    // in ANA and BRUNO but not in CARLOS. An unknown code, "99", stays in the field with an empty
    // list.
    const Caso casos[] = {
        {true, "7", {"7"}, "7"},
        {true, "12A", {}, ""},  // no number: the field is cleared and nothing matches
        {false, "AR", {"12"}, "AR"},
        {false, "N", {"3", "7"}, "N"},
        {true, "99", {}, "99"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        (c.porCodigo ? f->rbCodigo : f->rbNome)->setChecked(true);
        digita(f->edFiltro, QString::fromUtf8(c.texto));
        // Return in the field applies the typed filter.
        QTest::keyClick(f->edFiltro, Qt::Key_Return);
        EXPECT_EQ(grade(f->dbgRequisitantes), c.codigos);
        EXPECT_EQ(f->edFiltro->text(), QString::fromUtf8(c.campoDepois));
    }
    // Showing all brings back the three requesters, whatever filter was in force.
    f->btnMostrarTodos->click();
    EXPECT_EQ(grade(f->dbgRequisitantes).size(), 3);

    // Nothing chosen: each button says so and opens nothing.
    digita(f->edFiltro, QStringLiteral("NINGUEM"));
    f->rbNome->setChecked(true);
    // A name that matches nobody leaves the list empty, so no row is current for the buttons
    // below.
    f->btnFiltrar->click();
    mensagens.clear();
    f->btnAlterar->click();
    f->btnConsultar->click();
    f->btnExcluir->click();
    EXPECT_EQ(mensagens.texts(),
              (QStringList{"É necessário selecionar o requisitante que deseja alterar.",
                           "É necessário selecionar o requisitante que deseja consultar.",
                           "Nenhum requisitante foi selecionado. Selecione o requisitante que deseja excluir e clique no "
                           "botão \"Excluir\"."}));
    // None of the three buttons opened the edit screen.
    EXPECT_FALSE(fDadosRequisitantes()->isVisible());
}

TEST_F(RequisitantesTest, DeletionIsRefusedWhileLinkedAndOtherwiseTakesTheAllowedStocks)
{
    const int ana = insereRequisitante(1, QStringLiteral("ANA"), compras);
    const int beto = insereRequisitante(2, QStringLiteral("BETO"), compras);
    permite(ana, geral);
    permite(beto, geral);
    permite(beto, obras);
    // ANA gets two movements and a requisition. BETO gets only allowed stocks, which his deletion
    // takes along.
    for (int i = 0; i < 2; ++i)
        insere(QStringLiteral("movimentacoes_estoques"), QStringLiteral("id_movimentacao_estoque"),
               QStringLiteral("ID_MOVIMENTACAO_ESTOQUE"), {{QStringLiteral("id_requisitante"), ana}});
    insere(QStringLiteral("requisicoes"), QStringLiteral("id_requisicao"), QStringLiteral("ID_REQUISICAO"),
           {{QStringLiteral("id_requisitante"), ana}});

    TfManutRequisitantes* f = abreLista();
    ASSERT_TRUE(lista().locate(QStringLiteral("CODIGO"), 1));
    mensagens.answer(QMessageBox::Yes);  // "Sim" to the question, whose default is "Não"
    f->btnExcluir->click();
    // The question comes first, then the refusal with the counts. ANA's allowed stock stays, so
    // nothing was deleted.
    EXPECT_EQ(mensagens.firstLines(),
              (QStringList{kConfirma, "O requisitante não pode ser excluído pois está vinculado a 2 movimentações de "
                                      "estoques, 1 requisição. Excluindo ou alterando o(s) vínculo(s) o requisitante "
                                      "poderá ser excluído."}));
    EXPECT_EQ(permitidos(ana), QStringList{"GERAL"});

    mensagens.clear();
    ASSERT_TRUE(lista().locate(QStringLiteral("CODIGO"), 2));
    mensagens.answer(QMessageBox::Yes);  // "Sim" to the question, whose default is "Não"
    f->btnExcluir->click();
    EXPECT_EQ(mensagens.firstLines(), (QStringList{kConfirma, "Requisitante excluído com sucesso."}));
    // BETO and both his allowed stocks are gone while ANA's stock row stays. The list drops his
    // row, and a log line records his code and name.
    EXPECT_EQ(requisitantesNoBanco(), QStringList{"1 ANA COMPRAS A"});
    EXPECT_TRUE(permitidos(beto).isEmpty());
    EXPECT_EQ(permitidos(ana), QStringList{"GERAL"});
    EXPECT_EQ(grade(f->dbgRequisitantes), QStringList{"1"});
    EXPECT_EQ(logs(), QStringList{"REQUISITANTE EXCLUÍDO, CÓDIGO:2, NOME:BETO"});
}

TEST_F(RequisitantesTest, EachButtonAsksItsOwnPermission)
{
    ambiente().AMB_IdPerfilUsuario = 2;  // a profile granted only what each case gives it
    insereRequisitante(1, QStringLiteral("ANA"), compras);
    const QString negada = QStringLiteral("Sem permissão para entrar nesse módulo.");
    struct Caso {
        const char* concedida;
        const char* botao;
        bool permitido;
    };
    // Each case grants one code and clicks one button. The table expects Novo to need 01.06.01,
    // Alterar 01.06.02, Consultar 01.06.03 and Excluir 01.06.04, and each button to be refused
    // when another button's code is granted.
    const Caso casos[] = {
        {"01.06.01", "btnNovo", true},       {"01.06.02", "btnNovo", false},
        {"01.06.02", "btnAlterar", true},    {"01.06.03", "btnAlterar", false},
        {"01.06.03", "btnConsultar", true},  {"01.06.02", "btnConsultar", false},
        {"01.06.04", "btnExcluir", true},    {"01.06.01", "btnExcluir", false},
    };
    // Every grant is cleared first, so each case runs with exactly the one it names.
    auto concede = [&](const char* codigo) {
        db.connection().execute(QStringLiteral("DELETE FROM permissoes_perfis"));
        db.connection().startTransaction();
        rotinasSistema().InsertPermissaoPerfil(2, QString::fromLatin1(codigo), QStringLiteral("Requisitantes"));
        db.connection().commit();
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.botao) + " com " + c.concedida);
        concede(c.concedida);
        TfManutRequisitantes* f = abreLista();
        ASSERT_TRUE(lista().locate(QStringLiteral("CODIGO"), 1));
        mensagens.clear();
        if (std::string(c.botao) == "btnExcluir")
            mensagens.answer(QMessageBox::No);  // an allowed deletion stops at its question
        // The edit screen is closed as soon as it opens, so an allowed button leaves nothing on
        // screen.
        AoAbrir<TfDadosRequisitantes> dados([](TfDadosRequisitantes* d) { d->btnFechar->click(); });
        f->findChild<TBitBtnQ*>(QString::fromLatin1(c.botao))->click();
        // An allowed button either opens the edit screen or, for Excluir, asks its question. A
        // refused one shows only the denial.
        const bool abriuOuPerguntou = dados.abriu() || mensagens.firstLines() == QStringList{kConfirma};
        EXPECT_EQ(abriuOuPerguntou, c.permitido);
        if (!c.permitido)
            EXPECT_EQ(mensagens.texts(), QStringList{negada});
        f->hide();
    }

    // The new-department button asks the departments' "Novo".
    concede("01.06.01");
    TfDadosRequisitantes* d = abreEdicao(QStringLiteral("Novo"));
    mensagens.clear();
    AoAbrir<TfDadosDepartamentos> departamento([](TfDadosDepartamentos* dep) { dep->btnFechar->click(); });
    d->btnNDepartamento->click();
    // Granting the requesters' Novo does not let this button open the department screen. The
    // denial is its only message, and no requester is written.
    EXPECT_FALSE(departamento.abriu());
    EXPECT_EQ(mensagens.texts(), QStringList{negada});
    EXPECT_EQ(requisitantesNoBanco(), QStringList{"1 ANA COMPRAS A"});
}

// ---- the edit screen -------------------------------------------------------------------------

TEST_F(RequisitantesTest, NewRequesterGetsEveryStockAndTheNextKeepsTheChoices)
{
    insereRequisitante(4, QStringLiteral("ANA"), compras);
    TfManutRequisitantes* f = abreLista();
    AoAbrir<TfDadosRequisitantes> tela([&](TfDadosRequisitantes* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Inclusão de Requisitantes"));
        // The proposed code is the greatest plus one, 4 + 1 = 5, shown aligned right.
        EXPECT_EQ(d->edCodigo->text(), QStringLiteral("5"));
        EXPECT_EQ(d->edCodigo->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        EXPECT_EQ(d->lbEstoques->text(), QStringLiteral("Escolha os estoques que o requisitante poderá requisitar produtos"));
        // The places are listed by name, and the departments are those of the first place, CENTRO,
        // also by name.
        EXPECT_EQ(itens(d->cbLocal), (QStringList{"CENTRO", "NORTE"}));
        EXPECT_EQ(itens(d->cbDepartamento), (QStringList{"ALMOXARIFADO", "COMPRAS"}));
        EXPECT_EQ(d->cbAtivoInativo->currentText(), QStringLiteral("Ativo"));
        EXPECT_FALSE(d->edMotivoInatividade->isVisible());
        // A new requester starts active, with every stock checked and the reason field hidden.
        EXPECT_EQ(marcados(d->cblEstoques), (QStringList{"GERAL", "LIMPEZA", "OBRAS"}));

        // The departments follow the place.
        escolhe(d->cbLocal, QStringLiteral("NORTE"));
        EXPECT_EQ(itens(d->cbDepartamento), QStringList{"VENDAS"});
        // The name is typed in lower case; the database row checked below has it in upper case.
        digita(d->edNome, QStringLiteral("bruno lima"));
        d->edObservacoes->setPlainText(QStringLiteral("TURNO DA NOITE"));
        d->btnGravar->click();
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
        EXPECT_EQ(d->lbStatus->text(), kCadastrado);
        // After a new save, the status text is shown with a 5000 ms timer running, and the screen
        // stays open.
        EXPECT_EQ(d->Timer1->interval(), 5000);
        EXPECT_TRUE(d->Timer1->isActive());

        // Ready for the next one of the same department, with the next code.
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->edCodigo->text(), QStringLiteral("6"));
        EXPECT_EQ(d->edNome->text(), QString());
        EXPECT_EQ(d->edObservacoes->toPlainText(), QString());
        EXPECT_EQ(d->cbDepartamento->currentText(), QStringLiteral("VENDAS"));
        // The second requester is taken off OBRAS and made inactive, which shows the reason field.
        marca(d->cblEstoques, QStringLiteral("OBRAS"), false);
        digita(d->edNome, QStringLiteral("carla"));
        d->cbAtivoInativo->setCurrentIndex(1);
        EXPECT_TRUE(d->edMotivoInatividade->isVisible());
        digita(d->edMotivoInatividade, QStringLiteral("licenca"));
        d->btnGravar->click();
        // Codes keep counting, and the stock choices of the last save stay checked for the next
        // one.
        EXPECT_EQ(d->edCodigo->text(), QStringLiteral("7"));
        EXPECT_EQ(marcados(d->cblEstoques), (QStringList{"GERAL", "LIMPEZA"}));
        d->btnFechar->click();
    });
    f->btnNovo->click();
    ASSERT_TRUE(tela.abriu());

    // Both new requesters were written with department VENDAS, CARLA as inactive. Each got the
    // stocks that were checked when it was saved.
    EXPECT_EQ(requisitantesNoBanco(), (QStringList{"4 ANA COMPRAS A", "5 BRUNO LIMA VENDAS A", "6 CARLA VENDAS I"}));
    EXPECT_EQ(permitidos(idDoCodigo(5)), (QStringList{"GERAL", "LIMPEZA", "OBRAS"}));
    EXPECT_EQ(permitidos(idDoCodigo(6)), (QStringList{"GERAL", "LIMPEZA"}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT observacoes FROM requisitantes WHERE codigo = 5")).toString(),
              QStringLiteral("TURNO DA NOITE"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT motivo_inatividade FROM requisitantes WHERE codigo = 6")).toString(),
              QStringLiteral("LICENCA"));
    EXPECT_EQ(logs(), (QStringList{"NOVO REQUISITANTE CADASTRADO, CÓDIGO:5 NOME:BRUNO LIMA",
                                   "NOVO REQUISITANTE CADASTRADO, CÓDIGO:6 NOME:CARLA"}));
    // The list shows the new rows with their department and place.
    ASSERT_TRUE(lista().locate(QStringLiteral("CODIGO"), 6));
    EXPECT_EQ(lista().asString(QStringLiteral("NOME_DEPARTAMENTO")), QStringLiteral("VENDAS"));
    EXPECT_EQ(lista().asString(QStringLiteral("NOME_LOCAL")), QStringLiteral("NORTE"));
    EXPECT_EQ(grade(f->dbgRequisitantes).size(), 3);
}

TEST_F(RequisitantesTest, SaveRefusesWhatIsMissingAndWritesNothing)
{
    const int vazio = insereLocal(QStringLiteral("ANEXO"));  // a place without departments
    (void)vazio;
    struct Caso {
        const char* nome;
        const char* codigo;
        const char* local;
        const char* requisitante;
        QString mensagem;
        const char* foco;
    };
    // Each case ends with its message and with the focus on the field to fix. ANEXO has no
    // department, so choosing it empties the department box. A name made of one blank counts as
    // empty.
    const Caso casos[] = {
        {"no code", "", "CENTRO", "ANA", "O campo do código precisa ser preenchido, preencha o campo do código e tente "
                                         "novamente.", "edCodigo"},
        {"no department in the place", "9", "ANEXO", "ANA",
         "O departamento precisa ser escolhido, escolha o local e tente novamente.", "cbDepartamento"},
        {"no name", "9", "CENTRO", " ", "O campo Nome do Requisitante precisa ser preenchido, preencha o campo e tente "
                                        "novamente.", "edNome"},
    };
    TfDadosRequisitantes* d = abreEdicao(QStringLiteral("Novo"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        escolhe(d->cbLocal, QString::fromUtf8(c.local));
        d->edCodigo->setText(QString::fromUtf8(c.codigo));
        digita(d->edNome, QString::fromUtf8(c.requisitante));
        mensagens.clear();
        d->btnGravar->click();
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem});
        // The focused widget is compared by object name; no focus at all compares as an empty
        // text.
        EXPECT_EQ(d->focusWidget() ? d->focusWidget()->objectName() : QString(), QString::fromUtf8(c.foco));
    }
    // No case wrote a requester, a stock row or a log line.
    EXPECT_TRUE(requisitantesNoBanco().isEmpty());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM estoques_requisitantes")).toInt(), 0);
    EXPECT_TRUE(logs().isEmpty());

    // No place at all.
    d->hide();
    // All places are deleted while the screen is hidden; shown again, the screen lists none.
    db.connection().execute(QStringLiteral("DELETE FROM locais"));
    d->show();
    EXPECT_EQ(d->cbLocal->count(), 0);
    digita(d->edNome, QStringLiteral("ANA"));
    mensagens.clear();
    d->btnGravar->click();
    EXPECT_EQ(mensagens.texts(), QStringList{"O local precisa ser escolhido, escolha o local e tente novamente."});
}

TEST_F(RequisitantesTest, CodeInUseIsReplacedOnLeavingTheFieldAndOnSaving)
{
    insereRequisitante(1, QStringLiteral("ANA"), compras);
    insereRequisitante(2, QStringLiteral("BETO"), compras);
    TfDadosRequisitantes* d = abreEdicao(QStringLiteral("Novo"));
    // Codes 1 and 2 are taken, so 3 is proposed.
    EXPECT_EQ(d->edCodigo->text(), QStringLiteral("3"));

    // Typed in use and left: a warning, and the next free code in its place.
    digitaESai(d->edCodigo, QStringLiteral("2"));
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_EQ(mensagens.last().kind, MessageKind::Aviso);
    EXPECT_EQ(mensagens.last().text, kCodigoEmUso);
    // The warning is the only message, and the field shows 3 again.
    EXPECT_EQ(d->edCodigo->text(), QStringLiteral("3"));

    // Another workstation takes the proposed code before the save: the requester gets the next.
    insereRequisitante(3, QStringLiteral("CARLA"), almox);
    mensagens.clear();
    digita(d->edNome, QStringLiteral("DANI"));
    d->btnGravar->click();
    // The save writes code 4 instead of the 3 that is now taken, and explains this in an
    // information message. The status label stays empty in this case, and the field then proposes
    // 5.
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Requisitante cadastrado com sucesso, o código 3 que foi digitado já estava sendo utilizado por "
                          "outro requisitante, o sistema gerou automaticamente um novo código para o novo requisitante "
                          "cadastrado, o código 4."});
    EXPECT_EQ(mensagens.last().kind, MessageKind::Informacao);
    EXPECT_EQ(d->lbStatus->text(), QString());
    // ALMOXARIFADO, the first of CENTRO's departments by name, was the default department.
    EXPECT_EQ(requisitantesNoBanco().last(), QStringLiteral("4 DANI ALMOXARIFADO A"));
    EXPECT_EQ(d->edCodigo->text(), QStringLiteral("5"));
    EXPECT_EQ(logs(), QStringList{"NOVO REQUISITANTE CADASTRADO, CÓDIGO:4 NOME:DANI"});

    // In a change the typed code stays in the field; the save gives the next free one, silently.
    d->hide();
    d = abreEdicao(QStringLiteral("Alterar"), 4);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Alteração de Requisitante"));
    mensagens.clear();
    digitaESai(d->edCodigo, QStringLiteral("1"));
    EXPECT_EQ(mensagens.texts(), QStringList{kCodigoEmUso});
    // In a change the warning still comes, but 1 stays in the field.
    EXPECT_EQ(d->edCodigo->text(), QStringLiteral("1"));
    // Its own code is no conflict.
    mensagens.clear();
    digitaESai(d->edCodigo, QStringLiteral("4"));
    EXPECT_TRUE(mensagens.isEmpty());
    // The code is set without leaving the field, so no check runs before the save.
    d->edCodigo->setText(QStringLiteral("1"));
    d->btnGravar->click();
    // Only the change message appears; replacing the code is silent here. Codes 1 to 4 are in use,
    // counting the requester's own, so it gets 4 + 1 = 5, and the screen closes.
    EXPECT_EQ(mensagens.texts(), QStringList{kAlterado});
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(requisitantesNoBanco().last(), QStringLiteral("5 DANI ALMOXARIFADO A"));
    // The log records both the old code and the new one.
    EXPECT_EQ(logs().last(), QStringLiteral("REQUISITANTE ALTERADO, CÓDIGO ANTIGO:4 NOVO CÓDIGO:5"));
    EXPECT_EQ(lista().asInteger(QStringLiteral("CODIGO")), 5);
}

TEST_F(RequisitantesTest, ChangeLoadsTheRowAndReplacesTheAllowedStocks)
{
    const int ana = insereRequisitante(8, QStringLiteral("ANA"), vendas, QStringLiteral("I"), QStringLiteral("FERIAS"));
    permite(ana, obras);
    TfDadosRequisitantes* d = abreEdicao(QStringLiteral("Alterar"), 8);
    // The place shown is that of the requester's department, VENDAS in NORTE, and the inactive
    // state and reason come with the row.
    EXPECT_EQ(d->cbLocal->currentText(), QStringLiteral("NORTE"));
    EXPECT_EQ(d->cbDepartamento->currentText(), QStringLiteral("VENDAS"));
    EXPECT_EQ(d->edNome->text(), QStringLiteral("ANA"));
    EXPECT_EQ(d->cbAtivoInativo->currentText(), QStringLiteral("Inativo"));
    EXPECT_EQ(d->edMotivoInatividade->text(), QStringLiteral("FERIAS"));
    EXPECT_EQ(marcados(d->cblEstoques), QStringList{"OBRAS"});

    escolhe(d->cbLocal, QStringLiteral("CENTRO"));
    escolhe(d->cbDepartamento, QStringLiteral("COMPRAS"));
    d->cbAtivoInativo->setCurrentIndex(0);  // active again: the reason goes
    // The allowed stocks are replaced: OBRAS is taken off and GERAL added.
    marca(d->cblEstoques, QStringLiteral("OBRAS"), false);
    marca(d->cblEstoques, QStringLiteral("GERAL"), true);
    d->btnGravar->click();
    EXPECT_EQ(mensagens.texts(), QStringList{kAlterado});
    EXPECT_EQ(requisitantesNoBanco(), QStringList{"8 ANA COMPRAS A"});
    // Back to active, the reason column no longer holds FERIAS.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT motivo_inatividade FROM requisitantes")).toString(), QString());
    EXPECT_EQ(permitidos(ana), QStringList{"GERAL"});
    // With the code unchanged, the log names only that code.
    EXPECT_EQ(logs(), QStringList{"REQUISITANTE CÓDIGO 8 ALTERADO."});
    // The list row now shows the new department and place.
    EXPECT_EQ(lista().asString(QStringLiteral("NOME_DEPARTAMENTO")), QStringLiteral("COMPRAS"));
    EXPECT_EQ(lista().asString(QStringLiteral("NOME_LOCAL")), QStringLiteral("CENTRO"));
}

TEST_F(RequisitantesTest, ConsultationShowsTheRecordReadOnly)
{
    const int ana = insereRequisitante(8, QStringLiteral("ANA"), compras);
    permite(ana, limpeza);
    TfManutRequisitantes* f = abreLista();
    ASSERT_TRUE(lista().locate(QStringLiteral("CODIGO"), 8));
    AoAbrir<TfDadosRequisitantes> tela([&](TfDadosRequisitantes* d) {
        // Consultar was set by the list's button, not by the test.
        EXPECT_EQ(d->Operacao, QStringLiteral("Consultar"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Consulta de Requisitante"));
        EXPECT_EQ(d->edCodigo->text(), QStringLiteral("8"));
        EXPECT_EQ(d->cbDepartamento->currentText(), QStringLiteral("COMPRAS"));
        EXPECT_EQ(marcados(d->cblEstoques), QStringList{"LIMPEZA"});
        EXPECT_FALSE(d->btnGravar->isVisible());
        EXPECT_TRUE(d->edCodigo->isReadOnly());
        EXPECT_TRUE(d->edNome->isReadOnly());
        EXPECT_TRUE(d->edObservacoes->isReadOnly());
        EXPECT_FALSE(d->cbLocal->isEnabled());
        EXPECT_FALSE(d->cbDepartamento->isEnabled());
        EXPECT_FALSE(d->cbAtivoInativo->isEnabled());
        EXPECT_FALSE(d->cblEstoques->isEnabled());
        EXPECT_FALSE(d->btnNDepartamento->isEnabled());
        // Everything that could change the record is read-only or disabled, and the focus rests on
        // the close button.
        EXPECT_EQ(d->focusWidget(), d->btnFechar);
        d->btnFechar->click();
    });
    f->btnConsultar->click();
    ASSERT_TRUE(tela.abriu());
    // The screen closed when Fechar was clicked inside the callback.
    EXPECT_FALSE(tela.ficouAberta());

    // Opened again for a new one, everything is editable once more.
    TfDadosRequisitantes* d = abreEdicao(QStringLiteral("Novo"));
    EXPECT_TRUE(d->btnGravar->isVisible());
    EXPECT_FALSE(d->edNome->isReadOnly());
    EXPECT_TRUE(d->cblEstoques->isEnabled());
    EXPECT_TRUE(d->btnNDepartamento->isEnabled());
    // A new requester afterwards has the fields editable again and every stock checked, not just
    // LIMPEZA from the consultation. Nothing was logged along the way.
    EXPECT_EQ(marcados(d->cblEstoques), (QStringList{"GERAL", "LIMPEZA", "OBRAS"}));
    EXPECT_TRUE(logs().isEmpty());
}

TEST_F(RequisitantesTest, FailedSaveLeavesRequesterStocksAndListAsTheyWere)
{
    insereRequisitante(1, QStringLiteral("ANA"), compras);
    TfDadosRequisitantes* d = abreEdicao(QStringLiteral("Novo"));
    // The list's row count is kept, to check that it is unchanged after the failure.
    const int linhas = lista().recordCount();
    // A stock renamed by another workstation after the screen listed it.
    db.connection().execute(QStringLiteral("UPDATE estoques SET nome = 'OBRAS NOVAS' WHERE nome = 'OBRAS'"));
    digita(d->edNome, QStringLiteral("BETO"));
    // The screen still offers OBRAS, which no longer names any stock. Writing the allowed stocks
    // therefore fails, and the requester is not kept either.
    d->btnGravar->click();
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_EQ(mensagens.last().kind, MessageKind::Aviso);
    EXPECT_EQ(mensagens.last().text, kFalhaInclusao);
    EXPECT_EQ(requisitantesNoBanco(), QStringList{"1 ANA COMPRAS A"});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM estoques_requisitantes")).toInt(), 0);
    EXPECT_EQ(lista().recordCount(), linhas);
    EXPECT_EQ(lista().changeCount(), 0);
    EXPECT_TRUE(logs().isEmpty());
    // The screen keeps what was typed.
    EXPECT_EQ(d->edNome->text(), QStringLiteral("BETO"));
    // The typed name and the proposed code 2 are kept for another try.
    EXPECT_EQ(d->edCodigo->text(), QStringLiteral("2"));
}

TEST_F(RequisitantesTest, NewDepartmentButtonOffersTheNewDepartment)
{
    TfDadosRequisitantes* d = abreEdicao(QStringLiteral("Novo_Fora"));
    // The hint has its title and its body.
    EXPECT_EQ(d->btnNDepartamento->property("Hint").toString(),
              QStringLiteral("Novo Departamento|Abre a tela de cadastro de novos departamentos para cadastrar um novo "
                             "departamento.|0"));
    EXPECT_TRUE(d->btnNDepartamento->toolTip().contains(QStringLiteral("para cadastrar um novo departamento")));
    // NORTE is chosen first, so the reload below can be seen to go back to the first place.
    escolhe(d->cbLocal, QStringLiteral("NORTE"));
    AoAbrir<TfDadosDepartamentos> tela([&](TfDadosDepartamentos* dep) {
        // The department screen opens in Novo_Fora, and the new department is written in CENTRO.
        EXPECT_EQ(dep->Operacao, QStringLiteral("Novo_Fora"));
        escolhe(dep->cbLocal, QStringLiteral("CENTRO"));
        digita(dep->edNome, QStringLiteral("ARQUIVO"));
        dep->btnGravar->click();
        dep->btnFechar->click();
    });
    d->btnNDepartamento->click();
    ASSERT_TRUE(tela.abriu());
    // The place list is read again from its first place, with the new department in it.
    EXPECT_EQ(d->cbLocal->currentText(), QStringLiteral("CENTRO"));
    EXPECT_EQ(itens(d->cbDepartamento), (QStringList{"ALMOXARIFADO", "ARQUIVO", "COMPRAS"}));

    // A requester typed here ("Novo_Fora") is written through the list and logged.
    escolhe(d->cbDepartamento, QStringLiteral("ARQUIVO"));
    digita(d->edNome, QStringLiteral("ELIS"));
    mensagens.clear();
    d->btnGravar->click();
    // The code is 1, as no requester existed before.
    EXPECT_EQ(d->lbStatus->text(), kCadastrado);
    EXPECT_EQ(requisitantesNoBanco(), QStringList{"1 ELIS ARQUIVO A"});
    EXPECT_EQ(logs().last(), QStringLiteral("NOVO REQUISITANTE CADASTRADO, CÓDIGO:1 NOME:ELIS"));
}

TEST_F(RequisitantesTest, SearchHandsTheCodeToTheAskingScreen)
{
    insereRequisitante(3, QStringLiteral("ANA"), compras);
    insereRequisitante(9, QStringLiteral("BRUNO"), compras);
    QVariantList recebidos;
    // The code chosen for the module Saida of fManutRequisitantes is handed to this callback.
    RegistraDestinoBusca(QStringLiteral("fManutRequisitantes"), QStringLiteral("Saida"),
                         [&](const QVariant& codigo) { recebidos << codigo; });
    // The search opens the list through the screen registry by its class name, passing the module
    // as the operation.
    registroTelas().registra(QStringLiteral("TfManutRequisitantes"),
                             [](const QString& operacao) { AbreTelaCadastro(fManutRequisitantes(), operacao); });
    AoAbrir<TfManutRequisitantes> tela([&](TfManutRequisitantes* f) {
        // Opened for a search: Novo is hidden, Selecionar is shown, and the module given to
        // AbreBusca is kept.
        EXPECT_EQ(f->Modulo, QStringLiteral("Saida"));
        EXPECT_FALSE(f->btnNovo->isVisible());
        EXPECT_TRUE(f->btnSelecionar->isVisible());
        ASSERT_TRUE(lista().locate(QStringLiteral("CODIGO"), 9));
        f->btnSelecionar->click();
    });
    EXPECT_TRUE(AbreBusca(QStringLiteral("TfManutRequisitantes"), QStringLiteral("Saida")));
    EXPECT_TRUE(tela.abriu());
    EXPECT_FALSE(tela.ficouAberta());
    // Selecting BRUNO hands over 9, his code, and the list closes.
    EXPECT_EQ(recebidos, QVariantList{9});
    // The destination and the registry entry are removed, so no later test reaches this callback.
    RegistraDestinoBusca(QStringLiteral("fManutRequisitantes"), QStringLiteral("Saida"), nullptr);
    registroTelas().remove(QStringLiteral("TfManutRequisitantes"));
}

} // namespace
