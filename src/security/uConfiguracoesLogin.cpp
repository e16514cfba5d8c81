/*
 * Builds the dialog that switches the start-up login on or off, using a two-entry combo and Gravar
 * and Fechar buttons. FormShow loads the stored flag into the combo. btnGravarClick first checks
 * that an active administrator exists. It then writes the flag and, when switching off, a log line
 * inside one GravaNaTransacao call. Last it copies the new flag into the in-memory environment, so
 * the running program sees it without reading the configuration again.
 */
#include "uConfiguracoesLogin.h"

#include "Ambiente.h"
#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "DataModuleConexao.h"
#include "DataModuleConfiguracoes.h"
#include "DataModuleUsuarios.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "Telas.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The combo is filled from these two texts. The stored flag is "S" or "N", and btnGravarClick maps
// only kSim to "S".
const QString kSim = QStringLiteral("SIM");
const QString kNao = QStringLiteral("NÃO");

} // namespace

TfConfiguracoesLogin::TfConfiguracoesLogin(QWidget* parent) : DialogoQ(parent)
{
    setObjectName(QStringLiteral("fConfiguracoesLogin"));
    setWindowTitle(QStringLiteral("Configuração de Login"));

    auto* raiz = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    lbLogin = new TLabelQ(QStringLiteral("Deseja ter Login/Senha ao iniciar o sistema:"), this);
    lbLogin->setObjectName(QStringLiteral("lbLogin"));
    cbLogin = new TComboBoxQ(this);
    cbLogin->setObjectName(QStringLiteral("cbLogin"));
    cbLogin->addItems({kSim, kNao});
    lbLogin->setBuddy(cbLogin);
    linha->addWidget(lbLogin);
    linha->addWidget(cbLogin);
    raiz->addLayout(linha);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnGravar = new TBitBtnQ(QStringLiteral("Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);

    connect(btnGravar, &QAbstractButton::clicked, this, &TfConfiguracoesLogin::btnGravarClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfConfiguracoesLogin::btnFecharClick);
}

void TfConfiguracoesLogin::FormShow()
{
    QString login;
    try {
        login = dmConfiguracoes()->LeLogin();
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
    }
    // Only an exact "N" selects NÃO. Anything else shows SIM, including the empty value left when
    // the read failed.
    cbLogin->setCurrentIndex(login == QLatin1String("N") ? 1 : 0);
    cbLogin->setFocus();
}

void TfConfiguracoesLogin::btnGravarClick()
{
    const QString prefixoErro = QStringLiteral("Não foi possível gravar a configuração, tente novamente, caso o problema "
                                               "persista entre em contato com o suporte técnico.\rMensagem de erro:  ");
    try {
        // A failure to count is reported with the same prefix as a failed save, and nothing is
        // written.
        if (dmUsuarios()->NroUsuariosAdministradoresAtivos() == 0) {
            MensagemInformacao(QStringLiteral(
                "Para habilitar o login e senha é necessário ter pelo menos um usuário cadastrado e ativo no sistema com o "
                "perfil de administrador. O cadastro dos usuários pode ser feito em "
                "Utilitários->Usuários->Cadastro de Usuários."));
            return;
        }
    } catch (const std::exception& e) {
        MensagemErro(prefixoErro + qm::cadastros::MensagemDe(e));
        return;
    }

    const bool habilita = cbLogin->currentText() == kSim;
    const QString novo = habilita ? QStringLiteral("S") : QStringLiteral("N");
    // GravaNaTransacao answers an error text instead of throwing. When it returns one, AMB_Login
    // in memory is left as it was.
    const auto erro = qm::cadastros::GravaNaTransacao([&] {
        dmConfiguracoes()->GravaLogin(novo);
        // Written while AMB_Login still says "S": with login off nothing would be logged.
        if (!habilita)
            qm::cadastros::GeraLog(QStringLiteral("Configurações de login alteradas."));
    });
    if (erro) {
        MensagemErro(prefixoErro + *erro);
        return;
    }
    // Updated only after the write succeeded, so in this method the in-memory flag does not run
    // ahead of the stored one.
    ambiente().AMB_Login = novo;
    MensagemInformacao(QStringLiteral("Configurações gravadas com sucesso."));
    if (habilita) {
        MensagemInformacao(QStringLiteral("O sistema será encerrado para as configurações de login/senha possam surtir efeito."));
        // The dialog is closed before the program ends. With login switched off the program keeps
        // running and only the box above is shown.
        QDialog::done(QDialog::Accepted);
        EncerraSistema();
    }
}

void TfConfiguracoesLogin::btnFecharClick() { QDialog::done(QDialog::Rejected); }

TfConfiguracoesLogin* fConfiguracoesLogin()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfConfiguracoesLogin;
    return instancia;
}
