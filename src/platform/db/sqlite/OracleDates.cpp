/*
 * Provides Oracle-style dates for the SQLite functions. A date travels as fixed "yyyy-mm-dd
 * hh24:mi:ss" text, read by fromStored and written by toStored. A format model is first turned by
 * parseFormat into a list of elements, which parse and format then walk in order. Every parsed
 * date passes validate, whose checks run in a fixed order so that the first failing one names the
 * error. Arithmetic goes through seconds since 0001-01-01, which daysFromCivil and civilFromDays
 * convert to and from calendar days.
 */
#include "OracleDates.h"

#include <QDate>
#include <cctype>

namespace db::sqlite::oradate {

namespace {

// Gregorian rule: isLeap(100) is false and isLeap(400) is true.
bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must be 1 to 12, since it indexes the table directly; validate only calls this after its month
// check.
int daysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Days from 0001-01-01 (proleptic Gregorian, as Oracle's dates of this era).
std::int64_t daysFromCivil(int y, int m, int d) {
    // Counting years from March puts a leap day at the very end of its computational year, so
    // January and February belong to the year before.
    y -= m <= 2;
    // Floors the division for negative years; C++ division truncates toward zero.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Day of the year counted from March 1; (153 * month + 2) / 5 gives the days before each month
    // in that order.
    const unsigned doy = (153 * unsigned(m + (m > 2 ? -3 : 9)) + 2) / 5 + unsigned(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 0001-01-01: y becomes 0, era 0, yoe 0, doy = (153 * 10 + 2) / 5 = 306, so doe = 306 and
    // the result is 306 - 306 = 0.
    return era * 146097 + std::int64_t(doe) - 306;  // 0001-01-01 is day 0
}

// Inverse of daysFromCivil. For day 0: z becomes 306, doe 306, yoe 0, doy 306 and mp = 1532 / 153
// = 10. That gives day 1 and month 10 - 9 = 1, and the year is 0 + 1 because the month is January,
// so day 0 is 0001-01-01.
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 306;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe) + int(era * 400) + (m <= 2);
}

// Pads only a single digit; the ranges in validate keep month, day and time fields at one or two
// digits.
std::string twoDigits(int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

// Year 5 becomes "0005", which keeps the stored form at its fixed width.
std::string fourDigits(int v) {
    std::string s = std::to_string(v);
    while (s.size() < 4) s = "0" + s;
    return s;
}

// The seven characters a model accepts as literals; parse also accepts any of them in input in
// place of whichever literal the model has.
bool isSeparator(char c) {
    return std::string_view("/-:.,; ").find(c) != std::string_view::npos;
}

// Upper-cases byte by byte, so models match whatever their case.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Oracle's checks, in its order, with its messages.
std::string validate(const DateTime& d) {
    if (d.year < 1 || d.year > 9999)
        return "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";
    if (d.month < 1 || d.month > 12) return "ORA-01843: not a valid month";
    if (d.day < 1 || d.day > 31)
        return "ORA-01847: day of month must be between 1 and last day of month";
    if (d.hour > 23) return "ORA-01850: hour must be between 0 and 23";
    if (d.minute > 59) return "ORA-01851: minutes must be between 0 and 59";
    if (d.second > 59) return "ORA-01852: seconds must be between 0 and 59";
    if (d.day > daysInMonth(d.year, d.month))
        return "ORA-01839: date not valid for month specified";
    return {};
}

// Function-local statics are built once, on first use. Dereferencing the value is sound because
// both fixed models consist only of known words and separators.
const std::vector<FormatElement>& sessionModel(bool withTime) {
    static const std::vector<FormatElement> date = *parseFormat("DD/MM/YYYY").value;
    static const std::vector<FormatElement> dateTime = *parseFormat("DD/MM/YYYY HH24:MI:SS").value;
    return withTime ? dateTime : date;
}

}  // namespace

// At each position a separator becomes a Literal; otherwise the words are tried in table order and
// the first match is taken. "dd-mm-yyyy" gives Day, '-', Month, '-', Year. "HH" alone matches no
// word and fails, and an empty model gives an empty list without an error.
Result<std::vector<FormatElement>> parseFormat(std::string_view model) {
    struct Word {
        const char* text;
        FormatElement::Kind kind;
    };
    static constexpr Word words[] = {
        {"YYYY", FormatElement::Kind::Year}, {"HH24", FormatElement::Kind::Hour24},
        {"MM", FormatElement::Kind::Month},  {"DD", FormatElement::Kind::Day},
        {"MI", FormatElement::Kind::Minute}, {"SS", FormatElement::Kind::Second},
    };
    const std::string m = upper(model);
    std::vector<FormatElement> out;
    std::size_t i = 0;
    while (i < m.size()) {
        if (isSeparator(m[i])) {
            out.push_back({FormatElement::Kind::Literal, m[i]});
            ++i;
            continue;
        }
        bool matched = false;
        for (const Word& w : words) {
            const std::string_view word(w.text);
            if (m.compare(i, word.size(), word) == 0) {
                out.push_back({w.kind, ' '});
                i += word.size();
                matched = true;
                break;
            }
        }
        if (!matched) return {std::nullopt, "ORA-01821: date format not recognized"};
    }
    return {std::move(out), {}};
}

// Accepts only the exact stored form. Text of any other length, such as a date without its time,
// is no stored date. So is an impossible calendar date, which also gives nullopt instead of an
// error.
std::optional<DateTime> fromStored(std::string_view t) {
    if (t.size() != 19 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' ||
        t[16] != ':')
        return std::nullopt;
    auto num = [&](std::size_t at, std::size_t len, int& out) {
        out = 0;
        for (std::size_t k = at; k < at + len; ++k) {
            if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
            out = out * 10 + (t[k] - '0');
        }
        return true;
    };
    DateTime d;
    if (!num(0, 4, d.year) || !num(5, 2, d.month) || !num(8, 2, d.day) || !num(11, 2, d.hour) ||
        !num(14, 2, d.minute) || !num(17, 2, d.second))
        return std::nullopt;
    if (!validate(d).empty()) return std::nullopt;
    return d;
}

// Fixed-width and zero-padded, so for years 1 to 9999 comparing the texts orders the dates in
// time.
std::string toStored(const DateTime& d) {
    return fourDigits(d.year) + "-" + twoDigits(d.month) + "-" + twoDigits(d.day) + " " +
           twoDigits(d.hour) + ":" + twoDigits(d.minute) + ":" + twoDigits(d.second);
}

// The day defaults to 1 and the time fields stay at the struct's zeros; only the year and month
// come from today. Each field reads up to four digits for the year and two otherwise, so "123" in
// a two-digit field takes "12" and leaves "3" for the next element. A short year stays as written:
// "99" is year 99.
Result<DateTime> parse(std::string_view text, const std::vector<FormatElement>& model) {
    const QDate today = QDate::currentDate();
    DateTime d;
    d.year = today.year();
    d.month = today.month();
    d.day = 1;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && text[i] == ' ') ++i;
    };
    for (const FormatElement& e : model) {
        if (e.kind == FormatElement::Kind::Literal) {
            // Oracle lets any punctuation stand for any other.
            if (i < text.size() && isSeparator(text[i])) ++i;
            continue;
        }
        skipBlanks();
        // Running out of input before any field of the model fails, even though missing fields
        // would otherwise take defaults.
        if (i >= text.size())
            return {std::nullopt, "ORA-01840: input value not long enough for date format"};
        const std::size_t width = e.kind == FormatElement::Kind::Year ? 4 : 2;
        int value = 0;
        std::size_t read = 0;
        while (read < width && i < text.size() &&
               std::isdigit(static_cast<unsigned char>(text[i]))) {
            value = value * 10 + (text[i] - '0');
            ++i;
            ++read;
        }
        if (read == 0)
            return {std::nullopt,
                    "ORA-01858: a non-numeric character was found where a numeric was expected"};
        switch (e.kind) {
            case FormatElement::Kind::Year:
                d.year = value;
                break;
            case FormatElement::Kind::Month:
                d.month = value;
                break;
            case FormatElement::Kind::Day:
                d.day = value;
                break;
            case FormatElement::Kind::Hour24:
                d.hour = value;
                break;
            case FormatElement::Kind::Minute:
                d.minute = value;
                break;
            case FormatElement::Kind::Second:
                d.second = value;
                break;
            case FormatElement::Kind::Literal:
                break;
        }
    }
    skipBlanks();
    // Trailing blanks were skipped first, so only other leftover characters fail here.
    if (i < text.size())
        return {std::nullopt,
                "ORA-01830: date format picture ends before converting entire input string"};
    if (std::string error = validate(d); !error.empty()) return {std::nullopt, std::move(error)};
    return {d, {}};
}

// The stored form is tried first. After that, a colon anywhere in the text selects the model with
// a time.
Result<DateTime> fromSessionText(std::string_view text) {
    if (const auto stored = fromStored(text)) return {*stored, {}};
    const bool withTime = text.find(':') != std::string_view::npos;
    return parse(text, sessionModel(withTime));
}

// Writes the fields without checking them; literals are copied as given.
std::string format(const DateTime& d, const std::vector<FormatElement>& model) {
    std::string out;
    for (const FormatElement& e : model) {
        switch (e.kind) {
            case FormatElement::Kind::Year:
                out += fourDigits(d.year);
                break;
            case FormatElement::Kind::Month:
                out += twoDigits(d.month);
                break;
            case FormatElement::Kind::Day:
                out += twoDigits(d.day);
                break;
            case FormatElement::Kind::Hour24:
                out += twoDigits(d.hour);
                break;
            case FormatElement::Kind::Minute:
                out += twoDigits(d.minute);
                break;
            case FormatElement::Kind::Second:
                out += twoDigits(d.second);
                break;
            case FormatElement::Kind::Literal:
                out += e.literal;
                break;
        }
    }
    return out;
}

std::string toSessionText(const DateTime& d) {
    // Always the date-only model, so a date's time is not shown.
    return format(d, sessionModel(false));
}

std::int64_t toSeconds(const DateTime& d) {
    // Kept in 64 bits: the 9999 years allowed span about 3.2e11 seconds.
    return daysFromCivil(d.year, d.month, d.day) * 86400 + d.hour * 3600 + d.minute * 60 + d.second;
}

DateTime fromSeconds(std::int64_t seconds) {
    // Floors negative values, because / and % truncate toward zero. For -1 second: days 0, rest
    // -1, which becomes rest 86399 with day -1, one second before 0001-01-01.
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    DateTime d;
    civilFromDays(days, d.year, d.month, d.day);
    d.hour = int(rest / 3600);
    d.minute = int(rest / 60 % 60);
    d.second = int(rest % 60);
    return d;
}

// Matches the unit case-insensitively. DDD and J cut the same as DD; any unit not listed fails
// with ORA-01821.
Result<DateTime> truncate(const DateTime& d, std::string_view model) {
    const std::string m = upper(model);
    DateTime t = d;
    if (m == "MI") {
        t.second = 0;
    } else if (m == "HH" || m == "HH24") {
        t.minute = t.second = 0;
    } else if (m == "DD" || m == "DDD" || m == "J") {
        t.hour = t.minute = t.second = 0;
    } else if (m == "MM" || m == "MON" || m == "MONTH") {
        t = DateTime{d.year, d.month, 1, 0, 0, 0};
    } else if (m == "YYYY" || m == "YEAR" || m == "YY" || m == "Y" || m == "SYYYY") {
        t = DateTime{d.year, 1, 1, 0, 0, 0};
    } else {
        return {std::nullopt, "ORA-01821: date format not recognized"};
    }
    return {t, {}};
}

}  // namespace db::sqlite::oradate
