#pragma once

#include <QString>
#include <QVariant>

namespace report {

// Display formats as the reports write them, under the module's number and date formats:
// "#,##0.00", "#,0.00;-#,0.00", "#,0;-#,0", "dd/mm/yy", "dd/mm/yyyy h:nn", ... An empty format
// shows numbers in their shortest general form and dates in the module's short date format.
QString formatValue(const QVariant& value, const QString& format, bool blankWhenZero = false);

}  // namespace report
