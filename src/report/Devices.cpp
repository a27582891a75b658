#include "Devices.h"

#include <stdexcept>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "PagePainter.h"

namespace report {

struct PdfFileSink::Impl {
    QString path;
    QString partial;
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QPainter> painter;
    bool started = false;
    bool finished = false;
};

PdfFileSink::PdfFileSink(const QString& path, double pageWidthMm, double pageHeightMm, const QString& title)
    : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    impl_->partial = path + QStringLiteral(".partial");
    impl_->writer = std::make_unique<QPdfWriter>(impl_->partial);
    impl_->writer->setTitle(title);
    impl_->writer->setCreator(QStringLiteral("Demonstrativo de Compras"));
    impl_->writer->setResolution(600);
    const bool landscape = pageWidthMm > pageHeightMm;
    const QPageSize size(QSizeF(std::min(pageWidthMm, pageHeightMm), std::max(pageWidthMm, pageHeightMm)),
                         QPageSize::Millimeter);
    const QPageSize a4(QPageSize::A4);
    const bool isA4 = std::abs(size.size(QPageSize::Millimeter).width() - 210) < 0.5 &&
                      std::abs(size.size(QPageSize::Millimeter).height() - 297) < 0.5;
    impl_->writer->setPageLayout(QPageLayout(isA4 ? a4 : size,
                                             landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                             QMarginsF(0, 0, 0, 0)));
}

PdfFileSink::~PdfFileSink() {
    if (!impl_->finished) {  // nothing half-written is left behind
        impl_->painter.reset();
        impl_->writer.reset();
        QFile::remove(impl_->partial);
    }
}

void PdfFileSink::addPage(Page&& page) {
    if (!impl_->started) {
        impl_->painter = std::make_unique<QPainter>();
        if (!impl_->painter->begin(impl_->writer.get()))
            throw std::runtime_error("cannot write " + impl_->path.toStdString());
        impl_->started = true;
    } else {
        impl_->writer->newPage();
    }
    paintPage(page, *impl_->painter, impl_->writer->resolution() / 25.4);
}

void PdfFileSink::finish() {
    if (!impl_->started) {
        impl_->painter = std::make_unique<QPainter>(impl_->writer.get());  // an empty first page
    }
    impl_->painter->end();
    impl_->painter.reset();
    impl_->writer.reset();
    QFile::remove(impl_->path);
    if (!QFile::rename(impl_->partial, impl_->path)) {
        QFile::remove(impl_->partial);
        throw std::runtime_error("cannot write " + impl_->path.toStdString());
    }
    impl_->finished = true;
}

struct PrinterSink::Impl {
    QPrinter* printer = nullptr;
    QPainter painter;
    bool started = false;
};

PrinterSink::PrinterSink(QPrinter& printer) : impl_(std::make_unique<Impl>()) { impl_->printer = &printer; }
PrinterSink::~PrinterSink() = default;

void PrinterSink::addPage(Page&& page) {
    if (!impl_->started) {
        impl_->printer->setFullPage(true);
        if (!impl_->painter.begin(impl_->printer)) throw std::runtime_error("the printer cannot be used");
        impl_->started = true;
    } else {
        impl_->printer->newPage();
    }
    paintPage(page, impl_->painter, impl_->printer->resolution() / 25.4);
}

void PrinterSink::finish() {
    if (impl_->started) impl_->painter.end();
}

}  // namespace report
