#pragma once

// The few calls every register screen makes outside its own register: the permission check and
// the user log (both provided by the security subsystem through rotinasSistema()), the text of a
// failure, and the lookup combos filled from a data module's list.

#include <QString>
#include <QVariant>

#include <exception>
#include <functional>
#include <optional>

class QComboBox;

namespace qm {
class ClientDataSet;
}

namespace qm::cadastros {

// Whether the logged-in user may use `codigo`; a refusal shows its own message. Everything is
// allowed while no permission check is in place.
bool TemPermissao(const QString& codigo);

// One line of the user log, in the transaction open on the shared connection. Nothing is written
// while no log is in place.
void GeraLog(const QString& descricao);

// The text a failure shows after its prefix: the database's own message, or the data module's.
QString MensagemDe(const std::exception& e);

// The write pattern of every screen: begins a transaction on the shared connection, runs `grava`
// (data modules, the engine, the user-log line) and commits. A failure rolls everything back and
// comes back as its text (MensagemDe); nothing when all was committed.
std::optional<QString> GravaNaTransacao(const std::function<void()>& grava);

// Fills a lookup combo with the rows of `cds` in their order: the text of `campoTexto`, the key
// of `campoChave` as the item's data. The first entry is selected (none when the list is empty).
void PreencheCombo(QComboBox& combo, qm::ClientDataSet& cds, const QString& campoChave, const QString& campoTexto);
// The key of the combo's selected entry; -1 when nothing is selected.
int ChaveSelecionada(const QComboBox& combo);
// Selects the entry whose key is `chave`; false (selection unchanged) when there is none.
bool SelecionaChave(QComboBox& combo, int chave);

} // namespace qm::cadastros
