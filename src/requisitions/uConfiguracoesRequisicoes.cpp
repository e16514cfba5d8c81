/*
 * Builds and runs the requisition settings dialog on top of TfConfiguracoesBase. The constructor
 * lays out two global and two local yes/no lists. FormShow loads the stored values into the shared
 * environment fields and then into the lists. The overrides GravaBanco, GravaLocal and
 * AtualizaAmbiente supply what the base dialog's save writes: the shared pair to the database,
 * this workstation's pair to the local ini, and all four into the environment. The environment is
 * the state the rest of the program reads, so a saved change is used here at once.
 */
#include "uConfiguracoesRequisicoes.h"

#include "Ambiente.h"
#include "ComboBoxQ.h"
#include "Configuracoes.h"
#include "ConfiguracoesRequisicoes.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"

#include <QGroupBox>

namespace {

// Section and keys of the local ini that hold this workstation's two settings. FormShow and
// GravaLocal must use the same pair, or a saved value would not be read back.
const QString kSecao = QStringLiteral("REQUISICOES");
const QString kFocoCodBar = QStringLiteral("FocoCodBar");
const QString kGravarItemCodBar = QStringLiteral("GravarItemCodBar");

} // namespace

TfConfiguracoesRequisicoes::TfConfiguracoesRequisicoes(QWidget* parent)
    : TfConfiguracoesBase(QStringLiteral("fConfiguracoesRequisicoes"), QStringLiteral("Configurações de Requisições"),
                          parent)
{
    // The same two options, no before yes, serve all four lists, so one index conversion in
    // FormShow fits each of them.
    const QStringList naoSim{kSimNao_Nao, kSimNao_Sim};
    NovoGrupo(QStringLiteral("Configurações Globais(Tem efeito em todas as máquinas)"))
        ->setObjectName(QStringLiteral("gbGlobais"));
    cbEntregarSoAprovadas = NovaLista(QStringLiteral("lbEntregarSoAprovadas"),
                                      QStringLiteral("A requisição só pode ser entregue se estiver aprovada:"),
                                      QStringLiteral("cbEntregarSoAprovadas"), naoSim);
    cbRequisitarProdutoZerado =
        NovaLista(QStringLiteral("lbRequisitarProdutoZerado"),
                  QStringLiteral("Deixar requisitar um produto mesmo que esteja com estoque zerado ou negativo:"),
                  QStringLiteral("cbRequisitarProdutoZerado"), naoSim);
    NovoGrupo(QStringLiteral("Configurações Locais(Tem efeito apenas nessa máquina)"))
        ->setObjectName(QStringLiteral("gbLocais"));
    cbFocoCodBar = NovaLista(QStringLiteral("lbFocoCodBar"),
                             QStringLiteral("Ao incluir os produtos deseja que o foco fique no campo do código de barras:"),
                             QStringLiteral("cbFocoCodBar"), naoSim);
    cbGravarItemCodBar = NovaLista(QStringLiteral("lbGravarItemCodBar"),
                                   QStringLiteral("Deseja que o produto seja incluído na requisição assim que o foco sair "
                                                  "do campo de código de barras:"),
                                   QStringLiteral("cbGravarItemCodBar"), naoSim);
}

void TfConfiguracoesRequisicoes::FormShow()
{
    Ambiente& amb = ambiente();
    // If the shared settings fail to load, the environment keeps what it already held and the
    // lists show that. The local pair below is still read.
    try {
        const ConfiguracoesRequisicoesGlobais globais = LeConfiguracoesRequisicoes();
        amb.AMB_REQ_EntregarSoAprovadas = globais.entregarSoAprovadas;
        amb.AMB_REQ_RequisitarProdutoZerado = globais.requisitarProdutoZerado;
    } catch (const std::exception& e) {
        // The lists then show what this workstation loaded at start.
        MensagemErro(qm::cadastros::MensagemDe(e));
    }
    amb.AMB_REQ_FocoCodBar = LeLocalIni(kSecao, kFocoCodBar);
    amb.AMB_REQ_GravarItemCodBar = LeLocalIni(kSecao, kGravarItemCodBar);

    // Environment first, lists second, so the lists show exactly the values the rest of the
    // program now uses.
    cbEntregarSoAprovadas->setCurrentIndex(IndiceSimNao(amb.AMB_REQ_EntregarSoAprovadas));
    cbRequisitarProdutoZerado->setCurrentIndex(IndiceSimNao(amb.AMB_REQ_RequisitarProdutoZerado));
    cbFocoCodBar->setCurrentIndex(IndiceSimNao(amb.AMB_REQ_FocoCodBar));
    cbGravarItemCodBar->setCurrentIndex(IndiceSimNao(amb.AMB_REQ_GravarItemCodBar));
    cbEntregarSoAprovadas->setFocus();
}

void TfConfiguracoesRequisicoes::GravaBanco()
{
    // Only the two shared lists reach the database. The local pair is written by GravaLocal.
    GravaConfiguracoesRequisicoes({ValorSimNao(*cbEntregarSoAprovadas), ValorSimNao(*cbRequisitarProdutoZerado)});
}

QString TfConfiguracoesRequisicoes::TextoLog() const { return QStringLiteral("Configurações de requisições alteradas."); }

void TfConfiguracoesRequisicoes::GravaLocal()
{
    GravaLocalIni(kSecao, kFocoCodBar, ValorSimNao(*cbFocoCodBar));
    GravaLocalIni(kSecao, kGravarItemCodBar, ValorSimNao(*cbGravarItemCodBar));
}

void TfConfiguracoesRequisicoes::AtualizaAmbiente()
{
    Ambiente& amb = ambiente();
    // All four selections are copied, changed or not, so after a save the environment matches the
    // screen exactly.
    amb.AMB_REQ_EntregarSoAprovadas = ValorSimNao(*cbEntregarSoAprovadas);
    amb.AMB_REQ_RequisitarProdutoZerado = ValorSimNao(*cbRequisitarProdutoZerado);
    amb.AMB_REQ_FocoCodBar = ValorSimNao(*cbFocoCodBar);
    amb.AMB_REQ_GravarItemCodBar = ValorSimNao(*cbGravarItemCodBar);
}

TfConfiguracoesRequisicoes* fConfiguracoesRequisicoes()
{
    // Created on first use and kept for the program's life. Every caller gets the same dialog, and
    // FormShow reloads its lists on each show.
    static auto* instancia = new TfConfiguracoesRequisicoes;
    return instancia;
}
