/*
 * Turns a report value into text: dates through a layout's pattern translated into Qt's tokens,
 * numbers through a number format of one or two sections, and any other value through QVariant's
 * own text. Each number format is parsed once into a bounded cache and reused for every value of a
 * column. Separators and the default date pattern come from the text::TextFormats passed in.
 */
#include "DisplayFormat.h"

#include <QDateTime>
#include <cmath>
#include <deque>
#include <optional>

#include "platform/numeric/DecimalRounding.h"

namespace report {

namespace {

// Only these six types count as numbers; a bool, or a string holding digits, is printed as text.
bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
    }
}

// A layout's date pattern (d, m, y, h, n and s) in Qt's tokens: n is minutes, and so is m after h.
QString qtDatePattern(const QString& pattern) {
    QString out;
    bool afterHour = false;
    // Each run of one letter is translated whole, so "dd/mm/yyyy hh:nn" becomes "dd/MM/yyyy
    // HH:mm". Minutes always get at least two digits, and any other character passes through as
    // written.
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == c) ++run;
        const QString token(run, c);
        if (c == u'd' || c == u'y') {
            out += token;
        } else if (c == u'h') {
            out += QString(run, u'H');
            afterHour = true;
        } else if (c == u'n' || (c == u'm' && afterHour)) {
            out += QString(std::max<qsizetype>(run, 2), u'm');
        } else if (c == u'm') {
            out += QString(run, u'M');
        } else if (c == u's') {
            out += token;
        } else {
            out += pattern.mid(i, run);
        }
        i += run;
    }
    return out;
}

// One section of a number format ("#,##0.00", "-#,0.00"), read once: a report formats every
// value of a column with the same few formats.
struct NumberSection {
    QString prefix;
    int decimals = 0;
    bool grouping = false;
    bool leadingZero = false;

    // For "#,##0.00" this reads two decimals, grouping and a leading zero, with no prefix. For
    // "-#,0.00" the prefix is "-". The prefix ends at the first '#', '0', ',' or '.', and any text
    // after the digits is not kept.
    explicit NumberSection(const QString& section) {
        const qsizetype point = section.indexOf(u'.');
        if (point >= 0)
            for (qsizetype i = point + 1;
                 i < section.size() && (section[i] == u'0' || section[i] == u'#'); ++i)
                ++decimals;
        const QStringView integerPart =
            point >= 0 ? QStringView(section).left(point) : QStringView(section);
        grouping = integerPart.contains(u',');
        leadingZero = integerPart.contains(u'0');
        for (const QChar c : section) {
            if (c == u'#' || c == u'0' || c == u',' || c == u'.') break;
            prefix += c;
        }
    }
};

struct NumberFormat {
    QString text;
    NumberSection positive;
    std::optional<NumberSection> negative;

    explicit NumberFormat(const QString& format)
        : text(format), positive(format.section(u';', 0, 0)) {
        if (format.contains(u';')) negative.emplace(format.section(u';', 1, 1));
    }
};

const NumberFormat& numberFormat(const QString& format) {
    // Formats come from layouts: a few per report. Past the limit they are read on every use.
    constexpr std::size_t kKept = 256;
    // A deque keeps earlier entries in place as new ones are added, so each returned reference
    // stays valid.
    static std::deque<NumberFormat> kept;
    for (const NumberFormat& f : kept)
        if (f.text == format) return f;
    if (kept.size() < kKept) return kept.emplace_back(format);
    // Past the limit, this one slot is overwritten on every lookup, so its reference holds only
    // until the next call.
    static std::optional<NumberFormat> passing;
    return passing.emplace(format);
}

QString formatNumberSection(double value, const NumberSection& section,
                            const text::TextFormats& f) {
    // The sign is dropped here; the section's prefix supplies it. For example, 1234.5 with
    // "#,##0.00" becomes "1234.50", then "1,234" and ".50", giving "1,234.50" with the default
    // separators.
    const double rounded = numeric::roundHalfAwayFromZero(std::fabs(value), section.decimals);
    const QString digits = QString::number(rounded, 'f', section.decimals);
    const qsizetype point = digits.indexOf(u'.');
    QString intDigits = point >= 0 ? digits.left(point) : digits;
    // Without a '0' in the integer part, 0.5 with "#.00" prints ".50".
    if (!section.leadingZero && intDigits == u"0" && section.decimals > 0) intDigits.clear();
    if (section.grouping) intDigits = f.groupThousands(intDigits);
    QString out = section.prefix + intDigits;
    if (section.decimals > 0) {
        out += f.decimalSeparator;
        out += QStringView(digits).mid(point + 1);
    }
    return out;
}

}  // namespace

QString formatValue(const QVariant& value, const QString& format, const text::TextFormats& f,
                    bool blankWhenZero) {
    if (!value.isValid() || value.isNull()) return {};
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
        const QDateTime dt =
            value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        if (format.isEmpty()) return f.dateToText(dt.date());
        return dt.toString(qtDatePattern(format));
    }
    if (!isNumber(value)) return value.toString();
    const double v = value.toDouble();
    // An infinite or NaN value throws instead of printing.
    if (!std::isfinite(v)) throw NumericOverflow("numeric overflow: a value too large to print");
    if (blankWhenZero && v == 0) return {};
    if (format.isEmpty()) return f.numberToText(v);
    const NumberFormat& parsed = numberFormat(format);
    // Negative as shown: a value that rounds to zero at ten places is not.
    if (v < 0 && numeric::roundHalfAwayFromZero(v, 10) < 0) {
        // The negative section is given the value's magnitude, so its own prefix (such as "-")
        // marks the sign. With no second section, '-' goes before the positive prefix.
        if (parsed.negative) return formatNumberSection(v, *parsed.negative, f);
        return u'-' + formatNumberSection(v, parsed.positive, f);
    }
    return formatNumberSection(v, parsed.positive, f);
}

}  // namespace report
