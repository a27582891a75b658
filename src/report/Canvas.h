#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "Page.h"

namespace report {

// One line of text as a page shows it.
struct TextLine {
    QRectF boxMm;       // the line starts at its top; a text larger than the box is cut at it
    double dropMm = 0;  // a shrunk text stands this much lower, box and all, on its neighbours'
                        // baseline
    QString text;       // as the layout pass made it: nothing left to clean
    FontSpec font;
    QColor color;
    Align align = Align::Left;

    QRectF placedBoxMm() const { return boxMm.translated(0, dropMm); }
};

// A surface pages are drawn on, in millimetres from the page's top left. How each kind of page
// item looks is drawPage's part: a device only turns these few calls into its own.
class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void fill(const QRectF& rectMm, const QColor& color) = 0;
    virtual void outline(const QRectF& rectMm, const QColor& color, double lineWidthMm) = 0;
    virtual void segment(const QPointF& fromMm, const QPointF& toMm, const QColor& color,
                         double lineWidthMm) = 0;
    virtual void text(const TextLine& line) = 0;
    // The image fills the rectangle (its aspect, when kept, is already in the rectangle).
    virtual void image(const QRectF& rectMm, const QImage& image) = 0;
};

// Draws every item of the page, in order, on the canvas.
void drawPage(const Page& page, Canvas& canvas);

}  // namespace report
