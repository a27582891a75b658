#include "ReportPrinting.h"

#include <QPrinter>

#include "platform/app/Ui.h"
#include "report/Report.h"

namespace report {

namespace {

// Whatever an earlier print on the same printer chose (the window's printer is shared with its
// preview), a print starts from every page, one copy, collated. The printer itself and a file it
// prints to stay: the dialog shows them.
void startFromTheReportsSettings(QPrinter& printer, const Report& report) {
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPageRanges({});
    printer.setFromTo(0, 0);
    printer.setCopyCount(1);
    printer.setCollateCopies(true);
    printer.setDocName(report.model().name);
}

}  // namespace

bool printAfterDialog(const Report& report, QPrinter& printer, QWidget* dialogParent) {
    startFromTheReportsSettings(printer, report);
    if (report.model().printDialogBeforePrinting) {
        printer.setPageLayout(report.model().pageLayout());  // the dialog shows the report's paper
        if (!ui::services().printSetup(printer, dialogParent)) return false;
    }
    report.print(printer);
    return true;
}

}  // namespace report
