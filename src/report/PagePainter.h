#pragma once

#include <QPainter>
#include <memory>

#include "Page.h"

namespace report {

// Draws pages on one device (preview image, printer, PDF); `dotsPerMm` is the device's
// resolution, so the same millimetres land in the same place everywhere. A painter kept for a
// whole document resolves each font spec of the report once, and sets font and pen only when
// they change (a QFont built and set for every text cost a tenth of the PDF's instructions).
class PagePainter {
public:
    PagePainter(QPainter& painter, double dotsPerMm);
    ~PagePainter();
    PagePainter(const PagePainter&) = delete;
    PagePainter& operator=(const PagePainter&) = delete;

    void paint(const Page& page);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Draws one page (a painter of its own, for a single page).
void paintPage(const Page& page, QPainter& painter, double dotsPerMm);

}  // namespace report
