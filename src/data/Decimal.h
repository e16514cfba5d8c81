#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace qm {

// Exact fixed-point number: a 64-bit integer scaled by 10^4.
// Every quantity, unit value, cost and total of the program is a Decimal; binary floating
// point never touches money or stock. Products and quotients use 128-bit intermediates and
// round half-to-even back to 4 places. Overflow throws std::overflow_error, division by zero
// std::domain_error.
class Decimal {
public:
    static constexpr int kScale = 4;
    static constexpr int64_t kFactor = 10000;

    constexpr Decimal() = default;
    constexpr Decimal(int units) : raw_(int64_t(units) * kFactor) {}
    // Throws std::overflow_error when units * 10^4 does not fit in 64 bits.
    constexpr Decimal(int64_t units) : raw_(scaleUnits(units)) {}
    // Any other integer type, notably qint64 (long long, which is not int64_t on LP64 Linux) and
    // the unsigned types: without this, such an argument is ambiguous between the two above.
    template <std::integral T>
        requires(!std::is_same_v<T, int> && !std::is_same_v<T, int64_t> && !std::is_same_v<T, bool>)
    constexpr Decimal(T units) : raw_(scaleUnits(checkedInt64(units))) {}

    static constexpr Decimal fromRaw(int64_t raw) { Decimal d; d.raw_ = raw; return d; }
    // value * 10^-scale, e.g. fromScaled(12345, 3) == 12.345. A scale above 4 rounds half-to-even.
    static Decimal fromScaled(int64_t value, int scale);
    // Nearest Decimal to a double (half-to-even at the 4th place); for inputs that are not money.
    static Decimal fromDouble(double value);

    constexpr int64_t raw() const { return raw_; }
    // The value as an integer scaled by 10^scale (0..4), rounded half-to-even: what a
    // NUMERIC(18, scale) column stores.
    int64_t scaledTo(int scale) const;

    // Rounded half-to-even to `places` decimal places (0..4).
    Decimal rounded(int places) const;
    // this × o, exact, rounded half-to-even once to `places` (0..4): unlike (this * o).rounded(),
    // no rounding to 4 places comes first (0,01495 goes to 0,01, not to 0,0150 and then 0,02).
    Decimal times(Decimal o, int places) const;

    // Strict pt-BR parse: optional sign, digits, optional "." thousands groups, optional ","
    // and up to 4 decimals (more decimals round half-to-even). Surrounding blanks are allowed.
    // Returns nullopt for anything else (empty, two commas, a sign in the middle, overflow).
    // In detail: the sign is "-" or "+" directly before the first digit or comma; only ASCII
    // digits count. Thousands dots need a first group of 1 to 3 digits that does not start
    // with "0" and then groups of exactly three ("1.234.567" yes; "1.5", "1234.567", "0.123"
    // no); without dots any number of digits is fine ("1234567", "007"). Either side of the
    // comma may be empty but not both: ",5" is 0.5 and "5," is 5, "," alone is refused.
    static std::optional<Decimal> parse(QStringView text);

    // pt-BR text with exactly `places` decimals (value rounded half-to-even), "," as decimal
    // separator and, when `thousands` is true, "." between groups of three: 1234.5 -> "1.234,50".
    QString format(int places, bool thousands = true) const;
    // Shortest exact pt-BR text without thousands separators: 1234.5 -> "1234,5", 3 -> "3".
    QString toString() const;

    double toDouble() const { return double(raw_) / double(kFactor); }
    // Truncated toward zero.
    int64_t toInt64() const { return raw_ / kFactor; }

    bool isZero() const { return raw_ == 0; }
    bool isNegative() const { return raw_ < 0; }
    Decimal abs() const { return raw_ < 0 ? -*this : *this; }

    Decimal operator-() const;
    Decimal operator+(Decimal o) const;
    Decimal operator-(Decimal o) const;
    Decimal operator*(Decimal o) const;
    Decimal operator/(Decimal o) const;
    Decimal& operator+=(Decimal o) { return *this = *this + o; }
    Decimal& operator-=(Decimal o) { return *this = *this - o; }
    Decimal& operator*=(Decimal o) { return *this = *this * o; }
    Decimal& operator/=(Decimal o) { return *this = *this / o; }

    constexpr auto operator<=>(const Decimal&) const = default;
    constexpr bool operator==(const Decimal&) const = default;

private:
    template <std::integral T>
    static constexpr int64_t checkedInt64(T units)
    {
        if (!std::in_range<int64_t>(units))
            throw std::overflow_error("Valor fora do limite");
        return int64_t(units);
    }
    static constexpr int64_t scaleUnits(int64_t units)
    {
        if (units > INT64_MAX / kFactor || units < INT64_MIN / kFactor)
            throw std::overflow_error("Valor fora do limite");
        return units * kFactor;
    }

    int64_t raw_ = 0;
};

} // namespace qm

Q_DECLARE_METATYPE(qm::Decimal)
