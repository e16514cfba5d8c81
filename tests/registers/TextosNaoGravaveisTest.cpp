// The large registers (suppliers, products, requesters) refuse a character the database cannot
// store before anything is written: the message names the field by its caption and the
// character, the focus goes back to the field, and the screen keeps what was typed. (Their save
// failures otherwise end in a "tente novamente" that could never succeed.)

#include "CadastrosTeste.h"
#include "DataModuleProdutos.h"
#include "MemoQ.h"
#include "uDadosFornecedores.h"
#include "uDadosProdutos.h"
#include "uDadosRequisitantes.h"

#include <functional>

namespace qm::test {
namespace {

class TextosNaoGravaveisTest : public CadastroTeste {
protected:
    // All three data screens are hidden, even if a case failed midway, so none stays open into the
    // next test.
    void TearDown() override
    {
        for (QWidget* t : std::initializer_list<QWidget*>{fDadosFornecedores(), fDadosProdutos(), fDadosRequisitantes()})
            t->hide();
        CadastroTeste::TearDown();
    }

    // Counts a table's rows; the name is pasted into the SQL, so it must be a plain table name.
    int linhas(const QString& tabela) { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt(); }
};

TEST_F(TextosNaoGravaveisTest, EachRegisterNamesTheFieldAndWritesNothing)
{
    // A stock must exist for the product screen to show a place field for it, captioned with the
    // stock's name as Localização (CENTRAL).
    insere(QStringLiteral("estoques"), QStringLiteral("id_estoque"), QStringLiteral("ID_ESTOQUE"),
           {{QStringLiteral("nome"), QStringLiteral("CENTRAL")}});
    const QString emoji = QString::fromUtf8("😀");

    struct Caso {
        const char* nome;
        TfDadosCadastro* tela;
        std::function<QWidget*()> campo;  // after the screen was shown
        QString texto;
        QString rotulo;
        QString caractere;
        QString tabela;
    };
    TfDadosFornecedores* fornecedor = fDadosFornecedores();
    TfDadosProdutos* produto = fDadosProdutos();
    TfDadosRequisitantes* requisitante = fDadosRequisitantes();
    // The cases mix single-line edits and a memo, and a character outside the Basic Multilingual
    // Plane (the emoji) with characters inside it; each expects the caption shown on screen.
    const Caso casos[] = {
        {"supplier's name", fornecedor, [&] { return fornecedor->edRazao; }, QStringLiteral("ACME ") + emoji,
         QStringLiteral("Razão Social"), emoji, QStringLiteral("fornecedores")},
        {"supplier's observations", fornecedor, [&] { return fornecedor->edObservacoes; },
         QString::fromUtf8("ENTREGA 中"), QStringLiteral("Observações"), QString::fromUtf8("中"),
         QStringLiteral("fornecedores")},
        {"product's description", produto, [&] { return produto->edDescricao; }, QStringLiteral("LUVA ") + emoji,
         QStringLiteral("Descrição"), emoji, QStringLiteral("produtos")},
        {"product's place in a stock", produto, [&] { return produto->Estoques().at(0).edLocalizacao; },
         QString::fromUtf8("PRATELEIRA Ω"), QStringLiteral("Localização (CENTRAL)"), QString::fromUtf8("Ω"),
         QStringLiteral("produtos")},
        {"requester's name", requisitante, [&] { return requisitante->edNome; }, QString::fromUtf8("ANA 中文"),
         QStringLiteral("Nome do Requisitante"), QString::fromUtf8("中"), QStringLiteral("requisitantes")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        const int antes = linhas(c.tabela);
        c.tela->Operacao = QStringLiteral("Novo_Fora");
        c.tela->show();
        // Looked up only now, because the product's place field belongs to the stock row the
        // screen shows.
        QWidget* campo = c.campo();
        // Something valid in the name fields, so only the odd character stops the save.
        if (c.tela == fornecedor && campo != fornecedor->edRazao)
            digita(fornecedor->edRazao, QStringLiteral("ACME"));
        if (c.tela == produto && campo != produto->edDescricao)
            digita(produto->edDescricao, QStringLiteral("LUVA"));
        // The field is either an edit or a memo; the cast picks the matching digita.
        if (auto* ed = qobject_cast<TEditQ*>(campo))
            digita(ed, c.texto);
        else
            digita(static_cast<TMemoQ*>(campo), c.texto);
        c.tela->btnGravar->click();

        // Exactly one information message, naming the caption and only the offending character,
        // e.g. "中" rather than the whole text ENTREGA 中.
        EXPECT_EQ(mensagens.texts(MessageKind::Informacao),
                  QStringList{QStringLiteral("O campo \"%1\" contém o caractere \"%2\", que o sistema não consegue gravar.")
                                  .arg(c.rotulo, c.caractere)});
        EXPECT_EQ(mensagens.count(), 1);
        EXPECT_EQ(c.tela->focusWidget(), campo);
        EXPECT_TRUE(c.tela->isVisible());
        EXPECT_EQ(linhas(c.tabela), antes);
        EXPECT_TRUE(logs().isEmpty());
        // No transaction is left open, so the refusal came before any write started.
        EXPECT_FALSE(db.connection().inTransaction());
        const QString ficou = qobject_cast<TEditQ*>(campo) ? static_cast<TEditQ*>(campo)->text()
                                                           : static_cast<TMemoQ*>(campo)->toPlainText();
        EXPECT_EQ(ficou, c.texto);
        // Closed so the next case opens its screen again, which matters where two cases share the
        // supplier or the product screen.
        c.tela->btnFechar->click();
    }
}

} // namespace
} // namespace qm::test
