#include "uLogin.h"

#include "Ambiente.h"
#include "BitBtnQ.h"
#include "DataModuleUsuarios.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "Telas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

TfLogin::TfLogin(QWidget* parent) : DialogoQ(parent)
{
    setObjectName(QStringLiteral("fLogin"));
    setWindowTitle(QStringLiteral("Identifique-se"));

    auto* raiz = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    lbLogin = new TLabelQ(QStringLiteral("Login"), this);
    lbLogin->setObjectName(QStringLiteral("lbLogin"));
    edLogin = new TEditQ(this);
    edLogin->setObjectName(QStringLiteral("edLogin"));
    edLogin->setUpperCase(true);
    edLogin->setMaxLength(20);
    lbSenha = new TLabelQ(QStringLiteral("Senha"), this);
    lbSenha->setObjectName(QStringLiteral("lbSenha"));
    edSenha = new TEditQ(this);
    edSenha->setObjectName(QStringLiteral("edSenha"));
    edSenha->setUpperCase(true);
    edSenha->setMaxLength(50);
    edSenha->setEchoMode(QLineEdit::Password);
    lbLogin->setBuddy(edLogin);
    lbSenha->setBuddy(edSenha);
    grade->addWidget(lbLogin, 0, 0);
    grade->addWidget(edLogin, 0, 1);
    grade->addWidget(lbSenha, 1, 0);
    grade->addWidget(edSenha, 1, 1);
    raiz->addLayout(grade);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnLogin = new TBitBtnQ(QStringLiteral("Login"), this);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnLogin);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);

    connect(btnLogin, &QAbstractButton::clicked, this, &TfLogin::btnLoginClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfLogin::btnFecharClick);
    // Enter in the password field logs in, as the button does.
    connect(edSenha, &QLineEdit::returnPressed, this, &TfLogin::btnLoginClick);
}

void TfLogin::FormShow()
{
    edLogin->clear();
    edSenha->clear();
    edLogin->setFocus();
}

void TfLogin::btnLoginClick()
{
    TdmUsuarios::UsuarioLogin usuario;
    try {
        usuario = dmUsuarios()->Autentica(edLogin->text(), edSenha->text());
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        return;
    }
    // Which of the two was wrong is not told: that would confirm a login to whoever guesses.
    if (!usuario.encontrado) {
        MensagemInformacao(QStringLiteral("Login e/ou senha não cadastrados."));
        edSenha->clear();
        edLogin->setFocus();
        return;
    }
    if (!usuario.ativo) {
        MensagemInformacao(QStringLiteral("Usuário está inativo, entre em contato com o administrador do sistema para "
                                          "maiores informações."));
        return;
    }

    Ambiente& amb = ambiente();
    amb.AMB_IdUsuario = usuario.idUsuario;
    amb.AMB_IdPerfilUsuario = usuario.idPerfil;
    const RotinasJanelaPrincipal& janela = rotinasJanelaPrincipal();
    if (janela.SetaPermissoesMenu)
        janela.SetaPermissoesMenu();
    if (usuario.tipo == QLatin1String("R")) {
        // A requester works only in the self-service screen, which the main window opens on
        // activation; nothing of the main window is left to reach.
        if (janela.RetiraMenus)
            janela.RetiraMenus();
        amb.TipoUsuario = QStringLiteral("R");
        amb.IdRequisitante = usuario.idRequisitante;
    }
    try {
        qm::cadastros::GeraLog(QStringLiteral("Logou no sistema."));
    } catch (const std::exception& e) {
        // The login stands: a log line that cannot be written must not lock the user out.
        MensagemErro(qm::cadastros::MensagemDe(e));
    }
    QDialog::done(QDialog::Accepted);
}

void TfLogin::btnFecharClick()
{
    EncerraSistema();
    QDialog::done(QDialog::Rejected);
}

TfLogin* fLogin()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfLogin;
    return instancia;
}

bool ExecutaLogin()
{
    fLogin()->exec();
    return ambiente().AMB_IdUsuario != 0;
}
