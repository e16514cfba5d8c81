/*
 * Runs the balance check on the maintenance base screen and lists its findings in a grid above the
 * progress bar. Clicking the button empties the in-memory dataset, runs VerificaSaldos through
 * Executa while the connection's ReconexaoSuspensa flag is set, and clears the flag on either
 * exit. It then appends one row per divergence and writes a user-log line with their count. It
 * reports the outcome in a message, and only reads the balances.
 */
#include "uVerificaSaldos.h"

#include "BitBtnQ.h"
#include "DBGrid.h"
#include "DataModuleConexao.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "VerificacaoSaldos.h"

#include <QVBoxLayout>

#include <vector>

TfVerificaSaldos::TfVerificaSaldos(QWidget* parent)
    : TfManutencaoBanco(QStringLiteral("fVerificaSaldos"), QStringLiteral("Verificação dos Saldos"),
                        QStringLiteral("btnVerificar"), QStringLiteral("Verificar"), parent)
{
    btnVerificar = botaoAcao();
    // Not a window that only says "wait": the findings are read here, so it may be resized.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint);
    resize(960, 480);

    struct Coluna {
        const char* nome;
        int tamanho;
        const char* titulo;
        Qt::Alignment alinhamento = Qt::AlignLeft;
    };
    // Every column is a text field. The number after each name is its size, and a column given no
    // alignment defaults to left.
    const Coluna colunas[] = {
        {"VERIFICACAO", 60, "Verificação"},        {"CODIGO_PRODUTO", 15, "Cód.Produto", Qt::AlignRight},
        {"DESCRICAO_PRODUTO", 50, "Descrição do Produto"}, {"ESTOQUE", 50, "Estoque"},
        {"LOTE", 15, "Lote"},                      {"ESPERADO", 30, "Esperado", Qt::AlignRight},
        {"ENCONTRADO", 30, "Encontrado", Qt::AlignRight},
    };
    for (const Coluna& c : colunas) {
        qm::Field campo = qm::Field::data(QString::fromUtf8(c.nome), qm::FieldType::Text, c.tamanho,
                                          QString::fromUtf8(c.titulo));
        campo.alignment = c.alinhamento;
        CdsDivergencias.addField(campo);
    }
    // The dataset is created only after all fields have been added.
    CdsDivergencias.createDataSet();

    dbgDivergencias = new DBGrid(this);
    dbgDivergencias->setObjectName(QStringLiteral("dbgDivergencias"));
    dbgDivergencias->setDataSet(&CdsDivergencias);
    // Above the progress and the buttons the base laid out.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, dbgDivergencias, 1);
    OrdemTabDoLayout();
    connect(btnVerificar, &QAbstractButton::clicked, this, &TfVerificaSaldos::btnVerificarClick);
}

void TfVerificaSaldos::FormShow()
{
    // The base resets the progress bar and the buttons. The grid then starts empty on every
    // opening.
    TfManutencaoBanco::FormShow();
    limpa();
}

void TfVerificaSaldos::limpa()
{
    // Controls are disabled around the close and re-create, so the grid does not repaint in the
    // middle of emptying.
    CdsDivergencias.disableControls();
    CdsDivergencias.close();
    CdsDivergencias.createDataSet();
    CdsDivergencias.enableControls();
}

void TfVerificaSaldos::btnVerificarClick()
{
    // Emptied before the run, so a failed check shows no rows left over from an earlier check.
    limpa();
    std::vector<qm::manutencao::TDivergencia> divergencias;
    TdmConexao& conexao = *dmConexao();
    // The check reads through the program's connection from the thread of the work: the
    // connection watchdog leaves it alone meanwhile.
    conexao.ReconexaoSuspensa = true;
    try {
        Executa([&] { divergencias = qm::manutencao::VerificaSaldos(conexao.SQLCHA); });
    } catch (const std::exception& e) {
        conexao.ReconexaoSuspensa = false;
        MensagemInformacao(QStringLiteral("Não foi possível fazer a verificação dos saldos. Mensagem:")
                           + qm::cadastros::MensagemDe(e));
        return;
    }
    conexao.ReconexaoSuspensa = false;

    // The rows are filled with controls disabled, and the cursor is moved to the first row before
    // re-enabling, so the grid repaints once and starts at the top.
    CdsDivergencias.disableControls();
    for (const qm::manutencao::TDivergencia& d : divergencias) {
        CdsDivergencias.append();
        CdsDivergencias.setValue(QStringLiteral("VERIFICACAO"), d.Verificacao);
        CdsDivergencias.setValue(QStringLiteral("CODIGO_PRODUTO"), d.CodigoProduto);
        CdsDivergencias.setValue(QStringLiteral("DESCRICAO_PRODUTO"), d.DescricaoProduto);
        CdsDivergencias.setValue(QStringLiteral("ESTOQUE"), d.Estoque);
        CdsDivergencias.setValue(QStringLiteral("LOTE"), d.Lote);
        CdsDivergencias.setValue(QStringLiteral("ESPERADO"), d.Esperado);
        CdsDivergencias.setValue(QStringLiteral("ENCONTRADO"), d.Encontrado);
        CdsDivergencias.post();
    }
    CdsDivergencias.first();
    CdsDivergencias.enableControls();

    // The user log says who looked and what was found; the balances stay as they were.
    qm::cadastros::GravaNaTransacao([&] {
        qm::cadastros::GeraLog(QStringLiteral("Verificação dos saldos, divergências encontradas: %1")
                                   .arg(divergencias.size()));
    });
    if (divergencias.empty())
        MensagemInformacao(QStringLiteral("Verificação concluída, nenhuma divergência foi encontrada nos saldos."));
    else
        MensagemInformacao(QStringLiteral("Verificação concluída, foram encontradas %1 divergências nos saldos. "
                                          "Nenhum saldo foi corrigido.")
                               .arg(divergencias.size()));
}

TfVerificaSaldos* fVerificaSaldos()
{
    static auto* instancia = new TfVerificaSaldos;
    return instancia;
}
