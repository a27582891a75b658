/*
 * Runs a report's layout pass into a page sink. generate checks the bound events, uses an empty
 * row source when no pipeline is set, and wraps the sink for progress when a callback is set.
 * pages, printToFile and writePdf each choose a sink and then call generate.
 */
#include "Report.h"

#include <stdexcept>

#include "Devices.h"
#include "LayoutEngine.h"
#include "LayoutLoader.h"
#include "platform/io/AtomicFile.h"

namespace report {

namespace {
// Stands in for a missing pipeline: it has zero rows and returns an empty value for any field.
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
        // The page reaches the sink before the callback is asked, so a cancel comes after that
        // page was added; the first page is reported as 1.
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
    // One shared instance serves every run, since it holds no state.
    static const NoRows none;
    checkEvents(model_, events_);  // the report object binds its events after construction
    if (progress_) {
        // Lives for the whole run, so `ended` is called on both a normal return and an exception.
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
    // Reached only when generate returned normally, so a cancelled or failed run never calls
    // finish.
    pdf.finish();
}

void Report::writePdf(io::AtomicFile& file) const {
    PdfFileSink pdf(file, model_.pageWidth(), model_.pageHeight(), model_.name);
    generate(pdf);
    pdf.finish();
}

}  // namespace report
