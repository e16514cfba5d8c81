/*
 * Builds the order settings screen on TfConfiguracoesBase. The constructor adds one global yes/no
 * list and two local ones. FormShow re-reads the database setting and the two Local.ini keys into
 * the environment and selects the matching entries. The overrides write the database row, the
 * Local.ini keys and the environment fields from the lists, so the screen and the environment hold
 * the same values after a recording.
 */
#include "uConfiguracoesPedidos.h"

#include "Ambiente.h"
#include "ComboBoxQ.h"
#include "Configuracoes.h"
#include "ConfiguracoesPedidos.h"
#include "DataModuleConexao.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"

#include <QGroupBox>

namespace {

// The section and keys of the two workstation settings; FormShow reads them and GravaLocal writes
// them, so both must use the same names.
const QString kSecao = QStringLiteral("PEDIDOS");
const QString kFocoCodBar = QStringLiteral("FocoCodBar");
const QString kGravarItemCodBar = QStringLiteral("GravarItemCodBar");

} // namespace

TfConfiguracoesPedidos::TfConfiguracoesPedidos(QWidget* parent)
    : TfConfiguracoesBase(QStringLiteral("fConfiguracoesPedidos"), QStringLiteral("Configurações de Pedidos de Compra"),
                          parent)
{
    // Every list offers the two choices in this order, NÃO first.
    const QStringList naoSim{kSimNao_Nao, kSimNao_Sim};
    NovoGrupo(QStringLiteral("Configurações Globais(Tem efeito em todas as máquinas)"))
        ->setObjectName(QStringLiteral("gbGlobais"));
    cbReceberSoAprovados = NovaLista(QStringLiteral("lbReceberSoAprovados"),
                                     QStringLiteral("O pedido de compra só pode ser recebido se estiver aprovado:"),
                                     QStringLiteral("cbReceberSoAprovados"), naoSim);
    NovoGrupo(QStringLiteral("Configurações Locais(Tem efeito apenas nessa máquina)"))
        ->setObjectName(QStringLiteral("gbLocais"));
    cbFocoCodBar = NovaLista(QStringLiteral("lbFocoCodBar"),
                             QStringLiteral("Ao incluir os produtos deseja que o foco fique no campo do código de barras:"),
                             QStringLiteral("cbFocoCodBar"), naoSim);
    cbGravarItemCodBar = NovaLista(QStringLiteral("lbGravarItemCodBar"),
                                   QStringLiteral("Deseja que o produto seja incluído no pedido de compra assim que o foco "
                                                  "sair do campo de código de barras:"),
                                   QStringLiteral("cbGravarItemCodBar"), naoSim);
}

void TfConfiguracoesPedidos::FormShow()
{
    Ambiente& amb = ambiente();
    try {
        amb.AMB_PED_ReceberSoAprovados = LeReceberSoAprovados(dmConexao()->SQLCHA);
    } catch (const std::exception& e) {
        // The list then shows what this workstation loaded at start.
        MensagemErro(qm::cadastros::MensagemDe(e));
    }
    // The local settings are read again at each opening, so a Local.ini changed since start is
    // what the lists show.
    amb.AMB_PED_FocoCodBar = LeLocalIni(kSecao, kFocoCodBar);
    amb.AMB_PED_GravarItemCodBar = LeLocalIni(kSecao, kGravarItemCodBar);

    cbReceberSoAprovados->setCurrentIndex(IndiceSimNao(amb.AMB_PED_ReceberSoAprovados));
    cbFocoCodBar->setCurrentIndex(IndiceSimNao(amb.AMB_PED_FocoCodBar));
    cbGravarItemCodBar->setCurrentIndex(IndiceSimNao(amb.AMB_PED_GravarItemCodBar));
    cbReceberSoAprovados->setFocus();
}

// A database that lost the single row gets it back here, so the success message that follows
// is true.
void TfConfiguracoesPedidos::GravaBanco() { GravaReceberSoAprovados(ValorSimNao(*cbReceberSoAprovados)); }

QString TfConfiguracoesPedidos::TextoLog() const { return QStringLiteral("Configurações de pedidos alteradas."); }

void TfConfiguracoesPedidos::GravaLocal()
{
    GravaLocalIni(kSecao, kFocoCodBar, ValorSimNao(*cbFocoCodBar));
    GravaLocalIni(kSecao, kGravarItemCodBar, ValorSimNao(*cbGravarItemCodBar));
}

// The order screen reads these fields directly: campoProduto uses AMB_PED_FocoCodBar and the
// barcode handler uses AMB_PED_GravarItemCodBar, so a change applies without a restart.
void TfConfiguracoesPedidos::AtualizaAmbiente()
{
    Ambiente& amb = ambiente();
    amb.AMB_PED_ReceberSoAprovados = ValorSimNao(*cbReceberSoAprovados);
    amb.AMB_PED_FocoCodBar = ValorSimNao(*cbFocoCodBar);
    amb.AMB_PED_GravarItemCodBar = ValorSimNao(*cbGravarItemCodBar);
}

TfConfiguracoesPedidos* fConfiguracoesPedidos()
{
    // Created on the first call and kept for the program's life; every opening reuses the same
    // widgets.
    static auto* instancia = new TfConfiguracoesPedidos;
    return instancia;
}
