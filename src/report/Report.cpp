#include "Report.h"

#include <QPrinter>
#include <stdexcept>

#include "Devices.h"
#include "LayoutEngine.h"
#include "LayoutLoader.h"
#include "platform/io/AtomicFile.h"

namespace report {

namespace {
class NoRows : public DataPipeline {
public:
    int rowCount() const override { return 0; }
    QVariant value(int, const QString&) const override { return {}; }
};

// Passes the pages on and asks the progress callback after each one whether to go on.
class ProgressSink : public PageSink {
public:
    ProgressSink(PageSink& sink, const GenerationProgress& progress)
        : sink_(sink), progress_(progress) {}
    ~ProgressSink() override {  // `ended` must not throw: it also runs while a failure unwinds
        if (progress_.ended) progress_.ended();
    }
    void addPage(Page&& page) override {
        sink_.addPage(std::move(page));
        if (!progress_.page(++pages_)) throw GenerationCancelled();
    }

private:
    PageSink& sink_;
    const GenerationProgress& progress_;
    int pages_ = 0;
};
}  // namespace

Report::Report(ReportModel model, ReportEvents events)
    : model_(std::move(model)), events_(std::move(events)) {}

ComponentName Report::component(const QString& name) const {
    if (!findComponent(model_, name))
        throw std::runtime_error(("report layout " + model_.source + ": no component \"" + name +
                                  "\" for its report's events")
                                     .toStdString());
    return ComponentName(name);
}

void Report::generate(PageSink& sink) const {
    static const NoRows none;
    checkEvents(model_, events_);  // the report object binds its events after construction
    if (progress_) {
        ProgressSink counted(sink, progress_);
        LayoutEngine(model_, pipeline_ ? *pipeline_ : none, events_, formats_).run(counted);
        return;
    }
    LayoutEngine(model_, pipeline_ ? *pipeline_ : none, events_, formats_).run(sink);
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

void Report::writePdf(io::AtomicFile& file) const {
    PdfFileSink pdf(file, model_.pageWidth(), model_.pageHeight(), model_.name);
    generate(pdf);
    pdf.finish();
}

void Report::print(QPrinter& printer) const {
    // Printing to a PDF file goes through the file writer, so the file appears whole or not at
    // all: a cancelled or failed print leaves an older file as it was.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        printer.setPageLayout(
            model_.pageLayout());  // as a printer would be set: the report's paper
        try {
            PdfFileSink pdf(printer.outputFileName(), model_.pageWidth(), model_.pageHeight(),
                            model_.name);
            PrintChoices choices(printer, pdf, false);
            generate(choices);
            choices.finish();
            pdf.finish();
        } catch (const io::FileWriteError& e) {
            throw std::runtime_error(std::string("Não foi possível imprimir: ") + e.what());
        }
        return;
    }
    PrinterSink device(printer);  // the paper comes with the pages
    PrintChoices choices(printer, device, printer.supportsMultipleCopies());
    generate(choices);
    choices.finish();
    device.finish();
}

void Report::print() const {
    if (device_ == Device::PdfFile) return printToFile();
    QPrinter printer(QPrinter::HighResolution);
    print(printer);
}

}  // namespace report
