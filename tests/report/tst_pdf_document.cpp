// The PDF device's own writer: embedded font subsets, text that reads back, positions that match
// the page model, images and fills where they belong.
#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

#include "report/Fonts.h"
#include "report/PagePainter.h"
#include "report/pdf/PdfDocument.h"
#include "report/pdf/PdfFonts.h"
#include "report/pdf/PdfObjectWriter.h"
#include "report/pdf/TextShaper.h"
#include "report/pdf/TrueTypeSubset.h"

using namespace report;

namespace {

QRawFont liberation(bool bold = false) {
    FontSpec spec;
    spec.bold = bold;
    return QRawFont::fromFont(toQFont(spec));
}

QString run(const QString& program, const QStringList& arguments, QString* errors = nullptr) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000)) return QString();
    if (errors) *errors = QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

PageItem textItem(const QString& text, const QRectF& rectMm, Align align = Align::Left,
                  bool bold = false) {
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.text = text;
    item.rectMm = rectMm;
    item.align = align;
    item.font.bold = bold;
    item.font.pointSize = 10;
    return item;
}

QString writePdf(const QTemporaryDir& dir, const std::vector<Page>& pages) {
    const QString path = dir.filePath("doc.pdf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    pdf::PdfDocument document(file, QStringLiteral("Relatório"));
    for (const Page& page : pages) document.addPage(page);
    document.finish(210, 297);
    return path;
}

// Texts of other scripts, as names in a report may carry them. This machine's fonts cover Arabic
// (DejaVu Sans), Chinese and Japanese (Droid Sans Fallback) and a few emoji (DejaVu Sans, in
// black); none has Hangul syllables, so Korean shows missing-glyph boxes, on screen as in the file.
void scriptRows(bool mixedDirections) {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    // clang-format off
    QTest::newRow("Arabic") << QString::fromUtf8("مرحبا بالعالم") << false;
    QTest::newRow("Arabic, bold") << QString::fromUtf8("مرحبا بالعالم") << true;
    QTest::newRow("Arabic after Latin") << QString::fromUtf8("Fazenda مرحبا") << false;
    if (mixedDirections) {  // poppler reads these lines in another order than written
        QTest::newRow("Arabic among Latin") << QString::fromUtf8("Fazenda مرحبا Boa Vista") << false;
        QTest::newRow("Arabic first, a ligature") << QString::fromUtf8("السلام Fazenda") << false;
    }
    QTest::newRow("Chinese") << QString::fromUtf8("中文报告") << false;
    QTest::newRow("Chinese, bold: Qt thickens a font without bold") << QString::fromUtf8("中文报告") << true;
    QTest::newRow("Japanese") << QString::fromUtf8("日本語のテキスト") << false;
    QTest::newRow("Korean") << QString::fromUtf8("한국어 보고서") << false;
    QTest::newRow("emoji") << QString::fromUtf8("Nota 😀 fim") << false;
    QTest::newRow("Latin and a fallback's symbol") << QString::fromUtf8("Conferido ✓") << false;
    // clang-format on
}

// A page of one text at 14 pt, 10 mm from the top left, in a box 190 mm wide.
Page pageOf(const QString& text, const QString& family = QStringLiteral("Arial"),
            bool bold = false) {
    Page page{1, 210, 297, {}};
    PageItem item = textItem(text, QRectF(10, 10, 190, 10), Align::Left, bold);
    item.font.pointSize = 14;
    item.font.family = family;
    page.items.push_back(item);
    return page;
}

// The page's band from 10 to 20 mm, as the screen's painter draws it and as poppler draws the
// file, in grays at `dpi`.
QImage screenBand(const Page& page, int dpi) {
    const double dpm = dpi / 25.4;
    QImage image(int(page.widthMm * dpm), int(page.heightMm * dpm), QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(int(dpm * 1000));
    image.setDotsPerMeterY(int(dpm * 1000));
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    paintPage(page, painter, dpm);
    painter.end();
    return image.copy(0, int(10 * dpm), image.width(), int(10 * dpm))
        .convertToFormat(QImage::Format_Grayscale8);
}
QImage fileBand(const QString& pdf, const QString& prefix, int dpi) {
    run("pdftoppm", {"-r", QString::number(dpi), "-gray", "-png", "-singlefile", pdf, prefix});
    const QImage page(prefix + ".png");
    const double dpm = dpi / 25.4;
    return page.copy(0, int(10 * dpm), page.width(), int(10 * dpm))
        .convertToFormat(QImage::Format_Grayscale8);
}

// How dark each column is, summed down the band and over the columns half a millimetre either
// side (two renderers put an edge a pixel apart).
std::vector<double> columnInk(const QImage& band) {
    std::vector<double> ink(std::size_t(band.width()), 0);
    for (int y = 0; y < band.height(); ++y) {
        const uchar* row = band.constScanLine(y);
        for (int x = 0; x < band.width(); ++x) ink[std::size_t(x)] += (255 - row[x]) / 255.0;
    }
    const int reach = 3;  // at 150 dpi
    std::vector<double> smooth(ink.size(), 0);
    for (std::size_t x = 0; x < ink.size(); ++x)
        for (int d = -reach; d <= reach; ++d)
            if (int(x) + d >= 0 && std::size_t(int(x) + d) < ink.size())
                smooth[x] += ink[std::size_t(int(x) + d)];
    return smooth;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < n; ++i) ma += a[i], mb += b[i];
    ma /= double(n);
    mb /= double(n);
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

}  // namespace

class TestPdfDocument : public QObject {
    Q_OBJECT
private slots:
    // Used glyphs keep their outlines (composite accented letters with their parts), unused ones
    // are empty, and the subset is a fraction of the font.
    void subsetKeepsExactlyTheUsedOutlines_data() {
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("unused");
        QTest::newRow("digits") << "0123456789,."
                                << "AZ";
        QTest::newRow("accented letters") << "ÁÉÍÓÚáéíóúçãõÇ"
                                          << "1Z";
        QTest::newRow("words") << "Demonstrativo de Compras"
                               << "XQ9";
    }
    void subsetKeepsExactlyTheUsedOutlines() {
        QFETCH(QString, used);
        QFETCH(QString, unused);
        const QRawFont font = liberation();
        std::set<quint16> glyphs;
        for (quint32 g : font.glyphIndexesForString(used)) glyphs.insert(quint16(g));
        const QByteArray subset =
            pdf::subsetTrueTypeFont([&](const char* tag) { return font.fontTable(tag); }, glyphs);
        QVERIFY(subset.size() < font.fontTable("glyf").size() / 5);
        QRawFont reread(subset, 100);
        QVERIFY(reread.isValid());
        QRawFont original = font;
        original.setPixelSize(100);
        for (quint16 g : glyphs) {
            const QPainterPath a = original.pathForGlyph(g), b = reread.pathForGlyph(g);
            QVERIFY2(b.isEmpty() == a.isEmpty(),
                     qPrintable(QString("glyph %1 lost its outline").arg(g)));
            QCOMPARE(b.elementCount(), a.elementCount());
            QCOMPARE(b.boundingRect(), a.boundingRect());
        }
        for (quint32 g : font.glyphIndexesForString(unused))
            if (!glyphs.count(quint16(g)) && g <= *glyphs.rbegin())
                QVERIFY(reread.pathForGlyph(g).isEmpty());
    }

    void damagedFontsAreRefused_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("no outlines (CFF)") << "glyf"
                                           << "no TrueType outlines";
        QTest::newRow("short glyph index") << "loca"
                                           << "glyph index is damaged";
        QTest::newRow("short header") << "head"
                                      << "tables are damaged";
    }
    void damagedFontsAreRefused() {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        const QRawFont font = liberation();
        const QByteArray cut = damage.toLatin1();
        QString error;
        try {
            pdf::subsetTrueTypeFont(
                [&](const char* tag) {
                    const QByteArray table = font.fontTable(tag);
                    return cut == tag ? (cut == "glyf" ? QByteArray() : table.left(10)) : table;
                },
                {36, 37});
        } catch (const pdf::FontEmbeddingError& e) {
            error = e.what();
        }
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    // Texts read back as written, fonts are embedded subsets with their tag, and a character the
    // report font lacks comes from the fallback font instead of a missing-glyph box.
    void textsReadBackFromEmbeddedSubsets() {
        QTemporaryDir dir;
        Page page{1, 210, 297, {}};
        page.items.push_back(textItem("Ação de Compras ÑÇ", QRectF(10, 10, 100, 6)));
        page.items.push_back(textItem("1.234.567,89", QRectF(10, 20, 60, 6), Align::Right, true));
        page.items.push_back(textItem("Conferido ✓", QRectF(10, 30, 60, 6)));
        const QString path = writePdf(dir, {page});

        QString errors;
        const QString text = run("pdftotext", {"-layout", path, "-"}, &errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        for (const char* expected : {"Ação de Compras ÑÇ", "1.234.567,89", "Conferido ✓"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(text));

        const QString fonts = run("pdffonts", {path});
        static const QRegularExpression subsetLine(
            R"(^[A-Z]{6}\+(\S+)\s+CID TrueType\s+Identity-H\s+yes\s+yes\s+yes)",
            QRegularExpression::MultilineOption);
        QStringList embedded;
        for (auto m = subsetLine.globalMatch(fonts); m.hasNext();) embedded << m.next().captured(1);
        embedded.sort();
        QCOMPARE(embedded, (QStringList{"DejaVuSans", "LiberationSans", "LiberationSans-Bold"}));

        const QString rendered = dir.filePath("page");
        run("pdftoppm", {"-r", "30", "-png", path, rendered}, &errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));  // the font programs are sound
    }

    // Right-aligned texts end at their box's right edge, left-aligned ones start at its left, and
    // the text sits at the top of its box, as the layout pass measured it.
    void textsStandWhereThePageModelPutsThem_data() {
        QTest::addColumn<int>("align");
        QTest::addColumn<double>("edgeMm");
        QTest::newRow("left") << int(Align::Left) << 30.0;
        QTest::newRow("right") << int(Align::Right) << 90.0;
        QTest::newRow("centre") << int(Align::Center) << 60.0;
    }
    void textsStandWhereThePageModelPutsThem() {
        QFETCH(int, align);
        QFETCH(double, edgeMm);
        QTemporaryDir dir;
        Page page{1, 210, 297, {}};
        page.items.push_back(textItem("98.765,43", QRectF(30, 50, 60, 6), Align(align)));
        const QString path = writePdf(dir, {page});
        const QString boxes = run("pdftotext", {"-bbox", path, "-"});
        static const QRegularExpression word(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">98.765,43</word>)re");
        const auto m = word.match(boxes);
        QVERIFY2(m.hasMatch(), qPrintable(boxes));
        const double mm = 25.4 / 72;
        const double left = m.captured(1).toDouble() * mm, right = m.captured(3).toDouble() * mm;
        const double top = m.captured(2).toDouble() * mm;
        const double edge = Align(align) == Align::Left    ? left
                            : Align(align) == Align::Right ? right
                                                           : (left + right) / 2;
        QVERIFY2(std::abs(edge - edgeMm) < 0.15, qPrintable(QString::number(edge)));
        QVERIFY2(std::abs(top - 50) < 0.2, qPrintable(QString::number(top)));
        // The width is the font's own, as measured at print resolution (as the layout pass does).
        QImage printResolution(1, 1, QImage::Format_ARGB32);
        printResolution.setDotsPerMeterX(int(1200 / 0.0254));
        printResolution.setDotsPerMeterY(int(1200 / 0.0254));
        const QFontMetricsF metrics(toQFont(textItem("", {}).font), &printResolution);
        const double measured = metrics.horizontalAdvance("98.765,43") * 25.4 / 1200;
        QVERIFY2(std::abs((right - left) - measured) < 0.3,
                 qPrintable(QString("%1 against %2").arg(right - left).arg(measured)));
    }

    // Fills and images land on their rectangles; an image used on every page is stored once.
    void fillsAndImagesLandOnTheirRectangles() {
        QTemporaryDir dir;
        QImage logo(20, 10, QImage::Format_ARGB32);
        logo.fill(QColor(200, 0, 0));
        std::vector<Page> pages;
        for (int n = 1; n <= 3; ++n) {
            Page page{n, 210, 297, {}};
            PageItem fill;
            fill.kind = PageItem::Kind::Rect;
            fill.rectMm = QRectF(100, 100, 50, 20);
            fill.fill = QColor(0xFF, 0xFF, 0x80);
            page.items.push_back(fill);
            PageItem image;
            image.kind = PageItem::Kind::Image;
            image.rectMm = QRectF(20, 200, 40, 20);
            image.image = logo;
            page.items.push_back(image);
            pages.push_back(std::move(page));
        }
        const QString path = writePdf(dir, pages);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().count("/Subtype/Image"), 1);

        run("pdftoppm", {"-r", "72", "-f", "2", "-l", "2", "-png", path, dir.filePath("p")});
        const QImage rendered(dir.filePath("p-2.png"));
        QVERIFY(!rendered.isNull());
        const double px = 72 / 25.4;
        QCOMPARE(rendered.pixelColor(int(125 * px), int(110 * px)), QColor(0xFF, 0xFF, 0x80));
        QCOMPARE(rendered.pixelColor(int(40 * px), int(210 * px)), QColor(200, 0, 0));
        QCOMPARE(rendered.pixelColor(int(40 * px), int(190 * px)), QColor(Qt::white));
    }

    // A layout's colour with an alpha ("#40000000") shades what lies under it, as on screen, and
    // leaves the image drawn after it opaque.
    void translucentFillsShadeWhatIsUnder_data() {
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("shown");  // over the white page: 255 - alpha * (255 - colour)
        QTest::newRow("a quarter of black") << QColor(0, 0, 0, 64) << QColor(191, 191, 191);
        QTest::newRow("half red") << QColor(255, 0, 0, 128) << QColor(255, 127, 127);
        QTest::newRow("opaque") << QColor(0, 0, 255) << QColor(0, 0, 255);
    }
    void translucentFillsShadeWhatIsUnder() {
        QFETCH(QColor, fill);
        QFETCH(QColor, shown);
        QTemporaryDir dir;
        Page page{1, 210, 297, {}};
        PageItem band = textItem("Lote 12", QRectF(100, 100, 50, 20));
        band.fill = fill;
        page.items.push_back(band);
        QImage logo(20, 10, QImage::Format_RGB32);
        logo.fill(QColor(0, 150, 0));
        PageItem image;
        image.kind = PageItem::Kind::Image;
        image.rectMm = QRectF(20, 200, 40, 20);
        image.image = logo;
        page.items.push_back(image);
        const QString path = writePdf(dir, {page});
        QString errors;
        run("pdftoppm", {"-r", "72", "-png", path, dir.filePath("p")}, &errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        const QImage rendered(dir.filePath("p-1.png"));
        QVERIFY(!rendered.isNull());
        const double px = 72 / 25.4;
        const QColor band1 = rendered.pixelColor(int(140 * px), int(115 * px));
        QVERIFY2(std::abs(band1.red() - shown.red()) <= 1 &&
                     std::abs(band1.green() - shown.green()) <= 1 &&
                     std::abs(band1.blue() - shown.blue()) <= 1,
                 qPrintable(band1.name()));
        QCOMPARE(rendered.pixelColor(int(40 * px), int(210 * px)), QColor(0, 150, 0));
        QVERIFY(run("pdftotext", {path, "-"}).contains("Lote 12"));
    }

    // Characters the report font lacks come from the fonts Qt falls back to, as on screen; one no
    // installed font has is drawn as the missing-glyph box, and each reads back as itself (the box
    // stands for any character: it once read back as the first one it stood for).
    void charactersReadBackAsThemselves_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("ideographs") << QString::fromUtf8("Nota 中文 fim") << QString::fromUtf8("Nota 中文 fim");
        QTest::newRow("letter beyond 16 bits, then ideograph") << QString::fromUtf8("Nota 𝐀 e 中 fim") << QString::fromUtf8("Nota 𝐀 e 中 fim");
        QTest::newRow("emoji from a fallback") << QString::fromUtf8("Nota 😀 e 中 fim") << QString::fromUtf8("Nota 😀 e 中 fim");
        QTest::newRow("two characters no font has") << QString::fromUtf8("Nota \uE000 e 🧀 fim") << QString::fromUtf8("Nota \uE000 e 🧀 fim");
        QTest::newRow("lone surrogate") << (QStringLiteral("Nota ") + QChar(0xD800) + " fim") << QString::fromUtf8("Nota \uFFFD fim");
        // clang-format on
    }
    void charactersReadBackAsThemselves() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        Page page{1, 210, 297, {}};
        page.items.push_back(textItem(text, QRectF(10, 10, 150, 6)));
        const QString path = writePdf(dir, {page});
        QString errors;
        const QString read = run("pdftotext", {path, "-"}, &errors).trimmed();
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        QCOMPARE(read, expected);
    }

    // Characters that only steer the layout (a soft hyphen, joiners, direction marks, a byte order
    // mark) draw nothing and take no room, as on screen.
    void formatCharactersDrawNothing_data() {
        QTest::addColumn<QChar>("format");
        QTest::newRow("soft hyphen") << QChar(0x00AD);
        QTest::newRow("zero width joiner") << QChar(0x200D);
        QTest::newRow("left-to-right mark") << QChar(0x200E);
        QTest::newRow("byte order mark") << QChar(0xFEFF);
    }
    void formatCharactersDrawNothing() {
        QFETCH(QChar, format);
        QTemporaryDir dir;
        Page page{1, 210, 297, {}};
        page.items.push_back(textItem(QString::fromUtf8("coração"), QRectF(10, 10, 150, 6)));
        page.items.push_back(textItem(QString::fromUtf8("cora") + format + QString::fromUtf8("ção"),
                                      QRectF(10, 20, 150, 6)));
        const QString path = writePdf(dir, {page});
        const QString boxes = run("pdftotext", {"-bbox", path, "-"});
        static const QRegularExpression word(R"re(xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
        QStringList words, ends;
        for (auto m = word.globalMatch(boxes); m.hasNext();) {
            const auto next = m.next();
            words << next.captured(2);
            ends << next.captured(1);
        }
        QCOMPARE(words, QStringList({QString::fromUtf8("coração"), QString::fromUtf8("coração")}));
        QCOMPARE(ends.at(1), ends.at(0));
    }

    // A line break or tab inside a one-line text shows as a space, as the screen draws it, so
    // that the words around it stay apart.
    void lineBreaksAndTabsShowAsSpaces_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("line feed") << QStringLiteral("Fazenda\nBoa Vista");
        QTest::newRow("carriage return") << QStringLiteral("Fazenda\rBoa Vista");
        QTest::newRow("tab") << QStringLiteral("Fazenda\tBoa Vista");
    }
    void lineBreaksAndTabsShowAsSpaces() {
        QFETCH(QString, text);
        QTemporaryDir dir;
        Page page{1, 210, 297, {}};
        page.items.push_back(textItem(text, QRectF(10, 10, 150, 6)));
        const QString path = writePdf(dir, {page});
        QCOMPARE(run("pdftotext", {path, "-"}).trimmed(), QStringLiteral("Fazenda Boa Vista"));
    }

    // Coordinates a reader cannot take (not a number, beyond any page) come out as plain numbers
    // within the readers' limits, and the texts after them still stand where they belong.
    void unusableCoordinatesStayWithinTheFile_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<bool>("paintsTheBand");  // the band right of x = 10 mm at y = 12 mm
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("huge fill") << int(PageItem::Kind::Rect) << QRectF(10, 10, 1e17, 5) << true;
        QTest::newRow("infinite fill")
            << int(PageItem::Kind::Rect) << QRectF(10, 10, inf, 5) << true;
        QTest::newRow("fill without end")
            << int(PageItem::Kind::Rect) << QRectF(10, 10, inf, inf) << true;
        QTest::newRow("fill not a number")
            << int(PageItem::Kind::Rect) << QRectF(160, 10, nan, 5) << false;
        QTest::newRow("text not a number")
            << int(PageItem::Kind::Text) << QRectF(nan, 10, 50, 5) << false;
        QTest::newRow("text far right")
            << int(PageItem::Kind::Text) << QRectF(1e18, 10, 50, 5) << false;
    }
    void unusableCoordinatesStayWithinTheFile() {
        QFETCH(int, kind);
        QFETCH(QRectF, rect);
        QFETCH(bool, paintsTheBand);
        QTemporaryDir dir;
        Page page{1, 210, 297, {}};
        PageItem bad = textItem("fora", rect, Align::Right);
        bad.kind = PageItem::Kind(kind);
        if (bad.kind == PageItem::Kind::Rect) bad.fill = QColor(200, 0, 0);
        page.items.push_back(bad);
        page.items.push_back(textItem("depois", QRectF(30, 40, 60, 6)));
        const QString path = writePdf(dir, {page});

        const QString boxes = run("pdftotext", {"-bbox", path, "-"});
        static const QRegularExpression word(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">depois</word>)re");
        const auto m = word.match(boxes);
        QVERIFY2(m.hasMatch(), qPrintable(boxes));
        const double mm = 25.4 / 72;
        QVERIFY2(std::abs(m.captured(1).toDouble() * mm - 30) < 0.15, qPrintable(boxes));
        QVERIFY2(std::abs(m.captured(2).toDouble() * mm - 40) < 0.2, qPrintable(boxes));

        QString errors;
        run("pdftoppm", {"-r", "72", "-png", path, dir.filePath("p")}, &errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        const QImage rendered(dir.filePath("p-1.png"));
        QVERIFY(!rendered.isNull());
        const double px = 72 / 25.4;
        QCOMPARE(rendered.pixelColor(int(150 * px), int(12 * px)),
                 paintsTheBand ? QColor(200, 0, 0) : QColor(Qt::white));
    }

    // Texts of other scripts read back from the file as they were written, in their own order
    // (poppler's reading puts direction marks around a right-to-left line: left out here), with
    // no replacement characters.
    void otherScriptsReadBackAsWritten_data() { scriptRows(false); }
    void otherScriptsReadBackAsWritten() {
        QFETCH(QString, text);
        QFETCH(bool, bold);
        QTemporaryDir dir;
        const QString path = writePdf(dir, {pageOf(text, QStringLiteral("Arial"), bold)});
        QString errors;
        QString read = run("pdftotext", {path, "-"}, &errors).trimmed();
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        read.remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}]")));
        QCOMPARE(read, text);
        QVERIFY(!read.contains(QChar::ReplacementCharacter));
        const QString check = run("qpdf", {"--check", path}, &errors);
        QVERIFY2(check.contains("No syntax or stream encoding errors"), qPrintable(check + errors));
    }

    // The file shows such texts as the screen does: Qt's glyphs, joined and ordered as on
    // screen, where the screen has them. Compared column by column, at 150 dpi, how dark each
    // column of the text's band is in the preview's drawing and in poppler's drawing of the file.
    void otherScriptsLookAsOnScreen_data() { scriptRows(true); }
    void otherScriptsLookAsOnScreen() {
        QFETCH(QString, text);
        QFETCH(bool, bold);
        QTemporaryDir dir;
        const Page page = pageOf(text, QStringLiteral("Arial"), bold);
        const QString path = writePdf(dir, {page});
        const std::vector<double> screen = columnInk(screenBand(page, 150));
        const std::vector<double> file = columnInk(fileBand(path, dir.filePath("p"), 150));
        double screenInk = 0, fileInk = 0;
        for (double v : screen) screenInk += v;
        for (double v : file) fileInk += v;
        const double r = correlation(screen, file);
        // The same text reversed, or boxes for its glyphs, correlates at 0.91 at best.
        QVERIFY2(r > 0.97 && std::abs(fileInk - screenInk) < 0.05 * screenInk,
                 qPrintable(QString("correlation %1, ink %2 on screen, %3 in the file")
                                .arg(r)
                                .arg(screenInk)
                                .arg(fileInk)));
    }

    // Whatever font Qt takes, the file shows its glyphs and they read back: TrueType outlines
    // and PostScript ones (OpenType CFF) are embedded as subsets; a font whose outlines a PDF
    // cannot carry (Type 1, as Qt reads it from fontconfig) is drawn as its outlines, its text
    // laid unseen under them.
    void everyKindOfFontShowsAndReadsBack_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("embeddedAs");  // pdffonts' type; empty: none embedded
        QTest::newRow("TrueType") << "Liberation Sans"
                                  << "CID TrueType";
        QTest::newRow("OpenType with PostScript outlines") << "Nimbus Sans [URW ]"
                                                           << "CID Type 0C";
        QTest::newRow("Type 1: outlines") << "Nimbus Sans [urw]"
                                          << "";
    }
    void everyKindOfFontShowsAndReadsBack() {
        QFETCH(QString, family);
        QFETCH(QString, embeddedAs);
        const QString text = QString::fromUtf8("Nimbus AVA 1.234,56 ação");
        QTemporaryDir dir;
        const Page page = pageOf(text, family);
        const QString path = writePdf(dir, {page});
        QString errors;
        QCOMPARE(run("pdftotext", {path, "-"}, &errors).trimmed(), text);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        static const QRegularExpression embedded(
            R"(^[A-Z]{6}\+\S+\s+(.+?)\s+Identity-H\s+yes\s+yes\s+yes)",
            QRegularExpression::MultilineOption);
        QStringList types;
        const QString fonts = run("pdffonts", {path}, &errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        for (auto m = embedded.globalMatch(fonts); m.hasNext();) types << m.next().captured(1);
        QCOMPARE(types, embeddedAs.isEmpty() ? QStringList() : QStringList{embeddedAs});
        const QString check = run("qpdf", {"--check", path}, &errors);
        QVERIFY2(check.contains("No syntax or stream encoding errors"), qPrintable(check + errors));
        const std::vector<double> screen = columnInk(screenBand(page, 150));
        const std::vector<double> file = columnInk(fileBand(path, dir.filePath("p"), 150));
        const double r = correlation(screen, file);
        QVERIFY2(r > 0.97, qPrintable(QString("correlation %1").arg(r)));
    }

    // Report texts are mostly new combinations of a few Latin characters: one placed from pairs
    // learnt in other texts stands glyph for glyph where it stands when Qt shapes it whole, its
    // kerning included, in whole thousandths of the size as the file writes them. Liberation
    // Sans: A and V 1366 of 2048 units wide (667), kerned -152 units (-74) either way round; the
    // digits 1139 (556), the period and comma 569 (278), never kerned.
    void textsPlacedFromLearntPairsStandAsShapedWhole_data() {
        QTest::addColumn<QStringList>("taught");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<double>>("positions");
        QTest::addColumn<double>("width");
        // clang-format off
        QTest::newRow("kerned both ways") << QStringList{"AV", "VA"} << "AVA" << QList<double>{0, 593, 1186} << 1853.0;
        QTest::newRow("a number") << QStringList{"1.23", "34,56"} << "1.234,56" << QList<double>{0, 556, 834, 1390, 1946, 2502, 2780, 3336} << 3892.0;
        // clang-format on
    }
    void textsPlacedFromLearntPairsStandAsShapedWhole() {
        QFETCH(QStringList, taught);
        QFETCH(QString, text);
        QFETCH(QList<double>, positions);
        QFETCH(double, width);
        QBuffer file;
        QVERIFY(file.open(QIODevice::WriteOnly));
        pdf::PdfObjectWriter writer(file);
        FontSpec font;
        pdf::FontSet fonts(writer);
        pdf::TextShaper learner(fonts);
        QVERIFY(!learner.shape(text, font).composed);  // not yet known: shaped whole
        pdf::FontSet otherFonts(writer);
        pdf::TextShaper whole(otherFonts);
        const pdf::ShapedLine shaped = whole.shape(text, font);
        pdf::FontSet learnerFonts(writer);
        pdf::TextShaper learnt(learnerFonts);
        for (const QString& t : taught) learnt.shape(t, font);
        const pdf::ShapedLine composed = learnt.shape(text, font);
        QVERIFY(composed.composed);
        QCOMPARE(composed.runs.size(), std::size_t(1));
        QCOMPARE(shaped.runs.size(), std::size_t(1));
        QCOMPARE(composed.runs[0].glyphs, shaped.runs[0].glyphs);
        QList<double> placed, placedWhole;
        for (const QPointF& p : composed.runs[0].positions) placed << p.x();
        for (const QPointF& p : shaped.runs[0].positions) placedWhole << p.x();
        QCOMPARE(placed, positions);
        QCOMPARE(placedWhole, positions);
        QCOMPARE(composed.width, width);
        QCOMPARE(shaped.width, width);
    }

    // Pairs are learnt only where they are placed alike everywhere: not from lines of another
    // script (fonts kern per script), nor from a face Qt thickens for a bold it lacks (a composed
    // line would be drawn plain). Such lines are shaped whole, each time.
    void pairsAreNotLearntWhereTheyCouldBePlacedOtherwise_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QStringList>("taught");
        QTest::addColumn<QString>("text");
        QTest::newRow("from Greek lines")
            << "Liberation Sans" << false << QStringList{"α(1", "1)α"} << "(1)";
        QTest::newRow("bold of a face without one")
            << "Noto Mono" << true << QStringList{"AV", "VA"} << "AVA";
    }
    void pairsAreNotLearntWhereTheyCouldBePlacedOtherwise() {
        QFETCH(QString, family);
        QFETCH(bool, bold);
        QFETCH(QStringList, taught);
        QFETCH(QString, text);
        QBuffer file;
        QVERIFY(file.open(QIODevice::WriteOnly));
        pdf::PdfObjectWriter writer(file);
        pdf::FontSet fonts(writer);
        pdf::TextShaper shaper(fonts);
        FontSpec font;
        font.family = family;
        font.bold = bold;
        for (const QString& t : taught) shaper.shape(t, font);
        const pdf::ShapedLine line = shaper.shape(text, font);
        QVERIFY(!line.composed);
        if (bold) {
            QVERIFY(!line.runs.empty());
            QVERIFY(line.runs[0].emboldened);
        }
    }

    // A ticked box shows its cross; an empty one shows only its frame.
    void checkBoxesShowTheirCross_data() {
        QTest::addColumn<bool>("checked");
        QTest::newRow("ticked") << true;
        QTest::newRow("empty") << false;
    }
    void checkBoxesShowTheirCross() {
        QFETCH(bool, checked);
        QTemporaryDir dir;
        Page page{1, 210, 297, {}};
        PageItem box = textItem("Sim", QRectF(20, 20, 40, 6));
        box.kind = PageItem::Kind::CheckBox;
        box.checked = checked;
        page.items.push_back(box);
        const QString path = writePdf(dir, {page});
        run("pdftoppm", {"-r", "300", "-png", path, dir.filePath("p")});
        const QImage rendered(dir.filePath("p-1.png"));
        QVERIFY(!rendered.isNull());
        const double px = 300 / 25.4;
        // The box is 3 mm wide from (20, 20): its centre and a point a quarter along each diagonal.
        for (const QPointF mm :
             {QPointF(21.5, 21.5), QPointF(20.75, 20.75), QPointF(22.25, 20.75)}) {
            const int gray = qGray(rendered.pixel(int(mm.x() * px), int(mm.y() * px)));
            QVERIFY2(checked ? gray < 128 : gray == 255,
                     qPrintable(QString("%1 at %2, %3").arg(gray).arg(mm.x()).arg(mm.y())));
        }
    }
};

QTEST_MAIN(TestPdfDocument)
#include "tst_pdf_document.moc"
