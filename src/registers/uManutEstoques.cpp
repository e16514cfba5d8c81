/*
 * List screen of the stocks. It supplies the stock-specific hooks of the base list screen: the
 * text filter, the edit screen, the guard that keeps the last stock, the check before a deletion,
 * the log text and the deletion itself. Each of these goes through dmEstoques or fDadosEstoques.
 */
#include "uManutEstoques.h"

#include "DataModuleEstoques.h"
#include "EditQ.h"
#include "Mensagens.h"
#include "uDadosEstoques.h"

namespace {

TfManutCadastro::Configuracao configuracaoTela()
{
    TfManutCadastro::Configuracao c;
    c.nome = QStringLiteral("fManutEstoques");
    c.caption = QStringLiteral("Estoques");
    c.nomeGrade = QStringLiteral("dbgEstoques");
    c.lista = &dmEstoques()->cdsEstoques;
    c.campoChave = QStringLiteral("ID_ESTOQUE");
    c.permissaoNovo = QStringLiteral("01.05.01");
    c.permissaoAlterar = QStringLiteral("01.05.02");
    c.permissaoExcluir = QStringLiteral("01.05.03");
    c.nadaEscolhidoAlterar = QStringLiteral("É necessário escolher o estoque que deseja alterar.");
    c.nadaEscolhidoExcluir = QStringLiteral("É necessário escolher o estoque que deseja excluir.");
    c.confirmaExclusao = QStringLiteral("Confirma a exclusão desse estoque");
    c.vinculadoAntes = QStringLiteral("O estoque não pode ser excluído pois está vinculado a ");
    c.vinculadoDepois = QStringLiteral(". Excluindo ou alterando o(s) ") + QStringLiteral("vínculo(s) o estoque poderá ser excluído.");
    c.excluidoComSucesso = QStringLiteral("Estoque excluído com sucesso.");
    return c;
}

} // namespace

// The base grid, kept under this screen's own name for Filtrar.
TfManutEstoques::TfManutEstoques(QWidget* parent) : TfManutCadastro(configuracaoTela(), parent) { dbgEstoques = dbg; }

void TfManutEstoques::Filtrar(bool Todos) { dmEstoques()->Filtrar(Todos, edFiltro->text(), dbgEstoques); }

TfDadosCadastro* TfManutEstoques::TelaDados() { return fDadosEstoques(); }

bool TfManutEstoques::PodeExcluir(int)
{
    // Counts the stocks on every call. Exactly one blocks the deletion with a message; with two
    // the deletion goes on and leaves one.
    if (dmEstoques()->QuantidadeEstoques() == 1) {
        MensagemInformacao(QStringLiteral("O estoque não pode ser excluído, é necessário ter pelo menos um estoque "
                                          "cadastrado no sistema."));
        return false;
    }
    return true;
}

// The data module does the check, and its text is passed on unchanged.
QString TfManutEstoques::PreExclusao(int id) { return dmEstoques()->PreExclusao(id); }

QString TfManutEstoques::TextoLogExclusao() const
{
    // The stock's NOME comes from the list's current row.
    return QStringLiteral("Excluiu estoque:") + Lista().asString(QStringLiteral("NOME"));
}

// Deletes by key through the data module. RemoveDaLista is empty because that deletion already
// takes the row out of the list.
void TfManutEstoques::Exclui(int id) { dmEstoques()->Delete(id); }

TfManutEstoques* fManutEstoques()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfManutEstoques;
    return instancia;
}
