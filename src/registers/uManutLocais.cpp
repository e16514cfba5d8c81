/*
 * Builds the places list screen by handing a fixed Configuracao to the TfManutCadastro
 * constructor: the window and grid names, the list dmLocais()->cdsLocais, its key ID_LOCAL, the
 * permission codes and the messages. Each override forwards to dmLocais() or to the places data
 * screen. Filtrar passes the filter edit's text and the grid, Exclui calls Delete with the key,
 * and the log text reads the NOME of the list's current row.
 */
#include "uManutLocais.h"

#include "DataModuleLocais.h"
#include "EditQ.h"
#include "uDadosLocais.h"

namespace {

TfManutCadastro::Configuracao configuracaoTela()
{
    TfManutCadastro::Configuracao c;
    c.nome = QStringLiteral("fManutLocais");
    c.caption = QStringLiteral("Locais");
    c.nomeGrade = QStringLiteral("dbgLocais");
    c.lista = &dmLocais()->cdsLocais;
    c.campoChave = QStringLiteral("ID_LOCAL");
    c.permissaoNovo = QStringLiteral("01.03.01");
    c.permissaoAlterar = QStringLiteral("01.03.02");
    c.permissaoExcluir = QStringLiteral("01.03.03");
    c.nadaEscolhidoAlterar = QStringLiteral("É necessário escolher o local que deseja alterar.");
    c.nadaEscolhidoExcluir = QStringLiteral("É necessário escolher o local que deseja excluir.");
    c.confirmaExclusao = QStringLiteral("Confirma a exclusão desse local");
    c.vinculadoAntes = QStringLiteral("O local não pode ser excluído pois está vinculado a ");
    c.vinculadoDepois = QStringLiteral(". Excluindo ou alterando o(s) ") + QStringLiteral("vínculo(s) o local poderá ser excluído.");
    c.excluidoComSucesso = QStringLiteral("Local excluído com sucesso.");
    return c;
}

} // namespace

// dbg is the grid the base holds; dbgLocais is a second name for that same grid, not a grid of its
// own.
TfManutLocais::TfManutLocais(QWidget* parent) : TfManutCadastro(configuracaoTela(), parent) { dbgLocais = dbg; }

void TfManutLocais::Filtrar(bool Todos) { dmLocais()->Filtrar(Todos, edFiltro->text(), dbgLocais); }

TfDadosCadastro* TfManutLocais::TelaDados() { return fDadosLocais(); }

QString TfManutLocais::PreExclusao(int id) { return dmLocais()->PreExclusao(id); }

QString TfManutLocais::TextoLogExclusao() const
{
    // The name is appended right after the colon, with no space, and without trimming.
    return QStringLiteral("Excluiu um local:") + Lista().asString(QStringLiteral("NOME"));
}

void TfManutLocais::Exclui(int id) { dmLocais()->Delete(id); }

TfManutLocais* fManutLocais()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfManutLocais;
    return instancia;
}
