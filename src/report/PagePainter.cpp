#include "PagePainter.h"

#include <algorithm>

#include "Fonts.h"

namespace report {

QStringList Page::texts() const {
    std::vector<const PageItem*> texts;
    for (const PageItem& i : items)
        if ((i.kind == PageItem::Kind::Text || i.kind == PageItem::Kind::CheckBox) &&
            !i.text.isEmpty())
            texts.push_back(&i);
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem* a, const PageItem* b) {
        if (std::abs(a->rectMm.top() - b->rectMm.top()) > 0.5)
            return a->rectMm.top() < b->rectMm.top();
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

}  // namespace

struct PagePainter::Impl {
    QPainter& painter;
    double dpm;
    std::vector<std::pair<FontSpec, QFont>> fonts;  // a report uses a handful: searched in place
    std::size_t currentFont = std::size_t(-1);
    QColor currentColor;

    std::size_t fontIndex(const FontSpec& spec) {
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            const FontSpec& f = fonts[i].first;
            if (f.pointSize == spec.pointSize && f.bold == spec.bold && f.italic == spec.italic &&
                f.family == spec.family)
                return i;
        }
        fonts.emplace_back(spec, QFont(toQFont(spec), painter.device()));
        return fonts.size() - 1;
    }

    // `r` is the text's box on the device; the text starts at its top.
    void drawText(const QRectF& r, const PageItem& item, Align align) {
        if (item.text.isEmpty()) return;
        const std::size_t f = fontIndex(item.font);
        if (f != currentFont) {
            painter.setFont(fonts[f].second);
            currentFont = f;
        }
        if (item.color != currentColor) {
            painter.setPen(item.color);
            currentColor = item.color;
        }
        const int h = align == Align::Right    ? Qt::AlignRight
                      : align == Align::Center ? Qt::AlignHCenter
                                               : Qt::AlignLeft;
        painter.drawText(r, h | Qt::AlignTop | Qt::TextSingleLine, item.text);
    }
};

PagePainter::PagePainter(QPainter& painter, double dotsPerMm)
    : impl_(std::make_unique<Impl>(Impl{painter, dotsPerMm, {}, std::size_t(-1), QColor()})) {}
PagePainter::~PagePainter() = default;

void PagePainter::paint(const Page& page) {
    QPainter& painter = impl_->painter;
    const double dpm = impl_->dpm;
    painter.save();
    impl_->currentFont = std::size_t(-1);  // restore() at the end of each page resets them
    impl_->currentColor = QColor();
    for (const PageItem& item : page.items) {
        const QRectF r = toDevice(item.rectMm, dpm);
        switch (item.kind) {
            case PageItem::Kind::Text: {
                if (item.fill.alpha() > 0) painter.fillRect(r, item.fill);
                impl_->drawText(r.translated(0, item.textDropMm * dpm), item,
                                item.align);  // one line each
                break;
            }
            case PageItem::Kind::Line: {
                QPen pen(item.color);
                pen.setWidthF(std::max(1.0, item.lineWidthMm * dpm));
                painter.setPen(pen);
                impl_->currentColor = QColor();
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
                    impl_->currentColor = QColor();
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRect(r);
                }
                break;
            }
            case PageItem::Kind::Image: {
                QRectF target = r;
                if (item.keepAspect && !item.image.isNull()) {
                    const QSizeF s =
                        QSizeF(item.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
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
                impl_->currentColor = QColor();
                painter.drawRect(box);
                if (item.checked) {
                    painter.drawLine(box.topLeft(), box.bottomRight());
                    painter.drawLine(box.bottomLeft(), box.topRight());
                }
                impl_->drawText(
                    QRectF(box.right() + side / 2, r.top(), r.width() - side * 1.5, r.height()),
                    item, Align::Left);
                break;
            }
        }
    }
    painter.restore();
}

void paintPage(const Page& page, QPainter& painter, double dotsPerMm) {
    PagePainter(painter, dotsPerMm).paint(page);
}

}  // namespace report
