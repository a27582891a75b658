#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include "BandContext.h"
#include "DataPipeline.h"
#include "Page.h"
#include "ReportModel.h"
#include "platform/text/TextFormats.h"

namespace io {
class AtomicFile;
}

namespace report {

enum class Device { Screen, Printer, PdfFile };

// A run stopped by its progress callback; what it was writing is dropped.
class GenerationCancelled : public std::runtime_error {
public:
    GenerationCancelled() : std::runtime_error("Geração do relatório cancelada.") {}
};

// Told after each page how many are complete (false stops the run with GenerationCancelled), and
// once when the run ends, however it ends.
struct GenerationProgress {
    std::function<bool(int pagesSoFar)> page;
    std::function<void()> ended;
    explicit operator bool() const { return bool(page); }
};

// A report ready to run: its layout, the events of the report object bound by name, the rows it
// prints and the formats it writes numbers and dates with (text::TextFormats{} unless set: '.'
// decimal, ',' thousands, dd/MM/yyyy; the module's reports are given the module's formats).
// Generating runs the layout pass once into the chosen sink.
class Report {
public:
    Report(ReportModel model, ReportEvents events);

    const ReportModel& model() const { return model_; }
    ReportEvents& events() { return events_; }
    // A component the events use, looked up once when the report is set up: a name the layout
    // does not have fails here (std::runtime_error naming the layout's file and the name), not
    // as a 0 printed where a figure should be.
    ComponentName component(const QString& name) const;
    void setPipeline(const DataPipeline* pipeline) { pipeline_ = pipeline; }
    const text::TextFormats& formats() const { return formats_; }
    void setFormats(text::TextFormats formats) { formats_ = std::move(formats); }

    // The device report::print (beside the viewer) sends the pages to.
    Device device() const { return device_; }
    void setDevice(Device d) { device_ = d; }
    void setFileName(const QString& path) { fileName_ = path; }
    void setProgress(GenerationProgress progress) { progress_ = std::move(progress); }

    void generate(PageSink& sink) const;
    // The pages for the screen.
    std::vector<Page> pages() const;
    // PDF file (fileName); throws std::runtime_error when the file cannot be written.
    void printToFile() const;
    // The PDF into `file`, completed but not put in place (the caller commits it, maybe with
    // others).
    void writePdf(io::AtomicFile& file) const;

private:
    ReportModel model_;
    ReportEvents events_;
    const DataPipeline* pipeline_ = nullptr;
    text::TextFormats formats_;
    Device device_ = Device::Screen;
    QString fileName_;
    GenerationProgress progress_;
};

}  // namespace report
