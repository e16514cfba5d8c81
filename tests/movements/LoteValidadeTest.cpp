// Earliest expiry first on the screens that take goods from a lot (exit, definitive exit,
// transfer): the lot list runs by validity, the first lot that has not expired and still holds
// goods is proposed, expired lots are red and taking from one is asked first, "Não" by default.
// Driven as the user drives the screens; what is posted is checked in the database.

#include "EstoqueTeste.h"
#include "TelaTeste.h"

#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "LinhaProduto.h"
#include "PecaLote.h"
#include "uSaidaDefinitivaEstoque.h"
#include "uSaidaEstoque.h"
#include "uTransferenciaEstoques.h"

#include <QBrush>
#include <QMessageBox>
#include <QTest>

#include <functional>

using qm::test::Cadastro;
using qm::test::dec;

namespace {

const QDate kHoje = QDate::currentDate();

class LoteValidadeTest : public qm::test::TelaTeste {
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        ambiente().AMB_CasasDecimaisQUANTIDADE = 3;
        ambiente().AMB_CasasDecimaisVALOR = 2;
        ambiente().AMB_MOVESTOQUE_CODIGOCODBAR = QStringLiteral("CODIGO");
        ambiente().AMB_REQ_RequisitarProdutoZerado = QStringLiteral("N");
        cad.estoque(1);
        cad.estoque(2);
        db.connection().execute(QStringLiteral("INSERT INTO departamentos (id_departamento, nome, id_local) "
                                               "VALUES (1, 'COMPRAS', NULL)"));
        cad.requisitante(9, 1);
        cad.permissao(9, 1);
    }

    void TearDown() override
    {
        fSaidaEstoque()->hide();
        fSaidaDefinitivaEstoque()->hide();
        fTransferenciaEstoques()->hide();
        TelaTeste::TearDown();
    }

    // Product `id` (consumable or not) in stock 1 with five lots whose order by description is
    // not their order by validity: one without validity, one far ahead, one whose last day is
    // today, one that would be the earliest valid but is empty, and one that has expired.
    void produtoComLotes(int id, const QString& consumivel)
    {
        cad.produto(id, dec("14"), dec("2"), "S", "N", "A", consumivel);
        cad.estoqueProduto(1, id, dec("14"), dec("2"));
        cad.estoqueProduto(2, id);
        db.connection().execute(QStringLiteral("INSERT INTO lotes (id_lote, id_estoque, id_produto, descricao, "
                                               "validade, quantidade) VALUES (:id, 1, :p, 'A-SEMVAL', NULL, 3)"),
                                {{"id", id * 10 + 1}, {"p", id}});
        cad.lote(id * 10 + 2, 1, id, "B-POSTERIOR", kHoje.addDays(30), dec("4"));
        cad.lote(id * 10 + 3, 1, id, "C-HOJE", kHoje, dec("2"));
        cad.lote(id * 10 + 4, 1, id, "D-VAZIO", kHoje.addDays(1), dec("0"));
        cad.lote(id * 10 + 5, 1, id, "E-VENCIDO", kHoje.addDays(-10), dec("5"));
    }

    // A product whose only lot with goods has expired.
    void produtoSoVencido(int id, const QString& consumivel)
    {
        cad.produto(id, dec("1"), dec("2"), "S", "N", "A", consumivel);
        cad.estoqueProduto(1, id, dec("1"), dec("2"));
        cad.estoqueProduto(2, id);
        cad.lote(id * 10 + 1, 1, id, "VELHO", kHoje.addDays(-1), dec("1"));
    }

    QString pergunta() const
    {
        return QStringLiteral("O lote E-VENCIDO está vencido desde %1, confirma a saída do produto desse lote ?")
            .arg(kHoje.addDays(-10).toString(QStringLiteral("dd/MM/yyyy")));
    }

    // One arrow key in the closed lot list, as the user moves through it.
    static void seta(TComboBoxQ* lista, Qt::Key tecla)
    {
        lista->setFocus();
        QTest::keyClick(lista, tecla);
        QCoreApplication::processEvents();
    }

    Cadastro cad{db.connection()};
};

// What differs from one screen to the other: the screen, the product it takes (the definitive
// exit takes only non-consumables), and what it asks beyond product, lot and quantity.
struct Tela {
    const char* nome;
    std::function<TfMovimentacaoEstoque*()> tela;
    const char* consumivel;
    std::function<void(TfMovimentacaoEstoque*)> completa;
};

TEST_F(LoteValidadeTest, EarliestValidLotIsProposedAndAnExpiredOneIsAskedFor)
{
    const Tela telas[] = {
        {"saída", [] { return static_cast<TfMovimentacaoEstoque*>(fSaidaEstoque()); }, "S",
         [](TfMovimentacaoEstoque* f) { digita(static_cast<TfSaidaEstoque*>(f)->edCodigoRequisitante, "9"); }},
        {"saída definitiva", [] { return static_cast<TfMovimentacaoEstoque*>(fSaidaDefinitivaEstoque()); }, "N",
         [](TfMovimentacaoEstoque*) {}},
        {"transferência", [] { return static_cast<TfMovimentacaoEstoque*>(fTransferenciaEstoques()); }, "S",
         [](TfMovimentacaoEstoque* f) {
             auto* t = static_cast<TfTransferenciaEstoques*>(f);
             t->cbEstoqueDestino->setFocus();
             QTest::keyClick(t->cbEstoqueDestino, Qt::Key_Down);
         }},
    };
    int produto = 1;
    for (const Tela& t : telas) {
        SCOPED_TRACE(t.nome);
        const int comLotes = produto++, soVencido = produto++;
        produtoComLotes(comLotes, t.consumivel);
        produtoSoVencido(soVencido, t.consumivel);
        mensagens.clear();
        TfMovimentacaoEstoque* f = abre(t.tela());
        TPecaLote* lote = f->Produto->Lote;
        TComboBoxQ* cbLote = lote->cbLote;

        // By validity, undated last, the empty lot left out; the lot whose last day is today is
        // proposed, the expired one before it is red.
        digita(f->edCodigo, QString::number(comLotes));
        f->edQuantidade->setFocus();
        EXPECT_EQ(itens(cbLote), (QStringList{"E-VENCIDO", "C-HOJE", "B-POSTERIOR", "A-SEMVAL"}));
        EXPECT_EQ(cbLote->currentText(), QStringLiteral("C-HOJE"));
        EXPECT_NE(cbLote->palette().color(QPalette::ButtonText), QColor(Qt::red));
        EXPECT_EQ(lote->edValidade->date(), kHoje);
        EXPECT_EQ(lote->edQuantidadeLote->valor(), dec("2"));
        EXPECT_EQ(cbLote->itemData(0, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        for (int i = 1; i < cbLote->count(); ++i)
            EXPECT_FALSE(cbLote->itemData(i, Qt::ForegroundRole).isValid()) << i;
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();

        // Choosing the expired lot asks; Enter takes the default "Não" and the proposal comes back.
        seta(cbLote, Qt::Key_Up);
        EXPECT_EQ(mensagens.texts(MessageKind::Confirmacao), QStringList{pergunta()});
        EXPECT_EQ(cbLote->currentText(), QStringLiteral("C-HOJE"));
        EXPECT_EQ(lote->edQuantidadeLote->valor(), dec("2"));
        // Moving among valid lots asks nothing.
        seta(cbLote, Qt::Key_Down);
        EXPECT_EQ(cbLote->currentText(), QStringLiteral("B-POSTERIOR"));
        EXPECT_EQ(mensagens.count(), 1);
        // "Não" goes back to the lot chosen last, not to the proposal.
        mensagens.answer(QMessageBox::No);
        seta(cbLote, Qt::Key_Home);
        EXPECT_EQ(mensagens.count(), 2);
        EXPECT_EQ(cbLote->currentText(), QStringLiteral("B-POSTERIOR"));
        EXPECT_EQ(lote->edQuantidadeLote->valor(), dec("4"));
        seta(cbLote, Qt::Key_Up);
        EXPECT_EQ(cbLote->currentText(), QStringLiteral("C-HOJE"));

        // "Sim" takes from it, and Gravar does not ask again.
        mensagens.clear();
        mensagens.answer(QMessageBox::Yes);
        seta(cbLote, Qt::Key_Up);
        EXPECT_EQ(mensagens.texts(), QStringList{pergunta()});
        EXPECT_EQ(cbLote->currentText(), QStringLiteral("E-VENCIDO"));
        EXPECT_EQ(cbLote->palette().color(QPalette::ButtonText), QColor(Qt::red));  // red in the closed list too
        EXPECT_EQ(lote->edValidade->date(), kHoje.addDays(-10));
        EXPECT_EQ(lote->edQuantidadeLote->valor(), dec("5"));
        digita(f->edQuantidade, "2");
        t.completa(f);
        mensagens.clear();
        f->btnGravar->click();
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
        EXPECT_EQ(coluna("SELECT l.descricao || '=' || CAST(m.quantidade AS INTEGER) FROM movimentacoes_estoques m "
                         "JOIN lotes l ON l.id_lote = m.id_lote WHERE m.operacao = 'SS' AND m.id_produto = :p",
                         {{"p", comLotes}}),
                  QStringList{"E-VENCIDO=2"});

        // When every lot with goods has expired none is proposed: the user chooses, and is asked.
        digita(f->edCodigo, QString::number(soVencido));
        f->edQuantidade->setFocus();
        EXPECT_EQ(itens(cbLote), QStringList{"VELHO"});
        EXPECT_EQ(cbLote->currentIndex(), -1);
        EXPECT_TRUE(lote->edValidade->text().trimmed().isEmpty());
        digita(f->edQuantidade, "1");
        f->edDocumento->setFocus();  // leaving it warns that no lot holds it
        t.completa(f);
        f->btnGravar->click();
        EXPECT_TRUE(mensagens.texts().contains(QStringLiteral("Para esse produto é obrigatório selecionar o lote, "
                                                              "selecione o lote e tente novamente.")))
            << mensagens.texts().join(u'\n').toStdString();
        EXPECT_TRUE(mensagens.texts(MessageKind::Confirmacao).isEmpty());
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM movimentacoes_estoques WHERE id_produto = :p", {{"p", soVencido}})
                      .toInt(),
                  0);
        f->hide();
    }
}

} // namespace
