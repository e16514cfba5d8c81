/*
 * Builds the user edit screen on the shared edit-screen base. Its fields are name, login, password
 * twice, active state with a reason, user type, and either a profile or a linked requester; the
 * type decides which of the last two is shown. FormShow clears the fields and, in alter mode,
 * loads the current row of the users list. GravarUsuario takes over the base save: it runs
 * ValidaCampos, then Grava and a log line in one GravaNaTransacao call. After that it reloads the
 * list on failure and checks for an active administrator. Requesters can be looked up by code,
 * picked from their list with F5, or created with F7.
 */
#include "uDadosUsuarios.h"

#include "Ambiente.h"
#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "DataModuleConexao.h"
#include "DataModulePerfis.h"
#include "DataModuleRequisitantes.h"
#include "DataModuleUsuarios.h"
#include "DestinosBusca.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "TextosGravaveis.h"
#include "uDadosPerfis.h"
#include "uDadosRequisitantes.h"
#include "uFuncoes.h"
#include "uManutUsuarios.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMetaObject>
#include <QTimer>
#include <QVBoxLayout>

using qm::cadastros::MensagemDe;

namespace {

// The combos are filled from these texts and read back by comparing currentText against them, so
// the two stay in step.
const QString kAtivo = QStringLiteral("ATIVO");
const QString kInativo = QStringLiteral("INATIVO");
const QString kAlmoxarife = QStringLiteral("ALMOXARIFE/ADMINISTRADOR");
const QString kRequisitante = QStringLiteral("REQUISITANTE");
// How this screen names itself to the requesters list it asks for a pick.
const QString kModuloBusca = QStringLiteral("DadosUsuarios");

TfDadosCadastro::Configuracao configuracaoTela()
{
    TfDadosCadastro::Configuracao c;
    c.nome = QStringLiteral("fDadosUsuarios");
    c.captionNovo = QStringLiteral("Inclusão de Novos Usuários");
    c.captionAlterar = QStringLiteral("Alteração de Usuário");
    c.sucessoNovo = QStringLiteral("Usuário cadastrado com sucesso.");
    c.sucessoAlterar = QStringLiteral("Usuário alterado com sucesso.");
    c.prefixoErroNovo = QStringLiteral("Não foi possível cadastrar o usuário. Tente novamente, caso o problema persista "
                                       "entre em contato com o suporte técnico.");
    c.prefixoErroAlterar = QStringLiteral("Não foi possível alterar o usuário. Tente novamente, caso o problema persista "
                                          "entre em contato com o suporte técnico.");
    c.intervaloStatus = 5000;
    c.lista = &dmUsuarios()->cdsUsuarios;
    c.campoChave = QStringLiteral("ID_USUARIO");
    return c;
}

// Every text field built here is upper case with a length cap, so name, login and password are
// kept as typed in capitals.
TEditQ* campoTexto(QWidget* pai, const char* nome, int tamanho)
{
    auto* e = new TEditQ(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setUpperCase(true);
    e->setMaxLength(tamanho);
    return e;
}

TLabelQ* rotulo(QWidget* pai, const char* nome, const QString& texto)
{
    auto* l = new TLabelQ(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

} // namespace

TfDadosUsuarios::TfDadosUsuarios(QWidget* parent) : TfDadosCadastro(configuracaoTela(), parent)
{
    QWidget* area = Campos();
    lbNome = rotulo(area, "lbNome", QStringLiteral("Nome Completo do Usuário"));
    edNome = campoTexto(area, "edNome", 50);
    AdicionaCampo(lbNome, edNome);
    lbLogin = rotulo(area, "lbLogin", QStringLiteral("Login"));
    edLogin = campoTexto(area, "edLogin", 20);
    AdicionaCampo(lbLogin, edLogin);
    lbSenha = rotulo(area, "lbSenha", QStringLiteral("Senha"));
    edSenha = campoTexto(area, "edSenha", 50);
    // Echo mode only hides the text. The upper-case setting still applies, so the password saved
    // is the upper-case form.
    edSenha->setEchoMode(QLineEdit::Password);
    AdicionaCampo(lbSenha, edSenha);
    lbRSenha = rotulo(area, "lbRSenha", QStringLiteral("Repita a Senha"));
    edRSenha = campoTexto(area, "edRSenha", 50);
    edRSenha->setEchoMode(QLineEdit::Password);
    AdicionaCampo(lbRSenha, edRSenha);

    lbAtivo = rotulo(area, "lbAtivo", QStringLiteral("Ativo/Inativo"));
    cbAtivo = new TComboBoxQ(area);
    cbAtivo->setObjectName(QStringLiteral("cbAtivo"));
    cbAtivo->addItems({kAtivo, kInativo});
    AdicionaCampo(lbAtivo, cbAtivo);
    lbMotivoInatividade = rotulo(area, "lbMotivoInatividade", QStringLiteral("Motivo da Inatividade"));
    edMotivoInatividade = campoTexto(area, "edMotivoInatividade", 50);
    AdicionaCampo(lbMotivoInatividade, edMotivoInatividade);

    lbTipo = rotulo(area, "lbTipo", QStringLiteral("Tipo de Usuário"));
    cbTipo = new TComboBoxQ(area);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    cbTipo->addItems({kAlmoxarife, kRequisitante});
    AdicionaCampo(lbTipo, cbTipo);

    pnPerfil_ = new QWidget(area);
    pnPerfil_->setObjectName(QStringLiteral("pnPerfil"));
    {
        auto* v = new QVBoxLayout(pnPerfil_);
        v->setContentsMargins(0, 0, 0, 0);
        lbPerfis = rotulo(pnPerfil_, "lbPerfis", QStringLiteral("Perfil do Usuário"));
        auto* linha = new QHBoxLayout;
        cbPerfis = new TComboBoxQ(pnPerfil_);
        cbPerfis->setObjectName(QStringLiteral("cbPerfis"));
        btnNPerfil = new TBitBtnQ(QStringLiteral("+"), pnPerfil_);
        btnNPerfil->setObjectName(QStringLiteral("btnNPerfil"));
        lbPerfis->setBuddy(cbPerfis);
        linha->addWidget(cbPerfis, 1);
        linha->addWidget(btnNPerfil);
        v->addWidget(lbPerfis);
        v->addLayout(linha);
    }
    // Added with no label because the panel carries its own label above the combo, so hiding the
    // panel hides both.
    AdicionaCampo(nullptr, pnPerfil_);

    pnRequisitante_ = new QWidget(area);
    pnRequisitante_->setObjectName(QStringLiteral("pnRequisitante"));
    {
        auto* v = new QVBoxLayout(pnRequisitante_);
        v->setContentsMargins(0, 0, 0, 0);
        lbRequisitante = rotulo(pnRequisitante_, "lbRequisitante", QStringLiteral("Requisitante"));
        auto* linha = new QHBoxLayout;
        edCodigoRequisitante = new TEditQ(pnRequisitante_);
        edCodigoRequisitante->setObjectName(QStringLiteral("edCodigoRequisitante"));
        edCodigoRequisitante->setNumero(true);
        edCodigoRequisitante->setMaxLength(6);
        edCodigoRequisitante->setAlignment(Qt::AlignRight);
        edNomeRequisitante = new TEditQ(pnRequisitante_);
        edNomeRequisitante->setObjectName(QStringLiteral("edNomeRequisitante"));
        // Filled only by lookups, never typed into, and kept out of the focus chain.
        edNomeRequisitante->setReadOnly(true);
        edNomeRequisitante->setFocusPolicy(Qt::NoFocus);
        btnBRequisitante = new TBitBtnQ(QStringLiteral("..."), pnRequisitante_);
        btnBRequisitante->setObjectName(QStringLiteral("btnBRequisitante"));
        btnNRequisitante = new TBitBtnQ(QStringLiteral("+"), pnRequisitante_);
        btnNRequisitante->setObjectName(QStringLiteral("btnNRequisitante"));
        btnBRequisitante->setToolTip(QStringLiteral("Buscar requisitante (F5)"));
        btnNRequisitante->setToolTip(QStringLiteral("Novo requisitante (F7)"));
        // The filter lets F5 and F7 in the code field press the search and new-requester buttons;
        // see eventFilter.
        edCodigoRequisitante->installEventFilter(this);
        lbRequisitante->setBuddy(edCodigoRequisitante);
        linha->addWidget(edCodigoRequisitante);
        linha->addWidget(edNomeRequisitante, 1);
        linha->addWidget(btnBRequisitante);
        linha->addWidget(btnNRequisitante);
        v->addWidget(lbRequisitante);
        v->addLayout(linha);
    }
    AdicionaCampo(nullptr, pnRequisitante_);

    // The users' save has its own ending (a warning box, the list read again, the check for an
    // active administrator after either outcome): "Gravar" runs it instead of the common one.
    disconnect(btnGravar, &QAbstractButton::clicked, this, nullptr);
    connect(btnGravar, &QAbstractButton::clicked, this, &TfDadosUsuarios::GravarUsuario);

    // The type switches between the profile and requester panels; the active state shows the
    // inactivity reason only for INATIVO.
    connect(cbTipo, &QComboBox::currentIndexChanged, this, &TfDadosUsuarios::cbTipoChange);
    connect(cbAtivo, &QComboBox::currentIndexChanged, this, &TfDadosUsuarios::cbAtivoChange);
    connect(edLogin, &TEditQ::exited, this, &TfDadosUsuarios::edLoginExit);
    connect(edCodigoRequisitante, &TEditQ::exited, this, &TfDadosUsuarios::edCodigoRequisitanteExit);
    connect(btnNPerfil, &QAbstractButton::clicked, this, &TfDadosUsuarios::btnNPerfilClick);
    connect(btnBRequisitante, &QAbstractButton::clicked, this, &TfDadosUsuarios::btnBRequisitanteClick);
    connect(btnNRequisitante, &QAbstractButton::clicked, this, &TfDadosUsuarios::btnNRequisitanteClick);
    // A requester picked in the requesters list lands in the code field, whose own leaving then
    // shows the name.
    RegistraDestinoBusca(QStringLiteral("fManutRequisitantes"), kModuloBusca, [this](const QVariant& codigo) {
        edCodigoRequisitante->setText(codigo.toString());
        edCodigoRequisitanteExit();
    });
    // The profiles list is read again at every showing; it is not kept while the screen is shut.
    connect(btnFechar, &QAbstractButton::clicked, this, [] { dmPerfis()->cdsComboPerfis.close(); });
}

// True only for the REQUISITANTE entry; any other text counts as administrator.
bool TfDadosUsuarios::requisitante() const { return cbTipo->currentText() == kRequisitante; }

// The two panels exclude each other: exactly one of profile and requester is visible.
void TfDadosUsuarios::mostraRequisitante(bool sim)
{
    pnRequisitante_->setVisible(sim);
    pnPerfil_->setVisible(!sim);
}

void TfDadosUsuarios::cbTipoChange() { mostraRequisitante(requisitante()); }

void TfDadosUsuarios::cbAtivoChange()
{
    const bool inativo = cbAtivo->currentText() == kInativo;
    lbMotivoInatividade->setVisible(inativo);
    edMotivoInatividade->setVisible(inativo);
}

// Reopens the profiles dataset and refills the combo from it, keyed by ID_PERFIL. The current
// selection is not kept, so btnNPerfilClick saves and restores it itself.
void TfDadosUsuarios::carregaPerfis()
{
    dmPerfis()->AbreCdsComboPerfis();
    qm::cadastros::PreencheCombo(*cbPerfis, dmPerfis()->cdsComboPerfis, QStringLiteral("ID_PERFIL"),
                                 QStringLiteral("DESCRICAO"));
}

void TfDadosUsuarios::FormShow()
{
    // Reset on each showing. CarregaRegistro sets it when the screen must close, so that the focus
    // is not given to a screen about to go.
    fechando_ = false;
    lbStatus->clear();
    Timer1->stop();
    mostraRequisitante(false);
    try {
        // Profiles are loaded before the fields are cleared and the row is read, because both of
        // those select an entry in the profile combo.
        carregaPerfis();
        LimparCampos();
        if (ModoAlterar()) {
            setWindowTitle(Cfg().captionAlterar);
            // Alter mode takes the key of the users list's current row. A new user starts at 0,
            // and Grava draws its key only at save.
            Id = IdDaLista();
            CarregaRegistro();
        } else {
            setWindowTitle(Cfg().captionNovo);
            Id = 0;
        }
    } catch (const std::exception& e) {
        // Any failure while loading is shown, and the screen stays open with what was filled so
        // far.
        MensagemInformacao(MensagemDe(e));
    }
    if (!fechando_)
        edNome->setFocus();
}

void TfDadosUsuarios::LimparCampos()
{
    edNome->clear();
    edLogin->clear();
    edSenha->clear();
    edRSenha->clear();
    edMotivoInatividade->clear();
    edCodigoRequisitante->clear();
    edNomeRequisitante->clear();
    idRequisitante_ = 0;
    cbTipo->setCurrentIndex(0);
    cbAtivo->setCurrentIndex(0);
    // Selects the first profile when there is one, and none (-1) when the list is empty.
    cbPerfis->setCurrentIndex(cbPerfis->count() > 0 ? 0 : -1);
    // Called directly because setting an index the combo already has emits no change signal, and
    // the panels must still follow the reset values.
    cbTipoChange();
    cbAtivoChange();
}

void TfDadosUsuarios::CarregaRegistro()
{
    // Reads the current row of the users list. The password fields stay empty, so ValidaCampos
    // makes every save type the password again.
    const qm::ClientDataSet& lista = dmUsuarios()->cdsUsuarios;
    edNome->setText(lista.asString(QStringLiteral("NOME")));
    edLogin->setText(lista.asString(QStringLiteral("LOGIN")));
    // Any value other than "A" counts as inactive. The type test below works the same way:
    // anything but "A" means requester.
    if (lista.asString(QStringLiteral("ATIVO_INATIVO")) != QLatin1String("A")) {
        cbAtivo->setCurrentIndex(1);
        edMotivoInatividade->setText(lista.asString(QStringLiteral("MOTIVO_INATIVIDADE")));
    }
    // Selected whatever the type, so a requester user still has a profile in the hidden combo.
    qm::cadastros::SelecionaChave(*cbPerfis, lista.asInteger(QStringLiteral("ID_PERFIL")));
    if (lista.asString(QStringLiteral("TIPO")) != QLatin1String("A")) {
        cbTipo->setCurrentIndex(1);
        const TdmUsuarios::Requisitante r = dmUsuarios()->RequisitantePorId(lista.asInteger(QStringLiteral("ID_REQUISITANTE")));
        if (!r.encontrado) {
            MensagemInformacao(QStringLiteral("Não foi possível encontrar o requisitante, tente novamente, caso o "
                                              "problema persista entre em contato com o suporte técnico."));
            // Closed once the screen is up: its event loop is not running yet.
            fechando_ = true;
            QMetaObject::invokeMethod(this, [this] { QDialog::done(QDialog::Rejected); }, Qt::QueuedConnection);
            // Returns before the requester fields are filled. FormShow then sees fechando_ and
            // leaves the focus alone.
            return;
        }
        idRequisitante_ = r.id;
        edCodigoRequisitante->setText(QString::number(r.codigo));
        edNomeRequisitante->setText(r.nome);
    }
}

QWidget* TfDadosUsuarios::CampoInicial() const { return edNome; }

void TfDadosUsuarios::edLoginExit()
{
    if (edLogin->text().trimmed().isEmpty())
        return;
    try {
        // A negative Id is passed as 0, while ValidaCampos passes Id unchanged.
        if (dmUsuarios()->LoginExiste(Id < 0 ? 0 : Id, edLogin->text())) {
            MensagemInformacao(QStringLiteral("Esse login já está sendo usuado por outro usuário, tente outro login."));
            // The taken login is cleared so that leaving it as is cannot save it. ValidaCampos
            // checks again at save.
            edLogin->clear();
            edLogin->setFocus();
        }
    } catch (const std::exception& e) {
        MensagemInformacao(MensagemDe(e));
    }
}

void TfDadosUsuarios::edCodigoRequisitanteExit()
{
    // Cleared first, so a changed or emptied code does not leave the previous requester's id or
    // name behind.
    idRequisitante_ = 0;
    edNomeRequisitante->clear();
    // Leaving the numeric field empty writes 0 in it: no requester named.
    const int codigo = int(edCodigoRequisitante->valor().toInt64());
    if (codigo == 0)
        return;
    try {
        // Active and inactive requesters are both shown here; the save refuses an inactive one.
        // An unknown code is told by the lookup itself.
        edNomeRequisitante->setText(dmRequisitantes()->RetornaNomeRequisitanteByCodigo(codigo, false));
    } catch (const std::exception& e) {
        MensagemInformacao(MensagemDe(e));
    }
}

void TfDadosUsuarios::btnNPerfilClick()
{
    TfDadosPerfis* perfis = fDadosPerfis();
    perfis->Operacao = QStringLiteral("Novo_Fora");
    perfis->exec();
    // The selection is taken before the reload empties and refills the combo, then restored
    // afterwards. The newly made profile is not selected.
    const int escolhido = qm::cadastros::ChaveSelecionada(*cbPerfis);
    try {
        carregaPerfis();
    } catch (const std::exception& e) {
        MensagemInformacao(MensagemDe(e));
    }
    qm::cadastros::SelecionaChave(*cbPerfis, escolhido);
}

void TfDadosUsuarios::btnBRequisitanteClick()
{
    // The list answers through the destination registered in the constructor under kModuloBusca,
    // which fills the code field.
    AbreBusca(QStringLiteral("TfManutRequisitantes"), kModuloBusca);
    edCodigoRequisitante->setFocus();
}

void TfDadosUsuarios::btnNRequisitanteClick()
{
    // Opened without a permission check: whoever edits users may give one a new requester.
    TfDadosRequisitantes* requisitantes = fDadosRequisitantes();
    // Opened in Novo_Fora mode. Nothing here copies the new requester's code into the field; only
    // the focus returns to it.
    requisitantes->Operacao = QStringLiteral("Novo_Fora");
    requisitantes->exec();
    edCodigoRequisitante->setFocus();
}

// F5 and F7 in the code field are consumed and turned into clicks; every other event goes to the
// base filter.
bool TfDadosUsuarios::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edCodigoRequisitante && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (tecla == Qt::Key_F5) {
            btnBRequisitante->click();
            return true;
        }
        if (tecla == Qt::Key_F7) {
            btnNRequisitante->click();
            return true;
        }
    }
    return TfDadosCadastro::eventFilter(watched, event);
}

bool TfDadosUsuarios::ValidaCampos()
{
    // Each refusal shows its message, moves the focus when a widget is given, and makes
    // ValidaCampos answer false.
    auto recusa = [](const QString& texto, QWidget* foco) {
        MensagemInformacao(texto);
        if (foco)
            foco->setFocus();
        return false;
    };
    if (edNome->text().trimmed().isEmpty())
        return recusa(QStringLiteral("O campo do nome do usuário precisa ser preenchido, preencha o campo do nome do "
                                     "usuário e tente novamente."),
                      edNome);
    // The password is not trimmed, unlike name and login, so spaces count as part of it.
    if (edSenha->text().isEmpty())
        return recusa(QStringLiteral("O campo da senha precisa ser preenchido, preencha o campo da senha e tente "
                                     "novamente."),
                      edSenha);
    if (edSenha->text() != edRSenha->text())
        return recusa(QStringLiteral("As senhas não estão iguais, digite novamente a senha e repita a senha."), edSenha);
    if (edLogin->text().trimmed().isEmpty())
        return recusa(QStringLiteral("O campo do login precisa ser preenchido, preencha o campo do login e tente "
                                     "novamente."),
                      edLogin);
    // Checked again at save, because the exit check runs only when the field is left. A lookup
    // error here propagates to GravarUsuario, which shows it with the save prefix.
    if (dmUsuarios()->LoginExiste(Id, edLogin->text())) {
        edLogin->clear();
        return recusa(QStringLiteral("Esse login já está sendo usuado por outro usuário, tente outro login."), edLogin);
    }

    if (requisitante()) {
        const int codigo = int(edCodigoRequisitante->valor().toInt64());
        if (codigo == 0)
            return recusa(QStringLiteral("Usuários do tipo requisitante devem estar vinculados a um requisitante, "
                                         "preencha o campo do código do requisitante e tente novamente."),
                          edCodigoRequisitante);
        // An inactive requester is refused by the lookup, which says so itself (and answers 0).
        const int id = dmRequisitantes()->GetIdByCodigo(codigo, false);
        if (id == 0) {
            edCodigoRequisitante->setFocus();
            return false;
        }
        // A negative answer means no requester has that code.
        if (id < 0)
            return recusa(QStringLiteral("Requisitante não encontrado, verifique se digitou o campo do código do "
                                         "requisitante corretamente e tente novamente."),
                          edCodigoRequisitante);
        idRequisitante_ = id;
        const QString outro = dmUsuarios()->UsuarioDoRequisitante(id, Id);
        // A non-empty answer names another user already linked to this requester.
        if (!outro.isEmpty())
            return recusa(QStringLiteral("O requisitante selecionado já está vinculado a outro usuário, o usuário: ")
                              + outro + QStringLiteral(". Escolha outro requisitante ")
                              + QStringLiteral("e tente novamente."),
                          edCodigoRequisitante);
    } else if (qm::cadastros::ChaveSelecionada(*cbPerfis) <= 0) {
        return recusa(QStringLiteral("O perfil deve ser escolhido, escolha o perfil do usuário."), cbPerfis);
    }
    return true;
}

int TfDadosUsuarios::Grava()
{
    // The key is drawn only now that every check passed, so a refused save spends none.
    const int id = ModoAlterar() ? Id : GeraNovoId(QStringLiteral("id_usuario"));
    TdmUsuarios::DadosUsuario d;
    d.nome = edNome->text();
    d.login = edLogin->text();
    d.senha = edSenha->text();
    d.ativo = cbAtivo->currentText() != kInativo;
    d.motivoInatividade = edMotivoInatividade->text();
    d.requisitante = requisitante();
    d.idRequisitante = idRequisitante_;
    // The profile key and text are sent even for a requester user, taken from the hidden combo.
    d.idPerfil = qm::cadastros::ChaveSelecionada(*cbPerfis);
    d.descricaoPerfil = cbPerfis->currentText();
    // Gravar signals failure by returning false. The apply errors of the users dataset become the
    // text of a thrown DbError, so the GeraLog call in GravarUsuario is not reached.
    if (!dmUsuarios()->Gravar(id, d, ModoAlterar() ? QStringLiteral("Alterar") : QStringLiteral("Novo")))
        throw qm::DbError(dmUsuarios()->cdsUsuarios.applyErrors().join(QLatin1Char('\n')));
    return id;
}

void TfDadosUsuarios::GravarUsuario()
{
    const bool alterar = ModoAlterar();
    // Only the new and alter modes save; in any other operation the button does nothing.
    if (!alterar && !ModoInclusao())
        return;
    if (!TextosGravaveis(this))
        return;
    try {
        if (!ValidaCampos())
            return;
    } catch (const std::exception& e) {
        MensagemInformacao((alterar ? Cfg().prefixoErroAlterar : Cfg().prefixoErroNovo) + QStringLiteral(" ")
                           + MensagemDe(e));
        return;
    }

    const QString loginNovo = edLogin->text();
    const QString nome = edNome->text();
    // Read from the list before the save so the log can show the login as it was.
    const QString loginAntigo = alterar ? dmUsuarios()->cdsUsuarios.asString(QStringLiteral("LOGIN")) : QString();
    const auto erro = qm::cadastros::GravaNaTransacao([&] {
        Grava();
        // Built after Grava returned, inside the same GravaNaTransacao call. For example, login
        // ABC changed to XYZ logs "Usuário alterado, login antigo:ABC, novo login:XYZ.".
        QString log;
        if (!alterar)
            log = QStringLiteral("Novo usuário cadastrado, login:") + loginNovo + QStringLiteral(", nome:") + nome
                + QStringLiteral(".");
        else if (loginAntigo != loginNovo)
            log = QStringLiteral("Usuário alterado, login antigo:") + loginAntigo + QStringLiteral(", novo ")
                + QStringLiteral("login:") + loginNovo + QStringLiteral(".");
        else
            log = QStringLiteral("Usuário alterado, login:") + loginNovo + QStringLiteral(".");
        qm::cadastros::GeraLog(log);
    });
    const bool gravou = !erro;
    if (erro) {
        // On failure, pending changes of the users dataset are dropped and the list screen reloads
        // through Carrega with its UltimaCargaTodos setting.
        dmUsuarios()->DescartaAlteracoes();
        fManutUsuarios()->Carrega(fManutUsuarios()->UltimaCargaTodos);
        // Only the fixed prefix is shown, as a warning; the error text itself is not.
        MensagemAviso(alterar ? Cfg().prefixoErroAlterar : Cfg().prefixoErroNovo);
    }

    if (gravou) {
        // A new user leaves the screen open and emptied for the next one, with the message in the
        // status line. An altered user gets a message box, and the screen closes further down.
        if (!alterar) {
            LimparCampos();
            // Id goes back to 0, as FormShow sets it for a new user.
            Id = 0;
            edNome->setFocus();
            MostraStatus(Cfg().sucessoNovo);
        } else {
            MensagemInformacao(Cfg().sucessoAlterar);
        }
    }
    // Whatever the outcome: the last active administrator may just have been made inactive or
    // given another profile.
    VerificaAdministradoresAtivos();
    // Only a successful alteration closes the screen. A failed save leaves it open with the typed
    // values.
    if (gravou && alterar) {
        Timer1->stop();
        QDialog::done(QDialog::Accepted);
    }
}

TfDadosUsuarios* fDadosUsuarios()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfDadosUsuarios;
    return instancia;
}
