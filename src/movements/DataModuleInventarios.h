#pragma once

// The stock-takes (physical counts). A count (table inventarios) is opened for one stock,
// optionally for one product group, and lists every active product that stock holds (those of
// the group), each lot of a lot-controlled product on a line of its own. What the users count is
// added to its line (itens_inventario) as they read it, each reading in a short transaction of
// its own, so an unfinished count is never lost and is continued from any workstation. Closing
// the count posts, for each line counted (and, when asked, for each line not counted, as counted
// 0), the difference to the balance the system holds at that moment through the movement engine:
// an entry for a surplus, an exit for a shortage, module "INV", id_modulo and document the
// count's number, at the stock's current average cost; everything in the caller's transaction.
//
// Situations (inventarios.situacao): "A" open, "F" closed. One stock has at most one open count:
// opening another is refused, also when two workstations open one at the same moment (the unique
// index on inventarios.estoque_aberto makes the second wait for the first and then fail).
//
// Several workstations. Every reading and the close lock the count's row (SELECT ... FOR UPDATE
// WITH LOCK), so readings of two workstations on the same line add up, and no reading slips in
// while the count is being closed (after the close it is refused). The close locks the products
// it posts in product order before it reads their balances: every engine operation takes the
// product first, so the balances it reads are the ones it corrects.
//
// Like the other data modules: the changes run in the transaction the caller has open on the
// module's connection and refuse without one; a refusal is a qm::DbError carrying the Portuguese
// text the screen shows after its prefix.

#include "DataModuleCadastro.h"
#include "DataModuleConexao.h"
#include "Decimal.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// One count as the screen shows it.
struct TInventario {
    int IdInventario = 0;  // also its number
    int IdEstoque = 0;
    int IdGrupoProdutos = 0;  // 0: every group
    QString Situacao;         // "A" open, "F" closed
    QDate DataAbertura;
    QDate DataFechamento;
    QString Motivo;
    QString NomeEstoque;
    QString DescricaoGrupo;
};

// One line of a count: a product (and a lot of it) of the count's stock.
struct TLinhaInventario {
    int IdProduto = 0;
    QString Codigo;  // as stored: right-aligned in 15 characters
    QString Descricao;
    QString Unidade;
    bool ControlaLote = false;
    int IdLote = 0;  // 0: a product without lots (or a lot-controlled one without any lot here)
    QString Lote;
    QDate Validade;
    qm::Decimal Sistema;     // the balance the system holds now
    qm::Decimal CustoMedio;  // the stock's average cost
    bool Contado = false;
    qm::Decimal Contada;

    // Counted minus held (0 when not counted).
    qm::Decimal Diferenca() const { return Contado ? Contada - Sistema : qm::Decimal(); }
};

// What the close posted.
struct TFechamentoInventario {
    int Entradas = 0;
    int Saidas = 0;
};

class TDmInventarios : public TdmCadastro {
public:
    // The program's module works on the shared connection; a test may make one on another
    // attachment, as another workstation would have.
    explicit TDmInventarios(qm::Connection& conexao = dmConexao()->SQLCHA);

    // The lines of the count the screen shows (AbreCdsItens). Shown, in this order: CODIGO
    // "Cód.Produto" (right-aligned), DESCRICAO "Descrição do Produto", UNIDADE "Unid.", LOTE
    // "Lote", SISTEMA "Sistema", CONTADA "Contado" (empty while not counted), DIFERENCA
    // "Diferença" (quantity decimals); hidden: ID_PRODUTO, ID_LOTE.
    qm::ClientDataSet CdsItens;
    void AbreCdsItens(int IdInventario);
    // Shows what a reading left on the line of the product and lot, without reading the list again.
    void MostraContagem(int IdProduto, int IdLote, const qm::Decimal& Contada);

    // The statement of the lines of the count :id_inventario (unordered; columns ID_PRODUTO,
    // CODIGO, DESCRICAO, UNIDADE, CONTROLA_LOTE, ID_LOTE, LOTE, VALIDADE_LOTE, SISTEMA, CUSTO_MEDIO,
    // CONTADA, DIFERENCA), for the count's report to read them as the screen does.
    static QString SqlLinhas();

    // The stock's open count; nothing when it has none.
    std::optional<TInventario> Aberto(int IdEstoque);
    std::optional<TInventario> LeInventario(int IdInventario);
    // The count's lines, by description (then lot), or by product key (`porProduto`).
    std::vector<TLinhaInventario> Linhas(int IdInventario, bool porProduto = false);
    // The line of a product (and lot) in the count; nothing when the count does not list it.
    std::optional<TLinhaInventario> Linha(int IdInventario, int IdProduto, int IdLote);

    // ---- changes (inside the caller's transaction) ---------------------------------------------

    // Opens a count of the stock (of one group when IdGrupoProdutos > 0) by the user; returns its
    // number. Refused while the stock has an open count ("Já existe um inventário em aberto para
    // esse estoque (número N), continue esse inventário ou feche-o antes de abrir outro.").
    int Abrir(int IdEstoque, int IdGrupoProdutos, const QDate& Data, int IdUsuario);

    // Adds `Quantidade` (negative to correct a reading) to the line of the product and lot;
    // returns what the line holds now. Refusals: the count closed or gone, the product not on the
    // count, a lot-controlled product without its lot, a line that would go below 0.
    qm::Decimal Contar(int IdInventario, int IdProduto, int IdLote, const qm::Decimal& Quantidade);

    // Closes the count (see the top of this file): `ZeraNaoContados` takes every line not counted
    // as counted 0. Refused when the count is closed or gone, and with every refusal of the engine.
    TFechamentoInventario Fechar(int IdInventario, bool ZeraNaoContados, const QDate& Data, const QString& Motivo);

private:
    struct Cabecalho;
    Cabecalho Bloqueia(int IdInventario);
    void exigeTransacao();
};

// The program's single TDmInventarios.
TDmInventarios* DmInventarios();
