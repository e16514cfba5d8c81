/*
 * Returns goods that left as a loan of a non-consumable. FormShow fills read-only fields from the
 * current row of dmDevolucoes' loan list and from the requester's present department, leaving only
 * the quantity to return and the return date editable. btnGravarClick checks those two fields,
 * warns when the quantity exceeds what is still pending, asks ConfirmaQuantidade, and then calls
 * Devolucao and writes a log line in one transaction. idMovNaoConsumivel_ carries the loan id from
 * FormShow to Gravar. quantidadeAvisada_ remembers the quantity already warned about.
 */
#include "uDadosDevolucoes.h"

#include "Ambiente.h"
#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "DataModuleConexao.h"
#include "DataModuleDevolucoes.h"
#include "DataModuleMovimentacoesEstoques.h"
#include "DataModuleRequisitantes.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "TextosGravaveis.h"
#include "uFuncoes.h"
#include "uManutDevolucoes.h"
#include "uMovimentacaoEstoque.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using qm::Decimal;
using qm::cadastros::MensagemDe;

namespace {

// Unless editavel, a field is read-only and takes no focus, so Tab moves only among the two
// editable fields and the buttons.
TEditQ* novoCampo(QWidget* dono, const QString& nome, int tamanho, bool editavel = false)
{
    auto* campo = new TEditQ(dono);
    campo->setObjectName(nome);
    campo->setMaxLength(tamanho);
    if (!editavel) {
        campo->setReadOnly(true);
        campo->setFocusPolicy(Qt::NoFocus);
    }
    return campo;
}

} // namespace

TfDadosDevolucoes::TfDadosDevolucoes(QWidget* parent) : DialogoQ(parent)
{
    setObjectName(QStringLiteral("fDadosDevolucoes"));
    setWindowTitle(QStringLiteral("Devolução de Produto Não Consumível"));
    auto* raiz = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    raiz->addLayout(grade);
    int linha = 0;
    // One caption over its fields, in the row's next column.
    auto campo = [&](int coluna, const QString& caption, std::initializer_list<QWidget*> widgets, int largura = 1) {
        auto* rotulo = new TLabelQ(caption, this);
        rotulo->setBuddy(*widgets.begin());
        grade->addWidget(rotulo, linha, coluna, 1, largura);
        auto* campos = new QHBoxLayout;
        for (QWidget* w : widgets)
            campos->addWidget(w);
        grade->addLayout(campos, linha + 1, coluna, 1, largura);
    };

    edEstoque = novoCampo(this, QStringLiteral("edEstoque"), 50);
    // Estoque spans all four columns of rows 0 and 1; the product band starts at row 2.
    campo(0, QStringLiteral("Estoque"), {edEstoque}, 4);
    linha += 2;

    edCodigo = novoCampo(this, QStringLiteral("edCodigo"), 15);
    edCodigo->setAlignment(Qt::AlignRight);
    edCodigoBarras = novoCampo(this, QStringLiteral("edCodigoBarras"), 14);
    edDescricao = novoCampo(this, QStringLiteral("edDescricao"), 50);
    edDescricao->setMinimumWidth(300);
    edUnidade = novoCampo(this, QStringLiteral("edUnidade"), 3);
    edUnidade->setFixedWidth(50);
    campo(0, QStringLiteral("Código Produto"), {edCodigo});
    campo(1, QStringLiteral("Código de Barras"), {edCodigoBarras});
    campo(2, QStringLiteral("Descrição do Produto"), {edDescricao});
    campo(3, QStringLiteral("Unidade"), {edUnidade});
    linha += 2;

    edCodigoRequisitante = novoCampo(this, QStringLiteral("edCodigoRequisitante"), 6);
    edCodigoRequisitante->setAlignment(Qt::AlignRight);
    edCodigoRequisitante->setFixedWidth(80);
    edNomeRequisitante = novoCampo(this, QStringLiteral("edNomeRequisitante"), 50);
    edDepartamento = novoCampo(this, QStringLiteral("edDepartamento"), 50);
    edDocumento = novoCampo(this, QStringLiteral("edDocumento"), 10);
    // Requester code and name share one cell across columns 0 and 1, leaving columns 2 and 3 for
    // department and document.
    campo(0, QStringLiteral("Requisitante"), {edCodigoRequisitante, edNomeRequisitante}, 2);
    campo(2, QStringLiteral("Departamento"), {edDepartamento});
    campo(3, QStringLiteral("Documento"), {edDocumento});
    linha += 2;

    edQuantidadeTotal = novoCampo(this, QStringLiteral("edQuantidadeTotal"), 18);
    edQuantidadeDevolvida = novoCampo(this, QStringLiteral("edQuantidadeDevolvida"), 18);
    edQuantidadeADevolver = novoCampo(this, QStringLiteral("edQuantidadeADevolver"), 18, true);
    for (TEditQ* q : {edQuantidadeTotal, edQuantidadeDevolvida, edQuantidadeADevolver})
        q->setNumero(true);
    campo(0, QStringLiteral("Quantidade Total"), {edQuantidadeTotal});
    campo(1, QStringLiteral("Quantidade Já Devolvida"), {edQuantidadeDevolvida});
    campo(2, QStringLiteral("Quantidade a Devolver"), {edQuantidadeADevolver});
    linha += 2;

    edDataSaida = novoCampo(this, QStringLiteral("edDataSaida"), 10);
    edDataPrevistaDevolucao = novoCampo(this, QStringLiteral("edDataPrevistaDevolucao"), 10);
    edDataDevolucao = novoCampo(this, QStringLiteral("edDataDevolucao"), 10, true);
    edDataDevolucao->setData(true);
    campo(0, QStringLiteral("Data da Saída"), {edDataSaida});
    campo(1, QStringLiteral("Data Prevista de Devolução"), {edDataPrevistaDevolucao});
    campo(2, QStringLiteral("Data da Devolução"), {edDataDevolucao});

    btnGravar = new TBitBtnQ(QStringLiteral("Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnFechar);
    raiz->addStretch(1);
    raiz->addLayout(botoes);
    // The order is set only for the editable fields and the buttons; the other fields have
    // NoFocus.
    setTabOrder(edQuantidadeADevolver, edDataDevolucao);
    setTabOrder(edDataDevolucao, btnGravar);
    setTabOrder(btnGravar, btnFechar);

    connect(edQuantidadeADevolver, &TEditQ::exited, this, &TfDadosDevolucoes::edQuantidadeADevolverExit);
    connect(btnGravar, &QAbstractButton::clicked, this, &TfDadosDevolucoes::btnGravarClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfDadosDevolucoes::btnFecharClick);
}

void TfDadosDevolucoes::FormShow()
{
    // The decimal places are applied on every show, so a changed quantity setting reaches the
    // three quantity fields.
    const int casas = ambiente().AMB_CasasDecimaisQUANTIDADE;
    for (TEditQ* q : {edQuantidadeTotal, edQuantidadeDevolvida, edQuantidadeADevolver})
        q->setCasaDecimal(casas);
    // The warning given for a previous loan's quantity is forgotten, so the first exit from the
    // field checks again.
    quantidadeAvisada_.reset();

    const qm::ClientDataSet& emprestimo = dmDevolucoes()->CdsDevolucoes;
    // Gravar uses this id, not whatever row is current when it runs.
    idMovNaoConsumivel_ = dmDevolucoes()->IdAtual();
    edEstoque->setText(fManutDevolucoes()->cbEstoque->currentText());
    edCodigo->setText(emprestimo.asString(QStringLiteral("CODIGO_PRODUTO")));
    edCodigoBarras->setText(emprestimo.asString(QStringLiteral("CODIGO_BARRAS_PRODUTO")));
    edDescricao->setText(emprestimo.asString(QStringLiteral("DESCRICAO_PRODUTO")));
    edUnidade->setText(emprestimo.asString(QStringLiteral("UNIDADE_PRODUTO")));
    const QVariant codigoRequisitante = emprestimo.value(QStringLiteral("CODIGO_REQUISITANTE"));
    // Without a requester, the code and the department below stay empty.
    edCodigoRequisitante->setText(codigoRequisitante.isValid() ? codigoRequisitante.toString() : QString());
    edNomeRequisitante->setText(emprestimo.asString(QStringLiteral("NOME_REQUISITANTE")));
    edDocumento->setText(emprestimo.asString(QStringLiteral("DOCUMENTO")));
    edQuantidadeTotal->setValor(emprestimo.asDecimal(QStringLiteral("QUANTIDADE")));
    edQuantidadeDevolvida->setValor(emprestimo.asDecimal(QStringLiteral("QUANTIDADE_DEVOLVIDA")));
    edQuantidadeADevolver->setValor(emprestimo.asDecimal(QStringLiteral("QUANTIDADE_A_DEVOLVER")));
    edDataSaida->setDate(emprestimo.asDate(QStringLiteral("DATA")));
    edDataPrevistaDevolucao->setDate(emprestimo.asDate(QStringLiteral("DATA_DEVOLUCAO")));
    edDataDevolucao->setDate(QDate::currentDate());

    // The department the requester is in now, which may differ from the one of the emprestimo.
    edDepartamento->clear();
    if (codigoRequisitante.isValid()) {
        // A failed lookup only shows the error; the dialog still opens with the department empty.
        try {
            const auto requisitante = dmRequisitantes()->SqlRequisitanteCodigo(codigoRequisitante.toInt());
            if (requisitante.encontrado)
                edDepartamento->setText(requisitante.departamento);
        } catch (const std::exception& e) {
            MensagemErro(MensagemDe(e));
        }
    }
    edQuantidadeADevolver->setFocus();
}

// Answers true only when it warned. Example: total 10, already returned 4, pending 6; a quantity
// of 6 answers false, while 7 shows the message, puts the cursor back and answers true. The
// pending amount is read from the texts of the read-only fields.
bool TfDadosDevolucoes::ConfereQuantidade()
{
    const Decimal quantidade = TextoParaValor(edQuantidadeADevolver->text());
    // An empty or zero quantity is not checked here; Gravar refuses it on its own.
    if (quantidade == Decimal())
        return false;
    const Decimal pendente =
        TextoParaValor(edQuantidadeTotal->text()) - TextoParaValor(edQuantidadeDevolvida->text());
    if (quantidade <= pendente)
        return false;
    MensagemInformacao(QStringLiteral("A quantidade a devolver deve ser menor que a quantidade total - quantidade já "
                                      "devolvida. Corrija a quantidade a devolver e tente novamente."));
    edQuantidadeADevolver->setFocus();
    return true;
}

void TfDadosDevolucoes::edQuantidadeADevolverExit()
{
    // Warned once per quantity: the cursor goes back for a correction, and leaving again with the
    // same quantity goes on (the check only warns; the engine refuses an excess).
    const Decimal quantidade = TextoParaValor(edQuantidadeADevolver->text());
    // Example: 7 was warned about, so leaving again with 7 says nothing, while changing it to 8
    // checks again.
    if (quantidadeAvisada_ && *quantidadeAvisada_ == quantidade)
        return;
    quantidadeAvisada_.reset();
    if (ConfereQuantidade())
        quantidadeAvisada_ = quantidade;
}

void TfDadosDevolucoes::btnGravarClick()
{
    // The field being left runs its own handling first.
    if (!SaiDoCampo())
        return;
    if (!TextosGravaveis(this))
        return;
    // Both an empty field and text that is not a valid date are refused, with the cursor put in
    // the field.
    if (edDataDevolucao->text().trimmed().isEmpty() || !edDataDevolucao->date().isValid()) {
        MensagemInformacao(QStringLiteral("A data da devolução precisa ser preenchida, preencha a data e tente "
                                          "novamente."));
        edDataDevolucao->setFocus();
        return;
    }
    const Decimal quantidade = TextoParaValor(edQuantidadeADevolver->text());
    // A negative quantity is refused along with zero.
    if (quantidade <= Decimal()) {
        MensagemInformacao(QStringLiteral("A quantidade que está devolvendo deve ser maior que 0, preecha o campo da "
                                          "quantidade a devolver e tente novamente."));
        edQuantidadeADevolver->setFocus();
        return;
    }
    // Only a warning: the engine decides how much the loan still takes back.
    ConfereQuantidade();
    // If the confirmation is refused, nothing is written and the cursor goes back to the quantity.
    if (!TfMovimentacaoEstoque::ConfirmaQuantidade(quantidade)) {
        edQuantidadeADevolver->setFocus();
        return;
    }

    // The return and the log line run in one transaction. A value in erro means the write failed;
    // it is shown, and the dialog stays open for another try.
    const auto erro = qm::cadastros::GravaNaTransacao([&] {
        dmMovimentacoesEstoques()->Devolucao(idMovNaoConsumivel_, quantidade, edDataDevolucao->date());
        // The log line is built from the field texts as shown, the quantity untrimmed.
        qm::cadastros::GeraLog(QStringLiteral("Devolução de produto: cód.produto:") + edCodigo->text().trimmed()
                               + QStringLiteral(", ") + QStringLiteral("quantidade:") + edQuantidadeADevolver->text()
                               + QStringLiteral(", documento:") + edDocumento->text());
    });
    if (erro) {
        MensagemAviso(QStringLiteral("Não foi possível efetuar a devolução ao estoque. Mensagem:") + *erro);
        return;
    }
    // A loan returned in full leaves the list.
    fManutDevolucoes()->Filtrar();
    // The dialog closes as Accepted only after the transaction succeeded and the list was
    // refreshed.
    QDialog::done(QDialog::Accepted);
}

// Closes as Rejected with nothing written.
void TfDadosDevolucoes::btnFecharClick() { QDialog::done(QDialog::Rejected); }

TfDadosDevolucoes* fDadosDevolucoes()
{
    // One dialog for the run, created on the first call; FormShow refills it for each loan.
    static auto* instancia = new TfDadosDevolucoes;
    return instancia;
}
