// The report engine writing a PDF of version-4-sized pages (16 text items a detail line, about
// 700 text items a page), in CPU seconds, with three measurements run in alternation in this one
// process on the same rows:
//   engine - the layout pass and the PDF file, as a report prints;
//   draw   - the PDF file alone, from pages laid out beforehand (the module's PDF writer);
//   qt     - the same pages drawn by the page painter into Qt's own PDF engine (QPdfWriter), the
//            screen and printer path, for comparison;
//   floor  - the fastest drawing of the same pages' items we can write: a plain PDF writer that
//            puts each text in the standard Helvetica font (not embedded) and writes each page as
//            one compressed stream.
// Peak memory is measured in processes of their own at two sizes.
//   bench_report [--lines N] [--runs R] [--out DIR]  (defaults: 20,000 lines, 3 runs; the PDFs
//                                                     of the last run stay in DIR when given)
//   bench_report --mode engine --lines N    (one engine run, for its peak memory)
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cmath>

#include "BenchSupport.h"
#include "report/Devices.h"
#include "report/Fonts.h"
#include "report/LayoutEngine.h"
#include "report/LayoutLoader.h"
#include "report/PagePainter.h"

namespace {

using bench::cpuSeconds;

// Each detail line has 6 text fields (t0 to t5) and 10 number fields (n0 to n9). layout() places
// the texts 20 mm apart from 0 to 100, and the numbers 16 mm apart from 120 to 264.
constexpr int kTexts = 6, kNumbers = 10;  // a detail line: 16 text items, as wide as version 4's

// Synthetic rows for the layout engine, made up from the row number alone. The break fields a, b
// and c change every 2,000, 200 and 8 rows, so each A group holds 10 B groups and each B group
// holds 25 C groups of 8 rows. For row 4017: a=2, b=20, c=502.
class Rows : public report::DataPipeline {
public:
    explicit Rows(int n) : n_(n) {}
    int rowCount() const override { return n_; }
    QVariant value(int row, const QString& field) const override {
        if (field == "a") return row / 2000;
        if (field == "b") return row / 200;
        if (field == "c") return row / 8;
        if (field.startsWith(u't'))
            return QString("Fornecedor %1").arg((row * 7 + field.mid(1).toInt()) % 97);
        // Any other field, n0 to n9 included, gets a number built from the row and the field's
        // digit. For row 13 and n1: 1000 + 0 + 311.07 + 4.81 = 1315.88.
        return 1000.0 + (row % 13) * 17.25 + field.mid(1).toInt() * 311.07 + row * 0.37;
    }

private:
    int n_;
};

// Builds the report model as JSON text for report::loadLayout: a landscape page with a page
// header, groups A, B and C nested on a, b and c, a 16-item detail band, a summary and a
// page-number footer.
QByteArray layout() {
    // A group footer: a "Total <name>" label and a calc item named S<name> on field n0.
    auto footer = [](const char* name) {
        return QString(
                   R"({"height": 5, "components": [{"kind": "label", "text": "Total %1", "left": 0, "top": 0, "width": 30, "height": 4},
          {"kind": "calc", "name": "S%1", "field": "n0", "format": "#,0.00;-#,0.00", "left": 100, "top": 0, "width": 30, "height": 4, "align": "right"}]})")
            .arg(name);
    };
    // A group header: one bold data item showing the break field.
    auto header = [](const char* field) {
        return QString(
                   R"({"height": 5, "components": [{"kind": "data", "field": "%1", "format": "Grupo 0", "left": 0, "top": 0, "width": 30, "height": 4, "font": {"bold": true}}]})")
            .arg(field);
    };
    QStringList detail;
    for (int i = 0; i < kTexts; ++i)
        detail
            << QString(
                   R"({"kind": "data", "field": "t%1", "left": %2, "top": 0, "width": 19, "height": 2.6})")
                   .arg(i)
                   .arg(i * 20);
    for (int i = 0; i < kNumbers; ++i)
        detail
            << QString(
                   R"({"kind": "data", "field": "n%1", "format": "#,##0.00", "left": %2, "top": 0, "width": 15, "height": 2.6, "align": "right"})")
                   .arg(i)
                   .arg(kTexts * 20 + i * 16);
    // The multi-argument arg() fills %1 to %7 in a single pass, so text that has already been
    // inserted is not scanned again.
    return QString(R"({"orientation": "landscape", "margins": [6.35, 6.35, 6.35, 6.35],
      "pageHeader": {"height": 15, "components": [{"kind": "label", "text": "Demonstrativo de Compra de Matéria-Prima", "left": 0, "top": 0, "width": 200, "height": 8, "font": {"size": 16, "bold": true}}]},
      "groups": [{"name": "A", "breakField": "a", "header": %1, "footer": %2},
                 {"name": "B", "breakField": "b", "reprintHeader": true, "header": %3, "footer": %4},
                 {"name": "C", "breakField": "c", "keepTogether": true, "header": %5, "footer": %6}],
      "detail": {"height": 2.6, "font": {"size": 6}, "components": [%7]},
      "summary": {"height": 5},
      "pageFooter": {"height": 5, "components": [{"kind": "pageNumber", "left": 260, "top": 0, "width": 20, "height": 4, "align": "right"}]}})")
        .arg(header("a"), footer("A"), header("b"), footer("B"), header("c"), footer("C"),
             detail.join(u','))
        .toUtf8();
}

// The floor: each page one stream "BT /Fn size Tf dx dy Td (text) Tj ... ET", each text placed
// relative to the one before and the font set only when it changes, deflated at the module's
// level; the standard Helvetica font (nothing embedded, one byte a character, no kerning); widths
// for right and centred texts from a per-character table of the metric-compatible font.
class PlainPdf {
public:
    // The file is opened here, but nothing is written to it until finish() assembles the whole
    // PDF.
    explicit PlainPdf(const QString& path) : file_(path) { file_.open(QIODevice::WriteOnly); }

    // Adds one page with two objects: its deflated content stream, then a page object that points
    // at it. Only text items with text are drawn. Other items are skipped.
    void page(const report::Page& page) {
        QByteArray content;
        content.reserve(64 * 1024);
        content += "BT\n";
        const double h = page.heightMm;
        // Td moves relative to the previous text position, and inside BT that position starts at
        // the origin, so the first offset is absolute.
        double lastX = 0, lastY = 0;
        // Fonts are numbered 1 (regular) and 2 (bold), so 0 forces a Tf before the first text.
        int lastFont = 0;
        double lastSize = 0;
        for (const report::PageItem& i : page.items) {
            if (i.kind != report::PageItem::Kind::Text || i.text.isEmpty()) continue;
            const QByteArray text = escaped(i.text);
            double x = i.rectMm.left();
            // Right alignment example: a rect from 120 mm, 15 mm wide, with text 10 mm wide, puts
            // x at 135 − 10 = 125 mm.
            if (i.align != report::Align::Left) {
                const double w = widthMm(i.text, i.font);
                x = i.align == report::Align::Right ? i.rectMm.right() - w
                                                    : i.rectMm.left() + (i.rectMm.width() - w) / 2;
            }
            // The ascent is taken as 0.905 of the point size, converted to mm. At 6 pt that is
            // about 1.92 mm below the top plus the drop.
            const double baseline =
                i.rectMm.top() + i.textDropMm + i.font.pointSize * 0.905 * 25.4 / 72;
            const int font = i.font.bold ? 2 : 1;
            if (font != lastFont || i.font.pointSize != lastSize) {
                content += "/F" + QByteArray::number(font) + ' ' +
                           QByteArray::number(i.font.pointSize) + " Tf ";
                lastFont = font;
                lastSize = i.font.pointSize;
            }
            // Positions are rounded to hundredths of a point before the differences are taken.
            // Each two-decimal Td delta therefore adds up exactly to the rounded absolute
            // position, with no drift. y is flipped because the PDF origin is at the bottom left.
            const double px = std::round(x * kPt * 100) / 100,
                         py = std::round((h - baseline) * kPt * 100) / 100;
            content += QByteArray::number(px - lastX, 'f', 2) + ' ' +
                       QByteArray::number(py - lastY, 'f', 2) + " Td (" + text + ") Tj\n";
            lastX = px;
            lastY = py;
        }
        content += "ET\n";
        // qCompress puts a 4-byte length ahead of the zlib data, and FlateDecode reads only the
        // zlib data.
        const QByteArray packed =
            qCompress(content, 3).mid(4);  // the zlib stream without Qt's length prefix
        const int stream = add("<< /Length " + QByteArray::number(packed.size()) +
                               " /Filter /FlateDecode >>\nstream\n" + packed + "\nendstream");
        // The page refers to the Pages node (object 2) and the fonts (objects 3 and 4). Those
        // objects are only filled in by finish().
        pages_.push_back(add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
                             QByteArray::number(page.widthMm * kPt, 'f', 2) + ' ' +
                             QByteArray::number(h * kPt, 'f', 2) + "] /Contents " +
                             QByteArray::number(stream) +
                             " 0 R /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> >>"));
    }

    // Must come after the last page(). It fills the reserved objects 1 to 4, then writes each
    // object while recording its byte offset, then the cross-reference table, then the trailer
    // that points at it.
    void finish() {
        QByteArray kids;
        for (const int p : pages_) kids += QByteArray::number(p) + " 0 R ";
        put(1, "<< /Type /Catalog /Pages 2 0 R >>");
        put(2, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                   QByteArray::number(qsizetype(pages_.size())) + " >>");
        put(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
        put(4,
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding "
            ">>");
        QByteArray out = "%PDF-1.4\n";
        // Slot 0 is never written: object 0 is the free head entry of the cross-reference table.
        std::vector<qint64> offsets(objects_.size());
        for (std::size_t n = 1; n < objects_.size(); ++n) {
            offsets[n] = out.size();
            out += QByteArray::number(qsizetype(n)) + " 0 obj\n" + objects_[n] + "\nendobj\n";
        }
        const qint64 xref = out.size();
        out +=
            "xref\n0 " + QByteArray::number(qsizetype(objects_.size())) + "\n0000000000 65535 f \n";
        // Each entry is 20 bytes: a 10-digit offset, a space, a 5-digit generation, a space, "n",
        // a space and a newline, the same width as the free entry.
        for (std::size_t n = 1; n < objects_.size(); ++n)
            out += QByteArray::number(offsets[n]).rightJustified(10, '0') + " 00000 n \n";
        out += "trailer\n<< /Size " + QByteArray::number(qsizetype(objects_.size())) +
               " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        file_.write(out);
        file_.close();
    }

private:
    // Points per millimetre: 72 / 25.4 ≈ 2.835.
    static constexpr double kPt = 72 / 25.4;

    // The first call reserves slots 0 to 4, so the first added object is number 5. The return
    // value is the object's number.
    int add(const QByteArray& object) {
        if (objects_.size() < 5) objects_.resize(5);  // 1-4 are written at the end
        objects_.push_back(object);
        return int(objects_.size()) - 1;
    }
    void put(int n, const QByteArray& object) { objects_[std::size_t(n)] = object; }

    // Backslashes are escaped first, so the backslashes then added before parentheses are not
    // doubled. toLatin1 turns characters outside Latin-1 into '?'.
    static QByteArray escaped(const QString& text) {
        QByteArray out = text.toLatin1();
        if (out.contains('(') || out.contains(')') || out.contains('\\'))
            out.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
        return out;
    }

    // Caches one table per weight: 256 advances in ems, measured at 1,000 pixels. Width scales
    // linearly with size, so one table serves every size. Example: 5.0 ems at 6 pt is 5 × 6 × 25.4
    // / 72 ≈ 10.58 mm. Each character above 255 is counted as '?'.
    double widthMm(const QString& text, const report::FontSpec& font) {
        auto& table = font.bold ? boldAdvances_ : advances_;
        // The table is built from the first FontSpec of that weight, so later fonts of the same
        // weight reuse its family's widths.
        if (table.empty()) {  // advances of an em of 1,000 pixels
            QFont big = report::toQFont(font);
            big.setPixelSize(1000);
            const QFontMetricsF m(big);
            table.resize(256);
            for (int c = 0; c < 256; ++c)
                table[std::size_t(c)] = m.horizontalAdvance(QChar(c)) / 1000;
        }
        double ems = 0;
        for (const QChar c : text) ems += table[c.unicode() < 256 ? c.unicode() : u'?'];
        return ems * font.pointSize * 25.4 / 72;
    }

    QFile file_;
    std::vector<QByteArray> objects_;
    std::vector<int> pages_;
    std::vector<double> advances_, boldAdvances_;
};

// A sink that counts pages before passing each one to the wrapped sink.
struct Counting : report::PageSink {
    report::PageSink& inner;
    int pages = 0;
    explicit Counting(report::PageSink& i) : inner(i) {}
    void addPage(report::Page&& p) override {
        ++pages;
        inner.addPage(std::move(p));
    }
};

// The module's formats in Brazil.
const text::TextFormats kFormats{u',', u'.', QStringLiteral("dd/MM/yyyy")};

// CPU time of a full print: layout into the module's PDF sink, then finish() to write the file.
double engine(const report::ReportModel& model, const Rows& rows, const QString& pdf) {
    const double t = cpuSeconds();
    report::PdfFileSink sink(pdf, model.pageWidth(), model.pageHeight(), "bench");
    report::LayoutEngine(model, rows, {}, kFormats).run(sink);
    sink.finish();
    return cpuSeconds() - t;
}

// Each page is copied because addPage takes it by rvalue. This keeps the collected pages whole for
// the later runs and the other writers.
double draw(const report::ReportModel& model, const std::vector<report::Page>& pages,
            const QString& pdf) {
    const double t = cpuSeconds();
    report::PdfFileSink sink(pdf, model.pageWidth(), model.pageHeight(), "bench");
    for (const report::Page& p : pages) sink.addPage(report::Page(p));
    sink.finish();
    return cpuSeconds() - t;
}

// The inner scope makes the painter end, and then the writer finish, before the clock is read. The
// page layout comes from the first page, so pages must not be empty. At 600 dpi, one mm is about
// 23.6 device units.
double qtDraw(const std::vector<report::Page>& pages, const QString& pdf) {
    const double t = cpuSeconds();
    QFile file(pdf);
    file.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setPageLayout(pages.front().pageLayout());
        QPainter painter(&writer);
        report::PagePainter painterOfPages(painter, writer.resolution() / 25.4);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // A new page is started only between pages, since the writer already starts on one.
            if (i > 0) writer.newPage();
            painterOfPages.paint(pages[i]);
        }
    }
    return cpuSeconds() - t;
}

double floorDraw(const std::vector<report::Page>& pages, const QString& pdf) {
    const double t = cpuSeconds();
    PlainPdf writer(pdf);
    for (const report::Page& p : pages) writer.page(p);
    writer.finish();
    return cpuSeconds() - t;
}

// With an even count this takes the upper middle: for 4 values, index 2.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs this same program in --mode engine and waits for it with no time limit. It reads the
// "peak-kb N" line, takes N, and divides by 1024 to get MiB.
double peakOfChild(const QString& self, int lines, const QString& pdf) {
    QProcess p;
    p.start(self, {"--mode", "engine", "--lines", QString::number(lines), "--pdf", pdf});
    p.waitForFinished(-1);
    return QString(p.readAllStandardOutput()).section(' ', 1).toDouble() / 1024;
}

}  // namespace

int main(int argc, char** argv) {
    // This is set before the application is built, so fonts and QPdfWriter work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto arg = [&](const QString& name, const QString& fallback) {
        return bench::argument(args, name, fallback);
    };
    QTemporaryDir temporary;
    // Without --out, the PDFs go to a temporary directory that is removed when the program exits.
    const QDir dir(arg("--out", temporary.path()));
    const report::ReportModel model = report::loadLayout(layout());
    const int lines = arg("--lines", "20000").toInt();
    const Rows rows(lines);
    // The child's branch: one engine run and nothing else, so the peak it reports is the engine's
    // alone.
    if (args.contains("--mode")) {
        engine(model, rows, arg("--pdf", dir.filePath("out.pdf")));
        QTextStream(stdout) << "peak-kb " << bench::peakKb() << "\n";
        return 0;
    }

    QTextStream out(stdout);
    report::PageCollector collected;
    // Pages are laid out once here and kept. The draw, qt and floor runs all write these same
    // pages.
    report::LayoutEngine(model, rows, {}, kFormats).run(collected);
    const std::size_t pages = collected.pages.size();
    std::size_t texts = 0;
    for (const report::Page& p : collected.pages)
        texts += std::size_t(std::count_if(
            p.items.begin(), p.items.end(),
            [](const report::PageItem& i) { return i.kind == report::PageItem::Kind::Text; }));
    out << lines << " lines: " << pages << " pages, " << texts / pages << " text items a page"
        << Qt::endl;

    std::vector<double> te, td, tq, tf;
    const int runs = std::max(1, arg("--runs", "3").toInt());
    // The four measurements alternate within each run, so any drift in the machine's speed affects
    // all of them alike.
    for (int r = 0; r < runs; ++r) {
        te.push_back(engine(model, rows, dir.filePath("engine.pdf")));
        td.push_back(draw(model, collected.pages, dir.filePath("draw.pdf")));
        tq.push_back(qtDraw(collected.pages, dir.filePath("qt.pdf")));
        tf.push_back(floorDraw(collected.pages, dir.filePath("floor.pdf")));
    }
    // The sizes come from the files left by the last run.
    auto kibPerPage = [&](const char* name) {
        return double(QFileInfo(dir.filePath(name)).size()) / 1024 / double(pages);
    };
    out << "CPU s, median of " << runs << " alternating runs:" << Qt::endl;
    out << "  engine (layout pass and PDF): " << median(te) << " (" << double(pages) / median(te)
        << " pages/s), " << kibPerPage("engine.pdf") << " KiB a page" << Qt::endl;
    out << "  draw (PDF of laid-out pages): " << median(td) << ", " << kibPerPage("draw.pdf")
        << " KiB a page" << Qt::endl;
    out << "  qt (page painter, QPdfWriter): " << median(tq) << ", " << kibPerPage("qt.pdf")
        << " KiB a page" << Qt::endl;
    out << "  floor (plain writer):         " << median(tf) << ", " << kibPerPage("floor.pdf")
        << " KiB a page" << Qt::endl;
    out << "  ratio draw / floor: " << median(td) / median(tf)
        << ", engine / floor: " << median(te) / median(tf) << Qt::endl;

    const QString self = app.applicationFilePath();
    // The smaller size is a quarter of the lines: 5,000 at the default 20,000.
    const double small = peakOfChild(self, lines / 4, dir.filePath("small.pdf"));
    const double large = peakOfChild(self, lines, dir.filePath("large.pdf"));
    out << "peak memory, engine alone: " << small << " MiB at " << lines / 4 << " lines, " << large
        << " MiB at " << lines << " lines" << Qt::endl;
    return 0;
}
