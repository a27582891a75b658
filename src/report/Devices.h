#pragma once

#include <QPageRanges>
#include <QString>
#include <memory>
#include <vector>

#include "Page.h"

class QPrinter;

namespace io {
class AtomicFile;
}

namespace report {

// Keeps every page (the screen preview and tests).
class PageCollector : public PageSink {
public:
    void addPage(Page&& page) override { pages.push_back(std::move(page)); }
    std::vector<Page> pages;
};

// Writes each page into a PDF file as soon as it is complete (fonts embedded, text extractable).
// The file is written beside its target and renamed into place only when the last page is in.
class PdfFileSink : public PageSink {
public:
    PdfFileSink(const QString& path, double pageWidthMm, double pageHeightMm, const QString& title);
    // Into a file the caller puts in place (io::commitTogether): finish() completes it only.
    PdfFileSink(io::AtomicFile& file, double pageWidthMm, double pageHeightMm,
                const QString& title);
    ~PdfFileSink() override;
    void addPage(Page&& page) override;
    // Completes the file; throws io::FileWriteError when it cannot be written (the older file
    // stays).
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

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
