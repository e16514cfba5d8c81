/*
 * Lays out a code field, a search button, an optional new button and a read-only name field in one
 * row, named from the configuration. Construction registers a search destination for the list and
 * module that fills the code field; destruction registers an empty one for the same pair.
 */
#include "CampoCodigoCadastro.h"

#include "BitBtnQ.h"
#include "DestinosBusca.h"
#include "EditQ.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

TCampoCodigoCadastro::TCampoCodigoCadastro(const Configuracao& configuracao, QWidget* parent)
    : QWidget(parent), cfg_(configuracao)
{
    auto* linha = new QHBoxLayout(this);
    linha->setContentsMargins(0, 0, 0, 0);

    edCodigo = new TEditQ(this);
    edCodigo->setObjectName(cfg_.nomeCodigo);
    // Digits only, and empty stays empty (a numeric field would write "0" on leaving, which
    // names no record and traps the cursor in the field).
    edCodigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edCodigo));
    edCodigo->setMaxLength(cfg_.digitos);
    edCodigo->setAlignment(Qt::AlignRight);
    // Room for two digits more than the limit plus 8 pixels: with digitos 6 the width is that of
    // "00000000" plus 8.
    edCodigo->setFixedWidth(edCodigo->fontMetrics().horizontalAdvance(QString(cfg_.digitos + 2, u'0')) + 8);
    edCodigo->installEventFilter(this);
    linha->addWidget(edCodigo);

    btnBusca = new TBitBtnQ(QStringLiteral("..."), this);
    btnBusca->setObjectName(cfg_.nomeBusca);
    linha->addWidget(btnBusca);
    connect(btnBusca, &QAbstractButton::clicked, this, &TCampoCodigoCadastro::btnBuscaClick);
    if (!cfg_.nomeNovo.isEmpty()) {
        btnNovo = new TBitBtnQ(QStringLiteral("+"), this);
        btnNovo->setObjectName(cfg_.nomeNovo);
        linha->addWidget(btnNovo);
        connect(btnNovo, &QAbstractButton::clicked, this, &TCampoCodigoCadastro::btnNovoClick);
    }

    edNome = new TEditQ(this);
    edNome->setObjectName(cfg_.nomeNome);
    edNome->setReadOnly(true);
    edNome->setFocusPolicy(Qt::NoFocus);
    edNome->setMaxLength(cfg_.larguraNome);
    linha->addWidget(edNome, 1);

    // The pick of the list lands in the code field; leaving the field then looks it up.
    RegistraDestinoBusca(cfg_.lista, cfg_.modulo, [this](const QVariant& codigo) { edCodigo->setText(codigo.toString()); });
}

// The empty destination keeps a later pick from reaching the lambda that captured this widget.
TCampoCodigoCadastro::~TCampoCodigoCadastro() { RegistraDestinoBusca(cfg_.lista, cfg_.modulo, nullptr); }

void TCampoCodigoCadastro::btnBuscaClick()
{
    AbreBusca(cfg_.telaLista, cfg_.modulo);
    // Focus returns to the code field so that leaving it after the pick runs the screen's lookup.
    edCodigo->setFocus();
}

void TCampoCodigoCadastro::btnNovoClick()
{
    // abreNovo is empty when no action was configured; the check avoids calling an empty
    // std::function.
    if (cfg_.abreNovo)
        cfg_.abreNovo();
}

void TCampoCodigoCadastro::Limpa()
{
    edCodigo->clear();
    edNome->clear();
}

bool TCampoCodigoCadastro::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edCodigo && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        // Returning true consumes the key; a disabled or absent button lets F5 or F7 pass on to
        // the field.
        if (tecla == Qt::Key_F5 && btnBusca->isEnabled()) {
            btnBusca->click();
            return true;
        }
        if (tecla == Qt::Key_F7 && btnNovo && btnNovo->isEnabled()) {
            btnNovo->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
