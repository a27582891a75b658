// The PDF device's own writer: embedded font subsets, text that reads back, positions that match
// the page model, images and fills where they belong.
#include <QBuffer>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

#include "report/Fonts.h"
#include "report/pdf/PdfDocument.h"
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

    // A character neither the report font nor the fallback has is drawn as the missing-glyph box
    // and reads back as the replacement character, not as another missing character.
    void charactersNoFontHasReadBackAsReplacements_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ideographs")
            << QString::fromUtf8("Nota 中文 fim") << QString::fromUtf8("Nota \uFFFD\uFFFD fim");
        QTest::newRow("letter beyond 16 bits, then ideograph")
            << QString::fromUtf8("Nota 𝐀 e 中 fim")
            << QString::fromUtf8("Nota \uFFFD e \uFFFD fim");
        QTest::newRow("emoji from the fallback")
            << QString::fromUtf8("Nota 😀 e 中 fim") << QString::fromUtf8("Nota 😀 e \uFFFD fim");
        QTest::newRow("lone surrogate") << (QStringLiteral("Nota ") + QChar(0xD800) + " fim")
                                        << QString::fromUtf8("Nota \uFFFD fim");
    }
    void charactersNoFontHasReadBackAsReplacements() {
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
