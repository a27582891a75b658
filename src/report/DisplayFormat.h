#pragma once

#include <QString>
#include <QVariant>
#include <stdexcept>

#include "platform/text/TextFormats.h"

namespace report {

// A number no page can show (infinite, or not a number): what an overflow before it left. The
// run fails instead of printing "inf".
class NumericOverflow : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Display formats as the reports write them, with the separators and short date pattern of
// `formats`: "#,##0.00", "#,0.00;-#,0.00", "#,0;-#,0", "dd/mm/yy", "dd/mm/yyyy h:nn", ... An empty
// format shows numbers in their shortest general form and dates in the short date pattern. Throws
// NumericOverflow for a number that is not finite.
QString formatValue(const QVariant& value, const QString& format, const text::TextFormats& formats,
                    bool blankWhenZero = false);

}  // namespace report
