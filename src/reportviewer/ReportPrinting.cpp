#include "ReportPrinting.h"

#include <QPrinter>
#include <stdexcept>
#include <string>

#include "PrintChoices.h"
#include "PrinterSink.h"
#include "platform/app/Ui.h"
#include "platform/io/AtomicFile.h"
#include "report/Devices.h"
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
    print(report, printer);
    return true;
}

void print(const Report& report, QPrinter& printer) {
    const ReportModel& model = report.model();
    // Printing to a PDF file goes through the file writer, so the file appears whole or not at
    // all: a cancelled or failed print leaves an older file as it was.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        printer.setPageLayout(model.pageLayout());  // as a printer would be set: the report's paper
        try {
            PdfFileSink pdf(printer.outputFileName(), model.pageWidth(), model.pageHeight(),
                            model.name);
            PrintChoices choices(printer, pdf, false);
            report.generate(choices);
            choices.finish();
            pdf.finish();
        } catch (const io::FileWriteError& e) {
            throw std::runtime_error(std::string("Não foi possível imprimir: ") + e.what());
        }
        return;
    }
    PrinterSink device(printer);  // the paper comes with the pages
    PrintChoices choices(printer, device, printer.supportsMultipleCopies());
    report.generate(choices);
    choices.finish();
    device.finish();
}

void print(const Report& report) {
    if (report.device() == Device::PdfFile) return report.printToFile();
    QPrinter printer(QPrinter::HighResolution);
    print(report, printer);
}

}  // namespace report
