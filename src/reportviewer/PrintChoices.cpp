#include "PrintChoices.h"

#include <QPrinter>
#include <algorithm>

namespace report {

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
