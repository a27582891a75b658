#include "Devices.h"

#include <QFile>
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
    Impl(std::unique_ptr<io::AtomicFile> own, io::AtomicFile& into, const QString& title)
        : owned(std::move(own)), file(into), document(file.device(), title) {}
    std::unique_ptr<io::AtomicFile> owned;  // null when the caller puts the file in place
    io::AtomicFile& file;
    pdf::PdfDocument document;
    double emptyWidthMm = 0, emptyHeightMm = 0;
    std::string failure;  // once the file has failed, every later call fails the same way

    // A font that cannot be embedded fails the file, naming it.
    template <typename Step>
    void run(Step step);
};

PdfFileSink::PdfFileSink(const QString& path, double pageWidthMm, double pageHeightMm,
                         const QString& title) {
    auto file = std::make_unique<io::AtomicFile>(path);
    io::AtomicFile& into = *file;
    impl_ = std::make_unique<Impl>(std::move(file), into, title);
    impl_->emptyWidthMm = pageWidthMm;
    impl_->emptyHeightMm = pageHeightMm;
}

PdfFileSink::PdfFileSink(io::AtomicFile& file, double pageWidthMm, double pageHeightMm,
                         const QString& title)
    : impl_(std::make_unique<Impl>(nullptr, file, title)) {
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
        file.discard();
        failure = ("cannot write " + file.target()).toStdString() + ": " + e.what();
        throw io::FileWriteError(failure);
    }
}

void PdfFileSink::addPage(Page&& page) {
    impl_->run([&] { impl_->document.addPage(page); });
}

void PdfFileSink::finish() {
    impl_->run([&] { impl_->document.finish(impl_->emptyWidthMm, impl_->emptyHeightMm); });
    if (impl_->owned)
        impl_->file.commit();  // checks every write
    else
        impl_->file.complete();
}

struct PrinterSink::Impl {
    QPrinter* printer = nullptr;
    QPainter painter;
    std::unique_ptr<PagePainter> pages;
    bool started = false;
    int pageNumber = 0;
    int copies = 1;  // copies this program makes itself; a printing system that makes them says 1
    bool collate = true;
    std::vector<Page> collated;  // the chosen pages, when every copy is the whole set in order

    bool chosen(int page) const {
        if (printer->printRange() != QPrinter::PageRange) return true;
        const QPageRanges ranges = printer->pageRanges();
        if (!ranges.isEmpty()) return ranges.contains(page);
        return (printer->fromPage() == 0 || page >= printer->fromPage()) &&
               (printer->toPage() == 0 || page <= printer->toPage());
    }

    void paint(const Page& page) {
        if (!started) {
            // The paper is the layout's, whatever the printer was set to: all pages of a run
            // share it.
            printer->setFullPage(true);
            printer->setPageLayout(page.pageLayout());
            if (!painter.begin(printer))
                throw std::runtime_error(
                    "Não foi possível imprimir: a impressora escolhida não pode ser usada.");
            pages = std::make_unique<PagePainter>(painter, printer->resolution() / 25.4);
            started = true;
        } else if (!printer->newPage()) {
            throw std::runtime_error(
                "Não foi possível imprimir: a impressora não aceitou a página seguinte.");
        }
        pages->paint(page);
    }
};

PrinterSink::PrinterSink(QPrinter& printer) : impl_(std::make_unique<Impl>()) {
    impl_->printer = &printer;
    if (!printer.supportsMultipleCopies()) {
        impl_->copies = std::max(1, printer.copyCount());
        impl_->collate = printer.collateCopies();
    }
}
PrinterSink::~PrinterSink() {
    // A run that ends without finish() (cancelled or failed) prints nothing and leaves no file.
    if (!impl_->started || !impl_->painter.isActive()) return;
    impl_->printer->abort();
    impl_->painter.end();
    if (impl_->printer->outputFormat() == QPrinter::PdfFormat &&
        !impl_->printer->outputFileName().isEmpty())
        QFile::remove(impl_->printer->outputFileName());
}

void PrinterSink::addPage(Page&& page) {
    if (!impl_->chosen(++impl_->pageNumber)) return;
    if (impl_->copies > 1 && impl_->collate) {
        impl_->collated.push_back(std::move(page));
        return;
    }
    for (int copy = 0; copy < impl_->copies; ++copy) impl_->paint(page);
}

void PrinterSink::finish() {
    if (!impl_->collated.empty())
        for (int copy = 0; copy < impl_->copies; ++copy)
            for (const Page& page : impl_->collated) impl_->paint(page);
    impl_->pages.reset();
    if (impl_->started && !impl_->painter.end())
        throw std::runtime_error(
            "Não foi possível imprimir: a impressora não concluiu o trabalho.");
}

}  // namespace report
