#pragma once

// Turning a supplier's NF-e into an open purchase order, in two steps that the import screen
// (TfImportarNFE) and the qm-nfe command share:
//
//  - PlanejaImportacaoNFe reads, writes nothing: the supplier found by its CNPJ or CPF (or the one
//    to create, its texts fitted to the register's columns), and for each line the product it will
//    name and how it was found: the one the user pointed out now ("Escolhido") or on an earlier
//    invoice of this supplier for the same cProd ("Lembrado"), by a valid barcode, by the
//    description as the register stores it (upper case, trimmed), or a new product (several
//    lines naming the same new product share it). A description cut to the column's 50
//    characters finds nothing (two products may share the first 50), and neither does one whose
//    product has another valid barcode than the line's. A line whose product is inactive needs
//    the user's choice ("A escolher"): another product, or a new one. The unit value is the
//    line's vUnCom with its freight added and its discount taken, spread over the quantity; the
//    quantity is the order's (kCasasQuantidadePedido places), and the notes say when it was
//    rounded.
//  - AplicaImportacaoNFe writes it in the transaction the caller has open. Under the lock of the
//    order numbering, which every import takes, it makes the plan again from the database as it
//    is then: another workstation may have imported the same invoice or created its supplier and
//    products since the plan was shown. An order of this invoice the plan did not know about
//    refuses the import; supplier and products found then are used instead of creating them
//    again. It writes the supplier (a new one gets the highest supplier code plus one), the new
//    products with their rows in every stock, the order through TDmPedidos (Gravar "Novo", then
//    IncluirItem per line), and the products the user pointed out, remembered for this
//    supplier's cProd. ImportaNFe is the whole write frame: transaction, apply, user-log line,
//    commit or rollback.
//
// Texts the database could not take (longer than their column, or with a character outside its
// WIN1252 set) are cut or have the character replaced by "?", and the notes say which; the
// import never fails on them.

#include "DataModuleFornecedores.h"
#include "NFe.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <utility>
#include <vector>

enum class TOrigemProduto {
    Escolhido,     // pointed out by the user in this import
    Lembrado,      // pointed out on an earlier import of this supplier, for the same cProd
    CodigoBarras,  // a product with the line's barcode (a valid GTIN)
    Descricao,     // a product with the line's description as it would be stored
    Novo,          // created by the import
    AEscolher,     // the product found cannot be taken (Motivo says why): the user must choose
};

// "Escolhido", "Lembrado", "Código de barras", "Descrição", "Novo", "A escolher": what the
// preview shows.
QString TextoOrigemProduto(TOrigemProduto origem);

struct TLinhaImportacao {
    TItemNFe Item;
    TOrigemProduto Origem = TOrigemProduto::Novo;
    int IdProduto = 0;      // the product found or pointed out; 0 for a new one
    int LinhaDoNovo = -1;   // a new product an earlier line creates (its index in Linhas) and this one shares
    QString CodigoProduto;  // the product's code as stored; for a new one the code it is proposed
    QString Descricao;      // the product's description; for a new one as it will be stored
    QString Unidade;        // a new product's unit as it will be stored
    QString CodigoBarras;   // a new product's barcode (a valid GTIN, else empty)
    QString CodigoFornecedor;  // cProd as stored in produtos_fornecedores
    qm::Decimal Quantidade;    // what the order item gets: qCom at the order's places
    qm::Decimal ValorUnitario; // what the order item gets
    QString Motivo;            // AEscolher: why the product found cannot be taken
};

// In Escolhas, the line is to become a new product whatever the register holds.
constexpr int kProdutoNovoNFe = 0;

struct TPlanoImportacao {
    TNFe Nota;
    int IdEstoque = 0;
    int IdFornecedor = 0;        // 0: the supplier is new
    int CodigoFornecedor = 0;    // a registered supplier's code
    QString RazaoFornecedor;     // a registered supplier's name, or the new one's as it will be stored
    TFornecedor NovoFornecedor;  // what is written for a new supplier (its code is drawn on import)
    std::vector<TLinhaImportacao> Linhas;  // the lines that are imported, in the file's order
    std::map<int, int> Escolhas;           // line index -> product the user pointed out, or kProdutoNovoNFe
    QStringList Observacoes;     // texts cut or replaced, lines left out, barcodes not used
    std::vector<int> PedidosAnteriores;    // numbers of this supplier's orders with the same document, not cancelled

    bool FornecedorNovo() const { return IdFornecedor == 0; }
};

// What the import wrote.
struct TImportacaoNFe {
    int IdPedido = 0;
    int Codigo = 0;       // the order's number
    QString Observacoes;  // "O código do pedido gerado é:" + number, then each note on a line
};

// The plan of importing `nota` into the stock `IdEstoque`, with the products the user pointed out
// (`Escolhas`, line index -> product). Reads the database, writes nothing. Refuses (qm::DbError)
// an invoice with no importable line (every one without cProd), a quantity the order cannot
// keep (below 0,001) and an issuer registered only as an inactive supplier.
TPlanoImportacao PlanejaImportacaoNFe(const TNFe& nota, int IdEstoque, const std::map<int, int>& Escolhas = {});
// The plan again with line `linha` pointing to the product `IdProduto`.
void EscolheProdutoNFe(TPlanoImportacao& plano, int linha, int IdProduto);

// The first line that needs the user's choice, with the text that says so; nothing when none does.
std::optional<std::pair<int, QString>> LinhaAEscolher(const TPlanoImportacao& plano);

// Writes the plan in the transaction open on the shared connection (refused without one).
TImportacaoNFe AplicaImportacaoNFe(const TPlanoImportacao& plano);

// The whole import: a transaction on the shared connection, AplicaImportacaoNFe, the user-log
// line "Importou NFE, cód.pedido:" + number, commit. On a failure everything is rolled back and
// the text to show comes back: "Não foi possível importar a NF-e. Mensagem:" + the reason.
std::optional<QString> ImportaNFe(const TPlanoImportacao& plano, TImportacaoNFe& resultado);

// The question to ask before importing an invoice this supplier's orders already name with the
// same document (not cancelled); empty when there is none.
QString PerguntaNotaRepetida(const TPlanoImportacao& plano);

// The success text: "NF-e importada com sucesso, observações:" + the import's notes.
QString MensagemSucessoNFe(const TImportacaoNFe& resultado);
// The prefix of every failure of the import.
extern const QString kFalhaImportacaoNFe;
