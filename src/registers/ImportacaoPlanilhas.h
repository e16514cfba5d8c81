#pragma once

// Import of products, suppliers and requesters from a spreadsheet saved as CSV: the file is read
// and every row planned (new, changed, or refused and why) by the registers' own rules, without
// writing anything; then the plan is written in one transaction with one user-log line. The
// screen "Importação de Planilhas" shows the plan before "Confirmar"; the command qm-importa
// writes it unattended. No widgets here.
//
// The file: UTF-8 (with or without a byte-order mark) or Windows-1252, told apart by whether the
// bytes are valid UTF-8; fields separated by ";" or ",", whichever the header line has more of
// outside quotes; fields may be quoted ("…", with "" for a quote inside). The first line names
// the columns, in any order, case and accents ignored ("Código", "codigo", "CODIGO"); columns
// the import does not know are ignored and listed in the plan. A row whose code is already
// registered changes that record, and only in the columns the file has; a new record gets the
// register screen's defaults for the columns the file lacks.
//
// Reading .xlsx files is left out: no library in Debian reads them, and a spreadsheet program
// saves any sheet as CSV.

#include "Decimal.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

enum class TTipoPlanilha { Produtos, Fornecedores, Requisitantes };

// "produtos", "fornecedores", "requisitantes": the command's TIPO.
QString NomeTipoPlanilha(TTipoPlanilha tipo);
std::optional<TTipoPlanilha> TipoPlanilhaPorNome(const QString& nome);

// A CSV file read into fields.
struct TPlanilhaCsv {
    QString Codificacao;  // "UTF-8" or "Windows-1252"
    QChar Separador;      // ';' or ','
    QStringList Cabecalho;
    struct Registro {
        int Linha = 0;  // the file line where the row begins (the header is line 1)
        QStringList Campos;
    };
    std::vector<Registro> Registros;  // blank lines left out
};

// Splits the bytes of a CSV file. Never fails: what is not quoted as it should be is taken as
// it stands.
TPlanilhaCsv LePlanilhaCsv(const QByteArray& bytes);

enum class TAcaoLinha { Novo, Alterado, Recusado };
// "Novo", "Alterado", "Recusado".
QString TextoAcao(TAcaoLinha acao);

// What will happen to one row of the file.
struct TLinhaPlano {
    int Linha = 0;
    TAcaoLinha Acao = TAcaoLinha::Recusado;
    QString Codigo;     // as the file has it, trimmed
    QString Descricao;  // description, legal name or name, as it will be stored
    QString Motivo;     // why it is refused
    int Id = 0;         // a changed record's identifier
    // The columns to write of the register's table, by column name, converted; for a new
    // record every column the screen writes.
    std::vector<std::pair<QString, QVariant>> Valores;
    std::optional<qm::Decimal> EstoqueMinimo;  // products: the minimum of every stock, when given
};

struct TPlanoPlanilha {
    TTipoPlanilha Tipo = TTipoPlanilha::Produtos;
    QString Arquivo;
    QString Codificacao;
    QChar Separador;
    QStringList ColunasIgnoradas;  // as the header names them
    std::vector<TLinhaPlano> Linhas;

    int Conta(TAcaoLinha acao) const;
};

// Reads `arquivo` and plans every row against the database (nothing is written). Throws
// qm::DbError with a Portuguese message when the file cannot be read, is empty, or its header
// lacks the code column.
TPlanoPlanilha PlanejaImportacaoPlanilha(TTipoPlanilha tipo, const QString& arquivo);
// The same from bytes already read (`arquivo` only names it).
TPlanoPlanilha PlanejaImportacaoPlanilha(TTipoPlanilha tipo, const QString& arquivo, const QByteArray& bytes);

// Writes the new and changed rows of the plan in one transaction on the shared connection, with
// one user-log line; nothing when a row fails (the text of the failure is returned, beginning
// with kFalhaImportacaoPlanilha), nor when the plan has nothing to write (the text says so).
// Imports of one register wait for one another; a row planned as new whose code was registered
// since the plan becomes a change of that record, and the plan says so afterwards.
std::optional<QString> ImportaPlanilha(TPlanoPlanilha& plano);

// "Planilha importada com sucesso: N novo(s), N alterado(s), N recusado(s)."
QString MensagemSucessoPlanilha(const TPlanoPlanilha& plano);

extern const QString kFalhaImportacaoPlanilha;
extern const QString kNadaAImportar;
