#pragma once

#include <QString>
#include <memory>

#include "report/Page.h"

class QIODevice;

namespace report::pdf {

// Writes the page model straight into a PDF file, page after page as they are complete: texts
// with their glyphs positioned as the fonts' metrics and kerning say (the same metrics the layout
// pass measured with), lines, boxes and images; fonts embedded once, as subsets, at the end.
// Only the pages' offsets and the fonts' used glyphs stay in memory.
class PdfDocument {
public:
    PdfDocument(QIODevice& out, const QString& title);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    void addPage(const Page& page);
    // Completes the file; a document without pages gets one empty page of the given size.
    void finish(double emptyPageWidthMm, double emptyPageHeightMm);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace report::pdf
