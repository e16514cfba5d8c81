/*
 * Runs two settings screens, each of which loads its stored values in FormShow. On Gravar, each
 * checks its fields, then writes the row and a user-log line inside one GravaNaTransacao call.
 * Only after that call reports no error are the new values applied: the decimal places go into
 * ambiente(), and the main-window picture is redrawn through rotinasJanelaPrincipal's hook. The
 * picture screen keeps the chosen image's bytes in imagem_, and MostraPrevia keeps those bytes and
 * the scaled preview in step, so what is saved is what was shown. Both screens are single
 * instances that are reused between openings.
 */
#include "uConfiguracoesGerais.h"

#include "Ambiente.h"
#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "ConfiguracoesGerais.h"
#include "DialogosArquivo.h"
#include "EditQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "Telas.h"

#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

using namespace qm::manutencao;

namespace {

const QString kGravadas = QStringLiteral("Configurações gravadas com sucesso.");
const QString kSim = QStringLiteral("SIM");
const QString kNao = QStringLiteral("NÃO");

TEditQ* CampoInteiro(QWidget* dono, const QString& nome)
{
    // A numeric field with no decimal places, right-aligned and of fixed width. The decimal-place
    // fields and the four picture measures all use it.
    TEditQ* ed = NovoEditQ(dono, nome, 5);
    ed->setNumero(true);
    ed->setCasaDecimal(0);
    ed->setAlignment(Qt::AlignRight);
    ed->setFixedWidth(90);
    return ed;
}

// Reads the field's value as a 64-bit integer and narrows it to int.
int Inteiro(const TEditQ* ed) { return int(ed->valor().toInt64()); }

// Creates the Gravar and Fechar buttons through the two reference parameters, so each screen gets
// its own members filled in while the returned row goes into its layout.
QHBoxLayout* Botoes(QWidget* dono, TBitBtnQ*& gravar, TBitBtnQ*& fechar)
{
    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    gravar = new TBitBtnQ(QStringLiteral("Gravar"), dono);
    gravar->setObjectName(QStringLiteral("btnGravar"));
    fechar = new TBitBtnQ(QStringLiteral("Fechar"), dono);
    fechar->setObjectName(QStringLiteral("btnFechar"));
    linha->addWidget(gravar);
    linha->addWidget(fechar);
    return linha;
}

} // namespace

// ---- decimal places ---------------------------------------------------------------------------

TfConfiguracoesCasasDecimais::TfConfiguracoesCasasDecimais(QWidget* parent) : DialogoQ(parent)
{
    setObjectName(QStringLiteral("fConfiguracoesCasasDecimais"));
    setWindowTitle(QStringLiteral("Configurações de Casas Decimais"));
    auto* raiz = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edValor = CampoInteiro(this, QStringLiteral("edValor"));
    edQuantidade = CampoInteiro(this, QStringLiteral("edQuantidade"));
    form->addRow(QStringLiteral("Quantidade de casas decimais no campo do valor(2/3/4):"), edValor);
    form->addRow(QStringLiteral("Quantidade de casas decimais no campo da quantidade(0/1/2/3):"), edQuantidade);
    raiz->addLayout(form);
    raiz->addLayout(Botoes(this, btnGravar, btnFechar));
    OrdemTabDoLayout();
    connect(edValor, &TEditQ::exited, this, &TfConfiguracoesCasasDecimais::edValorExit);
    connect(edQuantidade, &TEditQ::exited, this, &TfConfiguracoesCasasDecimais::edQuantidadeExit);
    connect(btnGravar, &QAbstractButton::clicked, this, &TfConfiguracoesCasasDecimais::btnGravarClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfConfiguracoesCasasDecimais::btnFecharClick);
}

void TfConfiguracoesCasasDecimais::FormShow()
{
    try {
        // If the read fails, the message is shown and the fields keep whatever text they had
        // before.
        const CasasDecimais casas = LeCasasDecimais();
        edValor->setText(QString::number(casas.valor));
        edQuantidade->setText(QString::number(casas.quantidade));
    } catch (const std::exception& e) {
        MensagemInformacao(qm::cadastros::MensagemDe(e));
    }
    edValor->setFocus();
}

void TfConfiguracoesCasasDecimais::edValorExit()
{
    // An empty field is not checked on exit, so the user can tab through it. btnGravarClick then
    // refuses blanks without a message.
    if (!edValor->text().isEmpty() && !ValorCasasValido(Inteiro(edValor))) {
        MensagemInformacao(QStringLiteral("As casas decimais do campo valor devem ser  2,3 ou 4."));
        edValor->setFocus();
    }
}

void TfConfiguracoesCasasDecimais::edQuantidadeExit()
{
    if (!edQuantidade->text().isEmpty() && !QuantidadeCasasValida(Inteiro(edQuantidade))) {
        MensagemInformacao(QStringLiteral("As casas decimais do campo quantidade devem ser 0,1,2 ou 3."));
        edQuantidade->setFocus();
    }
}

void TfConfiguracoesCasasDecimais::btnGravarClick()
{
    // Saving stops unless SaiDoCampo returns true.
    if (!SaiDoCampo())
        return;
    if (edValor->text().isEmpty() || edQuantidade->text().isEmpty())
        return;
    const CasasDecimais casas{Inteiro(edValor), Inteiro(edQuantidade)};
    // Validation is repeated here because a value can reach Gravar without its exit check having
    // stopped it. The exit handler is called again to show the same message and return focus to
    // the field.
    if (!ValorCasasValido(casas.valor)) {
        edValorExit();
        return;
    }
    if (!QuantidadeCasasValida(casas.quantidade)) {
        edQuantidadeExit();
        return;
    }
    // The row and the log line go in the same transaction, so either both are stored or neither
    // is.
    const auto erro = qm::cadastros::GravaNaTransacao([&] {
        GravaCasasDecimais(casas);
        qm::cadastros::GeraLog(QStringLiteral("Alterou configurações de casas decimais."));
    });
    if (erro) {
        MensagemInformacao(QStringLiteral("Não foi possível gravar, tente novamente, caso o problema persista entre em "
                                          "contato com o suporte técnico."));
        return;
    }
    // The environment is updated only after the commit succeeded, so a failed save leaves the
    // running program on the old places.
    ambiente().AMB_CasasDecimaisVALOR = casas.valor;
    ambiente().AMB_CasasDecimaisQUANTIDADE = casas.quantidade;
    MensagemInformacao(kGravadas);
}

void TfConfiguracoesCasasDecimais::btnFecharClick() { QDialog::done(QDialog::Rejected); }

// ---- main-window picture ----------------------------------------------------------------------

TfConfiguracoesTelaPrincipal::TfConfiguracoesTelaPrincipal(QWidget* parent) : DialogoQ(parent)
{
    setObjectName(QStringLiteral("fConfiguracoesTelaPrincipal"));
    setWindowTitle(QStringLiteral("Configurações da Tela Principal"));
    resize(560, 520);
    auto* raiz = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    cbMostrarImagem = new TComboBoxQ(this);
    cbMostrarImagem->setObjectName(QStringLiteral("cbMostrarImagem"));
    cbMostrarImagem->addItems({kSim, kNao});
    auto* rotulo = new QLabel(QStringLiteral("Deseja mostrar uma imagem na tela principal do sistema: "), this);
    rotulo->setBuddy(cbMostrarImagem);
    linha->addWidget(rotulo);
    linha->addWidget(cbMostrarImagem);
    linha->addStretch(1);
    raiz->addLayout(linha);

    gbImagem = new QGroupBox(QStringLiteral("Imagem"), this);
    gbImagem->setObjectName(QStringLiteral("gbImagem"));
    auto* grupo = new QVBoxLayout(gbImagem);
    Imagem = new QLabel(gbImagem);
    Imagem->setObjectName(QStringLiteral("Imagem"));
    Imagem->setAlignment(Qt::AlignCenter);
    Imagem->setMinimumSize(200, 150);
    Imagem->setFrameShape(QFrame::Box);
    grupo->addWidget(Imagem, 1);
    auto* escolha = new QHBoxLayout;
    escolha->addWidget(new QLabel(QStringLiteral("Imagem no Formato JPG"), gbImagem));
    escolha->addStretch(1);
    btnEscolherImagem = new TBitBtnQ(QStringLiteral("Escolher Imagem"), gbImagem);
    btnEscolherImagem->setObjectName(QStringLiteral("btnEscolherImagem"));
    escolha->addWidget(btnEscolherImagem);
    grupo->addLayout(escolha);
    auto* medidas = new QFormLayout;
    edLargura = CampoInteiro(gbImagem, QStringLiteral("edLargura"));
    edAltura = CampoInteiro(gbImagem, QStringLiteral("edAltura"));
    edMargemSuperior = CampoInteiro(gbImagem, QStringLiteral("edMargemSuperior"));
    edMargemEsquerda = CampoInteiro(gbImagem, QStringLiteral("edMargemEsquerda"));
    medidas->addRow(QStringLiteral("Largura(pixels):"), edLargura);
    medidas->addRow(QStringLiteral("Altura(pixels):"), edAltura);
    medidas->addRow(QStringLiteral("Margem Superior(pixels):"), edMargemSuperior);
    medidas->addRow(QStringLiteral("Margem Esquerda(pixels):"), edMargemEsquerda);
    grupo->addLayout(medidas);
    raiz->addWidget(gbImagem, 1);
    auto* linhaVisao = new QHBoxLayout;
    cbMostrarVisaoGeral = new TComboBoxQ(this);
    cbMostrarVisaoGeral->setObjectName(QStringLiteral("cbMostrarVisaoGeral"));
    cbMostrarVisaoGeral->addItems({kSim, kNao});
    auto* rotuloVisao = new QLabel(QStringLiteral("Deseja abrir a visão geral ao iniciar o sistema: "), this);
    rotuloVisao->setBuddy(cbMostrarVisaoGeral);
    linhaVisao->addWidget(rotuloVisao);
    linhaVisao->addWidget(cbMostrarVisaoGeral);
    linhaVisao->addStretch(1);
    raiz->addLayout(linhaVisao);
    raiz->addLayout(Botoes(this, btnGravar, btnFechar));
    OrdemTabDoLayout();
    connect(cbMostrarImagem, &QComboBox::currentIndexChanged, this, &TfConfiguracoesTelaPrincipal::cbMostrarImagemChange);
    connect(btnEscolherImagem, &QAbstractButton::clicked, this, &TfConfiguracoesTelaPrincipal::btnEscolherImagemClick);
    connect(btnGravar, &QAbstractButton::clicked, this, &TfConfiguracoesTelaPrincipal::btnGravarClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfConfiguracoesTelaPrincipal::btnFecharClick);
}

void TfConfiguracoesTelaPrincipal::FormShow()
{
    // Starts from the struct's defaults, so when the read fails the screen still fills in, with
    // those defaults.
    ConfiguracaoTelaPrincipal c;
    try {
        c = LeConfiguracaoTelaPrincipal();
    } catch (const std::exception& e) {
        MensagemInformacao(qm::cadastros::MensagemDe(e));
    }
    cbMostrarImagem->setCurrentIndex(c.mostrarImagem ? 0 : 1);
    // Called directly because setCurrentIndex emits currentIndexChanged only when the index
    // actually changes. Reopening with the same choice would otherwise leave the group's
    // visibility stale.
    cbMostrarImagemChange();
    edLargura->setText(QString::number(c.largura));
    edAltura->setText(QString::number(c.altura));
    edMargemSuperior->setText(QString::number(c.margemSuperior));
    edMargemEsquerda->setText(QString::number(c.margemEsquerda));
    cbMostrarVisaoGeral->setCurrentIndex(c.mostrarVisaoGeral ? 0 : 1);
    if (!MostraPrevia(c.imagem))
        imagem_.clear();
    cbMostrarImagem->setFocus();
}

void TfConfiguracoesTelaPrincipal::cbMostrarImagemChange()
{
    // Hides the whole picture group, including the measure fields, when the answer is NÃO.
    // btnGravarClick then ignores the picture and the measures.
    gbImagem->setVisible(cbMostrarImagem->currentText() == kSim);
}

bool TfConfiguracoesTelaPrincipal::MostraPrevia(const QByteArray& dados)
{
    QPixmap figura;
    // Any format Qt can decode is accepted here. The JPG filter only narrows what the file dialog
    // lists.
    if (dados.isEmpty() || !figura.loadFromData(dados)) {
        // What is saved is what the preview shows: nothing, not the picture shown before.
        Imagem->clear();
        imagem_.clear();
        return false;
    }
    imagem_ = dados;
    // Scales to the label's current size while keeping the aspect ratio. Example: an 800x600
    // picture in a 400x200 label gives min(0.5, 0.333), so it is drawn at 267x200.
    Imagem->setPixmap(figura.scaled(Imagem->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
}

void TfConfiguracoesTelaPrincipal::resizeEvent(QResizeEvent* event)
{
    DialogoQ::resizeEvent(event);
    // The preview is scaled again from the stored original bytes, not from the scaled pixmap.
    // Shrinking the window and then enlarging it again does not blur the picture.
    if (!imagem_.isEmpty())
        MostraPrevia(imagem_);
}

void TfConfiguracoesTelaPrincipal::btnEscolherImagemClick()
{
    const QString arquivo = EscolheArquivoParaAbrir(this, QStringLiteral("Escolha a imagem da tela principal"),
                                                    QStringLiteral("Imagens JPG (*.jpg *.jpeg)"));
    if (arquivo.isEmpty())
        return;
    // The size is checked from the file's metadata before anything is read, so an oversized file
    // is never loaded into memory.
    if (const auto recusa = RecusaTamanhoImagem(QFileInfo(arquivo).size())) {
        MensagemAviso(*recusa);
        return;
    }
    QFile f(arquivo);
    // A file that cannot be opened yields empty bytes. MostraPrevia then clears the preview and
    // imagem_, so the previously chosen picture is dropped as well.
    const QByteArray dados = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    if (!MostraPrevia(dados))
        MensagemAviso(QStringLiteral("Não foi possível abrir a imagem, verifique se o formato da imagem é JPG ou JPEG "
                                     "válido."));
}

void TfConfiguracoesTelaPrincipal::btnGravarClick()
{
    if (!SaiDoCampo())
        return;
    ConfiguracaoTelaPrincipal c;
    c.mostrarImagem = cbMostrarImagem->currentText() == kSim;
    c.mostrarVisaoGeral = cbMostrarVisaoGeral->currentText() == kSim;
    // With the picture turned off, imagem_ and the measures are not copied, and those members of c
    // are stored with their defaults.
    if (c.mostrarImagem) {
        if (imagem_.isEmpty()) {
            MensagemInformacao(QStringLiteral("É necesário escolher uma imagem para ser mostrada na tela principal."));
            return;
        }
        c.imagem = imagem_;
        c.largura = Inteiro(edLargura);
        c.altura = Inteiro(edAltura);
        c.margemSuperior = Inteiro(edMargemSuperior);
        c.margemEsquerda = Inteiro(edMargemEsquerda);
        // Whichever measure is refused, focus goes to Largura, the first of the four.
        if (const auto recusa = RecusaMedidas(c.largura, c.altura, c.margemSuperior, c.margemEsquerda)) {
            MensagemInformacao(*recusa);
            edLargura->setFocus();
            return;
        }
    }
    const auto erro = qm::cadastros::GravaNaTransacao([&] {
        GravaConfiguracaoTelaPrincipal(c);
        qm::cadastros::GeraLog(QStringLiteral("Alterou as configurações de tela principal."));
    });
    if (erro) {
        MensagemAviso(QStringLiteral("Não foi possível salvar os dados, verifique se a imagem ou os dados estão corretos "
                                     "e tente novamente."));
        return;
    }
    // The hook may be unset, in which case nothing is redrawn now. Any exception it throws is
    // swallowed, because the save has already committed.
    if (const auto& mostra = rotinasJanelaPrincipal().MostrarImagemTelaPrincipal) {
        try {
            mostra();
        } catch (const std::exception&) {
            // Stored: the next start shows it.
        }
    }
    MensagemInformacao(kGravadas);
}

void TfConfiguracoesTelaPrincipal::btnFecharClick() { QDialog::done(QDialog::Rejected); }

TfConfiguracoesCasasDecimais* fConfiguracoesCasasDecimais()
{
    static auto* instancia = new TfConfiguracoesCasasDecimais;
    return instancia;
}

TfConfiguracoesTelaPrincipal* fConfiguracoesTelaPrincipal()
{
    static auto* instancia = new TfConfiguracoesTelaPrincipal;
    return instancia;
}
