#include "Report.h"

#include <stdexcept>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include "Devices.h"
#include "LayoutEngine.h"
#include "platform/app/Ui.h"

namespace report {

namespace {
class NoRows : public DataPipeline {
public:
    int rowCount() const override { return 0; }
    QVariant value(int, const QString&) const override { return {}; }
};
}  // namespace

Report::Report(ReportModel model, ReportEvents events) : model_(std::move(model)), events_(std::move(events)) {}

void Report::generate(PageSink& sink) const {
    static const NoRows none;
    LayoutEngine(model_, pipeline_ ? *pipeline_ : none, events_).run(sink);
}

std::vector<Page> Report::pages() const {
    PageCollector collector;
    generate(collector);
    return std::move(collector.pages);
}

void Report::printToFile() const {
    if (fileName_.isEmpty()) throw std::runtime_error("no file name for the report");
    PdfFileSink pdf(fileName_, model_.pageWidth(), model_.pageHeight(), model_.name);
    generate(pdf);
    pdf.finish();
}

bool Report::print(QPrinter& printer) const {
    printer.setPageLayout(model_.pageLayout());
    if (model_.printDialogBeforePrinting && !ui::services().printSetup(printer, nullptr)) return false;
    PrinterSink sink(printer);
    generate(sink);
    sink.finish();
    return true;
}

void Report::print() const {
    if (device_ == Device::PdfFile) return printToFile();
    QPrinter printer(QPrinter::HighResolution);
    print(printer);
}

}  // namespace report
