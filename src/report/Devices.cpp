#include "Devices.h"

#include <QPageRanges>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <stdexcept>

#include "PagePainter.h"
#include "pdf/PdfDocument.h"
#include "pdf/TrueTypeSubset.h"
#include "platform/io/AtomicFile.h"

namespace report {

struct PdfFileSink::Impl {
    Impl(io::WriterFile into, const QString& title)
        : file(std::move(into)), document(file->device(), title) {}
    io::WriterFile file;
    pdf::PdfDocument document;
    double emptyWidthMm = 0, emptyHeightMm = 0;
    std::string failure;  // once the file has failed, every later call fails the same way

    // A font that cannot be embedded fails the file, naming it.
    template <typename Step>
    void run(Step step);
};

PdfFileSink::PdfFileSink(const QString& path, double pageWidthMm, double pageHeightMm,
                         const QString& title)
    : impl_(std::make_unique<Impl>(io::WriterFile(path), title)) {
    impl_->emptyWidthMm = pageWidthMm;
    impl_->emptyHeightMm = pageHeightMm;
}

PdfFileSink::PdfFileSink(io::AtomicFile& file, double pageWidthMm, double pageHeightMm,
                         const QString& title)
    : impl_(std::make_unique<Impl>(io::WriterFile(file), title)) {
    impl_->emptyWidthMm = pageWidthMm;
    impl_->emptyHeightMm = pageHeightMm;
}

// An unfinished file removes its temporary copy.
PdfFileSink::~PdfFileSink() = default;

template <typename Step>
void PdfFileSink::Impl::run(Step step) {
    if (!failure.empty()) throw io::FileWriteError(failure);
    try {
        step();
    } catch (const pdf::FontEmbeddingError& e) {
        file->discard();
        failure = ("cannot write " + file->target()).toStdString() + ": " + e.what();
        throw io::FileWriteError(failure);
    }
}

void PdfFileSink::addPage(Page&& page) {
    impl_->run([&] { impl_->document.addPage(page); });
}

void PdfFileSink::finish() {
    impl_->run([&] { impl_->document.finish(impl_->emptyWidthMm, impl_->emptyHeightMm); });
    impl_->file.finish();  // checks every write
}

struct PrinterSink::Impl {
    QPrinter* printer = nullptr;
    QPainter painter;
    std::unique_ptr<PagePainter> pages;
    bool started = false;
};

PrinterSink::PrinterSink(QPrinter& printer) : impl_(std::make_unique<Impl>()) {
    impl_->printer = &printer;
}

PrinterSink::~PrinterSink() {
    // A run that ends without finish() (cancelled or failed) prints nothing.
    if (!impl_->started || !impl_->painter.isActive()) return;
    impl_->printer->abort();
    impl_->painter.end();
}

void PrinterSink::addPage(Page&& page) {
    Impl& d = *impl_;
    if (!d.started) {
        // The paper is the layout's, whatever the printer was set to: all pages of a run share it.
        d.printer->setFullPage(true);
        d.printer->setPageLayout(page.pageLayout());
        if (!d.painter.begin(d.printer))
            throw std::runtime_error(
                "Não foi possível imprimir: a impressora escolhida não pode ser usada.");
        d.pages = std::make_unique<PagePainter>(d.painter, d.printer->resolution() / 25.4);
        d.started = true;
    } else if (!d.printer->newPage()) {
        throw std::runtime_error(
            "Não foi possível imprimir: a impressora não aceitou a página seguinte.");
    }
    d.pages->paint(page);
}

void PrinterSink::finish() {
    impl_->pages.reset();
    if (impl_->started && !impl_->painter.end())
        throw std::runtime_error(
            "Não foi possível imprimir: a impressora não concluiu o trabalho.");
}

PrintChoices::PrintChoices(const QPrinter& printer, PageSink& device, bool deviceMakesCopies)
    : device_(device),
      ranges_(printer.pageRanges()),
      from_(printer.fromPage()),
      to_(printer.toPage()),
      everyPage_(printer.printRange() != QPrinter::PageRange) {
    if (!deviceMakesCopies) {
        copies_ = std::max(1, printer.copyCount());
        collate_ = printer.collateCopies();
    }
}

bool PrintChoices::chosen(int page) const {
    if (everyPage_) return true;
    if (!ranges_.isEmpty()) return ranges_.contains(page);
    return (from_ == 0 || page >= from_) && (to_ == 0 || page <= to_);
}

void PrintChoices::addPage(Page&& page) {
    if (!chosen(++pageNumber_)) return;
    if (copies_ > 1 && collate_) {
        collated_.push_back(std::move(page));
        return;
    }
    for (int copy = 1; copy < copies_; ++copy) device_.addPage(Page(page));
    device_.addPage(std::move(page));
}

void PrintChoices::finish() {
    for (int copy = 0; copy < copies_; ++copy)
        for (const Page& page : collated_) device_.addPage(Page(page));
    collated_.clear();
}

}  // namespace report
