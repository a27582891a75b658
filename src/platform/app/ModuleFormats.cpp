#include "ModuleFormats.h"

#include <cmath>

namespace app {

ModuleFormats& ModuleFormats::instance() {
    static ModuleFormats formats;
    return formats;
}

void ModuleFormats::useSystemNumberSeparators() {
    const QLocale system = QLocale::system();
    decimal_ = system.decimalPoint().at(0);
    thousands_ = system.groupSeparator().isEmpty() ? QChar(u' ') : system.groupSeparator().at(0);
}

QString ModuleFormats::numberToText(double value) const {
    QString text = QString::number(value, 'g', 15);
    if (text.contains(u'e')) text = QString::number(value, 'f', 15);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    text.replace(u'.', decimal_);
    return text;
}

// Wall-clock arithmetic, as day-based values know no time zones or daylight saving.
namespace {
const QDate kEpoch(1899, 12, 30);
}

double toDayNumber(const QDateTime& dt) {
    return double(kEpoch.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime fromDayNumber(double days) {
    const double whole = std::floor(days);
    const qint64 ms = std::llround((days - whole) * 86400000.0);
    return QDateTime(kEpoch.addDays(qint64(whole)), QTime(0, 0)).addMSecs(ms);
}

}  // namespace app
