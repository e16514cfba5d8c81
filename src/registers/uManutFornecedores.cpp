/*
 * List screen of the suppliers, with a choice of what the filter text matches. The constructor
 * puts a "Filtra por" radio group first in the base filter box. TipoFiltro turns the checked
 * button into a TFiltroFornecedores, and Filtrar sends it with the text and the grid to
 * dmFornecedores. Editing and deletion go through fDadosFornecedores and the data module.
 */
#include "uManutFornecedores.h"

#include "EditQ.h"
#include "uDadosFornecedores.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace {

TfManutCadastro::Configuracao configuracaoTela()
{
    TfManutCadastro::Configuracao c;
    c.nome = QStringLiteral("fManutFornecedores");
    c.caption = QStringLiteral("Fornecedores");
    c.nomeGrade = QStringLiteral("dbgFornecedores");
    c.lista = &dmFornecedores()->CdsFornecedores;
    c.campoChave = QStringLiteral("ID_FORNECEDOR");
    // campoSelecao is CODIGO, not the key field, so a selection yields the supplier's code and not
    // its ID_FORNECEDOR.
    c.campoSelecao = QStringLiteral("CODIGO");
    c.colunaInicial = 1;  // "Razão Social/Nome"
    c.permissaoNovo = QStringLiteral("01.02.01");
    c.permissaoAlterar = QStringLiteral("01.02.02");
    // Unlike the other list screens here, this one also sets a consult permission and a message
    // for consulting with nothing chosen.
    c.permissaoConsultar = QStringLiteral("01.02.03");
    c.permissaoExcluir = QStringLiteral("01.02.04");
    c.nadaEscolhidoAlterar = QStringLiteral("É necessário selecionar o fornecedor que deseja alterar.");
    c.nadaEscolhidoConsultar = QStringLiteral("É necessário selecionar o fornecedor que deseja consultar.");
    c.nadaEscolhidoExcluir = QStringLiteral("Nenhum fornecedor foi selecionado. Selecione o fornecedor que deseja "
                                            "excluir e clique no botão \"Excluir\".");
    c.confirmaExclusao = QStringLiteral("Confirma a exclusão deste fornecedor ?");
    c.vinculadoAntes = QStringLiteral("O fornecedor não pode ser excluído pois está vinculado a ");
    c.vinculadoDepois = QStringLiteral(". Excluindo ou alterando o(s) vínculo(s) o ")
        + QStringLiteral("fornecedor poderá ser excluído.");
    c.excluidoComSucesso = QStringLiteral("Fornecedor excluído com sucesso.");
    // The data module's failure is the whole text.
    c.prefixoErroExclusao = QString();
    // Together with the empty prefix above, a failed deletion shows only the data module's text,
    // as a warning.
    c.falhaExclusaoComoAviso = true;
    return c;
}

} // namespace

TfManutFornecedores::TfManutFornecedores(QWidget* parent) : TfManutCadastro(configuracaoTela(), parent)
{
    dbgFornecedores = dbg;
    resize(760, 480);

    gbFiltraPor = new QGroupBox(QStringLiteral("Filtra por"), gbFiltro);
    gbFiltraPor->setObjectName(QStringLiteral("gbFiltraPor"));
    // Radio buttons that share the parent gbFiltraPor are auto-exclusive in Qt, so at most one
    // filter kind is checked at a time.
    auto* tipos = new QHBoxLayout(gbFiltraPor);
    auto tipo = [this, tipos](const QString& nome, const QString& texto) {
        auto* rb = new QRadioButton(texto, gbFiltraPor);
        rb->setObjectName(nome);
        tipos->addWidget(rb);
        return rb;
    };
    rbCodigo = tipo(QStringLiteral("rbCodigo"), QStringLiteral("Código"));
    rbRazao = tipo(QStringLiteral("rbRazao"), QStringLiteral("Razão Social"));
    rbFantasia = tipo(QStringLiteral("rbFantasia"), QStringLiteral("Nome Fantasia"));
    rbCNPJ = tipo(QStringLiteral("rbCNPJ"), QStringLiteral("CNPJ/CPF"));
    rbRazao->setChecked(true);
    // Index 0 puts the group before the widgets the base already placed in the filter layout.
    LayoutFiltro()->insertWidget(0, gbFiltraPor);
}

void TfManutFornecedores::FormShow()
{
    // Every showing starts filtering by legal name, whatever was chosen last time.
    rbRazao->setChecked(true);
    TfManutCadastro::FormShow();
}

TFiltroFornecedores TfManutFornecedores::TipoFiltro() const
{
    if (rbCodigo->isChecked())
        return TFiltroFornecedores::Codigo;
    if (rbFantasia->isChecked())
        return TFiltroFornecedores::Fantasia;
    if (rbCNPJ->isChecked())
        return TFiltroFornecedores::CNPJ;
    // Legal name is also the answer when no button is checked.
    return TFiltroFornecedores::Razao;
}

void TfManutFornecedores::Filtrar(bool Todos)
{
    const TFiltroFornecedores tipo = TipoFiltro();
    // A code that is not a number finds nothing, and the field shows that nothing was searched.
    if (!Todos && tipo == TFiltroFornecedores::Codigo && !TDmFornecedores::CodigoDoFiltro(edFiltro->text()))
        edFiltro->clear();
    dmFornecedores()->Filtrar(Todos, tipo, edFiltro->text(), dbgFornecedores);
}

TfDadosCadastro* TfManutFornecedores::TelaDados() { return fDadosFornecedores(); }

QString TfManutFornecedores::PreExclusao(int id) { return dmFornecedores()->PreExclusao(id); }

QString TfManutFornecedores::TextoLogExclusao() const
{
    // The code and the legal name both come from the list's current row.
    return QStringLiteral("Fornecedor excluído, código:") + Lista().asString(QStringLiteral("CODIGO"))
        + QStringLiteral(", Razão Social/Nome:") + Lista().asString(QStringLiteral("RAZAO"));
}

void TfManutFornecedores::Exclui(int id) { dmFornecedores()->Delete(id); }

TfManutFornecedores* fManutFornecedores()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfManutFornecedores;
    return instancia;
}
