/*
 * Keeps report routines in a map keyed by name, where registering an empty function removes the
 * key; the catalog is one function-local static that every caller shares.
 */
#include "Relatorios.h"

void CatalogoRelatorios::registra(const QString& chave, GeraRelatorio gera)
{
    if (gera)
        rotinas_[chave] = std::move(gera);
    else
        rotinas_.erase(chave);
}

bool CatalogoRelatorios::existe(const QString& chave) const { return rotinas_.count(chave) != 0; }

bool CatalogoRelatorios::gera(const QString& chave, const EscolhasRelatorio& escolhas) const
{
    const auto rotina = rotinas_.find(chave);
    if (rotina == rotinas_.end())
        return false;
    // A copy: a routine may re-register keys while it runs.
    const GeraRelatorio gera = rotina->second;
    gera(escolhas);
    return true;
}

CatalogoRelatorios& catalogoRelatorios()
{
    // Built on the first call; every later call returns the same catalog.
    static CatalogoRelatorios c;
    return c;
}
