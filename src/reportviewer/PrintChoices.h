#pragma once

#include <QPageRanges>
#include <vector>

#include "report/Page.h"

class QPrinter;

namespace report {

// The page range, copy count and collation set up on a printer (in the print dialog), in front of
// the device that prints: only the chosen pages pass, and as many times as the copies asked for,
// unless the device makes its copies itself.
class PrintChoices : public PageSink {
public:
    PrintChoices(const QPrinter& printer, PageSink& device, bool deviceMakesCopies);
    void addPage(Page&& page) override;
    // Passes the collated copies on, once every page is in.
    void finish();

private:
    bool chosen(int page) const;

    PageSink& device_;
    QPageRanges ranges_;
    int from_ = 0, to_ = 0;
    bool everyPage_ = true;
    int copies_ = 1;
    bool collate_ = true;
    int pageNumber_ = 0;
    std::vector<Page> collated_;  // the chosen pages, when every copy is the whole set in order
};

}  // namespace report
