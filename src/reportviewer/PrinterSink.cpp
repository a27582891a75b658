#include "PrinterSink.h"

#include <QPainter>
#include <QPrinter>
#include <stdexcept>

#include "report/PagePainter.h"

namespace report {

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

}  // namespace report
