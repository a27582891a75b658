#include "PagePainter.h"

#include <algorithm>

#include "Fonts.h"

namespace report {

QStringList Page::texts() const {
    std::vector<const PageItem*> texts;
    for (const PageItem& i : items)
        if ((i.kind == PageItem::Kind::Text || i.kind == PageItem::Kind::CheckBox) && !i.text.isEmpty()) texts.push_back(&i);
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem* a, const PageItem* b) {
        if (std::abs(a->rectMm.top() - b->rectMm.top()) > 0.5) return a->rectMm.top() < b->rectMm.top();
        return a->rectMm.left() < b->rectMm.left();
    });
    QStringList out;
    for (const PageItem* i : texts) out << i->text;
    return out;
}

namespace {

QRectF toDevice(const QRectF& mm, double dpm) {
    return QRectF(mm.left() * dpm, mm.top() * dpm, mm.width() * dpm, mm.height() * dpm);
}

int alignmentFlags(Align a) {
    const int h = a == Align::Right ? Qt::AlignRight : a == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft;
    return h | Qt::AlignTop;
}

}  // namespace

void paintPage(const Page& page, QPainter& painter, double dpm) {
    painter.save();
    for (const PageItem& item : page.items) {
        const QRectF r = toDevice(item.rectMm, dpm);
        switch (item.kind) {
            case PageItem::Kind::Text: {
                if (item.fill.alpha() > 0) painter.fillRect(r, item.fill);
                painter.setFont(toQFont(item.font));
                painter.setPen(item.color);
                const int flags = alignmentFlags(item.align) |
                                  Qt::TextSingleLine;  // lines are broken by the layout pass
                painter.drawText(r.translated(0, item.textDropMm * dpm), flags, item.text);
                break;
            }
            case PageItem::Kind::Line: {
                QPen pen(item.color);
                pen.setWidthF(std::max(1.0, item.lineWidthMm * dpm));
                painter.setPen(pen);
                if (r.height() > r.width())
                    painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.left(), r.bottom()));
                else
                    painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
                break;
            }
            case PageItem::Kind::Rect: {
                if (item.fill.alpha() > 0) painter.fillRect(r, item.fill);
                if (item.outline) {
                    QPen pen(item.color);
                    pen.setWidthF(std::max(1.0, item.lineWidthMm * dpm));
                    painter.setPen(pen);
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRect(r);
                }
                break;
            }
            case PageItem::Kind::Image: {
                QRectF target = r;
                if (item.keepAspect && !item.image.isNull()) {
                    const QSizeF s = QSizeF(item.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                    target = QRectF(r.topLeft(), s);
                }
                painter.drawImage(target, item.image);
                break;
            }
            case PageItem::Kind::CheckBox: {
                const double side = std::min(r.height(), 3.0 * dpm);
                const QRectF box(r.left(), r.top(), side, side);
                QPen pen(item.color);
                pen.setWidthF(std::max(1.0, 0.2 * dpm));
                painter.setPen(pen);
                painter.drawRect(box);
                if (item.checked) {
                    painter.drawLine(box.topLeft(), box.bottomRight());
                    painter.drawLine(box.bottomLeft(), box.topRight());
                }
                painter.setFont(toQFont(item.font));
                painter.drawText(QRectF(box.right() + side / 2, r.top(), r.width() - side * 1.5, r.height()),
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, item.text);
                break;
            }
        }
    }
    painter.restore();
}

}  // namespace report
