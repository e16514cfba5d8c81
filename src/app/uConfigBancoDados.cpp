/*
 * Asks for the database location when the program cannot connect, and keeps one lazily created
 * dialog in a function-local static pointer. fConfigBancoDados builds the dialog on first use and
 * liberaConfigBancoDados deletes it. Each time the dialog is shown, the field is filled with the
 * stored path, or with the program folder when none is stored. "Gravar" stores the path and
 * connects with it before accepting. "Testar" only connects with the typed text. A failure of
 * either shows the driver's message, erases the stored path and empties the field. "Sair do
 * Sistema" sets SairDoSistema and rejects; Escape and closing do nothing.
 */
#include "uConfigBancoDados.h"

#include "ConfigIni.h"
#include "DataModuleConexao.h"
#include "Mensagens.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Returns a reference so that fConfigBancoDados and liberaConfigBancoDados both assign the one
// static pointer.
TfConfigBancoDados*& instancia()
{
    static TfConfigBancoDados* f = nullptr;
    return f;
}

QString textoFalha(const QString& ativo)
{
    // The caller's word goes into the middle of the first cause, and the driver's message is
    // appended after the final colon; "\r" separates the lines of the box.
    return QStringLiteral("Não consegui encontrar o banco de dados, as possíveis causas podem ser:\r 1 - verifique se o FireBird está ")
        + ativo
        + QStringLiteral("\r 2 - Verique no arquivo config.ini se o path dos dados está correto\r Caso não consiga resolver entre em contato"
                         " com o suporte técnico do sistema.\r E diga a mensagem de erro:");
}

} // namespace

TfConfigBancoDados* fConfigBancoDados()
{
    // Built without a parent, so only liberaConfigBancoDados frees it.
    if (!instancia())
        instancia() = new TfConfigBancoDados;
    return instancia();
}

void liberaConfigBancoDados()
{
    delete instancia();
    // Resetting to null makes the next call build a fresh dialog, with SairDoSistema false again.
    instancia() = nullptr;
}

TfConfigBancoDados::TfConfigBancoDados(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fConfigBancoDados"));
    setWindowTitle(QStringLiteral("Configurações do Banco de Dados"));
    // With CustomizeWindowHint and only the title hint, the title bar has no close, minimise or
    // maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Configuração do Banco de Dados"));
    QFont fonteTitulo = titulo->font();
    fonteTitulo.setBold(true);
    fonteTitulo.setPointSize(fonteTitulo.pointSize() + 4);
    titulo->setFont(fonteTitulo);
    layout->addWidget(titulo);
    layout->addWidget(new QLabel(QStringLiteral("Caminho do Banco de Dados no Servidor(Local onde está o arquivo qm.fdb):")));

    edPathDados = new QLineEdit;
    edPathDados->setObjectName(QStringLiteral("edPathDados"));
    edPathDados->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The dialog filters the field's own events, so eventFilter sees its focus changes.
    edPathDados->installEventFilter(this);
    layout->addWidget(edPathDados);

    for (const QString& linha : {QStringLiteral("Caso Seja o Servidor deixe como está e clique em Salvar."),
                                 QStringLiteral("Caso seja uma estação de trabalho, informe por exemplo:"),
                                 QStringLiteral("192.168.0.10:/var/lib/almoxarifado o IP do servidor :(dois pontos) e o caminho onde está o arquivo qm.fdb"),
                                 QStringLiteral("Em caso de dúvidas, entre em contato com o suporte técnico do sistema"),
                                 QStringLiteral("informando a mensagem exibida.")})
        layout->addWidget(new QLabel(linha));

    auto* botoes = new QHBoxLayout;
    btnSalvar_Dados = new QPushButton(QStringLiteral("Gravar"));
    btnSalvar_Dados->setObjectName(QStringLiteral("btnSalvar_Dados"));
    btnTestar = new QPushButton(QStringLiteral("Testar"));
    btnTestar->setObjectName(QStringLiteral("btnTestar"));
    btnSair = new QPushButton(QStringLiteral("Sair do Sistema"));
    btnSair->setObjectName(QStringLiteral("btnSair"));
    for (QPushButton* b : {btnSalvar_Dados, btnTestar, btnSair}) {
        // QDialog push buttons are auto-default, so Enter in the field would press one of them;
        // switching this off keeps Enter from saving or quitting.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    layout->addLayout(botoes);

    connect(btnSalvar_Dados, &QPushButton::clicked, this, &TfConfigBancoDados::BitBtnQ1Click);
    connect(btnTestar, &QPushButton::clicked, this, &TfConfigBancoDados::btnTestarClick);
    connect(btnSair, &QPushButton::clicked, this, &TfConfigBancoDados::btnSairClick);
}

void TfConfigBancoDados::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on every show, after the base handling, so the field is read again from the
    // configuration each time.
    FormShow();
}

void TfConfigBancoDados::FormShow()
{
    // toNativeSeparators turns "/" into "\" on Windows, so a program folder "C:/qm" is proposed as
    // "C:\qm\".
    if (existePathDados())
        edPathDados->setText(lerPathDados());
    else
        edPathDados->setText(QDir::toNativeSeparators(programFolder() + u'/'));
    edPathDados->setFocus();
}

bool TfConfigBancoDados::eventFilter(QObject* watched, QEvent* event)
{
    // The path field takes the colour of an information tip while it has the focus.
    if (watched == edPathDados && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        QPalette p = edPathDados->palette();
        // Both colours come from the dialog's palette, which is never changed, so FocusOut always
        // restores the normal base.
        p.setColor(QPalette::Base, event->type() == QEvent::FocusIn ? palette().color(QPalette::ToolTipBase)
                                                                     : palette().color(QPalette::Base));
        edPathDados->setPalette(p);
    }
    // The base result is returned, so the focus events still reach the field.
    return QDialog::eventFilter(watched, event);
}

void TfConfigBancoDados::BitBtnQ1Click()
{
    try {
        // The value returned by gravarPathDados, not the raw text, is what is connected. A failed
        // connection after this save still ends in falhaConexao, which erases the stored path. The
        // dialog is accepted only on success.
        const QString path = gravarPathDados(edPathDados->text());
        dmConexao()->ConectaConfigurado(path);
        accept();
    } catch (const qm::DbError& e) {
        falhaConexao(QStringLiteral("Ativo"), e.message());
    }
}

void TfConfigBancoDados::btnTestarClick()
{
    try {
        // Uses the typed text without storing it, so a successful test leaves the configuration as
        // it was.
        dmConexao()->ConectaConfigurado(edPathDados->text());
        MensagemInformacao(QStringLiteral("Banco de dados encontrado."));
    } catch (const qm::DbError& e) {
        falhaConexao(QStringLiteral("ativo"), e.message());
    }
}

void TfConfigBancoDados::falhaConexao(const QString& textoAtivo, const QString& mensagem)
{
    MensagemErro(textoFalha(textoAtivo) + mensagem);
    // Erasing the stored path makes the next FormShow propose the program folder again.
    apagarPathDados();
    edPathDados->clear();
    edPathDados->setFocus();
}

void TfConfigBancoDados::btnSairClick()
{
    // Read by the caller after exec returns, to end the program.
    SairDoSistema = true;
    // done() is called directly, because the overridden reject() does nothing.
    done(QDialog::Rejected);
}

// QDialog calls reject() for Escape and for closing the window; the empty body keeps the dialog
// open.
void TfConfigBancoDados::reject()
{
    // Leaving is only possible through the buttons.
}
