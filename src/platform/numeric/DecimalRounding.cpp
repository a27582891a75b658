#include "DecimalRounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace numeric {

namespace {

struct DecimalDigits {
    bool negative = false;
    std::string digits;  // 15 significant digits
    int exponent = 0;    // weight of the first digit is 10^exponent
};

DecimalDigits toDecimalDigits(double value) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string s(buf, res.ptr);
    DecimalDigits d;
    std::size_t i = 0;
    if (s[i] == '-') {
        d.negative = true;
        ++i;
    }
    const std::size_t e = s.find('e');
    for (std::size_t k = i; k < e; ++k)
        if (s[k] != '.') d.digits += s[k];
    d.exponent = std::atoi(s.c_str() + e + 1);
    return d;
}

// The double nearest the decimal `text`, or `overflow` where the text passes the largest double.
// A text here is zero or at least the smallest double, so out of range is always an overflow.
double nearestDouble(const std::string& text, double overflow) {
    double result = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), result);
    return parsed.ec == std::errc::result_out_of_range ? overflow : result;
}

// Place counts beyond these keep every digit of any double, or none.
constexpr int kMaxPlaces = 400;

}  // namespace

double roundHalfAwayFromZeroByText(double value, int digits) {
    if (!std::isfinite(value) || value == 0.0) return value;
    digits = std::clamp(digits, -kMaxPlaces, kMaxPlaces);
    const DecimalDigits d = toDecimalDigits(value);
    const int keep = d.exponent + digits + 1;  // significant digits that survive
    if (keep >= static_cast<int>(d.digits.size())) {
        // Nothing rounded off: at the top of the range the 15 digits may read past the largest
        // double, and the value is then its own nearest.
        const std::string text = (d.negative ? "-" : "") + d.digits.substr(0, 1) + "." +
                                 d.digits.substr(1) + "e" + std::to_string(d.exponent);
        return nearestDouble(text, value);
    }
    if (keep < 0) return 0.0;
    long long kept = keep == 0 ? 0 : std::stoll(d.digits.substr(0, keep));
    if (d.digits[keep] >= '5') ++kept;
    const std::string text = (d.negative ? "-" : "") + std::to_string(kept) + "e" +
                             std::to_string(d.exponent - keep + 1);
    // Rounding up past the largest double overflows, as any arithmetic past it does.
    const double result = nearestDouble(text, std::copysign(HUGE_VAL, value));
    return result == 0.0 ? 0.0 : result;  // no negative zero
}

double roundHalfAwayFromZero(double value, int digits) {
    if (!std::isfinite(value) || value == 0.0) return value;
    // Far from a half, plain arithmetic gives the decimal path's result: reading the value as 15
    // digits moves it by less than the margin, so the same whole number is kept, and kept / 10^d
    // is correctly rounded, as the text "kept e-d" is when parsed.
    constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (digits >= -15 && digits <= 15) {
        const double scale = kPowersOfTen[std::abs(digits)];
        const double scaled = std::fabs(digits >= 0 ? value * scale : value / scale);
        if (scaled < 1e14) {
            const double whole = double(static_cast<long long>(scaled));  // exact below 2^53
            const double fraction = scaled - whole;
            if (std::fabs(fraction - 0.5) > 1e-12 * scaled) {
                const double kept = fraction > 0.5 ? whole + 1 : whole;
                const double magnitude = digits >= 0 ? kept / scale : kept * scale;
                return magnitude == 0.0 ? 0.0 : std::copysign(magnitude, value);
            }
        }
    }
    return roundHalfAwayFromZeroByText(value, digits);
}

QString oracleNumberText(double value) {
    if (!std::isfinite(value)) return value > 0 ? QStringLiteral("~") : QStringLiteral("-~");
    if (value == 0.0) return QStringLiteral("0");
    const DecimalDigits d = toDecimalDigits(value);
    std::string digits = d.digits;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int n = static_cast<int>(digits.size());
    std::string text;
    if (d.exponent >= 0) {
        text = d.exponent + 1 >= n ? digits + std::string(std::size_t(d.exponent + 1 - n), '0')
                                   : digits.substr(0, std::size_t(d.exponent + 1)) + "." +
                                         digits.substr(std::size_t(d.exponent + 1));
    } else {
        text = "." + std::string(std::size_t(-d.exponent - 1), '0') + digits;
    }
    // Oracle writes a number whose plain form passes 40 characters in scientific notation with
    // five significant digits.
    if (text.size() > 40) {
        const double mantissa =
            roundHalfAwayFromZero(std::stod(d.digits.substr(0, 1) + "." + d.digits.substr(1)), 4);
        int exponent = d.exponent;
        double m = mantissa;
        if (m >= 10.0) {
            m /= 10.0;
            ++exponent;
        }
        char buf[32];
        const auto res = std::to_chars(buf, buf + sizeof buf, m, std::chars_format::fixed, 4);
        text = std::string(buf, res.ptr) + (exponent < 0 ? "E-" : "E+") +
               (std::abs(exponent) < 10 ? "0" : "") + std::to_string(std::abs(exponent));
    }
    return QString::fromLatin1((d.negative ? "-" : "") + text);
}

}  // namespace numeric
