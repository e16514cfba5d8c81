// The data-module pieces every register shares: the links text that refuses a deletion, the
// lookup lists and the combos filled from them.

#include "ComboBoxQ.h"
#include "DataModuleCadastro.h"
#include "DataModuleConexao.h"
#include "RotinasCadastro.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets googletest print a QString that fails a comparison as quoted text, so a failed EXPECT_EQ
// shows both strings in readable form.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using qm::test::TestDatabase;

// A register data module as the departments' will be: its links, in their fixed order.
class DmDepartamentosTeste : public TdmCadastro {
public:
    // Hands the base class dmConexao()'s SQLCHA, so the module queries the database through that
    // shared object and not one of its own.
    DmDepartamentosTeste() : TdmCadastro(dmConexao()->SQLCHA) {}

    // Passes TextoVinculos the key column, the department and one triple per dependent table:
    // table, singular noun, plural noun. The order of the triples is the order of the parts in the
    // text. Each noun starts with a space so that it follows its count, as in 2 rows in
    // requisitantes giving "2 requisitantes".
    QString PreExclusao(int id)
    {
        return TextoVinculos(QStringLiteral("id_departamento"), id,
                             {{QStringLiteral("requisitantes"), QStringLiteral(" requisitante"), QStringLiteral(" requisitantes")},
                              {QStringLiteral("movimentacoes_estoques"), QStringLiteral(" movimentação de estoque"),
                               QStringLiteral(" movimentações de estoque")},
                              {QStringLiteral("movimentacoes_nao_consumiveis"),
                               QStringLiteral(" movimentação de estoque de produto não consumível"),
                               QStringLiteral(" movimentações de estoque de produtos não consumíveis")},
                              {QStringLiteral("requisicoes"), QStringLiteral(" requisição"), QStringLiteral(" requisições")}});
    }

    // Opens Locais sorted by name, with ID_LOCAL as the key and NOME as the text. With
    // RegistroEmBranco set, a blank first row is added, which the combo shows as "" with key -1.
    void AbreLocais(bool RegistroEmBranco)
    {
        AbreCombo(Locais, QStringLiteral("SELECT * FROM locais ORDER BY nome"), QStringLiteral("ID_LOCAL"),
                  QStringLiteral("NOME"), RegistroEmBranco);
    }

    // Public so the test can read its changeCount and hand it to PreencheCombo.
    qm::ClientDataSet Locais;
};

class DataModuleCadastroTest : public ::testing::Test {
protected:
    // Rows pointing at department `id` in each dependent table.
    void vincula(int id, int requisitantes, int movimentacoes, int naoConsumiveis, int requisicoes)
    {
        // One entry per dependent table: its name, its key column and how many rows to add for the
        // department.
        const struct {
            const char* tabela;
            const char* chave;
            int quantidade;
        } tabelas[] = {{"requisitantes", "id_requisitante", requisitantes},
                       {"movimentacoes_estoques", "id_movimentacao_estoque", movimentacoes},
                       {"movimentacoes_nao_consumiveis", "id_mov_nao_consumivel", naoConsumiveis},
                       {"requisicoes", "id_requisicao", requisicoes}};
        for (const auto& t : tabelas) {
            for (int i = 0; i < t.quantidade; ++i) {
                // Table and column names can't be bound as parameters, so arg places them in the
                // text while the values are bound. proximaChave is raised before each use and
                // shared across all tables and calls, so no two rows in this fixture get the same
                // key: the second case adds key 1, and the third adds 2 and 3 to requisitantes and
                // 4 to movimentacoes_estoques.
                db.connection().execute(QStringLiteral("INSERT INTO %1 (%2, id_departamento) VALUES (:chave, :id)")
                                            .arg(QString::fromLatin1(t.tabela), QString::fromLatin1(t.chave)),
                                        {{QStringLiteral("chave"), ++proximaChave}, {QStringLiteral("id"), id}});
            }
        }
    }

    TestDatabase db;
    // Starts at 0, so the first key handed out is 1.
    int proximaChave = 0;
};

TEST_F(DataModuleCadastroTest, LinksTextCountsEachDependentTableInOrderWithItsNoun)
{
    // One module serves every case, so each PreExclusao call has to count the rows afresh.
    DmDepartamentosTeste dm;
    struct Caso {
        int requisitantes, movimentacoes, naoConsumiveis, requisicoes;
        QString esperado;
    };
    const Caso casos[] = {
        {0, 0, 0, 0, QString()},
        {1, 0, 0, 0, QStringLiteral("1 requisitante")},
        {2, 1, 0, 0, QStringLiteral("2 requisitantes, 1 movimentação de estoque")},
        {0, 3, 0, 0, QStringLiteral("3 movimentações de estoque")},
        {0, 0, 1, 2, QStringLiteral("1 movimentação de estoque de produto não consumível, 2 requisições")},
        {1, 2, 2, 1, QStringLiteral("1 requisitante, 2 movimentações de estoque, 2 movimentações de estoque de produtos "
                                    "não consumíveis, 1 requisição")},
    };
    // Raised before each case, so the cases use departments 101 to 106 and none sees the rows of
    // the case before it. Department 1 never gets rows.
    int departamento = 100;
    for (const Caso& c : casos) {
        ++departamento;
        // Tags any failure with the expected text; the first case's is empty.
        SCOPED_TRACE(c.esperado.toStdString());
        vincula(departamento, c.requisitantes, c.movimentacoes, c.naoConsumiveis, c.requisicoes);
        EXPECT_EQ(dm.PreExclusao(departamento), c.esperado);
    }
    // Another department's rows never count.
    EXPECT_EQ(dm.PreExclusao(1), QString());
}

TEST_F(DataModuleCadastroTest, LookupListWithOrWithoutBlankRowFillsTheCombo)
{
    // Keys 7, 3 and 5 are inserted out of name order, so the combo's order shows the ORDER BY and
    // keys differ from positions.
    for (const auto& [id, nome] : {std::pair{7, "OFICINA"}, std::pair{3, "ALMOXARIFADO"}, std::pair{5, "GARAGEM"}})
        db.connection().execute(QStringLiteral("INSERT INTO locais (id_local, nome) VALUES (:id, :nome)"),
                                {{QStringLiteral("id"), id}, {QStringLiteral("nome"), QString::fromLatin1(nome)}});
    DmDepartamentosTeste dm;
    TComboBoxQ combo;

    struct Caso {
        bool emBranco;
        QStringList textos;
    };
    // The third case repeats the first right after a blank-row open, showing that reopening drops
    // the blank row again.
    for (const Caso& c : {Caso{false, {"ALMOXARIFADO", "GARAGEM", "OFICINA"}}, Caso{true, {"", "ALMOXARIFADO", "GARAGEM", "OFICINA"}},
                          Caso{false, {"ALMOXARIFADO", "GARAGEM", "OFICINA"}}}) {
        SCOPED_TRACE(c.emBranco);
        dm.AbreLocais(c.emBranco);
        EXPECT_EQ(dm.Locais.changeCount(), 0);  // the blank row is never written anywhere
        qm::cadastros::PreencheCombo(combo, dm.Locais, QStringLiteral("ID_LOCAL"), QStringLiteral("NOME"));
        QStringList textos;
        for (int i = 0; i < combo.count(); ++i)
            textos << combo.itemText(i);
        EXPECT_EQ(textos, c.textos);
        EXPECT_EQ(combo.currentIndex(), 0);  // starts on the first entry
        // With the blank row the first entry has key -1; without it the first entry is
        // ALMOXARIFADO, key 3.
        EXPECT_EQ(qm::cadastros::ChaveSelecionada(combo), c.emBranco ? -1 : 3);
        EXPECT_TRUE(qm::cadastros::SelecionaChave(combo, 7));
        EXPECT_EQ(combo.currentText(), QStringLiteral("OFICINA"));
        // An unknown key gives false and leaves the selection where it was, still on key 7.
        EXPECT_FALSE(qm::cadastros::SelecionaChave(combo, 99));
        EXPECT_EQ(qm::cadastros::ChaveSelecionada(combo), 7);
    }
    // After three opens, one of them with a blank row, the table still holds only its three rows.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM locais")).toInt(), 3);

    // An empty list gives an empty combo with nothing selected.
    db.connection().execute(QStringLiteral("DELETE FROM locais"));
    // Reopened on the emptied table, so the combo is filled from a list with no rows.
    dm.AbreLocais(false);
    qm::cadastros::PreencheCombo(combo, dm.Locais, QStringLiteral("ID_LOCAL"), QStringLiteral("NOME"));
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(qm::cadastros::ChaveSelecionada(combo), -1);
}

} // namespace
