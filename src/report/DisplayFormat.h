#pragma once

#include <QString>
#include <QVariant>

#include "platform/text/TextFormats.h"

namespace report {

// Display formats as the reports write them, with the separators and short date pattern of
// `formats`: "#,##0.00", "#,0.00;-#,0.00", "#,0;-#,0", "dd/mm/yy", "dd/mm/yyyy h:nn", ... An empty
// format shows numbers in their shortest general form and dates in the short date pattern.
QString formatValue(const QVariant& value, const QString& format, const text::TextFormats& formats,
                    bool blankWhenZero = false);

}  // namespace report
