#pragma once

#include <memory>

#include "report/Page.h"

class QPrinter;

namespace report {

// Paints each page it is given on a printer as soon as it is complete, on the pages' own paper and
// orientation. Which pages and how many copies is PrintChoices' part.
class PrinterSink : public PageSink {
public:
    explicit PrinterSink(QPrinter& printer);
    ~PrinterSink() override;
    void addPage(Page&& page) override;
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace report
