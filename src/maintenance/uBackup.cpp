/*
 * Runs the backup and restore screens on top of a shared base that owns the progress label, the
 * progress bar, the action button and "Fechar". The base's Executa disables both buttons, shows a
 * busy bar and hands the task to ExecutaSemCongelar. The task reports its byte count through
 * MostraProgresso, which queues each update to the window. When the task ends, Executa hides the
 * bar and enables the buttons again, even if the task threw. The backup and restore click handlers
 * then report the outcome and write a user-log line. Restore also pauses the connection's
 * reconnection while it runs and closes the program once it succeeds.
 */
#include "uBackup.h"

#include "Backup.h"
#include "BitBtnQ.h"
#include "ConfirmaExclusao.h"
#include "DataModuleConexao.h"
#include "DialogosArquivo.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "Telas.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// Both the save dialog and the open dialog use this filter, so a backup made here is the kind of
// file the restore screen lists.
const QString kFiltro = QStringLiteral("*.gbk");

// The user-log line of a finished operation; a log that cannot be written does not undo it.
void Registra(const QString& descricao)
{
    qm::cadastros::GravaNaTransacao([&] { qm::cadastros::GeraLog(descricao); });
}

} // namespace

TfManutencaoBanco::TfManutencaoBanco(const QString& nome, const QString& caption, const QString& nomeBotao,
                                     const QString& captionBotao, QWidget* parent)
    : DialogoQ(parent)
{
    setObjectName(nome);
    setWindowTitle(caption);
    // No border icons: only "Fechar" closes, and never while the work runs.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(460, 150);
    // Lays out, from top to bottom: the label, the bar, a stretch and the button row.
    // TfVerificaSaldos depends on this root being a QVBoxLayout when it inserts its grid at index
    // 0.
    auto* raiz = new QVBoxLayout(this);
    lbProgresso = new QLabel(this);
    lbProgresso->setObjectName(QStringLiteral("lbProgresso"));
    raiz->addWidget(lbProgresso);
    pbProgresso = new QProgressBar(this);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    raiz->addWidget(pbProgresso);
    raiz->addStretch(1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnAcao_ = new TBitBtnQ(captionBotao, this);
    btnAcao_->setObjectName(nomeBotao);
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnAcao_);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);
    OrdemTabDoLayout();
    connect(btnFechar, &QAbstractButton::clicked, this, &TfManutencaoBanco::btnFecharClick);
}

void TfManutencaoBanco::FormShow()
{
    // Clears whatever the last run left, so a screen reopened from its single instance starts out
    // blank with the bar hidden.
    lbProgresso->clear();
    pbProgresso->hide();
    btnAcao_->setEnabled(true);
    btnFechar->setEnabled(true);
    btnAcao_->setFocus();
}

void TfManutencaoBanco::btnFecharClick() { QDialog::done(QDialog::Rejected); }

void TfManutencaoBanco::MostraProgresso(qint64 bytes, qint64 total)
{
    // Queued, so the lambda runs later on the window's thread, and the widgets are only touched
    // there even when the worker calls this. The values are captured by copy because the caller's
    // variables may already be gone when the lambda runs.
    QMetaObject::invokeMethod(
        this,
        [this, bytes, total] {
            // In kilobytes: the bar counts in int.
            if (total > 0) {
                // Example: total 3 145 728 and bytes 1 048 576 give range 0..3072 and value 1024,
                // and the label shows "1.0" MB (or "1,0", depending on the locale). Backup always
                // passes total 0, so its bar stays in the busy, rangeless state.
                pbProgresso->setRange(0, int(total / 1024));
                pbProgresso->setValue(int(bytes / 1024));
            } else {
                // A 0..0 range makes the QProgressBar show a busy indicator instead of a
                // percentage.
                pbProgresso->setRange(0, 0);
            }
            lbProgresso->setText(QStringLiteral("Aguarde... %1 MB processados.")
                                     .arg(QLocale().toString(double(bytes) / (1024.0 * 1024.0), 'f', 1)));
        },
        Qt::QueuedConnection);
}

void TfManutencaoBanco::Executa(const std::function<void()>& tarefa)
{
    btnAcao_->setEnabled(false);
    btnFechar->setEnabled(false);
    lbProgresso->setText(QStringLiteral("Aguarde..."));
    pbProgresso->setRange(0, 0);
    pbProgresso->show();
    // The same restore step runs on both exits: on success, and in the catch before the exception
    // is rethrown. That way a failed task never leaves the buttons disabled, and the caller still
    // gets the error to show.
    const auto restaura = [this] {
        pbProgresso->hide();
        lbProgresso->clear();
        btnAcao_->setEnabled(true);
        btnFechar->setEnabled(true);
    };
    try {
        qm::manutencao::ExecutaSemCongelar(tarefa);
    } catch (...) {
        restaura();
        throw;
    }
    restaura();
}

// ---- backup -----------------------------------------------------------------------------------

TfBackup::TfBackup(QWidget* parent)
    : TfManutencaoBanco(QStringLiteral("fBackup"), QStringLiteral("Cópia de Segurança dos Dados - Backup"),
                        QStringLiteral("btnBackup"), QStringLiteral("Fazer Backup"), parent)
{
    btnBackup = botaoAcao();
    connect(btnBackup, &QAbstractButton::clicked, this, &TfBackup::btnBackupClick);
}

void TfBackup::btnBackupClick()
{
    // The backup streams from the server to this machine, so it may be made from any workstation.
    const QString sugestao = qm::manutencao::NomeArquivoBackup(QDateTime::currentDateTime());
    const QString arquivo = EscolheArquivoParaSalvar(this, QStringLiteral("Escolha um local para salvar o backup"), kFiltro,
                                               sugestao);
    if (arquivo.isEmpty())
        return;
    // The connection parameters are copied into a local on the window's thread before the work
    // starts, and the task uses only that copy.
    const qm::ConnectionParams banco = dmConexao()->SQLCHA.params();
    try {
        Executa([&] {
            // Backup passes 0 as the total because the final size is not known in advance, so only
            // the processed megabytes are shown.
            qm::manutencao::FazBackup(banco, arquivo, [this](qint64 bytes) { MostraProgresso(bytes, 0); });
        });
    } catch (const std::exception& e) {
        MensagemInformacao(QStringLiteral("Não foi possível fazer o backup, tente novamente, caso o problema persista, "
                                          "entre em contato com o suporte técnico. Mensagem de erro:")
                           + qm::cadastros::MensagemDe(e));
        return;
    }
    MensagemInformacao(QStringLiteral("Backup feito com sucesso, o backup foi salvo em:") + arquivo);
    // The log line is written only after the success message and only on success. A failed backup
    // returns before it.
    Registra(QStringLiteral("Efetuou backup."));
}

// ---- restore ----------------------------------------------------------------------------------

TfRestauraBackup::TfRestauraBackup(QWidget* parent)
    : TfManutencaoBanco(QStringLiteral("fRestauraBackup"), QStringLiteral("Restauração de Backup"),
                        QStringLiteral("btnRestaura"), QStringLiteral("Restaura Backup"), parent)
{
    btnRestaura = botaoAcao();
    connect(btnRestaura, &QAbstractButton::clicked, this, &TfRestauraBackup::btnRestauraClick);
}

void TfRestauraBackup::btnRestauraClick()
{
    // The database file is replaced where it lies: only the machine that holds it can do that.
    if (MensagemConfirmacao(QStringLiteral("Está máquina é o servidor ?")) != QMessageBox::Yes) {
        MensagemInformacao(QStringLiteral("O backup deve ser restaurado na máquina servidora."));
        return;
    }
    const QString arquivo =
        EscolheArquivoParaAbrir(this, QStringLiteral("Escolha o backup a ser restaurado"), kFiltro);
    if (arquivo.isEmpty())
        return;
    const QFileInfo info(arquivo);
    // The dialog may still return a path that is no regular file, so the path is checked again
    // before the confirmation quotes its date.
    if (!info.isFile()) {
        MensagemInformacao(QStringLiteral("O arquivo de backup %1 não foi encontrado.").arg(arquivo));
        return;
    }
    if (!ConfirmaExclusao(QStringLiteral("Confirma a restauração do backup %1, de %2? Os dados atuais serão "
                                         "substituídos pelos dados do backup (o banco de dados atual será guardado "
                                         "numa cópia ao lado dele).")
                              .arg(QDir::toNativeSeparators(arquivo),
                                   info.lastModified().toString(QStringLiteral("dd/MM/yyyy hh:mm")))))
        return;

    TdmConexao& conexao = *dmConexao();
    // The backup file's size is the total for the progress bar, so restore shows a real fraction,
    // unlike backup.
    const qint64 total = info.size();
    // The program's own other attachments (the connection watchdog's) would keep the database
    // from being replaced: closed, and kept closed, while the restore runs.
    conexao.SuspendeReconexao();
    try {
        Executa([&] {
            qm::manutencao::RestauraBackup(conexao.SQLCHA, arquivo,
                                           [this, total](qint64 bytes) { MostraProgresso(bytes, total); });
        });
    } catch (const std::exception& e) {
        // Reconnection is resumed on the failure path too, before the message box, so the program
        // can reconnect to the database that was left in place.
        conexao.RetomaReconexao();
        MensagemInformacao(QStringLiteral("Não foi possível fazer o restauração do backup, tente novamente, caso o "
                                          "problema persista, entre em contato com o suporte técnico. Mensagem de "
                                          "erro:")
                           + qm::cadastros::MensagemDe(e));
        return;
    }
    conexao.RetomaReconexao();
    MensagemInformacao(QStringLiteral("Restauração efetuada com sucesso, para concluir o processo de restauração do "
                                      "backup o sistema precisa vai ser fechado."));
    Registra(QStringLiteral("Restaurou backup"));
    // The dialog is closed before the program shuts down, because the user was told the system
    // will be closed once the restore completes.
    QDialog::done(QDialog::Accepted);
    EncerraSistema();
}

TfBackup* fBackup()
{
    // Built on the first call and handed back on every later call, so each opening reuses the same
    // window and FormShow has to reset it.
    static auto* instancia = new TfBackup;
    return instancia;
}

TfRestauraBackup* fRestauraBackup()
{
    static auto* instancia = new TfRestauraBackup;
    return instancia;
}
