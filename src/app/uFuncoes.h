#pragma once

// Routines shared by every part of the program.

#include "Database.h"
#include "Decimal.h"
#include "Mensagens.h"

#include <QString>

// The next identifier of the counter `campo` (table controle; the name is folded to upper case
// and trimmed, so "id_lote" and " ID_LOTE " are one counter). Runs and commits in a transaction
// of its own, independent of any transaction the caller has open, so a later rollback of the
// caller does not give the identifier back. A second workstation asking for the same counter
// waits on the counter's row until this one commits.
// Throws qm::DbError "Não foi possível gerar o novo ID para o campo: <NOME>", followed on the
// next line by the database's message, after rolling its transaction back.
int GeraNovoId(const QString& campo);
// The same on a connection of the caller's choice (the program uses the shared one).
int GeraNovoId(qm::Connection& connection, const QString& campo);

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
