/*
 * Writes numbers as text with a chosen decimal and thousands separator, taking the separators from
 * the machine's locale or from the defaults.
 */
#include "TextFormats.h"

#include <QLocale>

namespace text {

TextFormats TextFormats::system() {
    const QLocale locale = QLocale::system();
    TextFormats formats;
    formats.decimalSeparator = locale.decimalPoint().at(0);
    // A locale with no group separator gets a space, so grouping still marks every three digits.
    formats.thousandsSeparator =
        locale.groupSeparator().isEmpty() ? QChar(u' ') : locale.groupSeparator().at(0);
    return formats;
}

QString TextFormats::groupThousands(QString digits) const {
    // Inserting from the right keeps the earlier positions valid: "1234567" takes a separator at
    // 4, then at 1, giving "1,234,567"; the text must hold digits only.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, thousandsSeparator);
    return digits;
}

QString TextFormats::numberToText(double value) const {
    QString out = QString::number(value, 'g', 15);
    // Very large or small values come out of 'g' in exponent form; 'f' writes them out in full.
    if (out.contains(u'e')) out = QString::number(value, 'f', 15);
    if (out.contains(u'.')) {
        while (out.endsWith(u'0')) out.chop(1);
        if (out.endsWith(u'.')) out.chop(1);
    }
    out.replace(u'.', decimalSeparator);
    return out;
}

}  // namespace text
