#include "Canvas.h"

#include <algorithm>

#include "Fonts.h"
#include "PrintableText.h"

namespace report {

namespace {

// A check box: a square frame at the item's top left, no taller than the item and at most 3 mm,
// crossed when ticked, its label half a side to the right of it.
constexpr double kCheckBoxSideMm = 3.0;
constexpr double kCheckBoxLineMm = 0.2;

// The layout pass makes its texts printable; a page put together otherwise gets the same.
void drawText(const PageItem& item, const QRectF& boxMm, Align align, Canvas& canvas) {
    if (item.text.isEmpty()) return;
    canvas.text({boxMm, item.textDropMm, printableText(item.text), item.font, item.color, align});
}

// A line runs along its box's top edge or, when the box is taller than wide, its left edge,
// whichever way round its box was given.
void drawLine(const PageItem& item, Canvas& canvas) {
    const QRectF r = item.rectMm.normalized();
    if (r.height() > r.width())
        canvas.segment(r.topLeft(), r.bottomLeft(), item.color, item.lineWidthMm);
    else
        canvas.segment(r.topLeft(), r.topRight(), item.color, item.lineWidthMm);
}

void drawImage(const PageItem& item, Canvas& canvas) {
    if (item.image.isNull()) return;
    QRectF target = item.rectMm;
    if (item.keepAspect)
        target.setSize(QSizeF(item.image.size()).scaled(target.size(), Qt::KeepAspectRatio));
    canvas.image(target, item.image);
}

void drawCheckBox(const PageItem& item, Canvas& canvas) {
    const QRectF& r = item.rectMm;
    const double side = std::min(r.height(), kCheckBoxSideMm);
    const QRectF box(r.left(), r.top(), side, side);
    canvas.outline(box, item.color, kCheckBoxLineMm);
    if (item.checked) {
        canvas.segment(box.topLeft(), box.bottomRight(), item.color, kCheckBoxLineMm);
        canvas.segment(box.bottomLeft(), box.topRight(), item.color, kCheckBoxLineMm);
    }
    drawText(item, QRectF(box.right() + side / 2, r.top(), r.width() - side * 1.5, r.height()),
             Align::Left, canvas);
}

}  // namespace

void drawPage(const Page& page, Canvas& canvas) {
    const QuietFontWarnings quiet;  // every device's texts are shaped by Qt, fallbacks tried
    for (const PageItem& item : page.items) {
        switch (item.kind) {
            case PageItem::Kind::Text:  // its background first, the text over it
                if (item.fill.alpha() > 0) canvas.fill(item.rectMm, item.fill);
                drawText(item, item.rectMm, item.align, canvas);
                break;
            case PageItem::Kind::Line:
                drawLine(item, canvas);
                break;
            case PageItem::Kind::Rect:
                if (item.fill.alpha() > 0) canvas.fill(item.rectMm, item.fill);
                if (item.outline) canvas.outline(item.rectMm, item.color, item.lineWidthMm);
                break;
            case PageItem::Kind::Image:
                drawImage(item, canvas);
                break;
            case PageItem::Kind::CheckBox:
                drawCheckBox(item, canvas);
                break;
        }
    }
}

}  // namespace report
