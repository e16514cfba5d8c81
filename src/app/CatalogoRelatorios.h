#pragma once

// The entries of the "Relatórios" menu as data: under each report group (the submenus the main
// window already has, mRelItensEstoque ... mRelProdutos), in menu order, every entry with its
// caption and either the parameter dialog it opens with a report key or the report it runs at
// once. The main window builds its menu from this table; the reports subsystem runs the keys
// (Relatorios.h), reached through rotinasSistema() because this layer cannot see it.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct EntradaRelatorio {
    QString grupo;    // objectName of the report group: "mRelItensEstoque"
    QString submenu;  // caption of the submenu inside the group; empty: the entry sits in the group
    QString titulo;   // the entry's caption
    QString tela;     // the parameter dialog ("TfTelaDatas"); empty: the report runs at once
    QString chave;    // the dialog's `Relatorio`, or the report a direct entry runs
    QString ordem;    // direct entries that come by code and by description: "codigo" / "descricao"
    // Product lists run `chave` (active products only) or this key (active and inactive ones) by
    // the answer to "Deseja imprimir os produtos inativos ?"; empty for every other entry.
    QString chaveInativos;

    // The objectName of the entry's action: "mRel" + key (+ "Descricao"/"Codigo" for a direct
    // entry with a sort), unique in the menu.
    QString nome() const;
};

const QList<EntradaRelatorio>& catalogoMenuRelatorios();

// The two variants of a product list, active products only and active with inactive ones, and
// the sort, for a key of the product-group dialog ("ProdutosUmGrupoSubgruposCodigoII" ->
// "ProdutosUmGrupoSubgruposA_II", "ProdutosUmGrupoSubgruposAI_II", "codigo"); nullopt for any
// other key.
struct VariantesProdutos {
    QString ativos;
    QString comInativos;
    QString ordem;
};
std::optional<VariantesProdutos> VariantesProdutosDoGrupo(const QString& chave);

// The report keys an entry may run: all of them must be registered for the entry to work.
QStringList ChavesDaEntrada(const EntradaRelatorio& entrada);

// Asks "Deseja imprimir os produtos inativos ?" and answers the key to run.
QString EscolheVarianteProdutos(const QString& ativos, const QString& comInativos);

// The sort a dialog key names ("...DescricaoI" -> "descricao", "...CodigoII" -> "codigo"); empty
// for the keys without one.
QString OrdemDaChave(const QString& chave);
