/*
 * Builds the product subgroup list screen. A fixed Configuracao, with the list
 * cdsSubgruposProdutos and the key ID_SUBGRUPO_PRODUTOS, goes to TfManutCadastro, and the
 * constructor appends a labelled combo of product groups to the filter row. PreencheGrupos fills
 * the combo from the data module's cdsGruposProdutos, on each FormShow and on RecarregaGrupos.
 * Filtrar passes the combo's selected key, the filter text and the grid to the data module, and
 * choosing a group reloads the list. A failure to read the groups is shown as an information
 * message instead of being thrown.
 */
#include "uManutSubgruposProdutos.h"

#include "ComboBoxQ.h"
#include "DataModuleSubgruposProdutos.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "uDadosSubgruposProdutos.h"

#include <QGroupBox>
#include <QHBoxLayout>

using qm::cadastros::ChaveSelecionada;

namespace {

TfManutCadastro::Configuracao configuracaoTela()
{
    TfManutCadastro::Configuracao c;
    c.nome = QStringLiteral("fManutSubgruposProdutos");
    c.caption = QStringLiteral("Subgrupos de Produtos");
    c.nomeGrade = QStringLiteral("dbgSubgruposProdutos");
    c.lista = &dmSubgruposProdutos()->cdsSubgruposProdutos;
    c.campoChave = QStringLiteral("ID_SUBGRUPO_PRODUTOS");
    c.permissaoNovo = QStringLiteral("01.08.01");
    c.permissaoAlterar = QStringLiteral("01.08.02");
    c.permissaoExcluir = QStringLiteral("01.08.03");
    c.nadaEscolhidoAlterar = QStringLiteral("É necessário escolher o subgrupo de produtos que deseja alterar.");
    c.nadaEscolhidoExcluir = QStringLiteral("É necessário escolher o subgrupo de produtos que deseja excluir.");
    c.confirmaExclusao = QStringLiteral("Confirma a exclusão desse subgrupo de produtos");
    c.vinculadoAntes = QStringLiteral("O subgrupo de produtos não pode ser excluído pois está vinculado a ");
    c.vinculadoDepois = QStringLiteral(". Excluindo ou alterando o(s) ")
        + QStringLiteral("vínculo(s) o subgrupo de produtos poderá ser excluído.");
    c.excluidoComSucesso = QStringLiteral("Subgrupo de produtos excluído com sucesso.");
    return c;
}

} // namespace

TfManutSubgruposProdutos::TfManutSubgruposProdutos(QWidget* parent) : TfManutCadastro(configuracaoTela(), parent)
{
    dbgSubgruposProdutos = dbg;
    auto* lbGrupoProdutos = new TLabelQ(QStringLiteral("Grupo de Produtos"), gbFiltro);
    lbGrupoProdutos->setObjectName(QStringLiteral("lbGrupoProdutos"));
    cbGrupoProdutos = new TComboBoxQ(gbFiltro);
    cbGrupoProdutos->setObjectName(QStringLiteral("cbGrupoProdutos"));
    cbGrupoProdutos->setMinimumWidth(180);
    // The label is tied to the combo as its buddy; both are appended after what LayoutFiltro
    // already holds, since addWidget adds at the end.
    lbGrupoProdutos->setBuddy(cbGrupoProdutos);
    LayoutFiltro()->addWidget(lbGrupoProdutos);
    LayoutFiltro()->addWidget(cbGrupoProdutos);
    // A group chosen in the list (or by the wheel) shows its subgroups.
    connect(cbGrupoProdutos, &QComboBox::activated, this, [this] { Carrega(UltimaCargaTodos); });
}

void TfManutSubgruposProdutos::PreencheGrupos()
{
    // The groups dataset is opened before its ID_GRUPO_PRODUTOS keys and DESCRICAO texts are
    // copied into the combo, so the combo reflects the table as read now.
    dmSubgruposProdutos()->AbreCdsGruposProdutos();
    qm::cadastros::PreencheCombo(*cbGrupoProdutos, dmSubgruposProdutos()->cdsGruposProdutos,
                                 QStringLiteral("ID_GRUPO_PRODUTOS"), QStringLiteral("DESCRICAO"));
}

void TfManutSubgruposProdutos::FormShow()
{
    try {
        // On a failed read the message is shown and the opening goes on, so the screen still
        // opens, with whatever the combo holds.
        PreencheGrupos();
    } catch (const std::exception& e) {
        MensagemInformacao(qm::cadastros::MensagemDe(e));
    }
    TfManutCadastro::FormShow();
}

void TfManutSubgruposProdutos::RecarregaGrupos()
{
    // Read before the refill because refilling can change the combo's selection; SelecionaChave
    // puts the old key back afterwards.
    const int grupo = ChaveSelecionada(*cbGrupoProdutos);
    try {
        PreencheGrupos();
    } catch (const std::exception& e) {
        MensagemInformacao(qm::cadastros::MensagemDe(e));
        // On failure the list is neither reloaded nor given its old selection back.
        return;
    }
    qm::cadastros::SelecionaChave(*cbGrupoProdutos, grupo);
    Carrega(UltimaCargaTodos);
}

void TfManutSubgruposProdutos::Filtrar(bool Todos)
{
    // The group key is read from the combo on every call, so a filter always follows the group
    // shown.
    dmSubgruposProdutos()->Filtrar(Todos, ChaveSelecionada(*cbGrupoProdutos), edFiltro->text(), dbgSubgruposProdutos);
}

TfDadosCadastro* TfManutSubgruposProdutos::TelaDados() { return fDadosSubgruposProdutos(); }

QString TfManutSubgruposProdutos::PreExclusao(int id) { return dmSubgruposProdutos()->PreExclusao(id); }

QString TfManutSubgruposProdutos::TextoLogExclusao() const
{
    return QStringLiteral("Excluiu subgrupo de produtos:") + Lista().asString(QStringLiteral("DESCRICAO"));
}

void TfManutSubgruposProdutos::Exclui(int id) { dmSubgruposProdutos()->Delete(id); }

TfManutSubgruposProdutos* fManutSubgruposProdutos()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfManutSubgruposProdutos;
    return instancia;
}
