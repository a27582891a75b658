#include "ReportPrinting.h"

#include <QPrinter>

#include "platform/app/Ui.h"
#include "report/Report.h"

namespace report {

bool printAfterDialog(const Report& report, QPrinter& printer, QWidget* dialogParent) {
    if (report.model().printDialogBeforePrinting) {
        printer.setPageLayout(report.model().pageLayout());  // the dialog shows the report's paper
        if (!ui::services().printSetup(printer, dialogParent)) return false;
    }
    report.print(printer);
    return true;
}

}  // namespace report
