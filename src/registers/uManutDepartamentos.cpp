/*
 * List screen of the departments, filtered by place. The constructor adds a place combo to the
 * base filter box. FormShow and RecarregaLocais fill that combo from dmDepartamentos' places, and
 * Filtrar passes the selected key together with the typed text. Editing, the check before a
 * deletion and the deletion itself go through fDadosDepartamentos and dmDepartamentos.
 */
#include "uManutDepartamentos.h"

#include "ComboBoxQ.h"
#include "DataModuleDepartamentos.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "uDadosDepartamentos.h"

#include <QGroupBox>
#include <QHBoxLayout>

using qm::cadastros::ChaveSelecionada;

namespace {

// The fixed texts and permissions of the base list. The place filter is not part of this and is
// added by the constructor.
TfManutCadastro::Configuracao configuracaoTela()
{
    TfManutCadastro::Configuracao c;
    c.nome = QStringLiteral("fManutDepartamentos");
    c.caption = QStringLiteral("Departamentos");
    c.nomeGrade = QStringLiteral("dbgDepartamentos");
    c.lista = &dmDepartamentos()->cdsDepartamentos;
    c.campoChave = QStringLiteral("ID_DEPARTAMENTO");
    c.permissaoNovo = QStringLiteral("01.04.01");
    c.permissaoAlterar = QStringLiteral("01.04.02");
    c.permissaoExcluir = QStringLiteral("01.04.03");
    c.nadaEscolhidoAlterar = QStringLiteral("É necessário escolher o departamento que deseja alterar.");
    c.nadaEscolhidoExcluir = QStringLiteral("É necessário escolher o departamento que deseja excluir.");
    c.confirmaExclusao = QStringLiteral("Confirma a exclusão desse departamento");
    c.vinculadoAntes = QStringLiteral("O departamento não pode ser excluído pois está vinculado a ");
    c.vinculadoDepois = QStringLiteral(". Excluindo ou alterando o(s) ")
        + QStringLiteral("vínculo(s) o departamento poderá ser excluído.");
    c.excluidoComSucesso = QStringLiteral("Departamento excluído com sucesso.");
    return c;
}

} // namespace

TfManutDepartamentos::TfManutDepartamentos(QWidget* parent) : TfManutCadastro(configuracaoTela(), parent)
{
    dbgDepartamentos = dbg;
    auto* lbLocal = new TLabelQ(QStringLiteral("Local"), gbFiltro);
    lbLocal->setObjectName(QStringLiteral("lbLocal"));
    cbLocal = new TComboBoxQ(gbFiltro);
    cbLocal->setObjectName(QStringLiteral("cbLocal"));
    cbLocal->setMinimumWidth(180);
    lbLocal->setBuddy(cbLocal);
    LayoutFiltro()->addWidget(lbLocal);
    LayoutFiltro()->addWidget(cbLocal);
    // A place chosen in the list (or by the wheel) shows its departments.
    connect(cbLocal, &QComboBox::activated, this, [this] { Carrega(UltimaCargaTodos); });
}

// Reopens the places data set on each call and rebuilds the combo items, keyed by ID_LOCAL and
// shown by NOME.
void TfManutDepartamentos::PreencheLocais()
{
    dmDepartamentos()->AbreCdsLocais();
    qm::cadastros::PreencheCombo(*cbLocal, dmDepartamentos()->cdsLocais, QStringLiteral("ID_LOCAL"),
                                 QStringLiteral("NOME"));
}

void TfManutDepartamentos::FormShow()
{
    // A failure to read the places is shown but does not stop the base FormShow, which still loads
    // the list with whatever the combo holds.
    try {
        PreencheLocais();
    } catch (const std::exception& e) {
        MensagemInformacao(qm::cadastros::MensagemDe(e));
    }
    TfManutCadastro::FormShow();
}

void TfManutDepartamentos::RecarregaLocais()
{
    // The key is read before refilling, because the refill replaces the items and with them the
    // selection.
    const int local = ChaveSelecionada(*cbLocal);
    try {
        PreencheLocais();
    } catch (const std::exception& e) {
        MensagemInformacao(qm::cadastros::MensagemDe(e));
        // After a failed refill the list is not reloaded.
        return;
    }
    qm::cadastros::SelecionaChave(*cbLocal, local);
    Carrega(UltimaCargaTodos);
}

void TfManutDepartamentos::Filtrar(bool Todos)
{
    // Filters by the selected place key and the typed text together.
    dmDepartamentos()->Filtrar(Todos, ChaveSelecionada(*cbLocal), edFiltro->text(), dbgDepartamentos);
}

TfDadosCadastro* TfManutDepartamentos::TelaDados() { return fDadosDepartamentos(); }

QString TfManutDepartamentos::PreExclusao(int id) { return dmDepartamentos()->PreExclusao(id); }

QString TfManutDepartamentos::TextoLogExclusao() const
{
    // Reads NOME from the list's current row, so it names whichever row is current when it is
    // called.
    return QStringLiteral("Excluiu departamento:") + Lista().asString(QStringLiteral("NOME"));
}

void TfManutDepartamentos::Exclui(int id) { dmDepartamentos()->Delete(id); }

TfManutDepartamentos* fManutDepartamentos()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfManutDepartamentos;
    return instancia;
}
