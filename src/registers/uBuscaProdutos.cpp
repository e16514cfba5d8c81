/*
 * Builds the product search dialog on the shared register-list screen, with its record buttons
 * hidden so it only picks a product. FormShow always returns to the description filter and sets
 * abrindo_ while the base FormShow runs, so any Filtrar call in that time passes no grid to
 * FiltrarBusca. BuscaProduto fills IdEstoque and Modulo on the single instance, runs it modally
 * and returns the chosen code, or an empty string.
 */
#include "uBuscaProdutos.h"

#include "BitBtnQ.h"
#include "EditQ.h"

#include <QHBoxLayout>
#include <QRadioButton>

namespace {

TfManutCadastro::Configuracao configuracaoTela()
{
    TfManutCadastro::Configuracao c;
    c.nome = QStringLiteral("fBuscaProdutos");
    c.caption = QStringLiteral("Busca de Produtos");
    c.nomeGrade = QStringLiteral("dbgProdutos");
    c.lista = &dmProdutos()->CdsBuscaProdutos;
    c.campoChave = QStringLiteral("ID_PRODUTO");
    c.campoSelecao = QStringLiteral("CODIGO");
    c.colunaInicial = 1;  // "Cód.Barras"
    return c;
}

} // namespace

TfBuscaProdutos::TfBuscaProdutos(QWidget* parent) : TfManutCadastro(configuracaoTela(), parent)
{
    dbgProdutos = dbg;
    Operacao = QStringLiteral("Busca");
    resize(900, 520);
    // The four buttons are hidden here and hidden again after the base FormShow, so whatever that
    // leaves them as does not stay.
    for (TBitBtnQ* b : {btnNovo, btnAlterar, btnConsultar, btnExcluir})
        b->hide();

    gbFiltraPor = new TgbFiltraPorProdutos(gbFiltro);
    LayoutFiltro()->insertWidget(0, gbFiltraPor);
}

void TfBuscaProdutos::FormShow()
{
    // Always a pick: the dialog has no other use.
    Operacao = QStringLiteral("Busca");
    gbFiltraPor->rbDescricao->setChecked(true);
    // abrindo_ is true only for the length of the base FormShow and is reset right after it.
    abrindo_ = true;
    TfManutCadastro::FormShow();
    abrindo_ = false;
    for (TBitBtnQ* b : {btnNovo, btnAlterar, btnConsultar, btnExcluir})
        b->hide();
}

void TfBuscaProdutos::Filtrar(bool Todos)
{
    // The stock, the filter kind and the typed text go to FiltrarBusca, and the grid only once
    // opening is over.
    dmProdutos()->FiltrarBusca(IdEstoque, Todos, gbFiltraPor->Tipo(), edFiltro->text(),
                               abrindo_ ? nullptr : dbgProdutos);
}

TfBuscaProdutos* fBuscaProdutos()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfBuscaProdutos;
    return instancia;
}

QString BuscaProduto(int IdEstoque, const QString& Modulo)
{
    TfBuscaProdutos* f = fBuscaProdutos();
    // The instance is shared, so each call overwrites the stock and module of the one before and
    // must set them before exec.
    f->IdEstoque = IdEstoque;
    f->Modulo = Modulo;
    f->exec();
    // An invalid Selecionado means nothing was picked, so the result is an empty QString.
    return f->Selecionado.isValid() ? f->Selecionado.toString() : QString();
}
