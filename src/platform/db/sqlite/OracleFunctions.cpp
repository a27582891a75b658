/*
 * Registers SQLite scalar functions, named ora_*, that compute as Oracle would. Each function
 * reads its sqlite3_value arguments through shared helpers: appendText for text, numberForMatch or
 * numericArgument for numbers, dateArgument for dates. It answers with a sqlite3_result_* call,
 * and a failure is reported as an "ORA-" message through sqlite3_result_error. Dates travel as
 * stored-form text from OracleDates, and an empty text result becomes NULL.
 * registerOracleFunctions installs the kFunctions table plus ora_marker, which carries the owner
 * pointer that installedFunctionsOwner reads back; unregisterOracleFunctions deletes them all
 * again.
 */
#include "OracleFunctions.h"

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "../../numeric/DecimalRounding.h"
#include "OracleDates.h"
#include "SessionState.h"
#include "SqliteHandles.h"
#include "SqliteStatement.h"
#include "SqliteValues.h"

namespace db::sqlite {

namespace {

// Appends the text of a value as Oracle converts it; works on UTF-8 bytes, as this runs per row.
void appendText(std::string& out, sqlite3_value* v) {
    // NULL appends nothing, so concatenation skips NULLs. Text and any other non-numeric type are
    // appended as their raw bytes.
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            return;
        case SQLITE_INTEGER: {
            // 24 bytes hold the longest 64-bit integer, 20 characters with its sign.
            char buf[24];
            const auto res = std::to_chars(buf, buf + sizeof buf, sqlite3_value_int64(v));
            out.append(buf, res.ptr);
            return;
        }
        case SQLITE_FLOAT:
            out += numeric::oracleNumberText(sqlite3_value_double(v)).toStdString();
            return;
        default:
            out.append(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                       sqlite3_value_bytes(v));
    }
}

// nullopt keeps a NULL apart from an empty text.
std::optional<QString> textOf(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_NULL) return std::nullopt;
    std::string text;
    appendText(text, v);
    return QString::fromStdString(text);
}

// Oracle has no empty text: an empty result is NULL.
void resultUtf8(sqlite3_context* ctx, const std::string& text) {
    if (text.empty()) return sqlite3_result_null(ctx);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as the string dies when the caller returns.
    sqlite3_result_text(ctx, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

void resultText(sqlite3_context* ctx, const QString& text) {
    resultUtf8(ctx, text.toStdString());
}

// An infinite binary value is a computation beyond what a number holds; Oracle's NUMBER raises.
constexpr char kNumericOverflow[] = "ORA-01426: numeric overflow";

// sqlite3_value_numeric_type also converts text that looks like a number, so '12' is accepted and
// 'abc' gives ORA-01722. An infinite or NaN double gives the overflow error.
bool numericArgument(sqlite3_context* ctx, sqlite3_value* v, double& out) {
    const int t = sqlite3_value_numeric_type(v);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        out = sqlite3_value_double(v);
        if (!std::isfinite(out)) {
            sqlite3_result_error(ctx, kNumericOverflow, -1);
            return false;
        }
        return true;
    }
    sqlite3_result_error(ctx, "ORA-01722: invalid number", -1);
    return false;
}

// sqlite3_value_text is called before sqlite3_value_bytes, the order in which the byte count fits
// the text. A NULL value gives an empty view.
std::string_view utf8Of(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, std::size_t(sqlite3_value_bytes(v))) : std::string_view();
}

// A number read from text as Oracle's TO_NUMBER reads it: blanks around, a sign, digits with one
// point, an exponent. Integers stay integers.
struct ParsedNumber {
    bool ok = false;
    bool integral = false;
    sqlite3_int64 i = 0;
    double d = 0;
};

// Only blanks are trimmed. "  -1.5e3 " passes the grammar and, having an exponent, converts as the
// double -1500. "12" becomes the integer 12. "9223372036854775808" is out of range for the integer
// conversion and becomes a double.
ParsedNumber parseNumber(std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    ParsedNumber n;
    if (t.empty()) return n;
    std::string_view body = t;
    if (body.front() == '+' || body.front() == '-') body.remove_prefix(1);
    bool digits = false, point = false, exponent = false;
    for (std::size_t k = 0; k < body.size(); ++k) {
        const char c = body[k];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point && !exponent) {
            point = true;
        } else if ((c == 'e' || c == 'E') && digits && !exponent) {
            exponent = true;
            // An exponent needs at least one more character after its optional sign. Digits is
            // reset, so "1e", "1e+" and "1e+x" are all rejected.
            if (k + 1 < body.size() && (body[k + 1] == '+' || body[k + 1] == '-')) ++k;
            if (k + 1 >= body.size()) return n;
            digits = false;
        } else {
            return n;
        }
    }
    // Rejects texts without any digit, such as "." or "-".
    if (!digits) return n;
    // The plus sign is dropped because std::from_chars does not accept a leading plus.
    std::string text(t.front() == '+' ? t.substr(1) : t);
    if (!point && !exponent) {
        const auto r = std::from_chars(text.data(), text.data() + text.size(), n.i);
        if (r.ec == std::errc() && r.ptr == text.data() + text.size()) {
            n.ok = n.integral = true;
            return n;
        }
    }
    if (text.front() == '.' || (text.size() > 1 && text[0] == '-' && text[1] == '.'))
        text.insert(text.front() == '-' ? 1 : 0, "0");
    const auto r = std::from_chars(text.data(), text.data() + text.size(), n.d);
    n.ok = r.ec == std::errc() && std::isfinite(n.d);
    return n;
}

// A value as a number for Oracle: text converts or raises ORA-01722; computed binary values keep
// 15 significant digits, as Oracle's decimal NUMBER would hold them.
void resultAsNumber(sqlite3_context* ctx, sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            return sqlite3_result_null(ctx);
        case SQLITE_INTEGER:
            return sqlite3_result_int64(ctx, sqlite3_value_int64(v));
        case SQLITE_FLOAT:
            if (!std::isfinite(sqlite3_value_double(v)))
                return sqlite3_result_error(ctx, kNumericOverflow, -1);
            return sqlite3_result_double(
                ctx, numeric::roundHalfAwayFromZero(sqlite3_value_double(v), 400));
        case SQLITE_TEXT: {
            const ParsedNumber n = parseNumber(utf8Of(v));
            if (!n.ok) return sqlite3_result_error(ctx, "ORA-01722: invalid number", -1);
            if (n.integral) return sqlite3_result_int64(ctx, n.i);
            return sqlite3_result_double(ctx, numeric::roundHalfAwayFromZero(n.d, 400));
        }
        default:
            return sqlite3_result_error(
                ctx, "ORA-00932: inconsistent datatypes: expected NUMBER got BINARY", -1);
    }
}

void oraNum(sqlite3_context* ctx, int, sqlite3_value** argv) {
    resultAsNumber(ctx, argv[0]);
}

// A value read as a number for matching; false with the error set when it is none.
bool numberForMatch(sqlite3_context* ctx, sqlite3_value* v, double& out) {
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        const ParsedNumber n = parseNumber(utf8Of(v));
        if (!n.ok) {
            sqlite3_result_error(ctx, "ORA-01722: invalid number", -1);
            return false;
        }
        out = n.integral ? double(n.i) : n.d;
    } else {
        out = sqlite3_value_double(v);
        if (!std::isfinite(out)) {
            sqlite3_result_error(ctx, kNumericOverflow, -1);
            return false;
        }
    }
    out = numeric::roundHalfAwayFromZero(out, 400);
    return true;
}

// DECODE's matching: the position of the first search value equal to the expression (NULL equal
// to NULL), both taken as the type of the first search value; 0 when none matches.
void oraDecodeKey(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3_value* x = argv[0];
    int target = SQLITE_NULL;
    // The type of the first non-NULL search value decides; when all are NULL, comparison is by
    // text and only a NULL expression can match.
    for (int k = 1; k < argc && target == SQLITE_NULL; ++k) target = sqlite3_value_type(argv[k]);
    const bool numeric = target == SQLITE_INTEGER || target == SQLITE_FLOAT;
    const bool xNull = sqlite3_value_type(x) == SQLITE_NULL;
    double xNumber = 0;
    std::string xText;
    if (!xNull) {
        if (numeric) {
            if (!numberForMatch(ctx, x, xNumber)) return;
        } else {
            appendText(xText, x);
        }
    }
    for (int k = 1; k < argc; ++k) {
        sqlite3_value* s = argv[k];
        const bool sNull = sqlite3_value_type(s) == SQLITE_NULL;
        if (xNull || sNull) {
            if (xNull && sNull) return sqlite3_result_int(ctx, k);
            continue;
        }
        if (numeric) {
            double n = 0;
            if (!numberForMatch(ctx, s, n)) return;
            if (n == xNumber) return sqlite3_result_int(ctx, k);
        } else {
            std::string text;
            appendText(text, s);
            if (text == xText) return sqlite3_result_int(ctx, k);
        }
    }
    sqlite3_result_int(ctx, 0);
}

// ---- dates ----------------------------------------------------------------------------------

// A value as a date: a stored date, or text in the session's format; false with Oracle's error set.
bool dateArgument(sqlite3_context* ctx, sqlite3_value* v, oradate::DateTime& out) {
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        sqlite3_result_error(ctx, "ORA-00932: inconsistent datatypes: expected DATE got NUMBER",
                             -1);
        return false;
    }
    const oradate::Result<oradate::DateTime> r = oradate::fromSessionText(utf8Of(v));
    if (!r.value) {
        sqlite3_result_error(ctx, r.error.c_str(), -1);
        return false;
    }
    out = *r.value;
    return true;
}

void resultDate(sqlite3_context* ctx, const oradate::DateTime& d) {
    resultUtf8(ctx, oradate::toStored(d));
}

// Text already in the stored form is returned unchanged; other text is normalized to the stored
// form.
void oraDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && oradate::fromStored(utf8Of(argv[0])))
        return sqlite3_result_value(ctx, argv[0]);  // already a date: the common case
    oradate::DateTime d;
    if (dateArgument(ctx, argv[0], d)) resultDate(ctx, d);
}

bool formatArgument(sqlite3_context* ctx, sqlite3_value* v,
                    std::vector<oradate::FormatElement>& out) {
    auto model = oradate::parseFormat(utf8Of(v));
    if (!model.value) {
        sqlite3_result_error(ctx, model.error.c_str(), -1);
        return false;
    }
    out = std::move(*model.value);
    return true;
}

// Any NULL argument gives NULL. The first argument is converted to text first, so a number is
// parsed as its digits and not refused as it is in dateArgument. The function is registered as
// non-deterministic because parse takes its default year and month from today.
void oraToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int k = 0; k < argc; ++k)
        if (sqlite3_value_type(argv[k]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    std::string text;
    appendText(text, argv[0]);
    if (argc == 1) {
        const auto r = oradate::fromSessionText(text);
        if (!r.value) return sqlite3_result_error(ctx, r.error.c_str(), -1);
        return resultDate(ctx, *r.value);
    }
    std::vector<oradate::FormatElement> model;
    if (!formatArgument(ctx, argv[1], model)) return;
    const auto r = oradate::parse(text, model);
    if (!r.value) return sqlite3_result_error(ctx, r.error.c_str(), -1);
    resultDate(ctx, *r.value);
}

void oraDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    oradate::DateTime d;
    if (!dateArgument(ctx, argv[0], d)) return;
    double days = 0;
    if (!numberForMatch(ctx, argv[1], days)) return;
    // No day count beyond 4e6 can land within years 1 to 9999. The bound also keeps days * 86400
    // well inside 64 bits before llround.
    if (std::fabs(days) > 4e6)
        return sqlite3_result_error(
            ctx, "ORA-01841: (full) year must be between -4713 and +9999, and not be 0", -1);
    const auto seconds =
        oradate::toSeconds(d) + static_cast<std::int64_t>(std::llround(days * 86400.0));
    const oradate::DateTime r = oradate::fromSeconds(seconds);
    // The bound check comes after conversion back, as adding days can leave the supported years.
    if (r.year < 1 || r.year > 9999)
        return sqlite3_result_error(
            ctx, "ORA-01841: (full) year must be between -4713 and +9999, and not be 0", -1);
    resultDate(ctx, r);
}

void oraDateDiff(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    oradate::DateTime a, b;
    if (!dateArgument(ctx, argv[0], a) || !dateArgument(ctx, argv[1], b)) return;
    const std::int64_t seconds = oradate::toSeconds(a) - oradate::toSeconds(b);
    // Whole days come back as an integer; 36 hours apart gives 129600 seconds, not a multiple of
    // 86400, so the double 1.5.
    if (seconds % 86400 == 0) return sqlite3_result_int64(ctx, seconds / 86400);
    sqlite3_result_double(ctx, numeric::roundHalfAwayFromZero(double(seconds) / 86400.0, 400));
}

// TRUNC of a number (toward zero at `places`) or of a date (to the unit of its model).
void oraTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int k = 0; k < argc; ++k)
        if (sqlite3_value_type(argv[k]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const int type = sqlite3_value_type(argv[0]);
    // Only text in the stored form is truncated as a date. Any other text takes the numeric path,
    // where it must parse as a number or ORA-01722 is raised.
    if (type == SQLITE_TEXT) {
        if (const auto stored = oradate::fromStored(utf8Of(argv[0]))) {
            const auto r =
                oradate::truncate(*stored, argc == 2 ? utf8Of(argv[1]) : std::string_view("DD"));
            if (!r.value) return sqlite3_result_error(ctx, r.error.c_str(), -1);
            return resultDate(ctx, *r.value);
        }
    }
    double x = 0, places = 0;
    if (!numberForMatch(ctx, argv[0], x)) return;
    if (argc == 2 && !numberForMatch(ctx, argv[1], places)) return;
    // An integer truncated to zero or more places is already exact.
    if (type == SQLITE_INTEGER && places >= 0)
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    // places is clamped before the cast to int; a fractional count is cut toward zero, so 1.7
    // places is 1.
    const int p = int(std::clamp(places, -400.0, 400.0));
    // Truncation is rounding toward zero of the decimal value: drop what rounding would add.
    const double rounded = numeric::roundHalfAwayFromZero(x, p);
    const double step = std::pow(10.0, -p);
    double result = rounded;
    if (std::fabs(rounded) > std::fabs(x))
        result = numeric::roundHalfAwayFromZero(rounded - std::copysign(step, x), p);
    // A negative zero compares equal to 0.0 and is written as plain 0.0.
    sqlite3_result_double(ctx, result == 0.0 ? 0.0 : result);
}

// ---- characters -----------------------------------------------------------------------------

// Code points of UTF-8 text: Oracle counts characters, also beyond the Basic Multilingual Plane.
std::u32string codePoints(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 110xxxxx two bytes, 1110xxxx three, 11110xxx
        // four. Any other byte, or a sequence cut short at the end, is taken as one unit with its
        // own byte value.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (i + std::size_t(len) > s.size()) len = 1;
        // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
        // for four.
        char32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
        for (int k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += std::size_t(len);
    }
    return out;
}

// Encodes by code point range; for well-formed input it reverses codePoints.
std::string utf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Counts the bytes that are not continuation bytes (10xxxxxx), which is the number of characters
// in valid UTF-8. For the integer 123 that is 3.
void oraLength(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    std::string text;
    appendText(text, argv[0]);
    sqlite3_int64 n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    sqlite3_result_int64(ctx, n);
}

// INSTR(text, sought[, position[, occurrence]]): 1-based character position, 0 when absent; a
// negative position searches backwards from that far from the end.
void oraInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int k = 0; k < argc; ++k)
        if (sqlite3_value_type(argv[k]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    std::string a, b;
    appendText(a, argv[0]);
    appendText(b, argv[1]);
    const std::u32string s = codePoints(a), sub = codePoints(b);
    double position = 1, occurrence = 1;
    if (argc >= 3 && !numberForMatch(ctx, argv[2], position)) return;
    if (argc == 4 && !numberForMatch(ctx, argv[3], occurrence)) return;
    // Occurrence is checked before the position, so an occurrence below 1 raises the error even
    // when the position is 0.
    if (occurrence < 1) return sqlite3_result_error(ctx, "ORA-01428: argument is out of range", -1);
    const auto n = static_cast<long long>(s.size());
    long long pos = static_cast<long long>(std::clamp(position, -1e12, 1e12));
    long long left = static_cast<long long>(std::min(occurrence, 1e12));
    // Position 0 never finds anything.
    if (pos == 0) return sqlite3_result_int(ctx, 0);
    if (pos > 0) {
        for (long long i = pos - 1; i + static_cast<long long>(sub.size()) <= n; ++i)
            if (s.compare(std::size_t(i), sub.size(), sub) == 0 && --left == 0)
                return sqlite3_result_int64(ctx, i + 1);
    } else {
        // The backward search starts at the last index where a match both fits and begins at or
        // before the given position. For "abcabc" with "bc" and position -1, the search starts at
        // index min(5, 4) = 4 and finds 5; with occurrence 2 it goes on to index 1 and gives 2. A
        // position further back than the text's length finds nothing.
        for (long long i = std::min(n + pos, n - static_cast<long long>(sub.size())); i >= 0; --i)
            if (s.compare(std::size_t(i), sub.size(), sub) == 0 && --left == 0)
                return sqlite3_result_int64(ctx, i + 1);
    }
    sqlite3_result_int(ctx, 0);
}

// Returns a nonzero divisor as a double, so an integer argument comes back as a float value; zero
// raises ORA-01476.
void oraDivisor(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    double d = 0;
    if (!numericArgument(ctx, argv[0], d)) return;
    if (d == 0.0) return sqlite3_result_error(ctx, "ORA-01476: divisor is equal to zero", -1);
    sqlite3_result_double(ctx, d);
}

// A NULL number or NULL digit count gives NULL. Digits default to 0 and are clamped to ±400 before
// the cast, which cuts a fraction toward zero.
void oraRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    int digits = 0;
    if (argc == 2) {
        if (sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
        double d = 0;
        if (!numericArgument(ctx, argv[1], d)) return;
        digits = static_cast<int>(std::clamp(d, -400.0, 400.0));
    }
    // A numeric-type check, so text such as '12' also counts as an integer here and comes back
    // unchanged.
    if (sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER && digits >= 0)
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    double x = 0;
    if (!numericArgument(ctx, argv[0], x)) return;
    sqlite3_result_double(ctx, numeric::roundHalfAwayFromZero(x, digits));
}

// NULL arguments add nothing, so all NULL or all empty arguments give NULL.
void oraConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::string text;
    for (int i = 0; i < argc; ++i) appendText(text, argv[i]);
    resultUtf8(ctx, text);
}

enum class TrimSide { Both, Left, Right };
template <TrimSide side>
void oraTrim(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const std::optional<QString> s = textOf(argv[0]);
    if (!s) return sqlite3_result_null(ctx);
    qsizetype from = 0, to = s->size();
    if (side != TrimSide::Right)
        while (from < to && s->at(from) == u' ') ++from;
    if (side != TrimSide::Left)
        while (to > from && s->at(to - 1) == u' ') --to;
    resultText(ctx, s->mid(from, to - from));
}

// Works on code points. With 5 characters, position -2 starts at 5 - 2 + 1 = 4, and position 0
// counts as 1. A start outside the text, or a length below 1, gives NULL; a fractional position is
// cut toward zero by the cast.
void oraSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string text;
    appendText(text, argv[0]);
    const std::u32string s = codePoints(text);
    const auto size = static_cast<long long>(s.size());
    double p = 0;
    if (!numericArgument(ctx, argv[1], p)) return;
    long long start = static_cast<long long>(std::clamp(p, -1e12, 1e12));
    if (start == 0) start = 1;  // position 0 counts as 1
    if (start < 0) start = size + start + 1;
    if (start < 1 || start > size) return sqlite3_result_null(ctx);
    long long length = size - start + 1;
    if (argc == 3) {
        if (sqlite3_value_type(argv[2]) == SQLITE_NULL) return sqlite3_result_null(ctx);
        double n = 0;
        if (!numericArgument(ctx, argv[2], n)) return;
        if (n < 1) return sqlite3_result_null(ctx);
        length = std::min(length, static_cast<long long>(std::min(n, 1e12)));
    }
    resultUtf8(ctx,
               utf8(std::u32string_view(s).substr(std::size_t(start - 1), std::size_t(length))));
}

template <bool upper>
void oraCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const std::optional<QString> s = textOf(argv[0]);
    if (!s) return sqlite3_result_null(ctx);
    resultText(ctx, upper ? s->toUpper() : s->toLower());
}

// TO_CHAR: a date in its model (the session's format without one); a number or text as Oracle
// writes it. Number models are not supported.
void oraToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int k = 0; k < argc; ++k)
        if (sqlite3_value_type(argv[k]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    // The integer fast path skips the date check and the model parsing, which are not needed for a
    // plain number.
    if (argc == 1 && sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {  // the common case, per row
        char buf[24];
        const auto res = std::to_chars(buf, buf + sizeof buf, sqlite3_value_int64(argv[0]));
        return sqlite3_result_text(ctx, buf, int(res.ptr - buf), SQLITE_TRANSIENT);
    }
    std::optional<oradate::DateTime> date;
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) date = oradate::fromStored(utf8Of(argv[0]));
    if (argc == 1) {
        if (date) return resultUtf8(ctx, oradate::toSessionText(*date));
        std::string text;
        appendText(text, argv[0]);
        return resultUtf8(ctx, text);
    }
    // With a model, a non-date value gives ORA-01481 for a number and ORA-01722 for text.
    if (!date) {
        const int type = sqlite3_value_type(argv[0]);
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return sqlite3_result_error(ctx, "ORA-01481: invalid number format model", -1);
        return sqlite3_result_error(ctx, "ORA-01722: invalid number", -1);
    }
    std::vector<oradate::FormatElement> model;
    // The model is parsed again on every call.
    if (!formatArgument(ctx, argv[1], model)) return;
    resultUtf8(ctx, oradate::format(*date, model));
}

// No exception may cross SQLite: a failure becomes the function's error.
template <typename Body>
void reportingErrors(sqlite3_context* ctx, Body body) {
    try {
        body();
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void oraSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    reportingErrors(ctx, [ctx] {
        sqlite3* db = sqlite3_context_db_handle(ctx);
        const QVariant fixed = session_state::read(db, session_state::kClockFixed);
        // A fixed clock's value is returned as its own text, without conversion.
        if (fixed.isValid() && !fixed.isNull()) return resultText(ctx, fixed.toString());
        const QVariant offset = session_state::read(db, session_state::kClockOffset);
        QDateTime now = QDateTime::currentDateTime();
        // Only validity is checked; a null offset reads as 0 seconds.
        if (offset.isValid()) now = now.addSecs(offset.toLongLong());
        resultText(ctx, canonicalDateText(now));
    });
}

void oraUser(sqlite3_context* ctx, int, sqlite3_value**) {
    reportingErrors(ctx, [ctx] {
        const QVariant user =
            session_state::read(sqlite3_context_db_handle(ctx), session_state::kUser);
        // A missing or NULL user gives NULL.
        if (!user.isValid() || user.isNull()) return sqlite3_result_null(ctx);
        resultText(ctx, user.toString());
    });
}

// RAISE_APPLICATION_ERROR for the stored routines: code -20000 to -20999, "ORA-20nnn: message".
void oraRaiseApplicationError(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const sqlite3_int64 code = sqlite3_value_int64(argv[0]);
    // Codes outside -20999 to -20000 raise ORA-21000 in place of the requested error.
    if (code > -20000 || code < -20999)
        return sqlite3_result_error(
            ctx, "ORA-21000: error number argument to raise_application_error is out of range", -1);
    // -20001 gives "ORA-20001: " followed by the message text; a NULL message adds nothing.
    std::string message = "ORA-" + std::to_string(-code) + ": ";
    appendText(message, argv[1]);
    sqlite3_result_error(ctx, message.c_str(), int(message.size()));
}

void oraMarker(sqlite3_context* ctx, int, sqlite3_value**) {
    // Gives back the owner pointer stored as this function's user data, as an integer.
    sqlite3_result_int64(ctx, reinterpret_cast<sqlite3_int64>(sqlite3_user_data(ctx)));
}

// argc -1 lets SQLite pass any number of arguments. deterministic allows SQLite to treat a call
// with the same arguments as giving the same result.
struct FunctionEntry {
    const char* name;
    int argc;
    bool deterministic;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

// One name with different argument counts gives separate SQLite registrations; each argument count
// needs its own entry.
constexpr FunctionEntry kFunctions[] = {
    {"ora_divisor", 1, true, oraDivisor},
    {"ora_round", 1, true, oraRound},
    {"ora_round", 2, true, oraRound},
    {"ora_concat", -1, true, oraConcat},
    {"ora_trim", 1, true, oraTrim<TrimSide::Both>},
    {"ora_ltrim", 1, true, oraTrim<TrimSide::Left>},
    {"ora_rtrim", 1, true, oraTrim<TrimSide::Right>},
    {"ora_substr", 2, true, oraSubstr},
    {"ora_substr", 3, true, oraSubstr},
    {"ora_upper", 1, true, oraCase<true>},
    {"ora_lower", 1, true, oraCase<false>},
    {"ora_to_char", 1, true, oraToChar},
    {"ora_to_char", 2, true, oraToChar},
    {"ora_num", 1, true, oraNum},
    {"ora_decode_key", -1, true, oraDecodeKey},
    {"ora_date", 1, true, oraDate},
    {"ora_to_date", 1, false, oraToDate},
    {"ora_to_date", 2, false, oraToDate},
    {"ora_date_add", 2, true, oraDateAdd},
    {"ora_date_diff", 2, true, oraDateDiff},
    {"ora_trunc", 1, true, oraTrunc},
    {"ora_trunc", 2, true, oraTrunc},
    {"ora_length", 1, true, oraLength},
    {"ora_instr", 2, true, oraInstr},
    {"ora_instr", 3, true, oraInstr},
    {"ora_instr", 4, true, oraInstr},
    {"ora_sysdate", 0, false, oraSysdate},
    {"ora_user", 0, false, oraUser},
    {"ora_raise_application_error", 2, false, oraRaiseApplicationError},
};

}  // namespace

// Each registration goes through check. Only ora_marker carries the owner as user data. SQLite
// replaces any function already registered with the same name and argument count.
void registerOracleFunctions(sqlite3* db, const void* owner) {
    for (const FunctionEntry& f : kFunctions) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        check(db, sqlite3_create_function_v2(db, f.name, f.argc, flags, nullptr, f.fn, nullptr,
                                             nullptr, nullptr));
    }
    check(db, sqlite3_create_function_v2(db, "ora_marker", 0, SQLITE_UTF8, const_cast<void*>(owner),
                                         oraMarker, nullptr, nullptr, nullptr));
}

void unregisterOracleFunctions(sqlite3* db) {
    // Registering with null callbacks deletes a function; the name, argument count and encoding
    // must match the registration. Return codes are not checked here.
    for (const FunctionEntry& f : kFunctions)
        sqlite3_create_function_v2(db, f.name, f.argc, SQLITE_UTF8, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_marker", 0, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr,
                               nullptr);
}

const void* installedFunctionsOwner(sqlite3* db) {
    // Preparing fails exactly when no one's functions are installed (there is no ora_marker).
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, "SELECT ora_marker()", -1, &raw, nullptr);
    // Held in a Statement right away, so the prepared handle is with it on every return below.
    Statement stmt(raw);
    if (rc != SQLITE_OK || sqlite3_step(raw) != SQLITE_ROW) return nullptr;  // not ours to remove
    // The integer is the owner pointer that registerOracleFunctions stored, read back as a
    // pointer.
    return reinterpret_cast<const void*>(sqlite3_column_int64(raw, 0));
}

}  // namespace db::sqlite
