#pragma once

#include <QByteArray>
#include <QColor>
#include <vector>

#include "report/Canvas.h"

namespace report::pdf {

class FontFace;
class Opacities;
class PdfImages;
class TextShaper;
struct ShapedLine;

// The canvas of one PDF page: its drawing instructions (the content stream), in points from the
// page's bottom left. Fonts, images and opacities go to the document's shared resources.
class PageContent : public Canvas {
public:
    PageContent(TextShaper& shaper, Opacities& opacities, PdfImages& images, double heightPt);

    // The instructions drawn so far; the canvas is done with.
    QByteArray take();

    void fill(const QRectF& rectMm, const QColor& color) override;
    void outline(const QRectF& rectMm, const QColor& color, double lineWidthMm) override;
    void segment(const QPointF& fromMm, const QPointF& toMm, const QColor& color,
                 double lineWidthMm) override;
    void text(const TextLine& line) override;
    void image(const QRectF& rectMm, const QImage& image) override;

private:
    void point(const QPointF& pt);
    QRectF onPage(const QRectF& pt) const;
    void rectangle(const QRectF& pt);
    // The glyphs of embedded fonts, each where the shaping placed it.
    void showGlyphs(const ShapedLine& shaped, double size);
    void drawOutlines(const ShapedLine& shaped, double size, const QPointF& origin);
    void beginText();
    void moveTo(double x, double y);
    void endText();
    void resetState();
    void appendColor(const QColor& color, const char* gray, const char* rgb);
    void setAlpha(char paint, int alpha, int& current);
    void setFill(const QColor& color);
    void setStroke(const QColor& color, double widthMm);

    TextShaper& shaper_;
    Opacities& opacities_;
    PdfImages& images_;
    double heightPt_;
    QByteArray out_;
    QByteArray run_;
    bool inText_ = false;
    long long lineX_ = 0, lineY_ = 0;  // where the last text started, in hundredths of a point
    FontFace* currentFace_ = nullptr;
    double currentSize_ = -1;
    double rise_ = 0;  // thousandths of the size: the text rise, a state that outlasts a text
    bool thickened_ = false;  // the text is stroked too (render mode 2)
    QColor fillColor_, strokeColor_;
    int fillAlpha_ = 255, strokeAlpha_ = 255;  // a page starts opaque
    double lineWidth_ = -1;
};

}  // namespace report::pdf
