/*
 * Implements the pieces a report dialog is assembled from: each constructor creates its widgets
 * with the dialog as parent and adds them as captioned lines through AdicionaLinha, and the dialog
 * then calls Reinicia, Valida, Preenche and PrimeiroCampo. Lists are read with queries on the
 * connection's SQLCHA, and each refill selects the first row. The code pieces look a typed code up
 * when the field is left, keep the key they find in id_, and count only a key above 0 as a choice.
 * F5 or the search button opens a list for a pick; the picked code comes back through a callback
 * registered under the list's name and the dialog's caller name, which fills the code field and
 * runs its lookup again.
 */
#include "uTelaRelatorioPecas.h"

#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "DataModuleConexao.h"
#include "DestinosBusca.h"
#include "EditQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "uFuncoes.h"

#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>

namespace qm::relatorios {

namespace {

TEditQ* campoData(QWidget* pai, const QString& nome)
{
    auto* ed = new TEditQ(pai);
    ed->setObjectName(nome);
    ed->setData(true);
    ed->setMaxLength(10);
    ed->setFixedWidth(100);
    return ed;
}

// Fills `combo` with the rows of `sql` (text and key as the item's data) and selects the first.
void preencheCombo(QComboBox& combo, const QString& sql, const QString& campoChave, const QString& campoTexto,
                   const QVariantHash& parametros = {})
{
    // The blocker lasts until the function returns, so neither the clearing, the adding nor the
    // final selection emits currentIndexChanged; a listener that depends on this box must be
    // refreshed by hand.
    const QSignalBlocker bloqueio(combo);
    combo.clear();
    qm::Query q(dmConexao()->SQLCHA, sql);
    // Each hash key names a placeholder: {"id_local": 3} binds :id_local to 3.
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    while (q.next())
        combo.addItem(q.value(campoTexto).toString().trimmed(), q.value(campoChave).toInt());
    // An empty result leaves the box with no selection (-1) instead of a stale row.
    combo.setCurrentIndex(combo.count() > 0 ? 0 : -1);
}

// Refuses an empty choice: the message, the cursor back in the field.
bool recusa(const QString& mensagem, QWidget* campo)
{
    MensagemInformacao(mensagem);
    campo->setFocus();
    // Always false, so a Valida can be written as "chosen || recusa(...)".
    return false;
}

bool ehF5(QEvent* evento)
{
    // The type test runs first, so the cast only ever sees key-press events.
    return evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F5;
}

// A row of fields side by side on one line of the dialog.
QWidget* linha(QWidget* pai, std::initializer_list<QWidget*> campos)
{
    auto* w = new QWidget(pai);
    auto* l = new QHBoxLayout(w);
    // No margins, so a row of several fields lines up with the single fields in the form's other
    // lines.
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* c : campos) {
        // Reparenting moves the fields from the dialog into the row widget, and the trailing
        // stretch keeps them packed to the left.
        c->setParent(w);
        l->addWidget(c);
    }
    l->addStretch(1);
    return w;
}

} // namespace

// ---------------------------------------------------------------------------------------------

PecaDatas::PecaDatas(TfTelaRelatorio* tela) : PecaTelaRelatorio(tela)
{
    edDataInicial = campoData(tela, QStringLiteral("edDataInicial"));
    edDataFinal = campoData(tela, QStringLiteral("edDataFinal"));
    tela->AdicionaLinha(QStringLiteral("Data Inicial"), edDataInicial, QStringLiteral("lbDataInicial"));
    tela->AdicionaLinha(QStringLiteral("Data Final"), edDataFinal, QStringLiteral("lbDataFinal"));
}

void PecaDatas::Reinicia()
{
    // Both dates start at today, so by default the range is a single day.
    edDataInicial->setDate(QDate::currentDate());
    edDataFinal->setDate(QDate::currentDate());
}

void PecaDatas::Preenche(EscolhasRelatorio& escolhas) const
{
    escolhas.dataInicial = edDataInicial->date();
    escolhas.dataFinal = edDataFinal->date();
}

QWidget* PecaDatas::PrimeiroCampo() const { return edDataInicial; }

// ---------------------------------------------------------------------------------------------

PecaDias::PecaDias(TfTelaRelatorio* tela) : PecaTelaRelatorio(tela)
{
    edDias = new TEditQ(tela);
    edDias->setObjectName(QStringLiteral("edDias"));
    edDias->setNumero(true);
    edDias->setMaxLength(4);
    edDias->setAlignment(Qt::AlignRight);
    edDias->setFixedWidth(80);
    tela->AdicionaLinha(QStringLiteral("Digite o número de dias:"), edDias, QStringLiteral("lbDias"));
}

void PecaDias::Reinicia() { edDias->setText(QStringLiteral("0")); }

void PecaDias::Preenche(EscolhasRelatorio& escolhas) const
{
    // Read as a whole number, whatever formatting the field shows.
    escolhas.dias = int(edDias->valor().toInt64());
}

QWidget* PecaDias::PrimeiroCampo() const { return edDias; }

// ---------------------------------------------------------------------------------------------

PecaLista::Configuracao PecaLista::Estoque()
{
    return {QStringLiteral("cbEstoque"), QStringLiteral("Estoque"), QStringLiteral("SELECT * FROM estoques ORDER BY nome"),
            QStringLiteral("ID_ESTOQUE"), QStringLiteral("NOME"),
            QStringLiteral("Nenhum estoque foi selecionado, selecione um estoque e clique em \"Confirmar\""),
            &EscolhasRelatorio::idEstoque};
}

PecaLista::Configuracao PecaLista::GrupoProdutos()
{
    return {QStringLiteral("cbGrupoProdutos"), QStringLiteral("Grupo de Produtos"),
            QStringLiteral("SELECT * FROM grupos_produtos ORDER BY descricao"), QStringLiteral("ID_GRUPO_PRODUTOS"),
            QStringLiteral("DESCRICAO"),
            QStringLiteral("Nenhum grupo de produtos foi selecionado, selecione um grupo de produtos e clique em "
                           "\"Confirmar\""),
            &EscolhasRelatorio::idGrupo};
}

PecaLista::Configuracao PecaLista::Aplicacao()
{
    return {QStringLiteral("cbAplicacao"), QStringLiteral("Aplicação"),
            QStringLiteral("SELECT * FROM aplicacoes ORDER BY descricao"), QStringLiteral("ID_APLICACAO"),
            QStringLiteral("DESCRICAO"),
            QStringLiteral("Nenhuma aplicação foi selecionada, selecione uma aplicação e clique em \"Confirmar\""),
            &EscolhasRelatorio::idAplicacao};
}

PecaLista::PecaLista(TfTelaRelatorio* tela, Configuracao cfg) : PecaTelaRelatorio(tela), cfg_(std::move(cfg))
{
    combo = new TComboBoxQ(tela);
    combo->setObjectName(cfg_.nome);
    combo->setMinimumWidth(280);
    // The label takes the box's name with its "cb" prefix replaced: "cbEstoque" gives "lbEstoque".
    tela->AdicionaLinha(cfg_.rotulo, combo, QStringLiteral("lb") + cfg_.nome.mid(2));
}

void PecaLista::Reinicia() { preencheCombo(*combo, cfg_.sql, cfg_.campoChave, cfg_.campoTexto); }

// Only a key above 0 is accepted; otherwise the configured message is shown and the cursor goes
// back to the box.
bool PecaLista::Valida() { return qm::cadastros::ChaveSelecionada(*combo) > 0 || recusa(cfg_.recusa, combo); }

void PecaLista::Preenche(EscolhasRelatorio& escolhas) const
{
    // destino is a member pointer, so the same code writes idEstoque, idGrupo or idAplicacao; any
    // key below 0 is written as 0.
    escolhas.*cfg_.destino = std::max(0, qm::cadastros::ChaveSelecionada(*combo));
}

QWidget* PecaLista::PrimeiroCampo() const { return combo; }

// ---------------------------------------------------------------------------------------------

PecaDepartamento::PecaDepartamento(TfTelaRelatorio* tela) : PecaTelaRelatorio(tela)
{
    cbLocal = new TComboBoxQ(tela);
    cbLocal->setObjectName(QStringLiteral("cbLocal"));
    cbLocal->setMinimumWidth(280);
    cbDepartamento = new TComboBoxQ(tela);
    cbDepartamento->setObjectName(QStringLiteral("cbDepartamento"));
    cbDepartamento->setMinimumWidth(280);
    tela->AdicionaLinha(QStringLiteral("Local"), cbLocal, QStringLiteral("lbLocal"));
    tela->AdicionaLinha(QStringLiteral("Departamento"), cbDepartamento, QStringLiteral("lbDepartamento"));
    // The dialog is the context object, so the connection ends with it. An exception from the
    // department query becomes a message here instead of leaving through the signal.
    QObject::connect(cbLocal, &QComboBox::currentIndexChanged, tela, [this] {
        try {
            cbLocalChange();
        } catch (const std::exception& e) {
            MensagemInformacao(qm::cadastros::MensagemDe(e));
        }
    });
}

void PecaDepartamento::cbLocalChange()
{
    // With no place chosen the key passes through max and :id_local is bound to 0.
    preencheCombo(*cbDepartamento, QStringLiteral("SELECT * FROM departamentos WHERE id_local = :id_local ORDER BY nome"),
                  QStringLiteral("ID_DEPARTAMENTO"), QStringLiteral("NOME"),
                  {{QStringLiteral("id_local"), std::max(0, qm::cadastros::ChaveSelecionada(*cbLocal))}});
}

void PecaDepartamento::Reinicia()
{
    preencheCombo(*cbLocal, QStringLiteral("SELECT * FROM locais ORDER BY nome"), QStringLiteral("ID_LOCAL"),
                  QStringLiteral("NOME"));
    // The signals were held while the list was read: the first place's departments now.
    cbLocalChange();
}

bool PecaDepartamento::Valida()
{
    // The cursor goes to the department box when it has rows, and to the place box when the chosen
    // place lists none, since only another place can help then.
    return qm::cadastros::ChaveSelecionada(*cbDepartamento) > 0
           || recusa(QStringLiteral("Nenhum departamento foi selecionado, selecione um local e um departamento e clique "
                                    "em \"Confirmar\""),
                     cbDepartamento->count() > 0 ? cbDepartamento : cbLocal);
}

void PecaDepartamento::Preenche(EscolhasRelatorio& escolhas) const
{
    // A negative key from either box is written as 0, as in PecaLista.
    escolhas.idLocal = std::max(0, qm::cadastros::ChaveSelecionada(*cbLocal));
    escolhas.idDepartamento = std::max(0, qm::cadastros::ChaveSelecionada(*cbDepartamento));
}

QWidget* PecaDepartamento::PrimeiroCampo() const { return cbLocal; }

// ---------------------------------------------------------------------------------------------

PecaCodigoCadastro::Configuracao PecaCodigoCadastro::Fornecedor()
{
    return {QStringLiteral("Fornecedor"),
            QStringLiteral("Fornecedor"),
            QStringLiteral("SELECT id_fornecedor, codigo, razao FROM fornecedores WHERE codigo = :codigo"),
            QStringLiteral("RAZAO"),
            QStringLiteral("TfManutFornecedores"),
            QStringLiteral("fManutFornecedores"),
            QStringLiteral("Fornecedor não cadastrado, tente outro código"),
            QStringLiteral("Nenhum fornecedor foi selecionado, selecione um fornecedor e clique em \"Confirmar\""),
            &EscolhasRelatorio::idFornecedor};
}

PecaCodigoCadastro::Configuracao PecaCodigoCadastro::Requisitante()
{
    return {QStringLiteral("Requisitante"),
            QStringLiteral("Requisitante"),
            QStringLiteral("SELECT id_requisitante, codigo, nome FROM requisitantes WHERE codigo = :codigo"),
            QStringLiteral("NOME"),
            QStringLiteral("TfManutRequisitantes"),
            QStringLiteral("fManutRequisitantes"),
            QStringLiteral("Requisitante não cadastrado, tente outro código"),
            QStringLiteral("Nenhum requisitante foi selecionado, selecione um requisitante e clique em \"Confirmar\""),
            &EscolhasRelatorio::idRequisitante};
}

PecaCodigoCadastro::PecaCodigoCadastro(TfTelaRelatorio* tela, Configuracao cfg)
    : PecaTelaRelatorio(tela), cfg_(std::move(cfg))
{
    edCodigo = new TEditQ(tela);
    // The prefix keeps names apart when a dialog holds both kinds: with "Fornecedor" the names are
    // edCodigoFornecedor, edNomeFornecedor, btnBuscaFornecedor and lbFornecedor.
    edCodigo->setObjectName(QStringLiteral("edCodigo") + cfg_.prefixo);
    edCodigo->setMaxLength(9);
    edCodigo->setFixedWidth(80);
    edNome = new TEditQ(tela);
    edNome->setObjectName(QStringLiteral("edNome") + cfg_.prefixo);
    edNome->setReadOnly(true);
    edNome->setFocusPolicy(Qt::NoFocus);
    edNome->setMinimumWidth(300);
    btnBusca = new TBitBtnQ(QStringLiteral("Buscar(F5)"), tela);
    btnBusca->setObjectName(QStringLiteral("btnBusca") + cfg_.prefixo);
    tela->AdicionaLinha(cfg_.rotulo, linha(tela, {edCodigo, edNome, btnBusca}), QStringLiteral("lb") + cfg_.prefixo);

    // The piece filters its own code field so that it can take F5 before the field sees it.
    edCodigo->installEventFilter(this);
    connect(edCodigo, &TEditQ::exited, this, &PecaCodigoCadastro::edCodigoExit);
    // A code being typed is no choice until it is looked up.
    connect(edCodigo, &QLineEdit::textEdited, this, [this] { id_ = 0; });
    connect(btnBusca, &QPushButton::clicked, this, &PecaCodigoCadastro::Busca);
    // The pick from the list sets the code text and runs the same lookup as leaving the field, so
    // a picked and a typed code reach id_ the same way.
    RegistraDestinoBusca(cfg_.nomeLista, tela->NomeChamador(), [this](const QVariant& codigo) {
        edCodigo->setText(codigo.toString().trimmed());
        edCodigoExit();
    });
}

PecaCodigoCadastro::~PecaCodigoCadastro() { RegistraDestinoBusca(cfg_.nomeLista, tela_->NomeChamador(), {}); }

void PecaCodigoCadastro::Reinicia()
{
    edCodigo->clear();
    edNome->clear();
    id_ = 0;
}

void PecaCodigoCadastro::edCodigoExit()
{
    // id_ and the name are cleared first, so any failed lookup below leaves no choice behind.
    id_ = 0;
    edNome->clear();
    const QString texto = edCodigo->text().trimmed();
    // An empty field is simply no choice and shows no message.
    if (texto.isEmpty())
        return;
    bool numero = false;
    const int codigo = texto.toInt(&numero);
    try {
        // Text that is not a whole number, such as "12a", runs no query and ends in the not-found
        // message.
        if (numero) {
            qm::Query q(dmConexao()->SQLCHA, cfg_.sql);
            q.bind(QStringLiteral("codigo"), codigo);
            if (q.first()) {
                // Column 0 is the id, since each configured query selects the id first.
                id_ = q.value(0).toInt();
                edNome->setText(q.value(cfg_.campoNome).toString().trimmed());
                return;
            }
        }
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        // A query error shows only the error box, not the not-found message as well.
        return;
    }
    MensagemInformacao(cfg_.naoEncontrado);
}

// The list opens under this dialog's caller name; the chosen code comes back through the callback
// registered in the constructor.
void PecaCodigoCadastro::Busca() { AbreBusca(cfg_.telaLista, tela_->NomeChamador()); }

// Refusal puts the cursor in the code field, where a new code can be typed or F5 pressed.
bool PecaCodigoCadastro::Valida() { return id_ > 0 || recusa(cfg_.recusa, edCodigo); }

void PecaCodigoCadastro::Preenche(EscolhasRelatorio& escolhas) const { escolhas.*cfg_.destino = id_; }

QWidget* PecaCodigoCadastro::PrimeiroCampo() const { return edCodigo; }

bool PecaCodigoCadastro::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edCodigo && ehF5(evento)) {
        Busca();
        // Returning true consumes the F5; every other event goes on to the field.
        return true;
    }
    return QObject::eventFilter(objeto, evento);
}

// ---------------------------------------------------------------------------------------------

PecaProduto::PecaProduto(TfTelaRelatorio* tela) : PecaTelaRelatorio(tela)
{
    edCodigoProduto = new TEditQ(tela);
    edCodigoProduto->setObjectName(QStringLiteral("edCodigoProduto"));
    edCodigoProduto->setMaxLength(15);
    edCodigoProduto->setUpperCase(true);
    edCodigoProduto->setFixedWidth(130);
    edCodigoBarras = new TEditQ(tela);
    edCodigoBarras->setObjectName(QStringLiteral("edCodigoBarras"));
    edCodigoBarras->setMaxLength(14);
    edCodigoBarras->setFixedWidth(130);
    btnBuscaProduto = new TBitBtnQ(QStringLiteral("Buscar(F5)"), tela);
    btnBuscaProduto->setObjectName(QStringLiteral("btnBuscaProduto"));
    edDescricao = new TEditQ(tela);
    edDescricao->setObjectName(QStringLiteral("edDescricao"));
    edUnidade = new TEditQ(tela);
    edUnidade->setObjectName(QStringLiteral("edUnidade"));
    edUnidade->setFixedWidth(50);
    // Description and unit only show the product found and never take the cursor.
    for (TEditQ* ed : {edDescricao, edUnidade}) {
        ed->setReadOnly(true);
        ed->setFocusPolicy(Qt::NoFocus);
    }
    edDescricao->setMinimumWidth(300);
    tela->AdicionaLinha(QStringLiteral("Cód.Produto"), linha(tela, {edCodigoProduto, btnBuscaProduto}),
                        QStringLiteral("lbCodigoProduto"));
    tela->AdicionaLinha(QStringLiteral("Cód.Barras"), edCodigoBarras, QStringLiteral("lbCodigoBarras"));
    tela->AdicionaLinha(QStringLiteral("Descrição"), linha(tela, {edDescricao, edUnidade}), QStringLiteral("lbDescricao"));

    edCodigoProduto->installEventFilter(this);
    edCodigoBarras->installEventFilter(this);
    connect(edCodigoProduto, &TEditQ::exited, this, &PecaProduto::edCodigoProdutoExit);
    connect(edCodigoBarras, &TEditQ::exited, this, &PecaProduto::edCodigoBarrasExit);
    // Editing either code drops the product found, so Confirmar refuses until a lookup succeeds
    // again.
    connect(edCodigoProduto, &QLineEdit::textEdited, this, [this] { id_ = 0; });
    connect(edCodigoBarras, &QLineEdit::textEdited, this, [this] { id_ = 0; });
    connect(btnBuscaProduto, &QPushButton::clicked, this, &PecaProduto::Busca);
    // The pick fills this dialog's own code field, whose lookup then takes over.
    RegistraDestinoBusca(QStringLiteral("fManutProdutos"), tela->NomeChamador(), [this](const QVariant& codigo) {
        edCodigoProduto->setText(codigo.toString().trimmed());
        edCodigoProdutoExit();
    });
}

PecaProduto::~PecaProduto() { RegistraDestinoBusca(QStringLiteral("fManutProdutos"), tela_->NomeChamador(), {}); }

void PecaProduto::limpa(bool tambemCodigos)
{
    id_ = 0;
    edDescricao->clear();
    edUnidade->clear();
    if (tambemCodigos) {
        edCodigoProduto->clear();
        edCodigoBarras->clear();
    }
}

void PecaProduto::Reinicia() { limpa(true); }

void PecaProduto::procura(const QString& campo, const QString& valor)
{
    // `campo` is one of the two column names below, never typed text.
    const QString sql = QStringLiteral("SELECT id_produto, codigo, descricao, codigo_barras, unidade FROM produtos WHERE ")
                        + campo + QStringLiteral(" = :") + campo;
    try {
        qm::Query q(dmConexao()->SQLCHA, sql);
        q.bind(campo, valor);
        if (q.first()) {
            // Both code fields are rewritten from the row, so a barcode lookup also shows the
            // product code and the other way round; setText does not emit textEdited, so id_ stays
            // set.
            id_ = q.value(QStringLiteral("ID_PRODUTO")).toInt();
            edCodigoProduto->setText(q.value(QStringLiteral("CODIGO")).toString().trimmed());
            edCodigoBarras->setText(q.value(QStringLiteral("CODIGO_BARRAS")).toString().trimmed());
            edDescricao->setText(q.value(QStringLiteral("DESCRICAO")).toString().trimmed());
            edUnidade->setText(q.value(QStringLiteral("UNIDADE")).toString().trimmed());
            return;
        }
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        return;
    }
    // Reached only when no row matched; a query error has already returned after the error box.
    MensagemInformacao(QStringLiteral("Produto não cadastrado, tente outro código."));
}

void PecaProduto::edCodigoProdutoExit()
{
    // What the other fields show belonged to the product looked up before.
    limpa(false);
    // The barcode belonged to the earlier product and is cleared before the lookup by code fills
    // it again.
    edCodigoBarras->clear();
    // Only the formatted code is searched; when formatting leaves it empty, nothing is looked up
    // and the piece stays without a choice.
    const QString codigo = FormataCodigoProduto(edCodigoProduto->text());
    if (!codigo.isEmpty())
        procura(QStringLiteral("codigo"), codigo);
}

void PecaProduto::edCodigoBarrasExit()
{
    const QString barras = edCodigoBarras->text().trimmed();
    if (barras.isEmpty())
        return;  // the code field may hold the choice
    limpa(false);
    // The lookup by barcode then fills the product code field from the row it finds.
    edCodigoProduto->clear();
    procura(QStringLiteral("codigo_barras"), barras);
}

// The pick comes back to the product code field through the callback registered in the
// constructor.
void PecaProduto::Busca() { AbreBusca(QStringLiteral("TfManutProdutos"), tela_->NomeChamador()); }

bool PecaProduto::Valida()
{
    return id_ > 0
           || recusa(QStringLiteral("Nenhum produto foi selecionado, selecione um produto e clique em \"Confirmar\""),
                     edCodigoProduto);
}

void PecaProduto::Preenche(EscolhasRelatorio& escolhas) const { escolhas.idProduto = id_; }

QWidget* PecaProduto::PrimeiroCampo() const { return edCodigoProduto; }

bool PecaProduto::eventFilter(QObject* objeto, QEvent* evento)
{
    // F5 in either code field opens the same product list.
    if ((objeto == edCodigoProduto || objeto == edCodigoBarras) && ehF5(evento)) {
        Busca();
        return true;
    }
    return QObject::eventFilter(objeto, evento);
}

// ---------------------------------------------------------------------------------------------

PecaDocumento::PecaDocumento(TfTelaRelatorio* tela) : PecaTelaRelatorio(tela)
{
    edDocumento = new TEditQ(tela);
    edDocumento->setObjectName(QStringLiteral("edDocumento"));
    edDocumento->setMaxLength(10);
    edDocumento->setUpperCase(true);
    edDocumento->setFixedWidth(130);
    tela->AdicionaLinha(QStringLiteral("Documento"), edDocumento, QStringLiteral("lbDocumento"));
}

void PecaDocumento::Reinicia() { edDocumento->clear(); }

// The document is passed as typed, trimmed, and may be empty; this piece refuses nothing.
void PecaDocumento::Preenche(EscolhasRelatorio& escolhas) const { escolhas.documento = edDocumento->text().trimmed(); }

QWidget* PecaDocumento::PrimeiroCampo() const { return edDocumento; }

// ---------------------------------------------------------------------------------------------

PecaCodigo::PecaCodigo(TfTelaRelatorio* tela, const QString& rotulo) : PecaTelaRelatorio(tela)
{
    edCodigo = new TEditQ(tela);
    edCodigo->setObjectName(QStringLiteral("edCodigo"));
    edCodigo->setMaxLength(9);
    edCodigo->setFixedWidth(100);
    // The label name is always "lbCodigo", whatever caption is given.
    tela->AdicionaLinha(rotulo, edCodigo, QStringLiteral("lbCodigo"));
}

void PecaCodigo::Reinicia() { edCodigo->clear(); }

QWidget* PecaCodigo::PrimeiroCampo() const { return edCodigo; }

} // namespace qm::relatorios
