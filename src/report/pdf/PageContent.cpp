/*
 * Builds one PDF page's content stream from canvas calls given in millimetres. It converts them to
 * points measured from the page's bottom left by flipping y against the page height. It caches the
 * graphics state: fill and stroke colour, alpha, line width, font and size, text rise and render
 * mode. An operator is written only when one of these values changes, and resetState forgets the
 * cache after a Q has restored an earlier state. Text goes through the shared TextShaper: runs
 * with an embedded face become two-byte glyph codes in TJ arrays inside BT…ET, while runs without
 * one are painted as outlines with an invisible copy of their text. Every drawing call except text
 * closes an open text object first, and take() closes it before handing the stream over.
 */
#include "PageContent.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "Opacities.h"
#include "PdfFonts.h"
#include "PdfImages.h"
#include "PdfObjectWriter.h"
#include "TextShaper.h"

namespace report::pdf {

namespace {

// There are 72 points to the inch and 25.4 mm to the inch, so 10 mm is about 28.35 pt.
constexpr double kPointsPerMm = 72.0 / 25.4;
// The thinnest line drawn: one dot of a 600 dpi device, as on paper.
constexpr double kThinnestLinePt = 72.0 / 600.0;

// All four values are scaled alike, and y still grows downward here; the flip to the bottom-left
// origin happens in onPage and point.
QRectF toPoints(const QRectF& mm) {
    return QRectF(mm.left() * kPointsPerMm, mm.top() * kPointsPerMm, mm.width() * kPointsPerMm,
                  mm.height() * kPointsPerMm);
}

}  // namespace

PageContent::PageContent(TextShaper& shaper, Opacities& opacities, PdfImages& images,
                         double heightPt)
    : shaper_(shaper), opacities_(opacities), images_(images), heightPt_(heightPt) {
    // This is only a capacity hint; the stream grows past it as needed.
    out_.reserve(64 * 1024);
    out_ += "2 J 2 j\n";  // square caps and bevelled corners, as the screen's pens draw
}

// The text object is closed first so that a stream never ends inside BT. Moving leaves out_ empty,
// so nothing should be drawn afterwards.
QByteArray PageContent::take() {
    endText();
    return std::move(out_);
}

void PageContent::text(const TextLine& line) {
    if (line.text.isEmpty()) return;
    const ShapedLine& shaped = shaper_.shape(line.text, line.font);
    if (shaped.runs.empty()) return;
    const double size = line.font.pointSize;
    const double widthPt = shaped.width * size / 1000;
    const QRectF box = toPoints(line.placedBoxMm());
    // For a 12 pt wide line in a box running from 100 to 200 pt, right alignment starts it at 188
    // and centring starts it at 144.
    const double x = line.align == Align::Right    ? box.right() - widthPt
                     : line.align == Align::Center ? box.left() + (box.width() - widthPt) / 2
                                                   : box.left();
    // The baseline lies one ascent below the box's top; y still counts downward from the top of
    // the page at this point.
    const double baseline = box.top() + shaped.ascent * size / 1000;
    // A text larger than its box is cut at the box, as on screen.
    const double heightPt = (shaped.ascent + shaped.descent) * size / 1000;
    // The 0.01 pt tolerance keeps a text that fits to within rounding from being clipped.
    const bool clip = widthPt > box.width() + 0.01 || heightPt > box.height() + 0.01;
    if (clip) {
        // A clip path cannot be set inside a text object. The q saves the state so that the
        // matching Q drops the clip, and "re W n" intersects the clip with the box without
        // painting it.
        endText();
        out_ += "q ";
        rectangle(box);
        out_ += " re W n\n";
    }
    const auto embedded = [](const ShapedLine::Run& run) { return run.face != nullptr; };
    // Runs with an embedded face are shown as real text. If any run lacks a face, the branch below
    // outlines those runs, so a line that mixes both kinds gets both passes.
    if (std::any_of(shaped.runs.begin(), shaped.runs.end(), embedded)) {
        beginText();
        setFill(line.color);
        moveTo(x, heightPt_ - baseline);
        showGlyphs(shaped, size);
    }
    if (!std::all_of(shaped.runs.begin(), shaped.runs.end(), embedded)) {
        // Outlines are path operators, which are not allowed inside BT…ET.
        endText();
        setFill(line.color);
        drawOutlines(shaped, size, QPointF(x, heightPt_ - baseline));
    }
    // Q restores the state from before q, so the colour, alpha, font and width cached since then
    // may no longer be what the reader has. resetState makes the next setters write them again.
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
    // The fill alpha (ca) also applies to images, so it is set to opaque here. Otherwise a
    // translucent fill set earlier would fade the image; a gs is written only when the current
    // alpha differs.
    setAlpha('F', 255, fillAlpha_);  // an image takes the fill's alpha
    // The cm matrix "w 0 0 h x y" maps the image's unit square onto r. The q…Q pair keeps that
    // matrix from affecting later drawing.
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

// The y coordinate is flipped against the page height, so a point 10 pt from the top of an 842 pt
// page is written as 832.
void PageContent::point(const QPointF& p) {
    appendNumber(out_, p.x());
    out_ += ' ';
    appendNumber(out_, heightPt_ - p.y());
}

// A rectangle in points from the bottom left, its corners within half the readers' limit so that
// its width and height are within it too; an empty one when it is not a number.
QRectF PageContent::onPage(const QRectF& r) const {
    // The edges are left, bottom, right and top, measured from the bottom left. A box whose top is
    // at 10 and bottom at 30 on an 842 pt page gets y edges of 812 and 832.
    const double edges[4] = {r.left(), heightPt_ - r.bottom(), r.right(), heightPt_ - r.top()};
    // A NaN edge yields an empty rectangle, which rectangle() writes as zeros.
    if (std::any_of(std::begin(edges), std::end(edges), [](double e) { return std::isnan(e); }))
        return QRectF();
    auto within = [](double v) { return readableNumber(v, kLargestNumber / 2); };
    return QRectF(QPointF(within(edges[0]), within(edges[1])),
                  QPointF(within(edges[2]), within(edges[3])));
}

// Writes the four operands of "re": the bottom-left corner, then the width and height.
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

// pen tracks where the reader will place the next glyph from the advances it adds by itself. Each
// glyph's shaped x minus pen becomes a TJ adjustment. Example: with pen at 500 and a glyph shaped
// at 520, the move is 20 and "-20" is written, because TJ subtracts its numbers.
void PageContent::showGlyphs(const ShapedLine& shaped, double size) {
    double pen = 0;  // where the reader's next glyph goes, in thousandths of the size
    bool inArray = false;
    // A span of -1 means the glyphs are outside any marked span.
    int span = -1;
    std::vector<bool> spanWritten(std::size_t(shaped.spans.size()), false);
    // Flushes the pending code bytes in run_ as one literal string and ends the TJ array.
    const auto closeArray = [&] {
        if (!inArray) return;
        appendLiteralString(out_, run_);
        run_.clear();
        out_ += "]TJ\n";
        inArray = false;
    };
    // Changing span ends the current marked content and opens a /Span with ActualText, so a reader
    // copies the span's characters instead of decoding the glyphs.
    const auto setSpan = [&](int to) {
        if (to == span) return;
        closeArray();
        if (!out_.endsWith('\n')) out_ += '\n';
        if (span >= 0) out_ += "EMC\n";
        span = to;
        if (span < 0) return;
        // A span split by another font reads back once, from its first part.
        out_ += "/Span<</ActualText";
        appendTextString(out_, spanWritten[std::size_t(span)] ? QString() : shaped.spans[span]);
        out_ += ">>BDC\n";
        spanWritten[std::size_t(span)] = true;
    };
    for (const ShapedLine::Run& run : shaped.runs) {
        FontFace* face = run.face;
        if (!face) continue;
        // Tf is written only when the face or size changes. currentFace_ persists across texts, so
        // consecutive lines in one font share a single Tf.
        if (face != currentFace_ || size != currentSize_) {
            closeArray();
            out_ += " /" + face->resourceName() + ' ';
            appendNumber(out_, size);
            out_ += " Tf";
            currentFace_ = face;
            currentSize_ = size;
        }
        if (run.emboldened != thickened_) {
            // As FreeType thickens a glyph for Qt: by a 24th of the size, its outline stroked.
            closeArray();
            out_ += ' ';
            // setStroke takes millimetres, so size/24 pt is converted back: 12 pt gives a 0.5 pt
            // stroke. It is stroked in the fill colour so the thickening matches the glyph.
            if (run.emboldened) setStroke(fillColor_, size / 24 / kPointsPerMm);
            out_ += run.emboldened ? "2 Tr" : "0 Tr";
            thickened_ = run.emboldened;
        }
        for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
            setSpan(run.spans.empty() ? -1 : run.spans[i]);
            const QPointF& place = run.positions[i];
            // rise_ is in thousandths of the size, while Ts is in points and points upward. A
            // shaped y of -300 at 10 pt therefore gives "3 Ts", raising the glyph by 3 pt.
            if (place.y() != rise_) {  // a mark above or below the line
                closeArray();
                rise_ = place.y();
                appendNumber(out_, -rise_ * size / 1000, 3);
                out_ += " Ts\n";
            }
            if (!inArray) {
                out_ += '[';
                inArray = true;
            }
            // TJ moves are whole thousandths of the em. The pen advances by the rounded move, so
            // the error at any glyph stays under half a unit instead of adding up.
            const long long move = std::llround(place.x() - pen);
            if (move != 0) {
                if (!run_.isEmpty()) appendLiteralString(out_, run_);
                run_.clear();
                out_ += QByteArray::number(-move);
                pen += double(move);
            }
            // Each code takes two bytes, high byte first, which matches the fonts' Identity-H
            // encoding.
            const quint16 glyph = quint16(run.glyphs[i]);
            const quint16 code = face->code(glyph);
            run_ += char(code >> 8);
            run_ += char(code & 0xFF);
            pen += face->advance(glyph);
        }
        // The array is closed at the end of each run, so the next run can change its font or
        // render mode outside it.
        closeArray();
    }
    setSpan(-1);
    // Render mode and rise are text state that outlasts ET, so they go back to their defaults
    // before another text is drawn.
    if (thickened_) {
        out_ += "0 Tr\n";
        thickened_ = false;
    }
    if (rise_ != 0) {
        rise_ = 0;
        out_ += "0 Ts\n";
    }
}

// The outlines of glyphs whose font cannot be embedded, filled in the current colour, then their
// text unseen (as OCR layers are) for a reader to find and copy. `origin` is the line's start on
// its baseline, in points from the bottom left.
void PageContent::drawOutlines(const ShapedLine& shaped, double size, const QPointF& origin) {
    // The scale maps the shaping's thousandths of the size to points. Each glyph's matrix negates
    // y, because glyph paths grow downward.
    const double scale = size / 1000;
    for (const ShapedLine::Run& run : shaped.runs) {
        if (run.face) continue;
        for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
            const QPainterPath path = run.raw.pathForGlyph(run.glyphs[i]);
            if (path.isEmpty()) continue;
            // Each glyph is drawn in its own q…Q, with a matrix that scales it, flips it and moves
            // it to its shaped position relative to the baseline.
            out_ += "q ";
            appendNumber(out_, scale, 5);
            out_ += " 0 0 ";
            appendNumber(out_, -scale, 5);
            out_ += ' ';
            appendNumber(out_, origin.x() + run.positions[i].x() * scale);
            out_ += ' ';
            appendNumber(out_, origin.y() - run.positions[i].y() * scale);
            out_ += " cm\n";
            for (int e = 0; e < path.elementCount(); ++e) {
                const QPainterPath::Element& element = path.elementAt(e);
                // A curveTo element is followed by two control-data elements, and the three points
                // together make one "c". The index then skips past them, and the bounds check
                // keeps a truncated curve from reading past the end.
                const int points = element.isCurveTo() && e + 2 < path.elementCount() ? 3 : 1;
                for (int k = 0; k < points; ++k) {
                    appendNumber(out_, path.elementAt(e + k).x, 1);
                    out_ += ' ';
                    appendNumber(out_, path.elementAt(e + k).y, 1);
                    out_ += ' ';
                }
                out_ += points == 3 ? "c\n" : element.isMoveTo() ? "m\n" : "l\n";
                e += points - 1;
            }
            // Qt's odd-even fill rule becomes f*, and the winding rule becomes f.
            out_ += path.fillRule() == Qt::OddEvenFill ? "f* Q\n" : "f Q\n";
        }
    }
    // Each stretch of such glyphs reads back as one span over an unseen space as wide.
    constexpr double kSpaceWidth = 0.278;  // Helvetica's, in ems
    // Render mode 3 paints nothing; the text exists only to be found and copied. FS is the shared
    // unembedded Helvetica font that FontSet writes.
    out_ += "BT 3 Tr /" + shaper_.fonts().unseenTextFont() + ' ';
    appendNumber(out_, size);
    out_ += " Tf\n";
    // written makes a span split across several runs read back only once.
    std::vector<bool> written(std::size_t(shaped.spans.size()), false);
    QPointF at;
    for (const ShapedLine::Run& run : shaped.runs) {
        if (run.face || run.glyphs.empty()) continue;
        QString text;
        for (int span : run.spans)
            if (span >= 0 && !written[std::size_t(span)]) {
                text += shaped.spans[span];
                written[std::size_t(span)] = true;
            }
        // The advance of the last glyph is added so that the run's width reaches the end of its
        // final glyph.
        const QList<QPointF> last =
            run.raw.advancesForGlyphIndexes({run.glyphs.back()}, QRawFont::UseDesignMetrics);
        const double from = run.positions.front().x() * scale;
        const double to = (run.positions.back().x() + (last.isEmpty() ? 0 : last[0].x())) * scale;
        const QPointF start = origin + QPointF(from, 0);
        // Td is relative to the previous start, and "at" begins at the text origin, so the first
        // Td is absolute.
        appendNumber(out_, start.x() - at.x());
        out_ += ' ';
        appendNumber(out_, start.y() - at.y());
        out_ += " Td ";
        // Horizontal scaling stretches the single space to the run's width. A run 30 pt wide at 10
        // pt size gives 30 / 2.78 × 100 ≈ 1079 percent; the minimum is 1.
        appendNumber(out_, std::max(1.0, (to - from) / (kSpaceWidth * size) * 100));
        out_ += " Tz/Span<</ActualText";
        appendTextString(out_, text);
        out_ += ">>BDC( )Tj EMC\n";
        at = start;
    }
    // currentFace_ is cleared because the Tf to FS replaced the font, so the next embedded text
    // writes its own Tf.
    out_ += "100 Tz 0 Tr ET\n";
    currentFace_ = nullptr;
}

// Inside a new BT, Td is relative to the text origin, so the remembered line start goes back to
// zero.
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
    // Positions are rounded to hundredths first and each step is the difference of two rounded
    // values, so the sum of steps is always exact. For example, 10.004 then 20.006 become 1000 and
    // 2001, giving a step of 10.01.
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
// Cached values are set to ones no setter will match: -1 and an invalid colour. Any call that
// follows therefore writes its operator.
void PageContent::resetState() {
    currentFace_ = nullptr;
    currentSize_ = -1;
    fillColor_ = QColor();
    strokeColor_ = QColor();
    lineWidth_ = -1;
    fillAlpha_ = strokeAlpha_ = -1;
}

// When all three components are equal, the colour is written as a single gray value: (128,128,128)
// becomes "0.502 g" instead of three numbers with rg.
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
// The gs operator names a shared ExtGState that Opacities creates once per paint type and alpha.
void PageContent::setAlpha(char paint, int alpha, int& current) {
    if (alpha == current) return;
    out_ += " /" + opacities_.name(paint, alpha) + " gs\n";
    current = alpha;
}
void PageContent::setFill(const QColor& color) {
    setAlpha('F', color.alpha(), fillAlpha_);
    if (color == fillColor_) return;
    // Inside text, the preceding Td ends without a separator, so a space keeps the operands apart.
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
    // The width never goes below kThinnestLinePt, so a 0 mm line still prints as a hairline of
    // about 0.12 pt.
    const double width = std::max(kThinnestLinePt, widthMm * kPointsPerMm);
    if (width != lineWidth_) {
        appendNumber(out_, width, 3);
        out_ += " w\n";
        lineWidth_ = width;
    }
}

}  // namespace report::pdf
