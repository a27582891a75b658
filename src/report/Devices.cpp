#include "Devices.h"

#include <QFile>
#include <QPageRanges>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <stdexcept>

#include "PagePainter.h"
#include "platform/io/AtomicFile.h"

namespace report {

struct PdfFileSink::Impl {
    explicit Impl(const QString& path) : file(path) {}
    io::AtomicFile file;
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<PagePainter> pages;  // for the whole file: fonts and texts are prepared once
    bool started = false;
};

PdfFileSink::PdfFileSink(const QString& path, double pageWidthMm, double pageHeightMm,
                         const QString& title)
    : impl_(std::make_unique<Impl>(path)) {
    impl_->writer = std::make_unique<QPdfWriter>(&impl_->file.device());
    impl_->writer->setTitle(title);
    impl_->writer->setCreator(QStringLiteral("Demonstrativo de Compras"));
    impl_->writer->setResolution(600);
    const bool landscape = pageWidthMm > pageHeightMm;
    const QPageSize size(
        QSizeF(std::min(pageWidthMm, pageHeightMm), std::max(pageWidthMm, pageHeightMm)),
        QPageSize::Millimeter);
    const QPageSize a4(QPageSize::A4);
    const bool isA4 = std::abs(size.size(QPageSize::Millimeter).width() - 210) < 0.5 &&
                      std::abs(size.size(QPageSize::Millimeter).height() - 297) < 0.5;
    impl_->writer->setPageLayout(
        QPageLayout(isA4 ? a4 : size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(0, 0, 0, 0)));
}

PdfFileSink::~PdfFileSink() {
    // The painter and writer go before the file; an unfinished file removes its temporary copy.
    impl_->pages.reset();
    impl_->painter.reset();
    impl_->writer.reset();
}

void PdfFileSink::addPage(Page&& page) {
    if (!impl_->started) {
        impl_->painter = std::make_unique<QPainter>();
        if (!impl_->painter->begin(impl_->writer.get()))
            throw io::FileWriteError(
                ("cannot write " + impl_->file.target() + ": the PDF cannot be started")
                    .toStdString());
        impl_->pages =
            std::make_unique<PagePainter>(*impl_->painter, impl_->writer->resolution() / 25.4);
        impl_->started = true;
    } else {
        impl_->writer->newPage();
    }
    impl_->pages->paint(page);
}

void PdfFileSink::finish() {
    if (!impl_->started) {
        impl_->painter = std::make_unique<QPainter>(impl_->writer.get());  // an empty first page
    }
    impl_->pages.reset();
    const bool ended = impl_->painter->end();
    impl_->painter.reset();
    impl_->writer.reset();
    if (!ended) {
        impl_->file.discard();
        throw io::FileWriteError(
            ("cannot write " + impl_->file.target() + ": the PDF cannot be completed")
                .toStdString());
    }
    impl_->file.commit();  // checks every write the PDF writer made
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
