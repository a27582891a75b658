#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "Page.h"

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

}  // namespace report
