#pragma once

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <utility>

#include "platform/text/TextFormats.h"

namespace app {

// The module's own formats: short dates "dd/mm/yyyy" (set at load; the host's format is not
// touched) and the system's decimal and thousands separators. Conversions at the boundary
// between user text and values go through here; code that only writes text (the reports) is given
// formats() as a value.
class ModuleFormats {
public:
    static ModuleFormats& instance();

    const text::TextFormats& formats() const { return formats_; }

    QString shortDateFormat() const { return formats_.shortDatePattern; }  // Qt pattern
    void setShortDateFormat(const QString& qtPattern) { formats_.shortDatePattern = qtPattern; }

    QChar decimalSeparator() const { return formats_.decimalSeparator; }
    QChar thousandsSeparator() const { return formats_.thousandsSeparator; }
    void setNumberSeparators(QChar decimal, QChar thousands) {
        formats_.decimalSeparator = decimal;
        formats_.thousandsSeparator = thousands;
    }
    void useSystemNumberSeparators();

    QString dateToText(const QDate& d) const { return formats_.dateToText(d); }
    QString groupThousands(QString digits) const {
        return formats_.groupThousands(std::move(digits));
    }
    QString numberToText(double value) const { return formats_.numberToText(value); }

private:
    ModuleFormats() { useSystemNumberSeparators(); }
    text::TextFormats formats_;
};

// Day-based date-time values (whole days since 30/12/1899 plus the fraction of the day).
double toDayNumber(const QDateTime& dt);
QDateTime fromDayNumber(double days);

}  // namespace app
