#pragma once

// Routines shared by every part of the program.

#include "Database.h"
#include "Decimal.h"
#include "Mensagens.h"

#include <QString>

// The next identifier of the counter `campo` (table controle; the name is folded to upper case
// and trimmed, so "id_lote" and " ID_LOTE " are one counter).
//
// Identifiers are reserved in blocks: when the block this attachment holds of the counter is used
// up, one short transaction of its own (independent of any transaction the caller has open, so a
// later rollback of the caller gives nothing back) locks the counter's row, moves it on by the
// size of the next block and commits; the calls that follow are served from the block without
// touching the database. The counter therefore always stands at or above every identifier handed
// out, workstations and processes never receive the same one, and those of one attachment only
// grow; what is left of a block when the program ends or reconnects is never used (gaps are
// normal). Blocks belong to one attachment of one connection: a reconnect, or the connection
// opened on another database, starts afresh.
//
// Block sizes: 1, then doubling up to 64 while the counter keeps being used, so a workstation
// that posts a few rows wastes a few numbers and a busy one commits once per 64 rows of a kind;
// inside a BlocoIdentificadores the block is as large as the rest of the work announced.
//
// Throws qm::DbError "Não foi possível gerar o novo ID para o campo: <NOME>", followed on the
// next line by the database's message, after rolling its transaction back.
int GeraNovoId(const QString& campo);
// The same on a connection of the caller's choice (the program uses the shared one).
int GeraNovoId(qm::Connection& connection, const QString& campo);

// Holds the lock named `nome` (a row of `controle` of its own, made when missing) until the
// transaction open on `connection` ends: another workstation taking the same lock waits until
// then. For work whose decisions must be made again under the lock because two workstations may
// make them at once: giving out requisition and order numbers, importing a spreadsheet.
void TravaOperacao(qm::Connection& connection, const QString& nome);

// Announces bulk work: while this object lives, about `quantidade` more identifiers of `contador`
// will be drawn on `connection`, and the block reserved when the current one runs out covers all
// of them that are still to come, so the whole work costs one or two reservations instead of one
// per 64 rows. Work that draws several counters in bulk opens one per counter. Reserves nothing
// by itself (work refused before its first row costs nothing); nested announcements add up.
//
// For the bulk operations: delivering a requisition (one per item: "id_movimentacao_estoque", and
// "id_mov_nao_consumivel" for loans), receiving an order ("id_movimentacao_estoque", "id_lote"),
// importing an NF-e (products, order items, lots), closing a stock-take. Open it before the loop,
// inside or outside the screen's transaction alike:
//
//     BlocoIdentificadores movimentos(conexao, QStringLiteral("id_movimentacao_estoque"), itens.size());
//     for (const auto& item : itens)
//         engine.Saida(voDe(item), conexao);
class BlocoIdentificadores {
public:
    BlocoIdentificadores(const QString& contador, qint64 quantidade);  // on the shared connection
    BlocoIdentificadores(qm::Connection& connection, const QString& contador, qint64 quantidade);
    ~BlocoIdentificadores();
    BlocoIdentificadores(const BlocoIdentificadores&) = delete;
    BlocoIdentificadores& operator=(const BlocoIdentificadores&) = delete;

private:
    qm::Connection& connection_;
    quint64 anexo_;
    QString contador_;
    qint64 previstosAntes_;
};

// Whether another row of `tabela` has the numeric `codigo`: the row whose `campoChave` equals
// `valorChave` is left out (a new row passes 0). Code 0 is never taken.
bool CodigoExiste(const QString& tabela, int codigo, const QString& campoChave, int valorChave);
// The greatest value of `campo` in `tabela` plus one; 1 for an empty table.
int MaiorValor(const QString& tabela, const QString& campo);
// The same two on a connection of the caller's choice (its open transaction, when it has one).
bool CodigoExiste(qm::Connection& connection, const QString& tabela, int codigo, const QString& campoChave,
                  int valorChave);
int MaiorValor(qm::Connection& connection, const QString& tabela, const QString& campo);
// The value of `campo` of the row of `tabela` with the given `codigo`, or -1 when there is none.
int RetornaCampoPorCodigo(const QString& tabela, const QString& campo, int codigo);
// Table and column names above must be plain SQL identifiers; anything else throws qm::DbError
// before a statement is built. Database errors reach the caller unchanged.

// Display masks by the decimal places configured in casas_decimais, read at each call. A
// setting outside the range the routine knows leaves the argument as it was.
void MascaraQuantidade(QString& mascara);
void MascaraValor(QString& mascara);
void FormatoQuantidade(QString& formato);
// The decimal places of money values in casas_decimais (2, 3 or 4), read at each call; 2 when the
// setting is missing or outside that range (what MascaraValor then leaves in place).
int CasasDecimaisValor();

// The total of one item of an order or a requisition: quantity × unit value, exact, rounded once
// to `casas` places. A document's total is the sum of its items' totals, so the printed lines add
// up to the printed total.
qm::Decimal ValorTotalItem(qm::Decimal quantidade, qm::Decimal valorUnitario, int casas);
// The total of a document's items, each by ValorTotalItem at the money places configured now:
// `consulta` gives one row per item (quantity, unit value). Read on `conexao`, inside its open
// transaction when it has one; it is the total the document stores and prints.
qm::Decimal TotalDosItens(qm::Connection& conexao, const QString& consulta, const QVariantHash& parametros);

// A product code as stored: trimmed and right-aligned in 15 characters ("" stays "").
QString FormataCodigoProduto(const QString& codigo);
// Only the characters 0-9, "," and "-" of `texto`, in their order.
QString SomenteNumeros(const QString& texto);
// A number typed by the user ("R$ 1.234,56" -> 1234.56). Never fails: 0 for what it cannot read.
qm::Decimal TextoParaValor(const QString& texto);
// MD5 of the text as ASCII (other characters count as "?"), 32 upper-case hexadecimal digits.
QString GeraMD5(const QString& texto);
// The decimal text of `numero` with "0" prepended up to `largura` characters.
QString CompletaZeros(int numero, int largura);

// A new internal EAN-13 code: "2", eleven random digits, the check digit.
QString GeraCodigoBarras();
// The EAN-13 check digit of 12 digits; an empty text when `codigo` is not 12 digits.
QString DigitoVerificadorEAN(const QString& codigo);
// Whether the trimmed text is an EAN-13 or EAN-8 code with a correct check digit.
bool CodigoBarrasValido(const QString& codigo);

#include "GridSorting.h"
