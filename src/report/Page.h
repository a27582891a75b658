#pragma once

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <algorithm>
#include <vector>

#include "ReportModel.h"

namespace report {

// What a page shows, in millimetres from the page's top left: the one model the preview, the
// printer and the PDF file all draw from.
struct PageItem {
    enum class Kind { Text, Line, Rect, Image, CheckBox };
    Kind kind = Kind::Text;
    QRectF rectMm;
    QString text;
    FontSpec font;
    double textDropMm =
        0;  // a text shrunk to fit is drawn this much lower, on its neighbours' baseline
    Align align = Align::Left;
    QColor color = Qt::black;
    QColor fill = Qt::transparent;
    bool outline = false;
    double lineWidthMm = 0.2;
    QImage image;
    bool keepAspect = false;
    bool checked = false;
};

struct Page {
    int number = 0;
    double widthMm = 0, heightMm = 0;
    std::vector<PageItem> items;

    // Every text of the page in reading order (for tests and text search).
    QStringList texts() const;
    // The paper the page was laid out on, without margins; a standard size is named (A4), so
    // that a printer feeds that paper.
    QPageLayout pageLayout() const {
        const QPageSize size(QSizeF(std::min(widthMm, heightMm), std::max(widthMm, heightMm)),
                             QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
        return QPageLayout(size,
                           widthMm > heightMm ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0));
    }
};

// Receives each page as soon as it is complete.
class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void addPage(Page&& page) = 0;
};

}  // namespace report
