/*
 * The update screen and the check that opens it. ChecaAtualizacoes asks the update server for the
 * latest version and writes its text to versao.txt beside the program. It opens the screen when
 * that version is newer, or whenever the user asked from the menu. The screen shows the version
 * and toggles the start-up check stored in configuracoes. It can also open the version history in
 * the browser, or download the installer, start it and end the program. Both waits run a local
 * event loop that excludes user input, so windows repaint while the user cannot act. Disponivel is
 * set on the screen before exec, as MostraTelaAtualizacoes does.
 */
#include "uAtualizacoes.h"

#include "Ambiente.h"
#include "BitBtnQ.h"
#include "DataModuleConexao.h"
#include "EditQ.h"
#include "Mensagens.h"
#include "ProgramFolder.h"
#include "RotinasCadastro.h"
#include "Telas.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QVBoxLayout>

#include <memory>

using namespace qm::atualizacoes;

namespace {

// Shown on the screen instead of a status when no update address is configured.
const QString kSemEndereco =
    QStringLiteral("Nenhum endereço de atualizações está configurado (arquivo Config.INI da pasta do sistema, seção "
                   "[ATUALIZACOES], chave ENDERECO): não é possível verificar se existem novas versões.");

// One client for all checks, created on first use and never deleted. At start nobody waits, so a
// reply arriving later still finds its client.
ClienteAtualizacoes* cliente()
{
    static auto* c = new ClienteAtualizacoes;
    return c;
}

// The answer is stored on the screen before exec, because FormShow builds the screen from
// Disponivel. nullopt shows the screen with no version.
void MostraTelaAtualizacoes(std::optional<VersaoDisponivel> disponivel)
{
    TfAtualizacoes* tela = fAtualizacoes();
    tela->Disponivel = std::move(disponivel);
    tela->exec();
}

} // namespace

// The screen's own client, a child of the screen, serves the download. The check uses the shared
// one from cliente().
TfAtualizacoes::TfAtualizacoes(QWidget* parent) : DialogoQ(parent), cliente_(new qm::atualizacoes::ClienteAtualizacoes(this))
{
    setObjectName(QStringLiteral("fAtualizacoes"));
    setWindowTitle(QStringLiteral("Atualização"));
    resize(520, 260);
    auto* raiz = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edVersao = NovoEditQ(this, QStringLiteral("edVersao"), 30);
    edVersao->setReadOnly(true);
    form->addRow(QStringLiteral("Versão mais Recente:"), edVersao);
    raiz->addLayout(form);
    lbSituacao = new QLabel(this);
    lbSituacao->setObjectName(QStringLiteral("lbSituacao"));
    lbSituacao->setWordWrap(true);
    raiz->addWidget(lbSituacao);
    cbChecarAoIniciar = new QCheckBox(QStringLiteral("Ao iniciar o sistema checar se existem novas versões disponíveis"), this);
    cbChecarAoIniciar->setObjectName(QStringLiteral("cbChecarAoIniciar"));
    raiz->addWidget(cbChecarAoIniciar);
    lbAguarde = new QLabel(QStringLiteral("Aguarde Fazendo Download da Atualização"), this);
    lbAguarde->setObjectName(QStringLiteral("lbAguarde"));
    lbAguarde->hide();
    raiz->addWidget(lbAguarde);
    pbDownload = new QProgressBar(this);
    pbDownload->setObjectName(QStringLiteral("pbDownload"));
    pbDownload->hide();
    raiz->addWidget(pbDownload);
    auto* botoes = new QHBoxLayout;
    btnHistorico = new TBitBtnQ(QStringLiteral("Clique aqui para ver o histórico das versões"), this);
    btnHistorico->setObjectName(QStringLiteral("btnHistorico"));
    botoes->addWidget(btnHistorico);
    botoes->addStretch(1);
    btnDownload = new TBitBtnQ(QStringLiteral("Fazer Download"), this);
    btnDownload->setObjectName(QStringLiteral("btnDownload"));
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnDownload);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);
    OrdemTabDoLayout();
    connect(cbChecarAoIniciar, &QCheckBox::toggled, this, &TfAtualizacoes::cbChecarAoIniciarClick);
    connect(btnDownload, &QAbstractButton::clicked, this, &TfAtualizacoes::btnDownloadClick);
    connect(btnHistorico, &QAbstractButton::clicked, this, &TfAtualizacoes::btnHistoricoClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfAtualizacoes::btnFecharClick);
}

void TfAtualizacoes::FormShow()
{
    // Download is enabled only when the server's version is newer than the running one, and
    // history only when an address is configured. With no address, the label shows kSemEndereco
    // and focus goes to Fechar.
    const bool configurado = !EnderecoAtualizacoes().isEmpty();
    edVersao->setText(Disponivel ? Disponivel->texto : QString());
    const bool nova = Disponivel && EhMaisNova(Disponivel->versao, ambiente().Versao);
    lbSituacao->setText(!configurado ? kSemEndereco
                                     : (nova ? QString() : QStringLiteral("O sistema está atualizado.")));
    lbAguarde->hide();
    pbDownload->hide();
    btnDownload->setEnabled(nova);
    btnHistorico->setEnabled(configurado);
    (nova ? btnDownload : btnFechar)->setFocus();
    // carregando_ stops the toggled signal from setChecked from reaching cbChecarAoIniciarClick,
    // which would write the value just read back to the database.
    carregando_ = true;
    try {
        // On a read error the message is shown and the box keeps its previous state.
        qm::Query q(dmConexao()->SQLCHA, QStringLiteral("SELECT mostrarnovasversoes FROM configuracoes"));
        cbChecarAoIniciar->setChecked(q.first() && q.value(0).toString() == QLatin1String("S"));
    } catch (const std::exception& e) {
        MensagemInformacao(qm::cadastros::MensagemDe(e));
    }
    carregando_ = false;
}

// Writes on each user toggle through GravaNaTransacao, which gives back the error text. The
// in-memory ambiente value changes only after the write succeeded.
void TfAtualizacoes::cbChecarAoIniciarClick()
{
    if (carregando_)
        return;
    const QString valor = cbChecarAoIniciar->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    const auto erro = qm::cadastros::GravaNaTransacao([&] {
        dmConexao()->SQLCHA.execute(QStringLiteral("UPDATE configuracoes SET mostrarnovasversoes =:mostrarnovasversoes"),
                                    {{QStringLiteral("mostrarnovasversoes"), valor}});
    });
    if (erro) {
        MensagemAviso(QStringLiteral("Não foi possível gravar a configuração, tente novamente, caso o problema persista "
                                     "entre em contato com o suporte técnico.\rMensagem de erro:  ")
                      + *erro);
        return;
    }
    ambiente().AMB_MostrarNovasVersoes = valor;
    if (valor == QLatin1String("N"))
        MensagemInformacao(QStringLiteral("Para verificar se existe uma nova versões você pode utilizar o módulo de "
                                          "atualizações em Utilitários->Atualizações/Upgrade do Sistema"));
}

void TfAtualizacoes::btnDownloadClick()
{
    if (!Disponivel)
        return;
    // The download does not start until the user confirms a backup was made.
    if (MensagemConfirmacao(QStringLiteral("Fez o backup dos dados e gravou em um local seguro ?")) != QMessageBox::Yes) {
        MensagemInformacao(QStringLiteral("Faça o backup dos dados e grave em um local seguro antes de atualizar o "
                                          "sistema."));
        return;
    }
    // The installer goes to aversoes in the program folder, which is created when missing.
    const QString pasta = programFile(QStringLiteral("aversoes"));
    QDir().mkpath(pasta);
    lbAguarde->show();
    // A 0..0 range shows a busy bar until the first progress report sets the real bounds.
    pbDownload->setRange(0, 0);
    pbDownload->show();
    btnDownload->setEnabled(false);
    btnFechar->setEnabled(false);
    // The progress callback checks this guarded pointer and does nothing once the screen has been
    // deleted.
    QPointer<TfAtualizacoes> eu(this);
    QEventLoop laco;
    bool ok = false;
    bool offline = false;
    QString resultado;
    cliente_->BaixaInstalador(
        QUrl(EnderecoAtualizacoes()), *Disponivel, pasta,
        [eu](qint64 recebidos, qint64 total) {
            if (!eu)
                return;
            // In kilobytes: the bar counts in int.
            eu->pbDownload->setRange(0, int(total / 1024));
            // Example: 3,145,728 of 52,428,800 bytes gives a value of 3072 in a range of 51200.
            eu->pbDownload->setValue(int(recebidos / 1024));
        },
        [&](bool sucesso, const QString& caminhoOuErro, bool semConexao) {
            // The outcome is stored for the code after the loop; quitting the loop lets
            // btnDownloadClick go on.
            ok = sucesso;
            offline = semConexao;
            resultado = caminhoOuErro;
            laco.quit();
        });
    // The window keeps repainting; the user waits for the download.
    laco.exec(QEventLoop::ExcludeUserInputEvents);
    // The controls are restored in every outcome, before any message is shown.
    lbAguarde->hide();
    pbDownload->hide();
    btnDownload->setEnabled(true);
    btnFechar->setEnabled(true);
    // No connection is tested before the general failure, so the user gets the more specific
    // message.
    if (offline) {
        MensagemInformacao(QStringLiteral("Sem conexão com a internet. Verifique a sua conexão com a internet e tente "
                                          "novamente."));
        return;
    }
    if (!ok) {
        MensagemInformacao(QStringLiteral("Não foi possível fazer o download da nova versão, tente novamente mais tarde, "
                                          "se o problema persistir entre em contato com o suporte técnico."));
        return;
    }
    MensagemInformacao(QStringLiteral("Download do instalador da atualização finalizado com sucesso. O sistema será "
                                      "fechado e o instalador da atualização será aberto, instale a atualização na "
                                      "mesma pasta onde está instalado o sistema. A pasta que está instalado o sistema "
                                      "é:")
                       + QDir::toNativeSeparators(programFolder()));
    // Started directly, never through a shell.
    if (!QProcess::startDetached(resultado, {}, pasta)) {
        MensagemInformacao(QStringLiteral("Não foi possível abrir o instalador da atualização: ") + resultado);
        return;
    }
    // Reached only once the installer has started. If it failed to start, the program stays open.
    QDialog::done(QDialog::Accepted);
    EncerraSistema();
}

void TfAtualizacoes::btnHistoricoClick()
{
    // The history page is "qm" plus the running version's major part in two digits: major 7 gives
    // qm07, and an unreadable version gives qm00.
    const auto atual = LeVersao(ambiente().Versao);
    const QString maior = QStringLiteral("%1").arg(atual ? atual->maior : 0, 2, 10, QLatin1Char('0'));
    QUrl base(EnderecoAtualizacoes());
    // An address the client does not accept opens nothing, with no message.
    if (!ClienteAtualizacoes::EnderecoAceito(base))
        return;
    // The trailing slash makes resolved() add qm07 under the path; without it, the last path
    // segment would be replaced.
    if (!base.path().endsWith(u'/'))
        base.setPath(base.path() + u'/');
    QDesktopServices::openUrl(base.resolved(QUrl(QStringLiteral("qm") + maior)));
}

void TfAtualizacoes::btnFecharClick() { QDialog::done(QDialog::Rejected); }

// One screen for the program's life, created on first use and reused on each opening. FormShow
// resets its labels, bar and buttons every time.
TfAtualizacoes* fAtualizacoes()
{
    static auto* instancia = new TfAtualizacoes;
    return instancia;
}

void ChecaAtualizacoes(const QString& origem)
{
    // At start ("Inicializacao") the check runs only when the setting is "S", and it reports only
    // a newer version. From anywhere else it ends with either a message or the screen.
    const bool inicio = origem == QLatin1String("Inicializacao");
    if (inicio && ambiente().AMB_MostrarNovasVersoes != QLatin1String("S"))
        return;
    const QString endereco = EnderecoAtualizacoes();
    if (endereco.isEmpty()) {
        if (!inicio)
            MostraTelaAtualizacoes(std::nullopt);
        return;
    }
    // A small waiting window that deletes itself when closed. QPointer lets the reply know whether
    // it still exists.
    QPointer<QLabel> aguarde;
    if (!inicio) {
        aguarde = new QLabel(QStringLiteral("Aguarde.... Verificando se existe uma nova versão disponível..."));
        aguarde->setObjectName(QStringLiteral("lbVerificandoVersao"));
        aguarde->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
        aguarde->setAttribute(Qt::WA_DeleteOnClose);
        aguarde->setMargin(20);
        aguarde->show();
    }
    // From the menu (and from the schema check, which ends the program right after) the caller
    // gets back once the answer was dealt with; the window keeps repainting meanwhile. At start
    // nobody waits.
    auto laco = inicio ? nullptr : std::make_shared<QEventLoop>();
    cliente()->BuscaVersao(QUrl(endereco), [inicio, aguarde, laco](std::optional<VersaoDisponivel> versao, const QString&) {
        if (aguarde)
            aguarde->close();
        if (!versao) {
            if (!inicio)
                MensagemInformacao(QStringLiteral("Não foi verificar se existem novas versões disponíveis."));
        } else {
            // The latest version as the server said it, beside the program.
            QFile local(programFile(QStringLiteral("versao.txt")));
            // Written in Latin-1 with a newline. A file that cannot be opened is skipped without a
            // message.
            if (local.open(QIODevice::WriteOnly | QIODevice::Truncate))
                local.write(versao->texto.toLatin1() + '\n');
            // Compares the server's version with the running one, not with versao.txt.
            const bool nova = EhMaisNova(versao->versao, ambiente().Versao);
            if (nova)
                MensagemInformacao(QStringLiteral("Nova versão disponível para download."));
            if (nova || !inicio)
                MostraTelaAtualizacoes(versao);
        }
        if (laco)
            laco->quit();
    });
    // Only when the call did not come from start does the caller wait here until the reply quits
    // the loop. The shared pointer keeps the loop alive for the callback, which at start holds
    // nullptr.
    if (laco)
        laco->exec(QEventLoop::ExcludeUserInputEvents);
}
