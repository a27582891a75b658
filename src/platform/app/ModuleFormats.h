#pragma once

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace app {

// The module's own formats: short dates "dd/mm/yyyy" (set at load; the host's format is not
// touched) and the system's decimal and thousands separators. Conversions at the boundary
// between user text and values go through here.
class ModuleFormats {
public:
    static ModuleFormats& instance();

    QString shortDateFormat() const { return shortDateFormat_; }  // Qt pattern
    void setShortDateFormat(const QString& qtPattern) { shortDateFormat_ = qtPattern; }

    QChar decimalSeparator() const { return decimal_; }
    QChar thousandsSeparator() const { return thousands_; }
    void setNumberSeparators(QChar decimal, QChar thousands) {
        decimal_ = decimal;
        thousands_ = thousands;
    }
    void useSystemNumberSeparators();

    QString dateToText(const QDate& d) const { return d.toString(shortDateFormat_); }
    // Whole-number digits with the thousands separator every three digits ("1234567" ->
    // "1.234.567").
    QString groupThousands(QString digits) const {
        for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, thousands_);
        return digits;
    }
    // A number in its shortest general form with the module's decimal separator ("15", "52,3").
    QString numberToText(double value) const;

private:
    ModuleFormats() { useSystemNumberSeparators(); }
    QString shortDateFormat_ = QStringLiteral("dd/MM/yyyy");
    QChar decimal_ = u'.';
    QChar thousands_ = u',';
};

// Day-based date-time values (whole days since 30/12/1899 plus the fraction of the day).
double toDayNumber(const QDateTime& dt);
QDateTime fromDayNumber(double days);

}  // namespace app
