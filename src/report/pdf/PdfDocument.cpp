#include "PdfDocument.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "PdfFonts.h"
#include "PdfObjectWriter.h"

namespace report::pdf {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
// The thinnest line drawn: one dot of a 600 dpi device, as on paper.
constexpr double kThinnestLinePt = 72.0 / 600.0;

QByteArray textString(const QString& text) {  // UTF-16 with its byte order mark
    QByteArray bytes("\xFE\xFF", 2);
    for (QChar c : text) {
        bytes += char(c.unicode() >> 8);
        bytes += char(c.unicode() & 0xFF);
    }
    QByteArray out;
    appendLiteralString(out, bytes);
    return out;
}

// One glyph of a text, with the face it comes from.
struct PlacedGlyph {
    FontFace* face;
    quint16 glyph;
};

// The graphics states of translucent colours, one per alpha used ("/Fa64": fill alpha 64 of 255,
// "/Sa64" for strokes), for the document's shared resources.
class Opacities {
public:
    QByteArray name(char paint, int alpha) {
        const QByteArray name = paint + ("a" + QByteArray::number(alpha));
        if (used_.insert(name).second) {
            entries_ += '/' + name + (paint == 'F' ? "<</ca " : "<</CA ");
            appendNumber(entries_, alpha / 255.0, 3);
            entries_ += ">>";
        }
        return name;
    }
    const QByteArray& resources() const { return entries_; }

private:
    std::set<QByteArray> used_;
    QByteArray entries_;
};

// The drawing instructions of one page, in PDF points from the bottom left.
class PageContent {
public:
    PageContent(FontSet& fonts, Opacities& opacities, double heightPt)
        : fonts_(fonts), opacities_(opacities), heightPt_(heightPt) {
        out_.reserve(64 * 1024);
        out_ += "2 J 2 j\n";  // square caps and bevelled corners, as the screen's pens draw
    }

    QByteArray take() {
        endText();
        return std::move(out_);
    }

    void text(const QRectF& boxMm, const QString& text, const FontSpec& font, const QColor& color,
              Align align) {
        if (text.isEmpty()) return;
        FontFace& face = fonts_.face(font);
        shape(text, font, face);
        if (glyphs_.empty()) return;
        double width = 0;  // thousandths of the font size
        for (std::size_t i = 0; i < glyphs_.size(); ++i) {
            width += glyphs_[i].face->advance(glyphs_[i].glyph);
            if (i > 0 && glyphs_[i].face == glyphs_[i - 1].face)
                width += glyphs_[i].face->kerning(glyphs_[i - 1].glyph, glyphs_[i].glyph);
        }
        const double size = font.pointSize;
        const double widthPt = width * size / 1000;
        const QRectF box = toPoints(boxMm);
        const double x = align == Align::Right    ? box.right() - widthPt
                         : align == Align::Center ? box.left() + (box.width() - widthPt) / 2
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
        setFill(color);
        moveTo(x, heightPt_ - baseline);
        showGlyphs(size);
        if (clip) {
            endText();
            out_ += "Q\n";
            resetState();
        }
    }

    // A horizontal or vertical line along the box's top or left edge, as the page model draws.
    void line(const QRectF& mm, const QColor& color, double widthMm) {
        segment(mm.topLeft(), mm.height() > mm.width() ? mm.bottomLeft() : mm.topRight(), color,
                widthMm);
    }

    void segment(const QPointF& fromMm, const QPointF& toMm, const QColor& color, double widthMm) {
        endText();
        setStroke(color, widthMm);
        point(fromMm * kPointsPerMm);
        out_ += " m ";
        point(toMm * kPointsPerMm);
        out_ += " l S\n";
    }

    void fill(const QRectF& mm, const QColor& color) {
        endText();
        setFill(color);
        rectangle(toPoints(mm));
        out_ += " re f\n";
    }

    void outline(const QRectF& mm, const QColor& color, double widthMm) {
        endText();
        setStroke(color, widthMm);
        rectangle(toPoints(mm));
        out_ += " re S\n";
    }

    void image(const QRectF& mm, const QByteArray& name) {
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

private:
    static QRectF toPoints(const QRectF& mm) {
        return QRectF(mm.left() * kPointsPerMm, mm.top() * kPointsPerMm, mm.width() * kPointsPerMm,
                      mm.height() * kPointsPerMm);
    }

    void point(const QPointF& p) {
        appendNumber(out_, p.x());
        out_ += ' ';
        appendNumber(out_, heightPt_ - p.y());
    }

    // A rectangle in points from the bottom left, its corners within half the readers' limit so
    // that its width and height are within it too; an empty one when it is not a number.
    QRectF onPage(const QRectF& r) const {
        const double edges[4] = {r.left(), heightPt_ - r.bottom(), r.right(), heightPt_ - r.top()};
        if (std::any_of(std::begin(edges), std::end(edges), [](double e) { return std::isnan(e); }))
            return QRectF();
        auto within = [](double v) { return readableNumber(v, kLargestNumber / 2); };
        return QRectF(QPointF(within(edges[0]), within(edges[1])),
                      QPointF(within(edges[2]), within(edges[3])));
    }

    void rectangle(const QRectF& pt) {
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
    void shape(const QString& text, const FontSpec& font, FontFace& face) {
        glyphs_.clear();
        const QChar* chars = text.constData();
        const qsizetype length = text.size();
        for (qsizetype i = 0; i < length; ++i) {
            char32_t c = chars[i].unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < length && chars[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(chars[i], chars[i + 1]);
                ++i;
            }
            // A line break or tab shows as a space, as on screen (the text is one line); other
            // control characters draw nothing; format characters (a soft hyphen, joiners,
            // direction marks) only steer a layout, and the screen draws nothing for them either.
            if (c < 32 && QChar::isSpace(c)) c = U' ';
            if (c < 32 || (c >= 0xAD && QChar::category(c) == QChar::Other_Format)) continue;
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

    void showGlyphs(double size) {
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

    void beginText() {
        if (inText_) return;
        out_ += "BT\n";
        inText_ = true;
        lineX_ = lineY_ = 0;
    }
    // Moves to the start of the next text relative to the previous one (shorter than absolute
    // positions), in hundredths of a point so that no rounding adds up along a page.
    // Positions stay within half the readers' limit, so that the step between two does too.
    void moveTo(double x, double y) {
        const long long toX = std::llround(readableNumber(x, kLargestNumber / 2) * 100),
                        toY = std::llround(readableNumber(y, kLargestNumber / 2) * 100);
        appendNumber(out_, double(toX - lineX_) / 100);
        out_ += ' ';
        appendNumber(out_, double(toY - lineY_) / 100);
        out_ += " Td";
        lineX_ = toX;
        lineY_ = toY;
    }
    void endText() {
        if (!inText_) return;
        out_ += "ET\n";
        inText_ = false;
    }
    void resetState() {
        currentFace_ = nullptr;
        currentSize_ = -1;
        fillColor_ = QColor();
        strokeColor_ = QColor();
        lineWidth_ = -1;
        fillAlpha_ = strokeAlpha_ = -1;
    }

    void appendColor(const QColor& color, const char* gray, const char* rgb) {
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
    void setAlpha(char paint, int alpha, int& current) {
        if (alpha == current) return;
        out_ += " /" + opacities_.name(paint, alpha) + " gs\n";
        current = alpha;
    }
    void setFill(const QColor& color) {
        setAlpha('F', color.alpha(), fillAlpha_);
        if (color == fillColor_) return;
        if (inText_) out_ += ' ';
        appendColor(color, " g\n", " rg\n");
        fillColor_ = color;
    }
    void setStroke(const QColor& color, double widthMm) {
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

    FontSet& fonts_;
    Opacities& opacities_;
    double heightPt_;
    QByteArray out_;
    QByteArray run_;
    std::vector<PlacedGlyph> glyphs_;
    bool inText_ = false;
    long long lineX_ = 0, lineY_ = 0;  // where the last text started, in hundredths of a point
    FontFace* currentFace_ = nullptr;
    double currentSize_ = -1;
    QColor fillColor_, strokeColor_;
    int fillAlpha_ = 255, strokeAlpha_ = 255;  // a page starts opaque
    double lineWidth_ = -1;
};

}  // namespace

struct PdfDocument::Impl {
    explicit Impl(QIODevice& out) : writer(out), fonts(writer) {}
    PdfObjectWriter writer;
    FontSet fonts;
    Opacities opacities;
    int catalog = 0, pagesTree = 0, resources = 0, info = 0;
    std::vector<int> pages;
    QHash<qint64, QByteArray> imageNames;  // by the image's cache key
    QByteArray imageResources;
    QByteArray title;

    QByteArray imageName(const QImage& image) {
        const auto it = imageNames.constFind(image.cacheKey());
        if (it != imageNames.constEnd()) return *it;
        const QByteArray name = "Im" + QByteArray::number(imageNames.size());
        const int object = writer.reserve();
        writeImage(object, image);
        imageNames.insert(image.cacheKey(), name);
        imageResources += '/' + name + ' ' + QByteArray::number(object) + " 0 R";
        return name;
    }

    void writeImage(int object, const QImage& source) {
        const bool gray = source.allGray();
        const QImage pixels =
            source.convertToFormat(gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
        const int rowBytes = pixels.width() * (gray ? 1 : 3);
        QByteArray data;
        data.reserve(qsizetype(rowBytes) * pixels.height());
        for (int y = 0; y < pixels.height(); ++y)
            data.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), rowBytes);
        const QByteArray common = "/Type/XObject/Subtype/Image/Width " +
                                  QByteArray::number(pixels.width()) + "/Height " +
                                  QByteArray::number(pixels.height()) + "/BitsPerComponent 8";
        QByteArray dictionary =
            common + (gray ? "/ColorSpace/DeviceGray" : "/ColorSpace/DeviceRGB");
        QByteArray mask;
        if (source.hasAlphaChannel()) {
            const QImage alpha = source.convertToFormat(QImage::Format_Alpha8);
            mask.reserve(qsizetype(alpha.width()) * alpha.height());
            for (int y = 0; y < alpha.height(); ++y)
                mask.append(reinterpret_cast<const char*>(alpha.constScanLine(y)), alpha.width());
            if (mask.count(char(0xFF)) == mask.size()) mask.clear();  // opaque after all
        }
        if (!mask.isEmpty()) {
            const int maskObject = writer.reserve();
            writer.writeStream(maskObject, common + "/ColorSpace/DeviceGray", mask);
            dictionary += "/SMask " + QByteArray::number(maskObject) + " 0 R";
        }
        writer.writeStream(object, dictionary, data);
    }
};

PdfDocument::PdfDocument(QIODevice& out, const QString& title)
    : impl_(std::make_unique<Impl>(out)) {
    impl_->catalog = impl_->writer.reserve();
    impl_->pagesTree = impl_->writer.reserve();
    impl_->resources = impl_->writer.reserve();
    impl_->info = impl_->writer.reserve();
    impl_->title = textString(title);
}

PdfDocument::~PdfDocument() = default;

void PdfDocument::addPage(const Page& page) {
    // The page's paper, in whole points as paper sizes are named in PDF files ("A4" is 595 x 842).
    const QRect paper = page.pageLayout().fullRectPoints();
    const double widthPt = paper.width(), heightPt = paper.height();
    PageContent content(impl_->fonts, impl_->opacities, heightPt);
    for (const PageItem& item : page.items) {
        switch (item.kind) {
            case PageItem::Kind::Text:
                if (item.fill.alpha() > 0) content.fill(item.rectMm, item.fill);
                content.text(item.rectMm.translated(0, item.textDropMm), item.text, item.font,
                             item.color, item.align);
                break;
            case PageItem::Kind::Line:
                content.line(item.rectMm, item.color, item.lineWidthMm);
                break;
            case PageItem::Kind::Rect:
                if (item.fill.alpha() > 0) content.fill(item.rectMm, item.fill);
                if (item.outline) content.outline(item.rectMm, item.color, item.lineWidthMm);
                break;
            case PageItem::Kind::Image: {
                if (item.image.isNull()) break;
                QRectF target = item.rectMm;
                if (item.keepAspect)
                    target.setSize(
                        QSizeF(item.image.size()).scaled(target.size(), Qt::KeepAspectRatio));
                content.image(target, impl_->imageName(item.image));
                break;
            }
            case PageItem::Kind::CheckBox: {
                const QRectF& r = item.rectMm;
                const double side = std::min(r.height(), 3.0);
                const QRectF box(r.left(), r.top(), side, side);
                content.outline(box, item.color, 0.2);
                if (item.checked) {
                    content.segment(box.topLeft(), box.bottomRight(), item.color, 0.2);
                    content.segment(box.bottomLeft(), box.topRight(), item.color, 0.2);
                }
                content.text(
                    QRectF(box.right() + side / 2, r.top(), r.width() - side * 1.5, r.height()),
                    item.text, item.font, item.color, Align::Left);
                break;
            }
        }
    }
    PdfObjectWriter& w = impl_->writer;
    const int contents = w.reserve(), pageObject = w.reserve();
    w.writeStream(contents, QByteArray(), content.take());
    QByteArray dictionary =
        "<</Type/Page/Parent " + QByteArray::number(impl_->pagesTree) + " 0 R/MediaBox[0 0 ";
    appendNumber(dictionary, widthPt);
    dictionary += ' ';
    appendNumber(dictionary, heightPt);
    dictionary += "]/Resources " + QByteArray::number(impl_->resources) + " 0 R/Contents " +
                  QByteArray::number(contents) + " 0 R>>";
    w.writeObject(pageObject, dictionary);
    impl_->pages.push_back(pageObject);
}

void PdfDocument::finish(double emptyPageWidthMm, double emptyPageHeightMm) {
    if (impl_->pages.empty()) {
        Page empty;
        empty.widthMm = emptyPageWidthMm;
        empty.heightMm = emptyPageHeightMm;
        addPage(empty);
    }
    PdfObjectWriter& w = impl_->writer;
    impl_->fonts.write();
    w.writeObject(impl_->resources, "<</Font<<" + impl_->fonts.resources() + ">>/XObject<<" +
                                        impl_->imageResources + ">>/ExtGState<<" +
                                        impl_->opacities.resources() +
                                        ">>/ProcSet[/PDF/Text/ImageB/ImageC]>>");
    QByteArray kids;
    for (int page : impl_->pages) kids += QByteArray::number(page) + " 0 R ";
    w.writeObject(impl_->pagesTree, "<</Type/Pages/Kids[" + kids + "]/Count " +
                                        QByteArray::number(qulonglong(impl_->pages.size())) + ">>");
    w.writeObject(impl_->catalog,
                  "<</Type/Catalog/Pages " + QByteArray::number(impl_->pagesTree) + " 0 R>>");
    const QByteArray now =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    w.writeObject(impl_->info, "<</Title" + impl_->title +
                                   "/Creator(Demonstrativo de Compras)/Producer(Demonstrativo "
                                   "de Compras)/CreationDate(D:" +
                                   now + "Z)>>");
    w.finish(impl_->catalog, impl_->info);
}

}  // namespace report::pdf
