/*
 * Holds the workstation setting that chooses between the code field and the barcode field as the
 * movement screens' cursor target. FormShow reads the value from Local.ini into the environment
 * before showing it in the list. escolhido maps the list index back to the stored text, which
 * GravaLocal writes to the file and AtualizaAmbiente puts into the running session.
 */
#include "uConfiguracoesMovEstoque.h"

#include "Ambiente.h"
#include "ComboBoxQ.h"
#include "Configuracoes.h"

namespace {

const QString kSecao = QStringLiteral("MOV_ESTOQUE");
const QString kChave = QStringLiteral("CodigoCodBar");

} // namespace

TfConfiguracoesMovEstoque::TfConfiguracoesMovEstoque(QWidget* parent)
    : TfConfiguracoesBase(QStringLiteral("fConfiguracoesMovEstoque"),
                          QStringLiteral("Configuração de Movimentações de Estoques"), parent)
{
    cbCodigoCodBar = NovaLista(QStringLiteral("LabelQ1"),
                               QStringLiteral("Nas movimentações de estoque deseja que o foco fique no campo do código "
                                              "ou código de barras:"),
                               QStringLiteral("cbCodigoCodBar"),
                               {QStringLiteral("CÓDIGO"), QStringLiteral("CÓDIGO DE BARRAS")});
}

void TfConfiguracoesMovEstoque::FormShow()
{
    ambiente().AMB_MOVESTOQUE_CODIGOCODBAR = LeLocalIni(kSecao, kChave);
    // Only the exact text CODIGO selects the first entry; any other stored text shows the barcode
    // entry.
    cbCodigoCodBar->setCurrentIndex(ambiente().AMB_MOVESTOQUE_CODIGOCODBAR == QLatin1String("CODIGO") ? 0 : 1);
    cbCodigoCodBar->setFocus();
}

QString TfConfiguracoesMovEstoque::escolhido() const
{
    // Index 1 saves CODBAR; any other index, -1 included, saves CODIGO.
    return cbCodigoCodBar->currentIndex() == 1 ? QStringLiteral("CODBAR") : QStringLiteral("CODIGO");
}

QString TfConfiguracoesMovEstoque::TextoLog() const
{
    return QStringLiteral("Configurações de movimentação de estoque alteradas.");
}

void TfConfiguracoesMovEstoque::GravaLocal() { GravaLocalIni(kSecao, kChave, escolhido()); }

void TfConfiguracoesMovEstoque::AtualizaAmbiente() { ambiente().AMB_MOVESTOQUE_CODIGOCODBAR = escolhido(); }

TfConfiguracoesMovEstoque* fConfiguracoesMovEstoque()
{
    // Created on the first call and kept for the run, which is why FormShow rereads the file each
    // time it is shown.
    static auto* instancia = new TfConfiguracoesMovEstoque;
    return instancia;
}
