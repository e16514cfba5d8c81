/*
 * Department edit screen. It puts a place row with a new-place button above the inherited name
 * field. It fills the place combo from the data module whenever the screen is shown. It checks the
 * name, then the place, then that the name is unused within that place. On saving, it writes the
 * log line and then the row through the department data module, and afterwards reloads the list
 * screen. The place combo is reloaded after a place is typed from here, and so is the list
 * screen's, if that screen is open.
 */
#include "uDadosDepartamentos.h"

#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "DataModuleDepartamentos.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "uDadosLocais.h"
#include "uManutDepartamentos.h"

#include <QHBoxLayout>

using qm::cadastros::ChaveSelecionada;

namespace {

// Texts and list the base screen uses for captions and messages; the base reads record keys from
// the list's ID_DEPARTAMENTO column.
TfDadosCadastro::Configuracao configuracaoTela()
{
    TfDadosCadastro::Configuracao c;
    c.nome = QStringLiteral("fDadosDepartamentos");
    c.captionNovo = QStringLiteral("Cadastramento de Novos Departamentos");
    c.captionAlterar = QStringLiteral("Alteração de um Departamento");
    c.sucessoNovo = QStringLiteral("Departamento cadastrado com sucesso.");
    c.sucessoAlterar = QStringLiteral("Departamento alterado com sucesso.");
    c.prefixoErroNovo = QStringLiteral("Não foi possível cadastrar o novo departamento, mensagem:");
    c.prefixoErroAlterar = QStringLiteral("Não foi possível alterar o departamento, mensagem:");
    c.lista = &dmDepartamentos()->cdsDepartamentos;
    c.campoChave = QStringLiteral("ID_DEPARTAMENTO");
    return c;
}

} // namespace

TfDadosDepartamentos::TfDadosDepartamentos(QWidget* parent) : TfDadosCadastroNome(configuracaoTela(), parent)
{
    lbLocal = new TLabelQ(QStringLiteral("Local"), Campos());
    lbLocal->setObjectName(QStringLiteral("lbLocal"));
    auto* linhaLocal = new QWidget(Campos());
    auto* layoutLocal = new QHBoxLayout(linhaLocal);
    layoutLocal->setContentsMargins(0, 0, 0, 0);
    cbLocal = new TComboBoxQ(linhaLocal);
    cbLocal->setObjectName(QStringLiteral("cbLocal"));
    btnNLocal = new TBitBtnQ(QStringLiteral("..."), linhaLocal);
    btnNLocal->setObjectName(QStringLiteral("btnNLocal"));
    btnNLocal->setToolTip(QStringLiteral("Novo local"));
    layoutLocal->addWidget(cbLocal, 1);
    layoutLocal->addWidget(btnNLocal);
    // Added before CriaCampoNome, so the place row sits above the name.
    AdicionaCampo(lbLocal, linhaLocal);
    // The caption points at the combo itself, not at the row widget holding it and the button.
    lbLocal->setBuddy(cbLocal);

    CriaCampoNome(QStringLiteral("Nome do Departamento"));

    connect(btnNLocal, &QAbstractButton::clicked, this, &TfDadosDepartamentos::btnNLocalClick);
}

// Reopens the place list, then fills the combo with NOME as the text and ID_LOCAL as each entry's
// key.
void TfDadosDepartamentos::PreencheLocais()
{
    dmDepartamentos()->AbreCdsLocais();
    qm::cadastros::PreencheCombo(*cbLocal, dmDepartamentos()->cdsLocais, QStringLiteral("ID_LOCAL"),
                                 QStringLiteral("NOME"));
}

void TfDadosDepartamentos::FormShow()
{
    // A failure to read the places is only shown; the base FormShow still runs, so the screen
    // opens with whatever the combo holds.
    try {
        PreencheLocais();
    } catch (const std::exception& e) {
        MensagemInformacao(qm::cadastros::MensagemDe(e));
    }
    TfDadosCadastroNome::FormShow();
}

void TfDadosDepartamentos::btnNLocalClick()
{
    // A false result from AbreInclusaoFora reloads nothing.
    if (!AbreInclusaoFora(fDadosLocais(), QStringLiteral("01.03.01")))
        return;
    try {
        PreencheLocais();
    } catch (const std::exception& e) {
        MensagemInformacao(qm::cadastros::MensagemDe(e));
    }
    // The list screen keeps its own place list, refreshed only while it is open, so that it also
    // offers the new place.
    if (fManutDepartamentos()->isVisible())
        fManutDepartamentos()->RecarregaLocais();
}

void TfDadosDepartamentos::CarregaRegistro()
{
    edNome->setText(dmDepartamentos()->RetornaNome(Id));
    // Picks the combo entry whose key is the department's stored place.
    qm::cadastros::SelecionaChave(*cbLocal, dmDepartamentos()->RetornaLocal(Id));
}

// Focus starts on the place, not on the name the base would give.
QWidget* TfDadosDepartamentos::CampoInicial() const { return cbLocal; }

// The place stays chosen: its next department is typed at once.
QWidget* TfDadosDepartamentos::CampoAposInclusao() const { return edNome; }

bool TfDadosDepartamentos::ValidaCampos()
{
    if (!NomePreenchido(QStringLiteral("O nome do departamento não foi preenchido. Preencha o nome do departamento e "
                                       "tente novamente.")))
        return false;
    // A negative key means no entry is chosen.
    const int local = ChaveSelecionada(*cbLocal);
    if (local < 0) {
        // Without a place the department would belong nowhere.
        MensagemInformacao(QStringLiteral("O local do departamento não foi escolhido. Cadastre ou escolha o local e "
                                          "tente novamente."));
        cbLocal->setFocus();
        return false;
    }
    // The place is part of the lookup, so one name may repeat under different places.
    return NomeUnico(dmDepartamentos()->NomeExiste(Id, edNome->text(), local),
                     QStringLiteral("Já existe outro departamento nesse local com esse nome, não é possível ter "
                                    "dois ou mais departamentos com o mesmo nome no mesmo local."));
}

int TfDadosDepartamentos::Grava()
{
    // The log line goes first: once the list has applied the row, nothing may fail after it
    // that the list would not know of.
    const QString nome = edNome->text();
    // A new department's line also names its place, as the combo shows it.
    GeraLogNome(QStringLiteral("Departamento alterado, nome antigo:"), QStringLiteral(", nome novo:"),
                QStringLiteral("Novo departamento cadastrado, nome:") + nome + QStringLiteral(", local:")
                    + cbLocal->currentText());
    // The chosen place key goes with the name, and the result is handed back to the base.
    return dmDepartamentos()->Gravar(Id, nome, ChaveSelecionada(*cbLocal), Operacao);
}

void TfDadosDepartamentos::AtualizaLista(int)
{
    TfManutDepartamentos* lista = fManutDepartamentos();
    // Reloads using the list's own last-load setting, so it comes back the way it was last loaded.
    lista->Carrega(lista->UltimaCargaTodos);
}

TfDadosDepartamentos* fDadosDepartamentos()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfDadosDepartamentos;
    return instancia;
}
