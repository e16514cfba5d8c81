/*
 * Edits the report header settings: five text lines, or a JPEG picture with a width and height in
 * millimetres. Each time the program shows the dialog it reloads the data module's row and sets
 * the choice combo, the lines, the picture and the sizes. The combo only switches which group box
 * is visible. "Escolher Imagem" keeps the chosen file's bytes in bytesImagem_, and those bytes are
 * what "Gravar" writes. Gravar edits the first row, applies it and writes a log line in one
 * transaction, and after a failure it reloads the row.
 */
#include "uCabecalhoRelatorios.h"

#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "DataModuleCabecalho.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "MotorRelatorio.h"
#include "RotinasCadastro.h"
#include "TamanhoTelas.h"
#include "TextosGravaveis.h"
#include "uFuncoes.h"

#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString kTexto = QStringLiteral("Texto");
const QString kImagem = QStringLiteral("Imagem");
constexpr int kLadoImagem = 180;  // pixels of the picture's box on the screen

} // namespace

// Ends by calling cbTextoImagemChange so that only the "Texto" group, the combo's first item, is
// visible before any row is loaded.
TfCabecalhoRelatorios::TfCabecalhoRelatorios(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fCabecalhoRelatorios"));
    setWindowTitle(QStringLiteral("Configuração do Cabeçalho dos Relatórios"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* raiz = new QVBoxLayout(this);
    lbTextoImagem = new TLabelQ(
        QStringLiteral("Deseja que no cabeçalho dos relatórios seja impresso uma imagem ou um texto:"), this);
    lbTextoImagem->setObjectName(QStringLiteral("lbTextoImagem"));
    cbTextoImagem = new TComboBoxQ(this);
    cbTextoImagem->setObjectName(QStringLiteral("cbTextoImagem"));
    cbTextoImagem->addItems({kTexto, kImagem});
    lbTextoImagem->setBuddy(cbTextoImagem);
    auto* linha = new QHBoxLayout;
    linha->addWidget(lbTextoImagem);
    linha->addWidget(cbTextoImagem);
    linha->addStretch(1);
    raiz->addLayout(linha);

    gbTexto = new QGroupBox(kTexto, this);
    gbTexto->setObjectName(QStringLiteral("gbTexto"));
    auto* textos = new QVBoxLayout(gbTexto);
    auto* lbCabecalho = new TLabelQ(QStringLiteral("Cabeçalho dos Relatórios"), gbTexto);
    lbCabecalho->setObjectName(QStringLiteral("lbCabecalho"));
    textos->addWidget(lbCabecalho);
    // Pointers to the five members, so the loop below can assign each new field to its member.
    TEditQ** campos[] = {&edTexto1, &edTexto2, &edTexto3, &edTexto4, &edTexto5};
    for (int i = 0; i < 5; ++i) {
        auto* ed = new TEditQ(gbTexto);
        ed->setObjectName(QStringLiteral("edTexto%1").arg(i + 1));
        // The five lines share one caption; a message about one of them names its line.
        ed->setAccessibleName(QStringLiteral("Linha %1 do Cabeçalho").arg(i + 1));
        ed->setMaxLength(80);
        ed->setMinimumWidth(520);
        textos->addWidget(ed);
        *campos[i] = ed;
    }
    raiz->addWidget(gbTexto);

    gbImagem = new QGroupBox(kImagem, this);
    gbImagem->setObjectName(QStringLiteral("gbImagem"));
    auto* imagem = new QHBoxLayout(gbImagem);
    Imagem = new QLabel(gbImagem);
    Imagem->setObjectName(QStringLiteral("Imagem"));
    Imagem->setFixedSize(kLadoImagem, kLadoImagem);
    Imagem->setAlignment(Qt::AlignCenter);
    Imagem->setFrameShape(QFrame::StyledPanel);
    imagem->addWidget(Imagem);
    auto* lado = new QVBoxLayout;
    auto* lbFormato = new TLabelQ(QStringLiteral("Imagem no Formato JPG"), gbImagem);
    lbFormato->setObjectName(QStringLiteral("lbFormato"));
    lado->addWidget(lbFormato);
    auto* medidas = new QFormLayout;
    edLarguraI = new TEditQ(gbImagem);
    edLarguraI->setObjectName(QStringLiteral("edLarguraI"));
    edAlturaI = new TEditQ(gbImagem);
    edAlturaI->setObjectName(QStringLiteral("edAlturaI"));
    // One decimal place, matching the rounded(1) applied to both sizes when saving.
    for (TEditQ* ed : {edLarguraI, edAlturaI}) {
        ed->setNumero(true);
        ed->setCasaDecimal(1);
        ed->setAlignment(Qt::AlignRight);
        ed->setMaxLength(10);
    }
    auto* lbLargura = new TLabelQ(QStringLiteral("Largura(mm):"), gbImagem);
    lbLargura->setObjectName(QStringLiteral("lbLarguraI"));
    auto* lbAltura = new TLabelQ(QStringLiteral("Altura(mm):"), gbImagem);
    lbAltura->setObjectName(QStringLiteral("lbAlturaI"));
    medidas->addRow(lbLargura, edLarguraI);
    medidas->addRow(lbAltura, edAlturaI);
    lado->addLayout(medidas);
    btnEscolherImagem = new TBitBtnQ(QStringLiteral("Escolher Imagem"), gbImagem);
    btnEscolherImagem->setObjectName(QStringLiteral("btnEscolherImagem"));
    lado->addWidget(btnEscolherImagem);
    lado->addStretch(1);
    imagem->addLayout(lado);
    imagem->addStretch(1);
    raiz->addWidget(gbImagem);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnGravar = new TBitBtnQ(QStringLiteral("Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);
    raiz->addStretch(1);

    connect(cbTextoImagem, &QComboBox::currentIndexChanged, this, &TfCabecalhoRelatorios::cbTextoImagemChange);
    connect(btnEscolherImagem, &QAbstractButton::clicked, this, &TfCabecalhoRelatorios::btnEscolherImagemClick);
    connect(btnGravar, &QAbstractButton::clicked, this, &TfCabecalhoRelatorios::btnGravarClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfCabecalhoRelatorios::btnFecharClick);
    cbTextoImagemChange();
    LembraTamanho(this);
}

// Only a show requested by the program reloads the row. A spontaneous show, such as the window
// system restoring a minimised dialog, keeps what the user typed.
void TfCabecalhoRelatorios::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Esc and the window's close request do nothing. btnFecharClick closes through done(), which does
// not pass through reject().
void TfCabecalhoRelatorios::reject() {}

// `i` must be 0 to 4; nothing checks it.
TEditQ* TfCabecalhoRelatorios::texto(int i) const
{
    TEditQ* const campos[] = {edTexto1, edTexto2, edTexto3, edTexto4, edTexto5};
    return campos[i];
}

// Empty or undecodable bytes clear both the stored bytes and the label, so a later save in picture
// mode is refused. The picture is scaled inside the box less 4 pixels, keeping its proportion: an
// 800×400 image becomes 176×88.
bool TfCabecalhoRelatorios::MostraImagem(const QByteArray& bytes)
{
    const QImage imagem = QImage::fromData(bytes);
    if (bytes.isEmpty() || imagem.isNull()) {
        bytesImagem_.clear();
        Imagem->clear();
        return false;
    }
    bytesImagem_ = bytes;
    Imagem->setPixmap(QPixmap::fromImage(
        imagem.scaled(Imagem->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    return true;
}

// When the row cannot be opened, the error is shown and the fields keep whatever they held before.
void TfCabecalhoRelatorios::FormShow()
{
    TdmCabecalho* dm = dmCabecalho();
    try {
        dm->AbreCabecalho();
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        return;
    }
    const qm::ClientDataSet& cds = dm->CdsCabecalho;
    // Only a trimmed "I" selects the picture; any other value, including empty, selects text.
    cbTextoImagem->setCurrentIndex(cds.asString(QStringLiteral("TEXTOIMAGEM")).trimmed() == QLatin1String("I") ? 1 : 0);
    // setCurrentIndex emits no change signal when the index is already the one set, so the
    // visibility is applied here explicitly.
    cbTextoImagemChange();
    for (int i = 0; i < 5; ++i)
        texto(i)->setText(cds.asString(QStringLiteral("TEXTO%1").arg(i + 1)));
    MostraImagem(cds.value(QStringLiteral("IMAGEM")).toByteArray());
    edLarguraI->setValor(cds.asDecimal(QStringLiteral("LARGURAI")));
    edAlturaI->setValor(cds.asDecimal(QStringLiteral("ALTURAI")));
    cbTextoImagem->setFocus();
}

void TfCabecalhoRelatorios::cbTextoImagemChange()
{
    const bool imagem = cbTextoImagem->currentText() == kImagem;
    gbTexto->setVisible(!imagem);
    gbImagem->setVisible(imagem);
}

// A file that cannot be opened leaves `bytes` empty, and it fails the decode like a non-JPEG file.
// Decoding with the "JPG" format refuses other formats even when Qt could read them. On refusal,
// the picture already shown stays.
void TfCabecalhoRelatorios::btnEscolherImagemClick()
{
    const QString arquivo = qm::relatorios::apresentacaoRelatorios().arquivoParaAbrir(
        this, QStringLiteral("Escolher Imagem"),
        QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
    if (arquivo.isEmpty())
        return;
    QFile f(arquivo);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    const QImage lida = QImage::fromData(bytes, "JPG");
    if (lida.isNull()) {
        MensagemAviso(QStringLiteral("Não foi possível abrir a imagem, verifique se o formato da imagem é JPG ou JPEG válido."));
        return;
    }
    MostraImagem(bytes);
}

// In picture mode only the picture fields are written and the stored text lines stay as they were.
// In text mode the picture fields are left untouched.
void TfCabecalhoRelatorios::btnGravarClick()
{
    const bool imagem = cbTextoImagem->currentText() == kImagem;
    if (imagem && bytesImagem_.isEmpty()) {
        MensagemInformacao(QStringLiteral("É necesário escolher uma imagem para o cabeçalho antes de salvar."));
        return;
    }
    if (!TextosGravaveis(this))
        return;
    const QString falha = QStringLiteral(
        "Não foi possível salvar os dados, verifique se a imagem ou os dados estão corretos e tente novamente.");
    qm::ClientDataSet& cds = dmCabecalho()->CdsCabecalho;
    // The row and its log line in one transaction: a log line that cannot be written undoes the
    // change as well.
    const auto erro = qm::cadastros::GravaNaTransacao([&] {
        // The row may have been closed by a failed load or an earlier failed save.
        if (!cds.isActive())
            dmCabecalho()->AbreCabecalho();
        cds.first();
        cds.edit();
        if (imagem) {
            cds.setValue(QStringLiteral("TEXTOIMAGEM"), QStringLiteral("I"));
            cds.setValue(QStringLiteral("IMAGEM"), bytesImagem_);
            cds.setValue(QStringLiteral("LARGURAI"), QVariant::fromValue(TextoParaValor(edLarguraI->text()).rounded(1)));
            cds.setValue(QStringLiteral("ALTURAI"), QVariant::fromValue(TextoParaValor(edAlturaI->text()).rounded(1)));
        } else {
            cds.setValue(QStringLiteral("TEXTOIMAGEM"), QStringLiteral("T"));
            for (int i = 0; i < 5; ++i)
                cds.setValue(QStringLiteral("TEXTO%1").arg(i + 1), texto(i)->text());
        }
        // A non-zero result from AplicaCabecalho is treated as the conflict below. The DbError is
        // thrown with an empty message, so the warning shows only the general text.
        cds.post();
        // The row no longer holds what was read (another workstation changed it): the warning
        // alone says it.
        if (dmCabecalho()->AplicaCabecalho() != 0)
            throw qm::DbError(QString());
        qm::cadastros::GeraLog(QStringLiteral("Alterou as configurações de cabeçalho dos relatórios."));
    });
    if (erro) {
        // The list is read again, so it holds what the database kept.
        try {
            // The edit is cancelled only if it is still open; post() may have thrown before ending
            // it, or may have ended it already.
            if (cds.isActive() && cds.state() == qm::ClientDataSet::State::Edit)
                cds.cancel();
            dmCabecalho()->AbreCabecalho();
        } catch (const std::exception&) {
            // The failure to show is the one of the save.
        }
        // A non-empty error text is appended after " Mensagem:".
        MensagemAviso(erro->isEmpty() ? falha : falha + QStringLiteral(" Mensagem:") + *erro);
        return;
    }
    MensagemInformacao(QStringLiteral("Configurações gravadas com sucesso."));
}

void TfCabecalhoRelatorios::btnFecharClick() { QDialog::done(QDialog::Rejected); }

TfCabecalhoRelatorios* fCabecalhoRelatorios()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfCabecalhoRelatorios;
    return instancia;
}
