/*
 * Collects products and label counts in an in-memory list, CdsEtiquetas, then prints them as
 * EAN-13 labels on the chosen sheet model. A product is found by its code or its barcode, or
 * picked in the product list through the search destination registered in the constructor and
 * removed in the destructor. barrasDoProduto_ holds the barcode of the product shown, so leaving
 * an unchanged barcode field does not look it up again. Printing expands the list into
 * CdsImpressao, one row per label after blank rows for the start cell, feeds those rows to
 * EtiquetasEAN13 and shows the preview. Both lists are then emptied.
 */
#include "uEtiquetasCodigoBarras.h"

#include "BitBtnQ.h"
#include "CamposLista.h"
#include "ComboBoxQ.h"
#include "DBGrid.h"
#include "DataModuleConexao.h"
#include "DestinosBusca.h"
#include "Dicas.h"
#include "EditQ.h"
#include "EtiquetasEAN13.h"
#include "LinhaProduto.h"
#include "Mensagens.h"
#include "MotorRelatorio.h"
#include "RotinasCadastro.h"
#include "uFuncoes.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

using qm::relatorios::EtiquetasEAN13;
using qm::relatorios::ModelosEtiquetas;

namespace {

// The product list hands its pick to this screen under this name.
const QString kModuloBusca = QStringLiteral("EtiquetasCodigoBarras");

// The same names serve as the column names of both in-memory lists and as the names read back from
// the product query.
const QString kCodigo = QStringLiteral("CODIGO");
const QString kDescricao = QStringLiteral("DESCRICAO");
const QString kCodigoBarras = QStringLiteral("CODIGO_BARRAS");
const QString kUnidade = QStringLiteral("UNIDADE");
const QString kQuantidade = QStringLiteral("QUANTIDADE");

// A field of whole numbers only ("1", "13").
TEditQ* campoNumero(QWidget* dono, const QString& nome, int digitos)
{
    // `digitos` caps how many digits can be typed, so edQuantidade's 4 limits one product to 9 999
    // labels.
    TEditQ* ed = NovoEditQ(dono, nome, digitos);
    ed->setNumero(true);
    ed->setAlignment(Qt::AlignRight);
    ed->setFixedWidth(70);
    return ed;
}

// The whole number a digits-only field holds; 0 when it is empty.
int inteiro(const TEditQ* campo) { return int(campo->valor().toInt64()); }

// Always returns false, so a check can end with `return recusa(...)`.
bool recusa(const QString& mensagem, QWidget* campo)
{
    MensagemInformacao(mensagem);
    campo->setFocus();
    return false;
}

} // namespace

TfEtiquetasCodigoBarras::TfEtiquetasCodigoBarras(QWidget* parent) : DialogoQ(parent)
{
    setObjectName(QStringLiteral("fEtiquetasCodigoBarras"));
    setWindowTitle(QStringLiteral("Impressão de Etiquetas de Código de Barras"));
    resize(820, 560);

    lista::campo(CdsEtiquetas, kCodigo, qm::FieldType::Text, 15, QStringLiteral("Cód.Produto"));
    lista::campo(CdsEtiquetas, kCodigoBarras, qm::FieldType::Text, 14, QStringLiteral("Cód.Barras"));
    lista::campo(CdsEtiquetas, kDescricao, qm::FieldType::Text, 50, QStringLiteral("Descrição do Produto"));
    lista::campo(CdsEtiquetas, kUnidade, qm::FieldType::Text, 3, QStringLiteral("Unid."));
    lista::campo(CdsEtiquetas, kQuantidade, qm::FieldType::Integer, 0, QStringLiteral("Quantidade"));
    CdsEtiquetas.createDataSet();
    // The print list has the same four text columns with the same sizes but no quantity: each of
    // its rows is one label.
    for (const QString& nome : {kCodigo, kDescricao, kCodigoBarras, kUnidade})
        lista::campo(CdsImpressao, nome, qm::FieldType::Text, CdsEtiquetas.field(nome).size);
    CdsImpressao.createDataSet();

    auto* raiz = new QVBoxLayout(this);

    gbDadosEtiquetas = new QGroupBox(QStringLiteral("Dados das Etiquetas"), this);
    gbDadosEtiquetas->setObjectName(QStringLiteral("gbDadosEtiquetas"));
    auto* produto = new QHBoxLayout(gbDadosEtiquetas);
    edCodigo = NovoEditQ(gbDadosEtiquetas, QStringLiteral("edCodigo"), 15);
    edCodigo->setUpperCase(true);
    edCodigo->setAlignment(Qt::AlignRight);
    edCodigo->setFixedWidth(130);
    ColunaRotulada(gbDadosEtiquetas, produto, QStringLiteral("Código Produto"), edCodigo, QStringLiteral("lbCodigo"));
    edCodigoBarras = NovoEditQ(gbDadosEtiquetas, QStringLiteral("edCodigoBarras"), 14);
    edCodigoBarras->setUpperCase(true);
    edCodigoBarras->setFixedWidth(130);
    ColunaRotulada(gbDadosEtiquetas, produto, QStringLiteral("Código Barras"), edCodigoBarras,
                   QStringLiteral("lbCodigoBarras"));
    btnBProduto = new TBitBtnQ(QStringLiteral("..."), gbDadosEtiquetas);
    btnBProduto->setObjectName(QStringLiteral("btnBProduto"));
    ColunaRotulada(gbDadosEtiquetas, produto, QString(), btnBProduto);
    edDescricao = NovoEditQ(gbDadosEtiquetas, QStringLiteral("edDescricao"), 50);
    SomenteLeitura(edDescricao);
    edDescricao->setMinimumWidth(260);
    ColunaRotulada(gbDadosEtiquetas, produto, QStringLiteral("Descrição do Produto"), edDescricao,
                   QStringLiteral("lbDescricao"));
    edUnidade = NovoEditQ(gbDadosEtiquetas, QStringLiteral("edUnidade"), 3);
    SomenteLeitura(edUnidade);
    edUnidade->setFixedWidth(50);
    ColunaRotulada(gbDadosEtiquetas, produto, QStringLiteral("Unid."), edUnidade, QStringLiteral("lbUnidade"));
    // Up to 9 999 labels of one product: a number typed by mistake (a barcode in this field)
    // cannot ask for millions of them.
    edQuantidade = campoNumero(gbDadosEtiquetas, QStringLiteral("edQuantidade"), 4);
    ColunaRotulada(gbDadosEtiquetas, produto, QStringLiteral("Quantidade"), edQuantidade,
                   QStringLiteral("lbQuantidade"));
    btnIncluir = new TBitBtnQ(QStringLiteral("Incluir"), gbDadosEtiquetas);
    btnIncluir->setObjectName(QStringLiteral("btnIncluir"));
    ColunaRotulada(gbDadosEtiquetas, produto, QString(), btnIncluir);
    produto->addStretch(1);
    raiz->addWidget(gbDadosEtiquetas);

    dbgEtiquetas = new DBGrid(this);
    dbgEtiquetas->setObjectName(QStringLiteral("dbgEtiquetas"));
    dbgEtiquetas->setDataSet(&CdsEtiquetas);
    raiz->addWidget(dbgEtiquetas, 1);
    auto* linhaExcluir = new QHBoxLayout;
    btnExcluir = new TBitBtnQ(QStringLiteral("Excluir"), this);
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    linhaExcluir->addWidget(btnExcluir);
    linhaExcluir->addStretch(1);
    raiz->addLayout(linhaExcluir);

    gbConfiguracoes = new QGroupBox(QStringLiteral("Configurações das Etiquetas"), this);
    gbConfiguracoes->setObjectName(QStringLiteral("gbConfiguracoes"));
    auto* configuracoes = new QHBoxLayout(gbConfiguracoes);
    cbModelo = new TComboBoxQ(gbConfiguracoes);
    cbModelo->setObjectName(QStringLiteral("cbModelo"));
    for (const auto& modelo : ModelosEtiquetas())
        cbModelo->addItem(modelo.nome);
    ColunaRotulada(gbConfiguracoes, configuracoes, QStringLiteral("Modelo da Etiqueta"), cbModelo,
                   QStringLiteral("lbModelo"));
    // Two digits for the start row and column; ValidaInicio then holds them to the chosen model's
    // size.
    edLinha = campoNumero(gbConfiguracoes, QStringLiteral("edLinha"), 2);
    ColunaRotulada(gbConfiguracoes, configuracoes, QStringLiteral("Linha de Início"), edLinha,
                   QStringLiteral("lbLinha"));
    edColuna = campoNumero(gbConfiguracoes, QStringLiteral("edColuna"), 2);
    ColunaRotulada(gbConfiguracoes, configuracoes, QStringLiteral("Coluna de Início"), edColuna,
                   QStringLiteral("lbColuna"));
    configuracoes->addStretch(1);
    raiz->addWidget(gbConfiguracoes);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnImprimir = new TBitBtnQ(QStringLiteral("Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);
    OrdemTabDoLayout();

    AplicaDica(btnBProduto, QStringLiteral("Busca Produto"),
               {QStringLiteral("Abre a tela de busca de produtos por descrição, código de barras ou referência.")});
    AplicaDica(edCodigo, QStringLiteral("Código do Produto"),
               {QStringLiteral("Digite o código do produto ou "),
                QStringLiteral("F5 - Busca o produto pela descrição, referência, código de barras")});
    AplicaDica(edCodigoBarras, QStringLiteral("Código de Barras do Produto"),
               {QStringLiteral("Digite o código de barras do produto ou "),
                QStringLiteral("F5 - Busca o produto pela descrição, referência")});

    // The filter gives F5 and Enter their meaning in these three fields; see eventFilter.
    for (TEditQ* c : {edCodigo, edCodigoBarras, edQuantidade})
        c->installEventFilter(this);
    connect(edCodigo, &TEditQ::exited, this, &TfEtiquetasCodigoBarras::edCodigoExit);
    connect(edCodigoBarras, &TEditQ::exited, this, &TfEtiquetasCodigoBarras::edCodigoBarrasExit);
    connect(btnBProduto, &QAbstractButton::clicked, this, &TfEtiquetasCodigoBarras::btnBProdutoClick);
    connect(btnIncluir, &QAbstractButton::clicked, this, &TfEtiquetasCodigoBarras::btnIncluirClick);
    connect(btnExcluir, &QAbstractButton::clicked, this, &TfEtiquetasCodigoBarras::btnExcluirClick);
    connect(btnImprimir, &QAbstractButton::clicked, this, &TfEtiquetasCodigoBarras::btnImprimirClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfEtiquetasCodigoBarras::btnFecharClick);

    // The product list's pick lands in the code field, whose lookup then takes over.
    RegistraDestinoBusca(QStringLiteral("fManutProdutos"), kModuloBusca, [this](const QVariant& codigo) {
        edCodigo->setText(codigo.toString().trimmed());
        edCodigoExit();
    });
}

TfEtiquetasCodigoBarras::~TfEtiquetasCodigoBarras()
{
    RegistraDestinoBusca(QStringLiteral("fManutProdutos"), kModuloBusca, nullptr);
}

// Each opening starts with an empty list, the second sheet model, and the first cell of the sheet.
void TfEtiquetasCodigoBarras::FormShow()
{
    CdsEtiquetas.createDataSet();
    cbModelo->setCurrentIndex(1);
    edLinha->setText(QStringLiteral("1"));
    edColuna->setText(QStringLiteral("1"));
    LimpaCampos();
    edCodigo->setFocus();
}

// The quantity goes back to 1 rather than empty, so Enter after a scan includes one label.
void TfEtiquetasCodigoBarras::LimpaCampos()
{
    for (TEditQ* c : {edCodigo, edCodigoBarras, edDescricao, edUnidade})
        c->clear();
    edQuantidade->setText(QStringLiteral("1"));
    barrasDoProduto_.clear();
}

// Only the first matching row is used when several products share the value. When nothing is
// found, or the query throws, the dependent fields the exit handler cleared stay empty and focus
// goes back to the field that started the lookup.
void TfEtiquetasCodigoBarras::procuraProduto(const QString& campo, const QString& valor, TEditQ* origem)
{
    // `campo` is one of the two column names the exit handlers pass, never typed text.
    const QString sql = QStringLiteral("SELECT codigo, codigo_barras, descricao, unidade FROM produtos WHERE ") + campo
                        + QStringLiteral(" = :") + campo;
    try {
        qm::Query q(dmConexao()->SQLCHA, sql);
        q.bind(campo, valor);
        if (q.first()) {
            barrasDoProduto_ = q.value(kCodigoBarras).toString().trimmed();
            edCodigo->setText(q.value(kCodigo).toString().trimmed());
            edCodigoBarras->setText(barrasDoProduto_);
            edDescricao->setText(q.value(kDescricao).toString().trimmed());
            edUnidade->setText(q.value(kUnidade).toString().trimmed());
            return;
        }
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        origem->setFocus();
        return;
    }
    MensagemInformacao(QStringLiteral("Produto não cadastrado, tente outro código."));
    origem->setFocus();
}

// The dependent fields are cleared first so a failed lookup leaves no product from before. An
// empty result from FormataCodigoProduto skips the lookup.
void TfEtiquetasCodigoBarras::edCodigoExit()
{
    barrasDoProduto_.clear();
    edDescricao->clear();
    edCodigoBarras->clear();
    edUnidade->clear();
    const QString codigo = FormataCodigoProduto(edCodigo->text());
    if (!codigo.isEmpty())
        procuraProduto(QStringLiteral("codigo"), codigo, edCodigo);
}

// A different barcode clears the code too, so a failed lookup cannot leave the old product's code
// beside the new barcode.
void TfEtiquetasCodigoBarras::edCodigoBarrasExit()
{
    // Passing through the field changes nothing: the barcode shown is the product's own, and
    // looking it up again could bring another product that shares it.
    const QString barras = edCodigoBarras->text().trimmed();
    if (barras.isEmpty() || barras == barrasDoProduto_)
        return;
    barrasDoProduto_.clear();
    edCodigo->clear();
    edDescricao->clear();
    edUnidade->clear();
    procuraProduto(QStringLiteral("codigo_barras"), barras, edCodigoBarras);
}

void TfEtiquetasCodigoBarras::btnBProdutoClick()
{
    AbreBusca(QStringLiteral("TfManutProdutos"), kModuloBusca);
    edCodigo->setFocus();
}

// Nothing happens when SaiDoCampo returns false. The description and unit come from the read-only
// fields the lookup filled.
void TfEtiquetasCodigoBarras::btnIncluirClick()
{
    if (!SaiDoCampo())
        return;
    if (edCodigo->text().trimmed().isEmpty()) {
        recusa(QStringLiteral("O campo do código do produto precisa ser preenchido."), edCodigo);
        return;
    }
    const int quantidade = inteiro(edQuantidade);
    if (quantidade <= 0) {
        recusa(QStringLiteral("A quantidade deve ser maior que 0."), edQuantidade);
        return;
    }
    // A barcode that fails the EAN-13 check clears the whole product, not just the barcode.
    if (!qm::relatorios::CodigoEAN13Valido(edCodigoBarras->text())) {
        MensagemInformacao(QStringLiteral("O código de barras não é um padrão EAN. Somente códigos de barras no formato "
                                          "EAN13 podem ser impressos."));
        LimpaCampos();
        edCodigo->setFocus();
        return;
    }
    CdsEtiquetas.append();
    CdsEtiquetas.setValue(kCodigo, edCodigo->text().trimmed());
    CdsEtiquetas.setValue(kDescricao, edDescricao->text());
    CdsEtiquetas.setValue(kCodigoBarras, edCodigoBarras->text().trimmed());
    CdsEtiquetas.setValue(kQuantidade, quantidade);
    CdsEtiquetas.setValue(kUnidade, edUnidade->text());
    CdsEtiquetas.post();
    LimpaCampos();
    edCodigo->setFocus();
}

// Removes the row under the grid's cursor; an empty list is left alone.
void TfEtiquetasCodigoBarras::btnExcluirClick()
{
    if (!CdsEtiquetas.isEmpty())
        CdsEtiquetas.deleteCurrent();
}

// currentIndex() is -1 when the combo has no selection, so it is clamped to the first model. With
// a model of 8 rows, a start row of 0 or 9 is refused.
bool TfEtiquetasCodigoBarras::ValidaInicio()
{
    const auto& modelo = ModelosEtiquetas()[size_t(std::max(0, cbModelo->currentIndex()))];
    // A start beyond the sheet would print pages of blank cells before the first label.
    const int linha = inteiro(edLinha);
    if (linha < 1 || linha > modelo.linhas)
        return recusa(QStringLiteral("A linha de início deve estar entre 1 e %1.").arg(modelo.linhas), edLinha);
    const int coluna = inteiro(edColuna);
    if (coluna < 1 || coluna > modelo.colunas)
        return recusa(QStringLiteral("A coluna de início deve estar entre 1 e %1.").arg(modelo.colunas), edColuna);
    return true;
}

void TfEtiquetasCodigoBarras::btnImprimirClick()
{
    if (!SaiDoCampo())
        return;
    if (CdsEtiquetas.isEmpty()) {
        recusa(QStringLiteral("Nenhum produto foi incluído, inclua um produto e clique em \"Imprimir\""), edCodigo);
        return;
    }
    if (!ValidaInicio())
        return;

    const int modelo = cbModelo->currentIndex();
    const int colunas = ModelosEtiquetas()[size_t(modelo)].colunas;
    CdsImpressao.createDataSet();
    // The blank cells are counted row by row across the sheet: with 3 columns, starting at row 2,
    // column 2 gives (2−1)×3 + 2 − 1 = 4 blank rows.
    const int brancas = (inteiro(edLinha) - 1) * colunas + inteiro(edColuna) - 1;
    for (int i = 0; i < brancas; ++i) {
        CdsImpressao.append();
        CdsImpressao.post();
    }
    for (CdsEtiquetas.first(); !CdsEtiquetas.eof(); CdsEtiquetas.next()) {
        // A product with quantity 5 adds five identical rows, so the labels follow the order of
        // the list.
        for (int i = 0; i < CdsEtiquetas.asInteger(kQuantidade); ++i) {
            CdsImpressao.append();
            for (const QString& campo : {kCodigo, kDescricao, kUnidade, kCodigoBarras})
                CdsImpressao.setValue(campo, CdsEtiquetas.value(campo));
            CdsImpressao.post();
        }
    }

    // Each row's values are taken in the order EtiquetasEAN13 lists its fields in, not in the
    // order of the print list's columns.
    auto etiquetas = std::make_shared<EtiquetasEAN13>(modelo);
    for (CdsImpressao.first(); !CdsImpressao.eof(); CdsImpressao.next()) {
        std::vector<QVariant> valores;
        for (const QString& campo : etiquetas->campos())
            valores.push_back(CdsImpressao.value(campo));
        etiquetas->adicionaLinha(std::move(valores));
    }
    etiquetas->diagrama();
    qm::relatorios::apresentacaoRelatorios().mostra(etiquetas);
    // The labels are printed (or given up) once the preview closes: the next print starts anew.
    CdsEtiquetas.createDataSet();
    CdsImpressao.createDataSet();
    edCodigo->setFocus();
}

void TfEtiquetasCodigoBarras::btnFecharClick() { QDialog::done(QDialog::Rejected); }

// F5 in either code field opens the product search. Enter in a code field moves the cursor to the
// quantity, and Enter in the quantity presses "Incluir". Every other event, including other keys,
// goes to DialogoQ's filter.
bool TfEtiquetasCodigoBarras::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (tecla == Qt::Key_F5 && (watched == edCodigo || watched == edCodigoBarras)) {
            btnBProduto->click();
            return true;
        }
        // A scanner ends the barcode with Enter: the cursor goes on to the quantity, and Enter
        // there includes the product.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (watched == edCodigo || watched == edCodigoBarras) {
                edQuantidade->setFocus();
                return true;
            }
            if (watched == edQuantidade) {
                btnIncluir->click();
                return true;
            }
        }
    }
    return DialogoQ::eventFilter(watched, event);
}

// Created on first use and kept for the whole run.
TfEtiquetasCodigoBarras* fEtiquetasCodigoBarras()
{
    static auto* instancia = new TfEtiquetasCodigoBarras;
    return instancia;
}
