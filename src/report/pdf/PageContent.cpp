#include "PageContent.h"

#include <algorithm>
#include <cmath>

#include "Opacities.h"
#include "PdfFonts.h"
#include "PdfImages.h"
#include "PdfObjectWriter.h"

namespace report::pdf {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
// The thinnest line drawn: one dot of a 600 dpi device, as on paper.
constexpr double kThinnestLinePt = 72.0 / 600.0;

QRectF toPoints(const QRectF& mm) {
    return QRectF(mm.left() * kPointsPerMm, mm.top() * kPointsPerMm, mm.width() * kPointsPerMm,
                  mm.height() * kPointsPerMm);
}

}  // namespace

PageContent::PageContent(FontSet& fonts, Opacities& opacities, PdfImages& images, double heightPt)
    : fonts_(fonts), opacities_(opacities), images_(images), heightPt_(heightPt) {
    out_.reserve(64 * 1024);
    out_ += "2 J 2 j\n";  // square caps and bevelled corners, as the screen's pens draw
}

QByteArray PageContent::take() {
    endText();
    return std::move(out_);
}

void PageContent::text(const TextLine& line) {
    const QString& text = line.text;
    if (text.isEmpty()) return;
    FontFace& face = fonts_.face(line.font);
    shape(text, line.font, face);
    if (glyphs_.empty()) return;
    double width = 0;  // thousandths of the font size
    for (std::size_t i = 0; i < glyphs_.size(); ++i) {
        width += glyphs_[i].face->advance(glyphs_[i].glyph);
        if (i > 0 && glyphs_[i].face == glyphs_[i - 1].face)
            width += glyphs_[i].face->kerning(glyphs_[i - 1].glyph, glyphs_[i].glyph);
    }
    const double size = line.font.pointSize;
    const double widthPt = width * size / 1000;
    const QRectF box = toPoints(line.placedBoxMm());
    const double x = line.align == Align::Right    ? box.right() - widthPt
                     : line.align == Align::Center ? box.left() + (box.width() - widthPt) / 2
                                                   : box.left();
    const double baseline = box.top() + face.ascent() * size / 1000;
    // A text larger than its box is cut at the box, as on screen.
    const double heightPt = (face.ascent() + face.descent()) * size / 1000;
    const bool clip = widthPt > box.width() + 0.01 || heightPt > box.height() + 0.01;
    if (clip) {
        endText();
        out_ += "q ";
        rectangle(box);
        out_ += " re W n\n";
    }
    beginText();
    setFill(line.color);
    moveTo(x, heightPt_ - baseline);
    showGlyphs(size);
    if (clip) {
        endText();
        out_ += "Q\n";
        resetState();
    }
}

void PageContent::segment(const QPointF& fromMm, const QPointF& toMm, const QColor& color,
                          double widthMm) {
    endText();
    setStroke(color, widthMm);
    point(fromMm * kPointsPerMm);
    out_ += " m ";
    point(toMm * kPointsPerMm);
    out_ += " l S\n";
}

void PageContent::fill(const QRectF& mm, const QColor& color) {
    endText();
    setFill(color);
    rectangle(toPoints(mm));
    out_ += " re f\n";
}

void PageContent::outline(const QRectF& mm, const QColor& color, double widthMm) {
    endText();
    setStroke(color, widthMm);
    rectangle(toPoints(mm));
    out_ += " re S\n";
}

void PageContent::image(const QRectF& mm, const QImage& image) {
    const QByteArray name = images_.name(image);
    endText();
    setAlpha('F', 255, fillAlpha_);  // an image takes the fill's alpha
    const QRectF r = onPage(toPoints(mm));
    out_ += "q ";
    appendNumber(out_, r.width());
    out_ += " 0 0 ";
    appendNumber(out_, r.height());
    out_ += ' ';
    appendNumber(out_, r.x());
    out_ += ' ';
    appendNumber(out_, r.y());
    out_ += " cm /" + name + " Do Q\n";
}

void PageContent::point(const QPointF& p) {
    appendNumber(out_, p.x());
    out_ += ' ';
    appendNumber(out_, heightPt_ - p.y());
}

// A rectangle in points from the bottom left, its corners within half the readers' limit so that
// its width and height are within it too; an empty one when it is not a number.
QRectF PageContent::onPage(const QRectF& r) const {
    const double edges[4] = {r.left(), heightPt_ - r.bottom(), r.right(), heightPt_ - r.top()};
    if (std::any_of(std::begin(edges), std::end(edges), [](double e) { return std::isnan(e); }))
        return QRectF();
    auto within = [](double v) { return readableNumber(v, kLargestNumber / 2); };
    return QRectF(QPointF(within(edges[0]), within(edges[1])),
                  QPointF(within(edges[2]), within(edges[3])));
}

void PageContent::rectangle(const QRectF& pt) {
    const QRectF r = onPage(pt);
    appendNumber(out_, r.x());
    out_ += ' ';
    appendNumber(out_, r.y());
    out_ += ' ';
    appendNumber(out_, r.width());
    out_ += ' ';
    appendNumber(out_, r.height());
}

// The text's glyphs, each from the text's face or, when it has none, from the fallback.
void PageContent::shape(const QString& text, const FontSpec& font, FontFace& face) {
    glyphs_.clear();
    const QChar* chars = text.constData();
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        char32_t c = chars[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < length && chars[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(chars[i], chars[i + 1]);
            ++i;
        }
        // Format characters (a soft hyphen, joiners, direction marks) only steer a layout: the
        // screen draws nothing for them either.
        if (c >= 0xAD && QChar::category(c) == QChar::Other_Format) continue;
        FontFace* from = &face;
        quint16 g = face.glyph(c);
        if (g == 0) {
            FontFace* other = fonts_.fallback(font);
            if (const quint16 alternative = other ? other->glyph(c) : 0) {
                from = other;
                g = alternative;
            }
        }
        // The missing-glyph box stands for any character: it reads back as the replacement
        // character, not as the first character it stood for.
        from->use(g, g == 0 ? U'\uFFFD' : c);
        glyphs_.push_back({from, g});
    }
}

void PageContent::showGlyphs(double size) {
    std::size_t i = 0;
    while (i < glyphs_.size()) {
        FontFace* face = glyphs_[i].face;
        if (face != currentFace_ || size != currentSize_) {
            out_ += " /" + face->resourceName() + ' ';
            appendNumber(out_, size);
            out_ += " Tf";
            currentFace_ = face;
            currentSize_ = size;
        }
        out_ += '[';
        run_.clear();
        for (; i < glyphs_.size() && glyphs_[i].face == face; ++i) {
            const int kern = i > 0 && glyphs_[i - 1].face == face
                                 ? face->kerning(glyphs_[i - 1].glyph, glyphs_[i].glyph)
                                 : 0;
            if (kern != 0 && !run_.isEmpty()) {
                appendLiteralString(out_, run_);
                out_ += QByteArray::number(-kern);
                run_.clear();
            }
            run_ += char(glyphs_[i].glyph >> 8);
            run_ += char(glyphs_[i].glyph & 0xFF);
        }
        appendLiteralString(out_, run_);
        out_ += "]TJ\n";
    }
}

void PageContent::beginText() {
    if (inText_) return;
    out_ += "BT\n";
    inText_ = true;
    lineX_ = lineY_ = 0;
}
// Moves to the start of the next text relative to the previous one (shorter than absolute
// positions), in hundredths of a point so that no rounding adds up along a page.
// Positions stay within half the readers' limit, so that the step between two does too.
void PageContent::moveTo(double x, double y) {
    const long long toX = std::llround(readableNumber(x, kLargestNumber / 2) * 100),
                    toY = std::llround(readableNumber(y, kLargestNumber / 2) * 100);
    appendNumber(out_, double(toX - lineX_) / 100);
    out_ += ' ';
    appendNumber(out_, double(toY - lineY_) / 100);
    out_ += " Td";
    lineX_ = toX;
    lineY_ = toY;
}
void PageContent::endText() {
    if (!inText_) return;
    out_ += "ET\n";
    inText_ = false;
}
void PageContent::resetState() {
    currentFace_ = nullptr;
    currentSize_ = -1;
    fillColor_ = QColor();
    strokeColor_ = QColor();
    lineWidth_ = -1;
    fillAlpha_ = strokeAlpha_ = -1;
}

void PageContent::appendColor(const QColor& color, const char* gray, const char* rgb) {
    if (color.red() == color.green() && color.green() == color.blue()) {
        appendNumber(out_, color.redF(), 3);
        out_ += gray;
        return;
    }
    appendNumber(out_, color.redF(), 3);
    out_ += ' ';
    appendNumber(out_, color.greenF(), 3);
    out_ += ' ';
    appendNumber(out_, color.blueF(), 3);
    out_ += rgb;
}
void PageContent::setAlpha(char paint, int alpha, int& current) {
    if (alpha == current) return;
    out_ += " /" + opacities_.name(paint, alpha) + " gs\n";
    current = alpha;
}
void PageContent::setFill(const QColor& color) {
    setAlpha('F', color.alpha(), fillAlpha_);
    if (color == fillColor_) return;
    if (inText_) out_ += ' ';
    appendColor(color, " g\n", " rg\n");
    fillColor_ = color;
}
void PageContent::setStroke(const QColor& color, double widthMm) {
    setAlpha('S', color.alpha(), strokeAlpha_);
    if (color != strokeColor_) {
        appendColor(color, " G\n", " RG\n");
        strokeColor_ = color;
    }
    const double width = std::max(kThinnestLinePt, widthMm * kPointsPerMm);
    if (width != lineWidth_) {
        appendNumber(out_, width, 3);
        out_ += " w\n";
        lineWidth_ = width;
    }
}

}  // namespace report::pdf
