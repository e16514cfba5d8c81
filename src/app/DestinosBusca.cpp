#include "DestinosBusca.h"

#include "Telas.h"

#include <map>
#include <utility>

namespace {

std::map<std::pair<QString, QString>, RecebeCodigo>& destinos()
{
    static std::map<std::pair<QString, QString>, RecebeCodigo> d;
    return d;
}

QString& moduloPedido()
{
    static QString m;
    return m;
}

} // namespace

void RegistraDestinoBusca(const QString& lista, const QString& modulo, RecebeCodigo recebe)
{
    if (recebe)
        destinos()[{lista, modulo}] = std::move(recebe);
    else
        destinos().erase({lista, modulo});
}

bool EntregaBusca(const QString& lista, const QString& modulo, const QVariant& codigo)
{
    const auto destino = destinos().find({lista, modulo});
    if (destino == destinos().end())
        return false;
    // A copy: the receiver may re-register itself while it runs.
    const RecebeCodigo recebe = destino->second;
    recebe(codigo);
    return true;
}

bool AbreBusca(const QString& tela, const QString& modulo)
{
    if (!registroTelas().existe(tela))
        return false;
    // Read by the opener at its start, before anything else can open a screen, so a search opened
    // from inside this one (a new record's screen asking its own lookups) sets its own.
    moduloPedido() = modulo;
    const bool aberta = registroTelas().abre(tela, QStringLiteral("Busca"));
    moduloPedido().clear();
    return aberta;
}

QString ModuloBuscaPedida() { return moduloPedido(); }
