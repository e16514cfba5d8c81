/*
 * Thin wrappers over rotinasSistema() and the shared connection dmConexao()->SQLCHA: a missing
 * permission check grants everything, a missing log is skipped, writes run in one transaction
 * whose failure comes back as text, and combos carry integer keys as item data.
 */
#include "RotinasCadastro.h"

#include "ClientDataSet.h"
#include "DataModuleConexao.h"
#include "Database.h"
#include "Telas.h"

#include <QComboBox>

namespace qm::cadastros {

bool TemPermissao(const QString& codigo)
{
    const auto& verifica = rotinasSistema().TemPermissao;
    // The check runs with mostraMensagem set, so a refusal shows its own message.
    return !verifica || verifica(codigo, true);
}

void GeraLog(const QString& descricao)
{
    if (const auto& registra = rotinasSistema().GeraLog)
        registra(descricao);
}

QString MensagemDe(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const qm::DbError*>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

std::optional<QString> GravaNaTransacao(const std::function<void()>& grava)
{
    qm::Connection& conexao = dmConexao()->SQLCHA;
    try {
        conexao.startTransaction();
        grava();
        conexao.commit();
    } catch (const std::exception& e) {
        try {
            // The failing step may have been startTransaction itself, leaving no transaction open
            // to roll back.
            if (conexao.inTransaction())
                conexao.rollback();
        } catch (const std::exception&) {
            // The failure that brought us here is the one to show.
        }
        return MensagemDe(e);
    }
    return std::nullopt;
}

void PreencheCombo(QComboBox& combo, qm::ClientDataSet& cds, const QString& campoChave, const QString& campoTexto)
{
    {
        // Filling is no choice of the user: only the final selection is announced.
        const QSignalBlocker bloqueio(combo);
        combo.clear();
        if (cds.isActive() && !cds.isEmpty()) {
            const int marcador = cds.bookmark();
            cds.disableControls();
            for (cds.first(); !cds.eof(); cds.next())
                combo.addItem(cds.asString(campoTexto), cds.asInteger(campoChave));
            cds.gotoBookmark(marcador);
            cds.enableControls();
        }
        // Adding to an empty combo selects entry 0, so resetting to -1 makes the unblocked call
        // below a real change that emits its signal.
        combo.setCurrentIndex(-1);
    }
    combo.setCurrentIndex(combo.count() > 0 ? 0 : -1);
}

int ChaveSelecionada(const QComboBox& combo)
{
    const QVariant chave = combo.currentData();
    // An empty combo or no selection gives an invalid QVariant, hence -1.
    return chave.isValid() ? chave.toInt() : -1;
}

bool SelecionaChave(QComboBox& combo, int chave)
{
    const int i = combo.findData(chave);
    if (i < 0)
        return false;
    combo.setCurrentIndex(i);
    return true;
}

} // namespace qm::cadastros
