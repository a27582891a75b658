// How each kind of page item is drawn, as the calls a canvas receives: every device draws through
// these calls, so the preview, the printer and the PDF file cannot disagree on how an item looks.
#include <QtTest>

#include "report/Canvas.h"

using namespace report;

namespace {

// Prints at most six significant digits, so 24.5 stays "24.5", 3.0 prints "3" and rounding noise
// past the sixth digit, as in 22.5 + 1.25, never reaches the expected strings.
QString n(double v) {
    return QString::number(v, 'g', 6);
}
// Prints a rectangle as "x,y wxh": {20, 20, 3, 3} becomes "20,20 3x3".
QString rect(const QRectF& r) {
    return n(r.x()) + ',' + n(r.y()) + ' ' + n(r.width()) + 'x' + n(r.height());
}

// Writes each call down as one line of text.
class RecordingCanvas : public Canvas {
public:
    // One line per call, in the order the canvas received them; tests compare the whole list, so
    // both the order and the number of calls are checked.
    QStringList calls;

    // Fills print their colour with its alpha (#AARRGGBB), so QColor(0, 0, 0, 64) is "#40000000";
    // the other calls print only #RRGGBB.
    void fill(const QRectF& r, const QColor& color) override {
        calls << "fill " + rect(r) + ' ' + color.name(QColor::HexArgb);
    }
    void outline(const QRectF& r, const QColor& color, double widthMm) override {
        calls << "outline " + rect(r) + ' ' + color.name() + " w" + n(widthMm);
    }
    void segment(const QPointF& from, const QPointF& to, const QColor& color,
                 double widthMm) override {
        calls << "segment " + n(from.x()) + ',' + n(from.y()) + " to " + n(to.x()) + ',' +
                     n(to.y()) + ' ' + color.name() + " w" + n(widthMm);
    }
    // Any alignment other than left or right is printed as "centre".
    void text(const TextLine& line) override {
        const char* align = line.align == Align::Left    ? "left"
                            : line.align == Align::Right ? "right"
                                                         : "centre";
        calls << "text " + rect(line.boxMm) + " drop " + n(line.dropMm) + ' ' + align + ' ' +
                     n(line.font.pointSize) + (line.font.bold ? "pt bold " : "pt ") +
                     line.color.name() + " \"" + line.text + '"';
    }
    // Only the target rectangle and the source's pixel size are recorded, never the pixels
    // themselves.
    void image(const QRectF& r, const QImage& image) override {
        calls << "image " + rect(r) + QString(" of %1x%2").arg(image.width()).arg(image.height());
    }
};

// Every item starts at 10 pt, which is why every expected text call reads "10pt".
PageItem item(PageItem::Kind kind, const QRectF& rectMm) {
    PageItem i;
    i.kind = kind;
    i.rectMm = rectMm;
    i.font.pointSize = 10;
    return i;
}

PageItem checkBox(const QRectF& rectMm, bool checked, const QString& caption) {
    PageItem i = item(PageItem::Kind::CheckBox, rectMm);
    i.checked = checked;
    i.text = caption;
    return i;
}

// Right-aligned navy text, printed as "#000080"; with the default transparent fill the expected
// calls hold no fill.
PageItem text(const QRectF& rectMm, const QString& text, QColor fill = Qt::transparent,
              double dropMm = 0) {
    PageItem i = item(PageItem::Kind::Text, rectMm);
    i.text = text;
    i.fill = fill;
    i.textDropMm = dropMm;
    i.align = Align::Right;
    i.color = QColor(0, 0, 128);
    return i;
}

// The expected calls show the colour these lines keep as "#000000", at 0.5 mm.
PageItem line(const QRectF& rectMm) {
    PageItem i = item(PageItem::Kind::Line, rectMm);
    i.lineWidthMm = 0.5;
    return i;
}

// A red frame of 0.3 mm when outline is set; whether a fill call appears depends on the fill
// given.
PageItem shape(const QRectF& rectMm, QColor fill, bool outline) {
    PageItem i = item(PageItem::Kind::Rect, rectMm);
    i.fill = fill;
    i.outline = outline;
    i.color = Qt::red;
    i.lineWidthMm = 0.3;
    return i;
}

PageItem image(const QRectF& rectMm, const QImage& pixels, bool keepAspect) {
    PageItem i = item(PageItem::Kind::Image, rectMm);
    i.image = pixels;
    i.keepAspect = keepAspect;
    return i;
}

// A solid green image; only its width and height reach the recorded call.
QImage pixels(int width, int height) {
    QImage i(width, height, QImage::Format_RGB32);
    i.fill(Qt::green);
    return i;
}

}  // namespace

// Lets PageItem be a column type of the test's data table and be read back with QFETCH.
Q_DECLARE_METATYPE(report::PageItem)

class TestPageDrawing : public QObject {
    Q_OBJECT
private slots:
    void eachItemIsDrawnByItsRule_data() {
        QTest::addColumn<PageItem>("item");
        QTest::addColumn<QStringList>("calls");
        // clang-format off
        // A box is as tall as its item, at most 3 mm, with its caption half a side to its right:
        // from 20 + 3 + 1.5 = 24.5 mm over the 40 - 4.5 = 35.5 mm left.
        QTest::newRow("check box ticked: frame and both diagonals") << checkBox({20, 20, 40, 6}, true, "Sim") << QStringList{"outline 20,20 3x3 #000000 w0.2", "segment 20,20 to 23,23 #000000 w0.2", "segment 20,23 to 23,20 #000000 w0.2", "text 24.5,20 35.5x6 drop 0 left 10pt #000000 \"Sim\""};
        QTest::newRow("check box empty: the frame only") << checkBox({20, 20, 40, 6}, false, "Sim") << QStringList{"outline 20,20 3x3 #000000 w0.2", "text 24.5,20 35.5x6 drop 0 left 10pt #000000 \"Sim\""};
        // 2.5 mm tall: a 2.5 mm box, the caption from 22.5 + 1.25 over 40 - 3.75.
        QTest::newRow("check box lower than 3 mm: as tall as its item") << checkBox({20, 20, 40, 2.5}, true, "Não") << QStringList{"outline 20,20 2.5x2.5 #000000 w0.2", "segment 20,20 to 22.5,22.5 #000000 w0.2", "segment 20,22.5 to 22.5,20 #000000 w0.2", "text 23.75,20 36.25x2.5 drop 0 left 10pt #000000 \"Não\""};
        // With an empty caption only the frame is drawn: no text call at all.
        QTest::newRow("check box without caption") << checkBox({20, 20, 40, 6}, false, "") << QStringList{"outline 20,20 3x3 #000000 w0.2"};
        QTest::newRow("line wider than tall: along the top") << line({10, 50, 100, 0.2}) << QStringList{"segment 10,50 to 110,50 #000000 w0.5"};
        QTest::newRow("line taller than wide: along the left") << line({10, 50, 0.2, 30}) << QStringList{"segment 10,50 to 10,80 #000000 w0.5"};
        // A negative width still gives the same segment from the left end: x 110 less 100 is 10,
        // so 10,50 to 110,50.
        QTest::newRow("line drawn right to left: the same rule") << line({110, 50, -100, 0.2}) << QStringList{"segment 10,50 to 110,50 #000000 w0.5"};
        // Height -30 from y 80 puts the top at 50, so the segment runs downward from 10,50 to
        // 10,80.
        QTest::newRow("line drawn bottom to top: the same rule") << line({10, 80, 0, -30}) << QStringList{"segment 10,50 to 10,80 #000000 w0.5"};
        // 20 x 10 pixels in 40 x 40 mm: 40 mm wide, so 20 mm tall, from the top left.
        QTest::newRow("image keeping its aspect") << image({20, 200, 40, 40}, pixels(20, 10), true) << QStringList{"image 20,200 40x20 of 20x10"};
        QTest::newRow("image filling its box") << image({20, 200, 40, 40}, pixels(20, 10), false) << QStringList{"image 20,200 40x40 of 20x10"};
        // A null QImage produces no call, not an empty image call.
        QTest::newRow("image without pixels: nothing") << image({20, 200, 40, 40}, QImage(), true) << QStringList{};
        QTest::newRow("filled and outlined rectangle: fill under the frame") << shape({100, 100, 50, 20}, QColor(255, 255, 128), true) << QStringList{"fill 100,100 50x20 #ffffff80", "outline 100,100 50x20 #ff0000 w0.3"};
        // A transparent fill produces no fill call; only the frame is drawn.
        QTest::newRow("outlined rectangle") << shape({100, 100, 50, 20}, Qt::transparent, true) << QStringList{"outline 100,100 50x20 #ff0000 w0.3"};
        QTest::newRow("filled rectangle") << shape({100, 100, 50, 20}, QColor(0, 0, 0, 64), false) << QStringList{"fill 100,100 50x20 #40000000"};
        QTest::newRow("text on a background: fill before text") << text({30, 40, 60, 6}, "Lote 12", QColor(224, 224, 224)) << QStringList{"fill 30,40 60x6 #ffe0e0e0", "text 30,40 60x6 drop 0 right 10pt #000080 \"Lote 12\""};
        QTest::newRow("shrunk text: its drop") << text({30, 40, 60, 6}, "1.234.567,89", Qt::transparent, 0.35) << QStringList{"text 30,40 60x6 drop 0.35 right 10pt #000080 \"1.234.567,89\""};
        // An empty text still paints its background, with no text call.
        QTest::newRow("empty text on a background: the background") << text({30, 40, 60, 6}, "", QColor(224, 224, 224)) << QStringList{"fill 30,40 60x6 #ffe0e0e0"};
        // clang-format on
    }
    // Each row is drawn alone on an A4 page of 210 x 297 mm, so the recorded calls are exactly
    // that item's calls.
    void eachItemIsDrawnByItsRule() {
        QFETCH(PageItem, item);
        QFETCH(QStringList, calls);
        Page page{1, 210, 297, {item}};
        RecordingCanvas canvas;
        drawPage(page, canvas);
        QCOMPARE(canvas.calls, calls);
    }

    // Items are drawn in the page's order: what comes later covers what came before.
    void itemsAreDrawnInThePagesOrder() {
        // A grey band, a text on it and a line under both; the expected calls keep that order, and
        // the text, having a transparent fill, adds no fill of its own.
        Page page{1, 210, 297, {}};
        page.items.push_back(shape({10, 10, 100, 10}, QColor(200, 200, 200), false));
        page.items.push_back(text({12, 12, 50, 5}, "Total"));
        page.items.push_back(line({10, 20, 100, 0}));
        RecordingCanvas canvas;
        drawPage(page, canvas);
        QCOMPARE(canvas.calls, (QStringList{"fill 10,10 100x10 #ffc8c8c8",
                                            "text 12,12 50x5 drop 0 right 10pt #000080 \"Total\"",
                                            "segment 10,20 to 110,20 #000000 w0.5"}));
    }
};

QTEST_MAIN(TestPageDrawing)
#include "tst_page_drawing.moc"
