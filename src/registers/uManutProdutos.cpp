/*
 * Builds the product list screen on TfManutCadastro. A fixed Configuracao names the list
 * CdsProdutos, its key ID_PRODUTO, CODIGO as the selection field and column 1 as the starting one.
 * The constructor puts a TgbFiltraPorProdutos box of four radio buttons first in the filter row.
 * Filtrar hands the data module the kind the box reports, the filter text and the grid, but no
 * grid while FormShow runs, through abrindo_. Exclui goes to dmProdutos()->Delete, and the log
 * text reads the current row's code and description.
 */
#include "uManutProdutos.h"

#include "EditQ.h"
#include "uDadosProdutos.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace {

TfManutCadastro::Configuracao configuracaoTela()
{
    TfManutCadastro::Configuracao c;
    c.nome = QStringLiteral("fManutProdutos");
    c.caption = QStringLiteral("Produtos");
    c.nomeGrade = QStringLiteral("dbgProdutos");
    c.lista = &dmProdutos()->CdsProdutos;
    c.campoChave = QStringLiteral("ID_PRODUTO");
    c.campoSelecao = QStringLiteral("CODIGO");
    c.colunaInicial = 1;  // "Cód.Barras"
    c.permissaoNovo = QStringLiteral("01.09.01");
    c.permissaoAlterar = QStringLiteral("01.09.02");
    c.permissaoConsultar = QStringLiteral("01.09.03");
    c.permissaoExcluir = QStringLiteral("01.09.04");
    c.nadaEscolhidoAlterar = QStringLiteral("É necessário selecionar o produto que deseja alterar.");
    c.nadaEscolhidoConsultar = QStringLiteral("É necessário selecionar o produto que deseja consultar.");
    c.nadaEscolhidoExcluir = QStringLiteral("Nenhum produto foi selecionado. Selecione o produto que deseja excluir e "
                                            "clique no botão \"Excluir\".");
    c.confirmaExclusao = QStringLiteral("Confirma a exclusão deste produto ?");
    c.vinculadoAntes = QStringLiteral("O produto não pode ser excluído pois está vinculado a ");
    c.vinculadoDepois = QStringLiteral(". Excluindo ou alterando o(s) vínculo(s) o ") + QStringLiteral("produto poderá ser excluído.");
    c.excluidoComSucesso = QStringLiteral("Produto excluído com sucesso.");
    c.prefixoErroExclusao = QStringLiteral("Não foi possível excluir o produto, mensagem:");
    return c;
}

} // namespace

TgbFiltraPorProdutos::TgbFiltraPorProdutos(QWidget* parent) : QGroupBox(QStringLiteral("Filtra por"), parent)
{
    setObjectName(QStringLiteral("gbFiltraPor"));
    auto* tipos = new QHBoxLayout(this);
    // Each button becomes a child of the box and is appended to its horizontal layout, so the
    // buttons show left to right in the order of the calls below.
    auto tipo = [this, tipos](const QString& nome, const QString& texto) {
        auto* rb = new QRadioButton(texto, this);
        rb->setObjectName(nome);
        tipos->addWidget(rb);
        return rb;
    };
    rbCodigo = tipo(QStringLiteral("rbCodigo"), QStringLiteral("Código"));
    rbDescricao = tipo(QStringLiteral("rbDescricao"), QStringLiteral("Descrição"));
    rbReferencia = tipo(QStringLiteral("rbReferencia"), QStringLiteral("Referência"));
    rbCodigoBarras = tipo(QStringLiteral("rbCodigoBarras"), QStringLiteral("Código de Barras"));
    // Radio buttons sharing a parent are auto-exclusive, so checking Descrição here leaves the
    // other three unchecked.
    rbDescricao->setChecked(true);
}

TFiltroProdutos TgbFiltraPorProdutos::Tipo() const
{
    // Tests three buttons in turn and falls back to Descricao, which is also what a box with
    // nothing checked returns.
    if (rbCodigo->isChecked())
        return TFiltroProdutos::Codigo;
    if (rbReferencia->isChecked())
        return TFiltroProdutos::Referencia;
    if (rbCodigoBarras->isChecked())
        return TFiltroProdutos::CodigoBarras;
    return TFiltroProdutos::Descricao;
}

TfManutProdutos::TfManutProdutos(QWidget* parent) : TfManutCadastro(configuracaoTela(), parent)
{
    dbgProdutos = dbg;
    resize(900, 560);
    // Parented to the filter group and inserted at index 0, ahead of whatever LayoutFiltro already
    // holds.
    gbFiltraPor = new TgbFiltraPorProdutos(gbFiltro);
    LayoutFiltro()->insertWidget(0, gbFiltraPor);
}

void TfManutProdutos::FormShow()
{
    // Every opening starts from the description filter, whatever was chosen the last time the
    // screen was shown.
    gbFiltraPor->rbDescricao->setChecked(true);
    // Set only for the span of the base FormShow, so any Filtrar it triggers sees it true; it is
    // cleared right after, so the filters the user starts pass the grid.
    abrindo_ = true;
    TfManutCadastro::FormShow();
    abrindo_ = false;
}

void TfManutProdutos::Filtrar(bool Todos)
{
    // The kind comes from the box at each call, and the text from the edit as typed; the grid is
    // null only while abrindo_ is set.
    dmProdutos()->Filtrar(Todos, gbFiltraPor->Tipo(), edFiltro->text(), abrindo_ ? nullptr : dbgProdutos);
}

TfDadosCadastro* TfManutProdutos::TelaDados() { return fDadosProdutos(); }

QString TfManutProdutos::PreExclusao(int id) { return dmProdutos()->PreExclusao(id); }

QString TfManutProdutos::TextoLogExclusao() const
{
    // The code is trimmed, the description is not; e.g. a code padded with spaces is logged
    // without them.
    return QStringLiteral("Produto excluído, código:") + Lista().asString(QStringLiteral("CODIGO")).trimmed()
        + QStringLiteral(", descrição:") + Lista().asString(QStringLiteral("DESCRICAO"));
}

void TfManutProdutos::Exclui(int id) { dmProdutos()->Delete(id); }

TfManutProdutos* fManutProdutos()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfManutProdutos;
    return instancia;
}
