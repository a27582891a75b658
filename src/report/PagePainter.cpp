/*
 * Draws finished pages onto a QPainter and lists a page's texts in reading order. PagePainter
 * holds an Impl that implements Canvas by scaling millimetres to device dots; paint hands each
 * page to drawPage with that Impl, bracketed by save and restore. Impl caches one QFont per font
 * spec for its lifetime, and it tracks the current font and pen colour so that consecutive texts
 * skip redundant state changes.
 */
#include "PagePainter.h"

#include <algorithm>

#include "Canvas.h"
#include "Fonts.h"

namespace report {

QStringList Page::texts() const {
    std::vector<const PageItem*> texts;
    for (const PageItem& i : items)
        if ((i.kind == PageItem::Kind::Text || i.kind == PageItem::Kind::CheckBox) &&
            !i.text.isEmpty())
            texts.push_back(&i);
    // Tops within half a millimetre count as one line and are ordered by left edge, so texts with
    // tops 20.0 and 20.3 read left to right. The stable sort keeps page order for full ties.
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem* a, const PageItem* b) {
        if (std::abs(a->rectMm.top() - b->rectMm.top()) > 0.5)
            return a->rectMm.top() < b->rectMm.top();
        return a->rectMm.left() < b->rectMm.left();
    });
    QStringList out;
    for (const PageItem* i : texts) out << i->text;
    return out;
}

// The canvas of a QPainter: millimetres become the device's dots.
struct PagePainter::Impl : Canvas {
    Impl(QPainter& p, double dotsPerMm) : painter(p), dpm(dotsPerMm) {}

    QPainter& painter;
    double dpm;
    std::vector<std::pair<FontSpec, QFont>> fonts;  // a report uses a handful: searched in place
    // The value -1 means no font has been set yet, which forces the next text to set one.
    std::size_t currentFont = std::size_t(-1);
    QColor currentColor;

    // Pen and font are set again at the start of each page (restore() resets them).
    void beginPage() {
        currentFont = std::size_t(-1);
        currentColor = QColor();
    }

    QRectF toDevice(const QRectF& mm) const {
        return QRectF(mm.left() * dpm, mm.top() * dpm, mm.width() * dpm, mm.height() * dpm);
    }

    std::size_t fontIndex(const FontSpec& spec) {
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            const FontSpec& f = fonts[i].first;
            if (f.pointSize == spec.pointSize && f.bold == spec.bold && f.italic == spec.italic &&
                f.family == spec.family)
                return i;
        }
        // The font is built for the painter's device so that its metrics match that device's
        // resolution. The cache persists across pages, and indexes stay valid because entries are
        // only ever appended.
        fonts.emplace_back(spec, QFont(toQFont(spec), painter.device()));
        return fonts.size() - 1;
    }

    // The thinnest line is one dot of the device.
    void setLinePen(const QColor& color, double widthMm) {
        QPen pen(color);
        // At 300 dpi (about 11.8 dots per mm), 0.2 mm is 2.4 dots; at 72 dpi it would be 0.57 dots
        // and is raised to 1.
        pen.setWidthF(std::max(1.0, widthMm * dpm));
        painter.setPen(pen);
        currentColor = QColor();  // a text sets its own pen again
    }

    void fill(const QRectF& mm, const QColor& color) override {
        painter.fillRect(toDevice(mm), color);
    }

    void outline(const QRectF& mm, const QColor& color, double widthMm) override {
        setLinePen(color, widthMm);
        // With no brush, only the border is drawn, so a fill drawn before it stays visible.
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(toDevice(mm));
    }

    void segment(const QPointF& fromMm, const QPointF& toMm, const QColor& color,
                 double widthMm) override {
        setLinePen(color, widthMm);
        painter.drawLine(fromMm * dpm, toMm * dpm);
    }

    void text(const TextLine& line) override {
        const std::size_t f = fontIndex(line.font);
        if (f != currentFont) {
            painter.setFont(fonts[f].second);
            currentFont = f;
        }
        if (line.color != currentColor) {
            painter.setPen(line.color);
            currentColor = line.color;
        }
        // Text is always anchored at the top of its box and kept on one line; only the horizontal
        // alignment varies.
        const int h = line.align == Align::Right    ? Qt::AlignRight
                      : line.align == Align::Center ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
        painter.drawText(toDevice(line.placedBoxMm()), h | Qt::AlignTop | Qt::TextSingleLine,
                         line.text);
    }

    void image(const QRectF& mm, const QImage& image) override {
        painter.drawImage(toDevice(mm), image);
    }
};

PagePainter::PagePainter(QPainter& painter, double dotsPerMm)
    : impl_(std::make_unique<Impl>(painter, dotsPerMm)) {}
PagePainter::~PagePainter() = default;

void PagePainter::paint(const Page& page) {
    // save and restore keep pen, brush and font changes from leaking into the caller's painter.
    // beginPage makes the first text set its font and pen again after the previous page's restore.
    impl_->painter.save();
    impl_->beginPage();
    drawPage(page, *impl_);
    impl_->painter.restore();
}

void paintPage(const Page& page, QPainter& painter, double dotsPerMm) {
    // The temporary PagePainter drops its font cache after this one page, whereas a PagePainter
    // kept for a run of pages reuses it.
    PagePainter(painter, dotsPerMm).paint(page);
}

}  // namespace report
