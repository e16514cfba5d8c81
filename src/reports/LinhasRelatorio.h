#pragma once

// The rows of a report, kept compact: a report of a million rows held each value as a QVariant
// (32 bytes, plus a heap block for every text), about 400 bytes a row. Here a row is a run of
// bytes, each value a tag and its payload (texts in Latin-1 when they fit, numbers in 8 bytes),
// in blocks that never move, so a value is decoded only when it is painted or exported.
//
// A value comes back as the same type it went in (a Decimal as a Decimal, a date as a date), so
// formatting and comparisons behave as with the values themselves.

#include <QVariant>

#include <memory>
#include <vector>

namespace qm::relatorios {

class LinhasRelatorio {
public:
    explicit LinhasRelatorio(int campos = 0) : campos_(campos) {}

    int campos() const { return campos_; }
    // Changes the width of the rows; only while there is none.
    void setCampos(int campos);
    // A row of campos() values (fewer: the rest are null; more: the rest are dropped).
    void adiciona(const std::vector<QVariant>& valores);
    int linhas() const { return int(inicios_.size()); }
    QVariant valor(int linha, int campo) const;
    void limpa();

private:
    char* reserva(size_t bytes);

    int campos_ = 0;
    std::vector<std::unique_ptr<char[]>> blocos_;
    char* ultimo_ = nullptr;  // the first free byte of the last block
    size_t livre_ = 0;  // bytes left in the last block
    std::vector<const char*> inicios_;  // first byte of each row
    std::vector<QVariant> outros_;  // values of a type without a compact form
    std::vector<char> rascunho_;  // the row being encoded
};

} // namespace qm::relatorios
