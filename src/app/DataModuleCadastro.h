#pragma once

// What every register data module does the same way: the scratch statement, re-opening the list
// without losing the order the user chose for it, the text of the links that forbid a deletion
// and the lookup lists of the combos. A register's data module derives from TdmCadastro and
// writes only its own statements:
//
//   void TdmLocais::Filtrar(bool Todos, const QString& Filtro, DBGrid* grid)
//   {
//       if (Todos)
//           ReabreLista(cdsLocais, grid, "SELECT * FROM locais ");
//       else
//           ReabreLista(cdsLocais, grid, "SELECT * FROM locais WHERE nome LIKE :nome ORDER BY nome",
//                       {{"nome", "%" + Filtro + "%"}});
//   }
//
// None of the operations begins or ends a transaction: statements run in the one the calling
// screen has open on the connection, or in a short one of their own when none is.

#include "ClientDataSet.h"
#include "Database.h"

#include <QString>
#include <QVariantHash>

#include <utility>
#include <vector>

class DBGrid;

// Rows a large register's list reads at a time (ClientDataSet::setPackets): a grid's page and more.
inline constexpr int kPacoteLista = 100;

// A table whose rows point at a record and so keep it from being deleted.
struct TVinculo {
    TVinculo(QString tabela, QString singular, QString plural, QString coluna = {})
        : tabela(std::move(tabela)), singular(std::move(singular)), plural(std::move(plural)), coluna(std::move(coluna))
    {
    }

    QString tabela;    // "fornecedores"
    QString singular;  // " fornecedor" (nouns begin with a blank)
    QString plural;    // " fornecedores"
    QString coluna;    // the pointing column; empty: the record's own key column
};

class TdmCadastro {
public:
    explicit TdmCadastro(qm::Connection& conexao);
    virtual ~TdmCadastro();
    TdmCadastro(const TdmCadastro&) = delete;
    TdmCadastro& operator=(const TdmCadastro&) = delete;

    qm::Connection& Conexao() const { return conexao_; }

    // The scratch statement of the module's operations; closed between uses.
    qm::Query SQLDataSet;

    // Whether the edit mode creates a record: "Novo", "Novo_Fora", "Nova", "Nova_Fora".
    static bool ModoInclusao(const QString& Operacao);
    // Whether it is one of the modes opened from another screen: "Novo_Fora", "Nova_Fora".
    static bool ModoFora(const QString& Operacao);

protected:
    // The scratch statement closed, set to `sql` and bound with `parametros`, ready to run.
    qm::Query& Comando(const QString& sql, const QVariantHash& parametros = {});
    // Runs a statement that changes data; the rows it changed.
    int Executa(const QString& sql, const QVariantHash& parametros = {});
    // Runs a query and gives the first column of its first row (an invalid value when it
    // returns no row). The scratch statement is closed again.
    QVariant PrimeiroValor(const QString& sql, const QVariantHash& parametros = {});
    // Whether the query returns at least one row.
    bool Existe(const QString& sql, const QVariantHash& parametros = {});

    // Re-opens a list the grid shows: the grid's sort column and its direction are remembered,
    // the dataset closed and opened with `sql`, the sort applied again with OrdenaGrid and the
    // cursor put on the first row. Without a grid the list keeps the statement's order. A list
    // read in packets is opened in the remembered sort, so the database sorts it once. A filter
    // value the database cannot compare with its column (longer than it, or with a character it
    // cannot hold) matches nothing: the list opens empty instead of failing.
    void ReabreLista(qm::ClientDataSet& cds, DBGrid* grid, const QString& sql, const QVariantHash& parametros = {});

    // The links of the record `id` (key column `colunaChave`), in the order given: for each table
    // with rows pointing at it, the count followed by the singular or plural noun, joined by
    // ", ". Empty when nothing points at it. Counts "SELECT COUNT(<coluna>) AS quantidade FROM
    // <tabela> WHERE <coluna> = :<coluna>"; table and column names come from the program.
    QString TextoVinculos(const QString& colunaChave, int id, const std::vector<TVinculo>& vinculos);

    // Re-opens a lookup list. With `RegistroEmBranco` a row with key -1 and an empty text is put
    // at the top; it lives only in memory (the change log is merged, so it is never written).
    // The cursor ends on the first row.
    void AbreCombo(qm::ClientDataSet& cds, const QString& sql, const QString& campoChave, const QString& campoTexto,
                   bool RegistroEmBranco, const QVariantHash& parametros = {});

private:
    qm::Connection& conexao_;
};

// Builds a link text from counts already taken, as TextoVinculos does.
QString MontaTextoVinculos(const std::vector<std::pair<int, TVinculo>>& contagens);
