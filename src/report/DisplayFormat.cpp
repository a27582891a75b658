#include "DisplayFormat.h"

#include <QDateTime>

#include "platform/app/ModuleFormats.h"
#include "platform/numeric/DecimalRounding.h"

namespace report {

namespace {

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

// Delphi date tokens to Qt's: m after h is minutes, as is n.
QString qtDatePattern(const QString& delphi) {
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < delphi.size();) {
        const QChar c = delphi[i].toLower();
        qsizetype run = 1;
        while (i + run < delphi.size() && delphi[i + run].toLower() == c) ++run;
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
            out += delphi.mid(i, run);
        }
        i += run;
    }
    return out;
}

QString formatNumberSection(double value, const QString& section) {
    const app::ModuleFormats& f = app::ModuleFormats::instance();
    const qsizetype point = section.indexOf(u'.');
    int decimals = 0;
    if (point >= 0)
        for (qsizetype i = point + 1; i < section.size() && (section[i] == u'0' || section[i] == u'#'); ++i) ++decimals;
    const QString integerPart = point >= 0 ? section.left(point) : section;
    const bool grouping = integerPart.contains(u',');
    const bool leadingZero = integerPart.contains(u'0');
    QString prefix;
    for (const QChar c : section) {
        if (c == u'#' || c == u'0' || c == u',' || c == u'.') break;
        prefix += c;
    }
    const double rounded = numeric::roundHalfAwayFromZero(std::fabs(value), decimals);
    QString digits = QString::number(rounded, 'f', decimals);
    QString intDigits = digits.section(u'.', 0, 0);
    const QString frac = decimals > 0 ? digits.section(u'.', 1) : QString();
    if (!leadingZero && intDigits == u"0" && decimals > 0) intDigits.clear();
    if (grouping) intDigits = f.groupThousands(intDigits);
    QString out = prefix + intDigits;
    if (decimals > 0) out += f.decimalSeparator() + frac;
    return out;
}

}  // namespace

QString formatValue(const QVariant& value, const QString& format, bool blankWhenZero) {
    if (!value.isValid() || value.isNull()) return {};
    const app::ModuleFormats& f = app::ModuleFormats::instance();
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
        const QDateTime dt = value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        if (format.isEmpty()) return f.dateToText(dt.date());
        return dt.toString(qtDatePattern(format));
    }
    if (!isNumber(value)) return value.toString();
    const double v = value.toDouble();
    if (blankWhenZero && v == 0) return {};
    if (format.isEmpty()) return f.numberToText(v);
    const QStringList sections = format.split(u';');
    const double shown = numeric::roundHalfAwayFromZero(v, 10);
    if (shown < 0) {
        if (sections.size() > 1) return formatNumberSection(v, sections[1]);
        return u'-' + formatNumberSection(v, sections[0]);
    }
    return formatNumberSection(v, sections[0]);
}

}  // namespace report
