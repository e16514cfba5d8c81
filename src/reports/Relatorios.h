#pragma once

// The reports by key. A report family registers one routine per key it serves (the key is the
// routine's name without "Gera": "ItensEstoqueUmEstoqueDescricaoI", "MovEstoqueEI"); the parameter
// dialogs and the main window's "Relatórios" menu run them by key, handing over what the user
// chose. A key no family has registered yet is a report still to come: its menu entry stays
// disabled.

#include <QDate>
#include <QString>

#include <functional>
#include <map>

// What a report routine reads from the dialog (or menu entry) that runs it. Ids are 0 when the
// dialog has no such choice or nothing was chosen.
struct EscolhasRelatorio {
    QDate dataInicial;
    QDate dataFinal;
    int dias = 0;
    int idEstoque = 0;
    int idGrupo = 0;
    int idAplicacao = 0;
    int idLocal = 0;
    int idDepartamento = 0;
    int idFornecedor = 0;
    int idRequisitante = 0;
    int idProduto = 0;
    QString documento;
    int idRequisicao = 0;
    int idPedido = 0;
    int idInventario = 0;  // a stock-take (its number)
    // The sort of a direct report that comes by code and by description: "codigo" or "descricao".
    QString ordem;
};

using GeraRelatorio = std::function<void(const EscolhasRelatorio&)>;

class CatalogoRelatorios {
public:
    // Puts `gera` in place for `chave`, replacing an earlier one; an empty function removes it.
    void registra(const QString& chave, GeraRelatorio gera);
    bool existe(const QString& chave) const;
    // Runs the report of `chave`; false (nothing happens) when no family registered it.
    bool gera(const QString& chave, const EscolhasRelatorio& escolhas) const;

private:
    std::map<QString, GeraRelatorio> rotinas_;
};

CatalogoRelatorios& catalogoRelatorios();

// Called once by main() before the main window is shown: the report families register their
// keys, the header screen and the parameter dialogs join registroTelas().
void RegistraRelatorios();       // the families and the header screen
void RegistraTelasRelatorios();  // the parameter dialogs and the menu's direct entries
