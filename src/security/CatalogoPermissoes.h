#pragma once

// The catalogue of permission codes: every right a profile can grant, in the order a new profile
// receives its rows. The menu, the toolbar and the buttons of every screen check these codes;
// the description is what the permissions screen shows and what a profile's row keeps in
// permissoes_perfis.modulo.
//
// Depends on Qt alone, so any layer may read it.

#include <QString>

#include <span>

struct ItemCatalogoPermissoes {
    const char* codigo;  // codigo_modulo, e.g. "06.04.01.01"
    const char* modulo;  // the description, UTF-8
};

// All rows, in creation order.
std::span<const ItemCatalogoPermissoes> CatalogoPermissoes();

// The description of `codigo`, or an empty text when the catalogue has no such code.
QString DescricaoPermissao(const QString& codigo);

// Whether the catalogue has `codigo`.
bool CodigoPermissaoExiste(const QString& codigo);
