/*
 * Encodes each report row as one run of bytes, a tag per value followed by its payload, and
 * decodes one value only when asked. adiciona encodes into the reused rascunho_ buffer, copies the
 * result into space that reserva takes from blocks of at least kBloco bytes, and records the row's
 * start in inicios_. valor walks from that start, skipping earlier fields with pula. Values with
 * no compact form stay whole in outros_ and the row holds only their index. limpa drops blocks,
 * starts and outros_ together, since the starts point into the blocks.
 */
#include "LinhasRelatorio.h"

#include "Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cstring>

namespace qm::relatorios {

namespace {

// Bytes of a block; a row larger than one gets a block of its own.
constexpr size_t kBloco = size_t(1) << 20;

// The tag byte before each payload. pula and valor must agree with adiciona on every payload size:
// 8 bytes for Dec, Inteiro64, Real and Data, 4 for Inteiro, Hora and Outro, 12 for DataHora and 1
// for Logico.
enum Marca : char {
    Nulo,
    TextoLatin1,
    TextoUtf16,
    Dec,
    Inteiro,
    Inteiro64,
    Real,
    Logico,
    Data,
    Hora,
    DataHora,
    Bytes,
    Outro,
};

void poe(std::vector<char>& v, const void* dados, size_t n)
{
    const char* p = static_cast<const char*>(dados);
    v.insert(v.end(), p, p + n);
}

template <typename T>
void poeNumero(std::vector<char>& v, T x)
{
    poe(v, &x, sizeof x);
}

// Lengths in 7-bit groups: one byte for texts under 128 characters.
void poeTamanho(std::vector<char>& v, size_t n)
{
    while (n >= 0x80) {
        v.push_back(char((n & 0x7F) | 0x80));
        n >>= 7;
    }
    v.push_back(char(n));
}

size_t tiraTamanho(const char*& p)
{
    size_t n = 0;
    for (int desloca = 0;; desloca += 7) {
        const auto b = static_cast<unsigned char>(*p++);
        n |= size_t(b & 0x7F) << desloca;
        if (!(b & 0x80))
            return n;
    }
}

// Payloads sit at any byte offset, so memcpy reads them instead of a typed pointer.
template <typename T>
T tiraNumero(const char*& p)
{
    T x;
    std::memcpy(&x, p, sizeof x);
    p += sizeof x;
    return x;
}

// True when every UTF-16 unit is below 0x100, so each fits one byte; any surrogate pair fails and
// the text is kept as UTF-16.
bool cabeEmLatin1(const QString& s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x100; });
}

// Moves past one value.
void pula(const char*& p)
{
    switch (Marca(*p++)) {
    case Nulo: return;
    case TextoLatin1:
    case Bytes: {
        const size_t n = tiraTamanho(p);
        p += n;
        return;
    }
    case TextoUtf16: {
        const size_t n = tiraTamanho(p);
        p += 2 * n;
        return;
    }
    case Dec:
    case Inteiro64:
    case Real:
    case Data: p += 8; return;
    case Inteiro:
    case Hora:
    case Outro: p += 4; return;
    case Logico: p += 1; return;
    case DataHora: p += 12; return;
    }
}

} // namespace

void LinhasRelatorio::setCampos(int campos)
{
    // Ignored once a row exists, because rows already encoded hold the old number of values and
    // valor would walk past their end.
    if (linhas() == 0)
        campos_ = campos;
}

char* LinhasRelatorio::reserva(size_t bytes)
{
    if (bytes > livre_) {
        // A block is at least kBloco bytes; a row of 3 MiB gets a block of exactly 3 MiB.
        const size_t tamanho = std::max(kBloco, bytes);
        blocos_.push_back(std::make_unique<char[]>(tamanho));
        livre_ = tamanho;
        // What the last block had left stays unused: a row is never split between blocks.
        ultimo_ = blocos_.back().get();
    }
    char* p = ultimo_;
    ultimo_ += bytes;
    livre_ -= bytes;
    return p;
}

void LinhasRelatorio::adiciona(const std::vector<QVariant>& valores)
{
    // The scratch buffer is cleared but keeps its capacity, so encoding a row does not allocate
    // once it has grown.
    std::vector<char>& v = rascunho_;
    v.clear();
    for (int c = 0; c < campos_; ++c) {
        if (size_t(c) >= valores.size()) {
            v.push_back(Nulo);
            continue;
        }
        const QVariant& x = valores[size_t(c)];
        const int tipo = x.userType();
        if (!x.isValid()) {
            v.push_back(Nulo);
        } else if (tipo == QMetaType::QString) {
            const QString s = x.toString();
            if (cabeEmLatin1(s)) {
                v.push_back(TextoLatin1);
                poeTamanho(v, size_t(s.size()));
                for (const QChar ch : s)
                    v.push_back(char(ch.unicode()));
            } else {
                v.push_back(TextoUtf16);
                poeTamanho(v, size_t(s.size()));
                poe(v, s.constData(), size_t(s.size()) * 2);
            }
        } else if (tipo == qMetaTypeId<Decimal>()) {
            v.push_back(Dec);
            poeNumero(v, x.value<Decimal>().raw());
        } else if (tipo == QMetaType::Int) {
            v.push_back(Inteiro);
            poeNumero(v, qint32(x.toInt()));
        } else if (tipo == QMetaType::LongLong) {
            v.push_back(Inteiro64);
            poeNumero(v, qint64(x.toLongLong()));
        } else if (tipo == QMetaType::Double) {
            v.push_back(Real);
            poeNumero(v, x.toDouble());
        } else if (tipo == QMetaType::Bool) {
            v.push_back(Logico);
            v.push_back(char(x.toBool()));
        } else if (tipo == QMetaType::QDate) {
            v.push_back(Data);
            poeNumero(v, qint64(x.toDate().toJulianDay()));
        } else if (tipo == QMetaType::QTime && x.toTime().isValid()) {
            v.push_back(Hora);
            poeNumero(v, qint32(x.toTime().msecsSinceStartOfDay()));
        } else if (tipo == QMetaType::QDateTime && x.toDateTime().isValid()
                   && x.toDateTime().timeSpec() == Qt::LocalTime) {
            const QDateTime dt = x.toDateTime();
            v.push_back(DataHora);
            poeNumero(v, qint64(dt.date().toJulianDay()));
            poeNumero(v, qint32(dt.time().msecsSinceStartOfDay()));
        } else if (tipo == QMetaType::QByteArray) {
            const QByteArray b = x.toByteArray();
            v.push_back(Bytes);
            poeTamanho(v, size_t(b.size()));
            poe(v, b.constData(), size_t(b.size()));
        } else {
            v.push_back(Outro);
            // Only the 4-byte index into outros_ goes in the row, the size pula skips.
            poeNumero(v, quint32(outros_.size()));
            outros_.push_back(x);
        }
    }
    // With zero fields the row is empty and reserva returns the current pointer unchanged; valor
    // never reads it because every campo is then out of range.
    char* destino = reserva(v.size());
    if (!v.empty())
        std::memcpy(destino, v.data(), v.size());
    inicios_.push_back(destino);
}

QVariant LinhasRelatorio::valor(int linha, int campo) const
{
    if (linha < 0 || linha >= linhas() || campo < 0 || campo >= campos_)
        return {};
    const char* p = inicios_[size_t(linha)];
    // Reaching a field costs one skip per earlier field, so the last fields of wide rows cost the
    // most.
    for (int c = 0; c < campo; ++c)
        pula(p);
    switch (Marca(*p++)) {
    case Nulo: return {};
    case TextoLatin1: {
        const size_t n = tiraTamanho(p);
        return QString::fromLatin1(p, qsizetype(n));
    }
    case TextoUtf16: {
        const size_t n = tiraTamanho(p);
        QString s(qsizetype(n), Qt::Uninitialized);
        std::memcpy(s.data(), p, n * 2);
        return s;
    }
    case Dec: return QVariant::fromValue(Decimal::fromRaw(tiraNumero<qint64>(p)));
    case Inteiro: return int(tiraNumero<qint32>(p));
    case Inteiro64: return tiraNumero<qint64>(p);
    case Real: return tiraNumero<double>(p);
    case Logico: return bool(*p);
    case Data: return QDate::fromJulianDay(tiraNumero<qint64>(p));
    case Hora: return QTime::fromMSecsSinceStartOfDay(tiraNumero<qint32>(p));
    case DataHora: {
        const QDate d = QDate::fromJulianDay(tiraNumero<qint64>(p));
        return QDateTime(d, QTime::fromMSecsSinceStartOfDay(tiraNumero<qint32>(p)));
    }
    case Bytes: {
        const size_t n = tiraTamanho(p);
        return QByteArray(p, qsizetype(n));
    }
    case Outro: return outros_[tiraNumero<quint32>(p)];
    }
    return {};
}

void LinhasRelatorio::limpa()
{
    // campos_ is kept, and since linhas() is zero afterwards, setCampos can change it again.
    blocos_.clear();
    livre_ = 0;
    ultimo_ = nullptr;
    inicios_.clear();
    outros_.clear();
}

} // namespace qm::relatorios
