#pragma once

#include <QFontMetricsF>
#include <QImage>
#include <QStringList>

#include "report/Fonts.h"
#include "report/Page.h"

namespace testing {

// Where a text item's glyphs land on the page, in millimetres, measured as the layout measures
// (at print resolution) and placed by its alignment from the top of its box.
inline QRectF drawnTextRect(const report::PageItem& item) {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = int(1200.0 / 0.0254 + 0.5);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    const QFontMetricsF metrics(report::toQFont(item.font), &device);
    constexpr double pxToMm = 25.4 / 1200.0;
    const double width = metrics.horizontalAdvance(item.text) * pxToMm;
    const double height = (metrics.ascent() + metrics.descent()) * pxToMm;
    const QRectF& box = item.rectMm;
    double left = box.left();
    if (item.align == report::Align::Right) left = box.right() - width;
    if (item.align == report::Align::Center) left = box.center().x() - width / 2;
    return QRectF(left, box.top(), width, height);
}

// Every pair of texts of the page drawn over each other ("A" over "B" at x, y).
inline QStringList overlappingTexts(const report::Page& page) {
    std::vector<std::pair<QRectF, const report::PageItem*>> texts;
    for (const report::PageItem& i : page.items)
        if (i.kind == report::PageItem::Kind::Text && !i.text.trimmed().isEmpty())
            texts.emplace_back(drawnTextRect(i).adjusted(0.05, 0.05, -0.05, -0.05), &i);
    QStringList clashes;
    for (std::size_t a = 0; a < texts.size(); ++a)
        for (std::size_t b = a + 1; b < texts.size(); ++b)
            if (texts[a].first.intersects(texts[b].first))
                clashes << QStringLiteral("page %1: \"%2\" over \"%3\" at %4, %5 mm")
                               .arg(page.number)
                               .arg(texts[a].second->text, texts[b].second->text)
                               .arg(texts[a].first.left(), 0, 'f', 1)
                               .arg(texts[a].first.top(), 0, 'f', 1);
    return clashes;
}

}  // namespace testing
