#pragma once

#include <QChar>
#include <QDate>
#include <QString>

namespace text {

// How numbers and dates are written as text: the decimal and thousands separators and the short
// date pattern. A plain value: whoever writes text is given the formats it writes with. The
// default is machine-independent ('.' decimal, ',' thousands, "dd/MM/yyyy"); the module's own come
// from app::ModuleFormats.
struct TextFormats {
    QChar decimalSeparator = u'.';
    QChar thousandsSeparator = u',';
    QString shortDatePattern = QStringLiteral("dd/MM/yyyy");  // Qt pattern

    // The separators of the machine's locale, with the default date pattern.
    static TextFormats system();

    QString dateToText(const QDate& d) const { return d.toString(shortDatePattern); }
    // Whole-number digits with the thousands separator every three digits ("1234567" ->
    // "1.234.567").
    QString groupThousands(QString digits) const;
    // A number in its shortest general form with the decimal separator ("15", "52,3").
    QString numberToText(double value) const;

    friend bool operator==(const TextFormats&, const TextFormats&) = default;
};

}  // namespace text
