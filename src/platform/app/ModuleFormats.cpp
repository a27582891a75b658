#include "ModuleFormats.h"

#include <cmath>

namespace app {

ModuleFormats& ModuleFormats::instance() {
    static ModuleFormats formats;
    return formats;
}

void ModuleFormats::useSystemNumberSeparators() {
    const text::TextFormats system = text::TextFormats::system();
    setNumberSeparators(system.decimalSeparator, system.thousandsSeparator);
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
