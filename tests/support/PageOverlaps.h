#pragma once

#include <QFontMetricsF>
#include <QImage>
#include <QStringList>
#include <algorithm>
#include <vector>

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

// Every pair of texts drawn over each other, and of texts of one row set closer than `gapMm` side
// by side: the figures of a row need air between them to read as separate numbers.
inline QStringList crowdedTexts(const report::Page& page, double gapMm = 25.4 / 72) {
    std::vector<std::pair<QRectF, const report::PageItem*>> texts;
    for (const report::PageItem& i : page.items)
        if (i.kind == report::PageItem::Kind::Text && !i.text.trimmed().isEmpty())
            texts.emplace_back(drawnTextRect(i).translated(0, i.textDropMm), &i);
    QStringList crowded;
    for (std::size_t a = 0; a < texts.size(); ++a)
        for (std::size_t b = a + 1; b < texts.size(); ++b) {
            const QRectF &ra = texts[a].first, &rb = texts[b].first;
            const double shared = std::min(ra.bottom(), rb.bottom()) - std::max(ra.top(), rb.top());
            const bool oneRow = shared >= std::min(ra.height(), rb.height()) / 2;
            const double gap = std::max(ra.left(), rb.left()) - std::min(ra.right(), rb.right());
            const bool over = ra.adjusted(0.05, 0.05, -0.05, -0.05)
                                  .intersects(rb.adjusted(0.05, 0.05, -0.05, -0.05));
            if (over || (oneRow && gap < gapMm - 1e-6))
                crowded << QStringLiteral("page %1: \"%2\" and \"%3\" %4 mm apart at %5, %6 mm")
                               .arg(page.number)
                               .arg(texts[a].second->text, texts[b].second->text)
                               .arg(gap, 0, 'f', 2)
                               .arg(ra.left(), 0, 'f', 1)
                               .arg(ra.top(), 0, 'f', 1);
        }
    return crowded;
}

// The texts of a row of totals, from its caption down `depthMm`, in the order of their right
// edges: the order of the columns they stand under, however many lines the row takes.
inline QString rowByColumns(const report::Page& page, const QString& caption, double depthMm) {
    const auto start = std::find_if(page.items.begin(), page.items.end(),
                                    [&](const report::PageItem& i) { return i.text == caption; });
    if (start == page.items.end()) return {};
    std::vector<std::pair<double, QString>> row;
    for (const report::PageItem& i : page.items)
        if (i.kind == report::PageItem::Kind::Text && !i.text.isEmpty() &&
            i.rectMm.top() > start->rectMm.top() - 0.5 &&
            i.rectMm.top() < start->rectMm.top() + depthMm)
            row.emplace_back(drawnTextRect(i).right(), i.text);
    std::ranges::stable_sort(row, {}, &std::pair<double, QString>::first);
    QStringList texts;
    for (const auto& [right, text] : row) texts << text;
    return texts.join('|');
}

// The part of `page` from the first text reading `caption` down.
inline report::Page partFrom(const report::Page& page, const QString& caption) {
    report::Page part = page;
    part.items.clear();
    const auto start = std::find_if(page.items.begin(), page.items.end(),
                                    [&](const report::PageItem& i) { return i.text == caption; });
    if (start == page.items.end()) return part;
    for (const report::PageItem& i : page.items)
        if (i.rectMm.top() > start->rectMm.top() - 0.5) part.items.push_back(i);
    return part;
}

// The smallest size of the texts of `page` that read as one of `texts`; 0 when one is missing.
// Give it the part of the page the texts belong to (partFrom): a same figure elsewhere would do.
inline double smallestSizeOf(const report::Page& page, const QStringList& texts) {
    double smallest = 1e9;
    for (const QString& t : texts) {
        const auto item = std::find_if(page.items.begin(), page.items.end(),
                                       [&](const report::PageItem& i) { return i.text == t; });
        if (item == page.items.end()) return 0;
        smallest = std::min(smallest, item->font.pointSize);
    }
    return smallest;
}

}  // namespace testing
