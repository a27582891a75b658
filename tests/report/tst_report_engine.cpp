// The banded report engine on small fixtures: pages, groups, totals, keep-together, reprinted
// headers, suppressed values, stretching memos (also over page breaks), paper, display formats and
// the PDF and printer devices.
#include <QPageRanges>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <limits>
#include <tuple>

#include <QPrinter>
#include "report/Devices.h"
#include "report/DisplayFormat.h"
#include "report/Fonts.h"
#include "report/LayoutEngine.h"
#include "report/LayoutLoader.h"
#include "report/Report.h"
#include "reportviewer/ReportPrinting.h"
#include "support/FileSizeLimit.h"
#include "support/PageOverlaps.h"
#include "support/RecordingUi.h"

using namespace report;

namespace {

// The module's formats in Brazil, given to every run here so that no machine setting counts.
const text::TextFormats kBrazil{u',', u'.', QStringLiteral("dd/MM/yyyy")};

// Drives the report engine through Qt Test. Helpers build JSON layouts by filling placeholders in
// one A4 fixture, and an in-memory pipeline of QVariantMap rows supplies the data. generate()
// loads a layout and runs a LayoutEngine into a PageCollector with the fixed kBrazil formats and a
// fixed print moment, and each slot then reads the resulting pages' items by text, kind or
// position in millimetres, where page coordinates include the 10 mm margin. The device tests send
// pages through PdfFileSink, Report and the printer helpers and check the files with the external
// pdfinfo and pdftotext tools. Each `_data` slot fills the table that the slot of the same name
// reads with QFETCH.
class RowsPipeline : public DataPipeline {
public:
    std::vector<QVariantMap> rows;
    // The vector's size is narrowed to int because that is the type the pipeline reports.
    int rowCount() const override { return int(rows.size()); }
    QVariant value(int row, const QString& field) const override {
        // at() throws std::out_of_range for a row past the vector, and a field the row lacks comes
        // back as an invalid QVariant.
        return rows.at(row).value(field);
    }
};

// A4 portrait, margins 10 mm, page header 20 mm and footer 10 mm: the body runs from 30 to 277 mm,
// 247 mm, so 24 detail lines of 10 mm fit a page.
QByteArray layout(const QString& groups, const QString& detail = R"({"height": 10, "components": [
    {"kind": "data", "name": "Row", "field": "n", "left": 0, "top": 0, "width": 30, "height": 5}]})",
                  const QString& summary = R"({"height": 0})",
                  const QString& orientation = "portrait") {
    // The four placeholders take, in order, the orientation, the groups array, the detail band and
    // the summary band. The multi-argument arg() fills them in one pass, so JSON passed in is not
    // rescanned for further placeholders. The page header's beforePrint names an event "header",
    // which the Report-based tests always register.
    return QStringLiteral(R"({
      "name": "fixture", "orientation": "%1", "margins": [10, 10, 10, 10],
      "pageHeader": {"height": 20, "beforePrint": "header", "components": [
        {"kind": "label", "name": "Title", "text": "RELATORIO DE TESTE", "left": 0, "top": 0, "width": 100, "height": 6},
        {"kind": "label", "name": "Filter", "text": "-", "left": 0, "top": 8, "width": 100, "height": 5}]},
      "groups": %2,
      "detail": %3,
      "summary": %4,
      "pageFooter": {"height": 10, "components": [
        {"kind": "label", "name": "PagCaption", "text": "Pag.:", "left": 150, "top": 2, "width": 15, "height": 5},
        {"kind": "pageNumber", "name": "Pag", "left": 166, "top": 2, "width": 10, "height": 5, "align": "right"},
        {"kind": "printDateTime", "name": "Emissao", "format": "dd/mm/yyyy h:nn", "left": 60, "top": 2, "width": 40, "height": 5}]}
    })")
        .arg(orientation, groups, detail, summary)
        .toUtf8();
}

// Loads the layout and runs the engine on the given rows and events with kBrazil and one fixed
// print moment, so the footer's printDateTime text is the same on every machine and day. Any
// exception from loadLayout or run reaches the calling slot, which the failure tests rely on.
std::vector<Page> generate(const QByteArray& json, const RowsPipeline& data,
                           const ReportEvents& events = {}) {
    const ReportModel model = loadLayout(json);
    PageCollector pages;
    LayoutEngine(model, data, events, kBrazil)
        .run(pages, QDateTime(QDate(2024, 9, 25), QTime(9, 7)));
    // pages is local, so its vector is moved out rather than copied.
    return std::move(pages.pages);
}

// Row i, counting from 1, gets "n" = "L<i>", the text every fixture detail line prints.
// numbered(3) gives L1, L2 and L3.
RowsPipeline numbered(int count, std::function<QVariantMap(int)> extra = {}) {
    RowsPipeline p;
    for (int i = 1; i <= count; ++i) {
        QVariantMap row{{"n", QString("L%1").arg(i)}};
        // extra's map is merged in after "n", so a key it returns replaces the same key already in
        // the row.
        if (extra) row.insert(extra(i));
        p.rows.push_back(row);
    }
    return p;
}

// The texts whose left edge is at `leftMm` and top within [fromMm, toMm), top to bottom.
std::vector<const PageItem*> itemsAt(const Page& page, double leftMm, double fromMm, double toMm) {
    std::vector<const PageItem*> out;
    // Only Text items count, so lines and check boxes are skipped. The left edge must match within
    // 1e-6 mm, and the top range is half-open with its lower end widened by 1e-6: a line starting
    // exactly at fromMm is kept and one starting at toMm is not.
    for (const PageItem& i : page.items)
        if (i.kind == PageItem::Kind::Text && std::abs(i.rectMm.left() - leftMm) < 1e-6 &&
            i.rectMm.top() >= fromMm - 1e-6 && i.rectMm.top() < toMm)
            out.push_back(&i);
    // stable_sort keeps items with equal tops in the page's item order.
    std::stable_sort(out.begin(), out.end(),
                     [](auto* a, auto* b) { return a->rectMm.top() < b->rectMm.top(); });
    return out;
}

// Returns the first item of any kind whose text matches exactly, or nullptr when none does. With a
// repeated text, only the earliest in the page's item order is found.
const PageItem* findText(const Page& page, const QString& text) {
    for (const PageItem& i : page.items)
        if (i.text == text) return &i;
    return nullptr;
}

// A JSON string of any text: every UTF-16 unit outside printable ASCII escaped.
QString jsonString(const QString& text) {
    // Each unit outside 0x20..0x7E, and every quote and backslash, becomes a backslash-u escape
    // with four lowercase hex digits (0009 for a tab, 0022 for a quote). Units are escaped one by
    // one, so a lone half of a surrogate pair reaches the JSON reader exactly as it was in the
    // QString, which the checkbox caption in pagesCarryPrintableTexts needs.
    QString out = "\"";
    for (const QChar c : text)
        out += c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'"' && c != u'\\'
                   ? QString(c)
                   : QString("\\u%1").arg(c.unicode(), 4, 16, QChar('0'));
    return out + '"';
}

// Kept out of the test class: a '#' in a raw string there confuses moc.
const QString kMoney = "#,0.00";

// A totals band of `heightMm`: `first` (its caption, its rule) and then the sums of a, b, c and d
// at 8 pt, `topMm` down, in 20 mm boxes side by side from 40 mm, right-aligned, kept whole.
QString fourSums(double heightMm, const QString& first, double topMm) {
    // %1 takes the band height and %2 the leading components. Each sum appended below then fills
    // its own %1..%4 with the field, left edge, format and top.
    QString band = QString(R"({"height": %1, "components": [%2)").arg(heightMm).arg(first);
    // field[0] - 'a' turns a..d into 0..3, so the boxes run 40–60, 60–80, 80–100 and 100–120 mm.
    // On the page, past the 10 mm margin, their right edges are 70, 90, 110 and 130 mm.
    for (const char* field : {"a", "b", "c", "d"})
        band += QString(R"(,
            {"kind": "calc", "name": "Sum%1", "field": "%1", "format": "%3", "shrinkToFit": true,
             "align": "right", "left": %2, "top": %4, "width": 20, "height": 5, "font": {"size": 8}})")
                    .arg(field)
                    .arg(40 + 20 * (field[0] - 'a'))
                    .arg(kMoney)
                    .arg(topMm);
    // Closes the components array and the band object that the first line opened.
    return band + "]}";
}

// A group footer shared by several tests. SumV totals v with a separate negative section, AvgV
// averages v to one decimal, CountV counts the group's rows, and Share is a variable for the
// footer event to fill. Every test that uses it registers an event named "footer" to match its
// beforePrint.
const QString kGroupFooterTotals = R"({"height": 10, "beforePrint": "footer", "components": [
    {"kind": "label", "name": "GroupCaption", "text": "Total", "left": 0, "top": 0, "width": 20, "height": 5},
    {"kind": "calc", "name": "SumV", "field": "v", "format": "#,0.00;-#,0.00", "left": 40, "top": 0, "width": 20, "height": 5},
    {"kind": "calc", "name": "AvgV", "field": "v", "calc": "average", "format": "#,0.0", "left": 70, "top": 0, "width": 20, "height": 5},
    {"kind": "calc", "name": "CountV", "calc": "count", "left": 100, "top": 0, "width": 20, "height": 5},
    {"kind": "variable", "name": "Share", "left": 130, "top": 0, "width": 20, "height": 5}]})";

}  // namespace

// Each private slot is one test function, and a slot with a `_data` twin runs once per row the
// twin adds.
class TestReportEngine : public QObject {
    Q_OBJECT

private slots:
    // Sixty rows at 24 a page give pages of 24, 24 and 12 lines. The header event runs once per
    // page and writes a running count into the Filter label, so page p shows "chamada p" as its
    // second text.
    void headerAndFooterOnEveryPage() {
        int headers = 0;
        // headers is captured by reference, so after the run it holds the number of times the
        // header event was called.
        const ReportEvents events{{"header", [&](BandContext& c) {
                                       c.setText("Filter", QString("chamada %1").arg(++headers));
                                   }}};
        const auto pages = generate(layout("[]"), numbered(60), events);
        QCOMPARE(pages.size(), std::size_t(3));
        QCOMPARE(headers, 3);
        // texts() is in page order: Title first, Filter second, and the footer's page number last.
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const QStringList t = pages[p].texts();
            QCOMPARE(t.first(), QString("RELATORIO DE TESTE"));
            QCOMPARE(t.at(1), QString("chamada %1").arg(p + 1));
            QVERIFY(t.contains("25/09/2024 9:07"));
            QCOMPARE(t.last(), QString::number(p + 1));
            // 297 − 10 − 10 + 2 = 279 mm: the page height less the bottom margin and the 10 mm
            // footer, plus the page number's 2 mm offset inside the footer.
            QCOMPARE(findText(pages[p], QString::number(p + 1))->rectMm.top(), 297.0 - 10 - 10 + 2);
        }
        // The regular expression counts only the L<i> detail texts, not the header or footer
        // captions.
        QCOMPARE(pages[0].texts().filter(QRegularExpression("^L\\d+$")).size(), 24);
        QCOMPARE(pages[2].texts().filter(QRegularExpression("^L\\d+$")).size(), 12);
    }

    void groupTotalsRestartAtTheirGroup() {
        // Group 1 holds v = 1, 2 and 3.5, and group 2 holds 10 and 20. The footer event records
        // each group's SumV and fills Share with SumV / CountV.
        RowsPipeline data;
        for (auto [g, v] :
             std::vector<std::pair<int, double>>{{1, 1}, {1, 2}, {1, 3.5}, {2, 10}, {2, 20}})
            data.rows.push_back({{"n", "x"}, {"g", g}, {"v", v}});
        std::vector<double> seen;
        const ReportEvents events{{"footer", [&](BandContext& c) {
                                       seen.push_back(c.calc("SumV"));
                                       c.setValue("Share", c.calc("SumV") / c.calc("CountV"));
                                   }}};
        const QString groups =
            QString(R"([{"name": "G", "breakField": "g", "header": {"height": 10, "components": [
            {"kind": "data", "name": "GH", "field": "g", "format": "Grupo 0", "left": 0, "top": 0, "width": 30, "height": 5}]},
            "footer": %1}])")
                .arg(kGroupFooterTotals);
        const QString summary = R"({"height": 10, "components": [
            {"kind": "calc", "name": "All", "field": "v", "format": "#,0.00;-#,0.00", "left": 40, "top": 0, "width": 20, "height": 5}]})";
        // The detail band has no components, so only header, group, summary and footer texts reach
        // the page.
        const auto pages = generate(layout(groups, R"({"height": 10})", summary), data, events);
        QCOMPARE(pages.size(), std::size_t(1));
        const QStringList t = pages[0].texts();
        // 6.5 = 1 + 2 + 3.5 and 30 = 10 + 20, so the sums restart at each group break. Group 1's
        // average, 6.5 / 3, shows as 2,2 under #,0.0, while its Share, the same quotient, prints
        // with 15 significant digits as 2,16666666666667.
        QCOMPARE(seen, (std::vector<double>{6.5, 30}));
        // A text variable prints its number in the shortest general form.
        QVERIFY2(t.join('|').contains("Total|6,50|2,2|3|2,16666666666667"),
                 qPrintable(t.join('|')));
        // Group 2 totals 30 over 2 rows, so its average reads 15,0 under #,0.0 and its Share, a
        // whole number, prints as plain 15.
        QVERIFY2(t.join('|').contains("Total|30,00|15,0|2|15"), qPrintable(t.join('|')));
        // The summary's All sums every row, 6.5 + 30 = 36.5, without restarting at groups.
        QVERIFY(t.contains("36,50"));
    }

    // A footer and a summary split by currency: one line per currency of their rows, in the order
    // the currencies come, each with its own sums (USD 1 + 3, BRL 2; then BRL 10 + 20).
    void totalsSplitByAField() {
        RowsPipeline data;
        for (auto [g, c, v] : std::vector<std::tuple<int, QString, double>>{
                 {1, "USD", 1}, {1, "BRL", 2}, {1, "USD", 3}, {2, "BRL", 10}, {2, "BRL", 20}})
            data.rows.push_back({{"n", "x"}, {"g", g}, {"c", c}, {"v", v}});
        QStringList seen;
        const ReportEvents events{{"footer", [&](BandContext& c) {
                                       // c.field("c") reads the currency of the split line being
                                       // printed.
                                       seen << c.field("c").toString() + " " +
                                                   QString::number(c.calc("SumV"));
                                       c.setValue("Share", c.calc("SumV") / c.calc("CountV"));
                                   }}};
        // A copy of the shared footer. The first replace adds splitBy beside its beforePrint. The
        // second replaces its closing "]}", which occurs only once, with a C component followed by
        // the closing brackets, so each split line also prints its currency.
        QString footer = kGroupFooterTotals;
        footer.replace(R"("beforePrint": "footer",)",
                       R"("beforePrint": "footer", "splitBy": "c",)");
        footer.replace(
            "]}",
            R"(, {"kind": "data", "name": "C", "field": "c", "left": 160, "top": 0, "width": 20, "height": 5}]})");
        const QString groups =
            QString(
                R"([{"name": "G", "breakField": "g", "keepTogether": true, "header": {"height": 10},
            "footer": %1}])")
                .arg(footer);
        const QString summary = R"({"height": 10, "splitBy": "c", "components": [
            {"kind": "calc", "name": "All", "field": "v", "format": "#,0.00;-#,0.00", "left": 40, "top": 0, "width": 20, "height": 5},
            {"kind": "data", "name": "C", "field": "c", "left": 160, "top": 0, "width": 20, "height": 5}]})";
        const auto pages = generate(layout(groups, R"({"height": 10})", summary), data, events);
        QCOMPARE(pages.size(), std::size_t(1));
        // Group 1 gives USD 1 + 3 = 4 over 2 rows, then BRL 2 over 1 row. Group 2 gives BRL 10 +
        // 20 = 30 over 2 rows.
        QCOMPARE(seen, (QStringList{"USD 4", "BRL 2", "BRL 30"}));
        const QString t = pages[0].texts().join('|');
        // After group 2's line, the summary, split over all rows, prints USD 4,00 first because
        // USD comes first in the rows. It then prints BRL 2 + 10 + 20 = 32,00, each sum followed
        // by its currency.
        QVERIFY2(t.contains("Total|4,00|2,0|2|2|USD|Total|2,00|2,0|1|2|BRL|Total|30,00|15,0|2|15|"
                            "BRL|4,00|USD|32,00|BRL|25/09/2024"),
                 qPrintable(t));
    }

    // Thirty rows in one group that reprints its header. Page 1 holds the 10 mm header and 23
    // lines (240 mm; a 24th line would end at 250 of 247 mm). Page 2 holds the header again and
    // L24 to L30.
    void groupHeaderPrintedAgainOnContinuationPages() {
        const QString groups = R"([{"name": "G", "breakField": "g", "reprintHeader": true,
            "header": {"height": 10, "components": [{"kind": "label", "name": "GH", "text": "Espécie BOI", "left": 0, "top": 0, "width": 30, "height": 5}]},
            "footer": {"height": 0}}])";
        const auto pages = generate(layout(groups), numbered(30, [](int) {
                                        return QVariantMap{{"g", 1}};
                                    }));
        QCOMPARE(pages.size(), std::size_t(2));
        // Index 2 comes after the page header's Title and Filter texts.
        QCOMPARE(pages[0].texts().at(2), QString("Espécie BOI"));
        QCOMPARE(pages[1].texts().at(2), QString("Espécie BOI"));
        QCOMPARE(pages[0].texts().filter(QRegularExpression("^L\\d+$")).size(), 23);
        // On the continuation page, index 3 comes after the repeated group header, so the first
        // detail line there must be L24.
        QCOMPARE(pages[1].texts().at(3), QString("L24"));
    }

    void keepTogether_data() {
        QTest::addColumn<bool>("keepTogether");
        // The page number, counting from 1, on which group B's header first appears.
        QTest::addColumn<int>("pageOfSecondGroup");
        QTest::newRow("moved to the next page") << true << 2;
        QTest::newRow("without keep-together it starts on the same page") << false << 1;
    }

    void keepTogether() {
        QFETCH(bool, keepTogether);
        QFETCH(int, pageOfSecondGroup);
        // Group A: 20 lines (220 mm with header and footer); group B: 5 lines (70 mm) does not fit
        // the 27 mm left; group C: 40 lines, longer than any page.
        RowsPipeline data = numbered(65, [](int i) {
            // Rows 1–20 form group A, 21–25 group B and 26–65 group C, each row with v = 1.
            return QVariantMap{{"g", i <= 20 ? "A" : i <= 25 ? "B" : "C"}, {"v", 1}};
        });
        // With v = 1 on every row, each footer's SumV equals its group's line count.
        int footerEvents = 0;
        std::vector<double> footerSums;
        const ReportEvents events{{"footer", [&](BandContext& c) {
                                       ++footerEvents;
                                       footerSums.push_back(c.calc("SumV"));
                                   }}};
        const QString groups = QString(R"([{"name": "G", "breakField": "g", "keepTogether": %1,
            "header": {"height": 10, "components": [{"kind": "data", "name": "GH", "field": "g", "left": 0, "top": 0, "width": 30, "height": 5}]},
            "footer": %2}])")
                                   .arg(keepTogether ? "true" : "false", kGroupFooterTotals);
        const auto pages = generate(layout(groups), data, events);
        int pageOfB = 0;
        QStringList all;
        // pageOfB takes the first page whose texts contain group B's header text "B". all gathers
        // every detail text across the pages in print order.
        for (const Page& p : pages) {
            if (p.texts().contains("B") && !pageOfB) pageOfB = p.number;
            all += p.texts().filter(QRegularExpression("^L\\d+$"));
        }
        QCOMPARE(pageOfB, pageOfSecondGroup);
        // Three footers, one per group, whether or not B moved: moving the group adds or drops no
        // footer.
        QCOMPARE(footerEvents, 3);
        QCOMPARE(footerSums, (std::vector<double>{20, 5, 40}));
        QCOMPARE(all.size(), 65);  // every line once, the long group whole
        // Lines come out in row order with none repeated or skipped across the breaks. This
        // includes group C's 420 mm (10 + 40 × 10 + 10), which has to span pages.
        for (int i = 0; i < 65; ++i) QCOMPARE(all[i], QString("L%1").arg(i + 1));
    }

    // A group heading that would stand alone at the foot of a page goes to the next one with its
    // first line; with nested groups, every heading that opens on that line goes along.
    void aHeadingIsKeptWithItsFirstLine_data() {
        QTest::addColumn<QString>("groups");
        QTest::addColumn<int>("firstOfA");  // lines of the first heading before the second opens
        // H%1 and %2 are filled per row: heading.arg(1).arg("g") gives a component named H1 on
        // field g.
        const QString heading = R"({"height": 5, "components": [{"kind": "data", "name": "H%1",
            "field": "%2", "left": 0, "top": 0, "width": 30, "height": 5}]})";
        // Body 247 mm: heading 5 + 23 lines = 235 mm, then 12 mm: the next heading fits, its
        // first line does not.
        QTest::newRow("one group") << QString(R"([{"name": "G", "breakField": "g", "header": %1,
            "footer": {"height": 0}}])")
                                          .arg(heading.arg(1).arg("g"))
                                   << 23;
        // Two headings 10 mm + 22 lines = 230 mm, then 17 mm: both headings of the next group
        // fit, the line does not.
        QTest::newRow("nested groups") << QString(R"([
            {"name": "G", "breakField": "g", "header": %1, "footer": {"height": 0}},
            {"name": "S", "breakField": "s", "header": %2, "footer": {"height": 0}}])")
                                              .arg(heading.arg(1).arg("g"), heading.arg(2).arg("s"))
                                       << 22;
    }

    void aHeadingIsKeptWithItsFirstLine() {
        QFETCH(QString, groups);
        QFETCH(int, firstOfA);
        // Rows up to firstOfA belong to group A and the rest to B. Each row's s field is "sub "
        // plus its group, so in the nested layout the inner heading changes on the same row.
        RowsPipeline data = numbered(30, [&](int i) {
            const QString g = i <= firstOfA ? "A" : "B";
            return QVariantMap{{"g", g}, {"s", "sub " + g}};
        });
        const auto pages = generate(layout(groups), data);
        QCOMPARE(pages.size(), std::size_t(2));
        // Neither heading of group B may be left at the foot of page 1.
        QVERIFY(!pages[0].texts().contains("B"));
        QVERIFY(!pages[0].texts().contains("sub B"));
        const QStringList second = pages[1].texts();
        QVERIFY(second.contains("B"));
        // The inner heading "sub B" exists only when the layout has the s group, which is exactly
        // when the groups JSON contains the quoted field name s.
        QCOMPARE(second.contains("sub B"), groups.contains("\"s\""));
        // B's first line, L24 with one group or L23 with two, goes to page 2 with its headings.
        QVERIFY(second.contains(QString("L%1").arg(firstOfA + 1)));
    }

    // A total too wide for its box takes the free room beside it, on the side its alignment
    // leaves open, up to a point before its neighbour, before it shrinks.
    void aWideNumberTakesTheFreeRoomBesideIt_data() {
        QTest::addColumn<QString>("align");
        QTest::addColumn<double>("neighbourLeft");  // the 10 mm label beside it
        QTest::addColumn<double>("left");           // where the number's box ends up, in mm
        QTest::addColumn<double>("right");
        QTest::addColumn<bool>("fullSize");
        // One typographic point in millimetres, about 0.353 mm. This is the gap these expectations
        // leave between the widened number and its neighbour.
        const double point = 25.4 / 72;
        // The number's box runs from 40 to 50 mm; "12.345.678.901,23" at 8 pt needs about 25 mm.
        QTest::newRow("right-aligned, room on the left")
            << "right" << 0.0 << 10 + point << 50.0 << true;
        QTest::newRow("left-aligned, room on the right")
            << "left" << 70.0 << 40.0 << 70 - point << true;
        // A neighbour ending at 30 mm leaves only 30 + point to 50 mm, about 19.6 mm, less than
        // the roughly 25 mm the number needs, so it must also shrink.
        QTest::newRow("right-aligned, a neighbour close on the left")
            << "right" << 20.0 << 30 + point << 50.0 << false;
    }

    void aWideNumberTakesTheFreeRoomBesideIt() {
        QFETCH(QString, align);
        QFETCH(double, neighbourLeft);
        QFETCH(double, left);
        QFETCH(double, right);
        QFETCH(bool, fullSize);
        // %1 and %2 place the 10 mm caption. The last arg() then fills %3 with the alignment and
        // %4 with the money format.
        const QString summary = QString(R"({"height": 6, "components": [
            {"kind": "label", "name": "Caption", "text": "Total", "left": %1, "top": 0, "width": %2, "height": 5},
            {"kind": "calc", "name": "Sum", "field": "v", "format": "%4", "shrinkToFit": true,
             "align": "%3", "left": 40, "top": 0, "width": 10, "height": 5, "font": {"size": 8}}]})")
                                    .arg(neighbourLeft)
                                    .arg(10.0)
                                    .arg(align, kMoney);
        // A single row with v = 12345678901.23. The detail band has no components, so the
        // summary's sum is the only text written that way.
        const auto pages = generate(layout("[]", R"({"height": 5})", summary), numbered(1, [](int) {
                                        return QVariantMap{{"v", 12345678901.23}};
                                    }));
        // The summary prints on the last page. findText gives nullptr if the number was cut or
        // written differently, and the QVERIFY below catches that.
        const PageItem* sum = findText(pages.back(), "12.345.678.901,23");
        QVERIFY(sum);
        QCOMPARE(sum->rectMm.left() - 10, left);  // the page's margin is 10 mm
        QCOMPARE(sum->rectMm.right() - 10, right);
        // Full size is the component's 8 pt. When the number shrinks, 6 pt is the smallest size
        // accepted here.
        QCOMPARE(sum->font.pointSize == 8.0, fullSize);
        QVERIFY(sum->font.pointSize >= 6.0);
    }

    // A row of totals where one would have to shrink prints on two lines instead: every second
    // number one line lower, all at their own size, and what lies below the row moves down.
    void aRowOfTotalsThatWouldShrinkTakesTwoLines_data() {
        QTest::addColumn<double>("second");  // the second of four sums; the others are 1.234,50
        QTest::addColumn<bool>("twoLines");
        QTest::newRow("all fit") << 1234.5 << false;
        QTest::newRow("one wider than its box") << 12345678901.23 << true;
        QTest::newRow("one wider than any room") << 1e40 << true;
    }

    void aRowOfTotalsThatWouldShrinkTakesTwoLines() {
        QFETCH(double, second);
        QFETCH(bool, twoLines);
        // The caption sits at the band's top and a rule at 5.5 mm, with the four sums at top 0 in
        // the boxes fourSums places.
        const QString summary = fourSums(6, R"(
            {"kind": "label", "name": "Caption", "text": "Total", "left": 0, "top": 0, "width": 20, "height": 5},
            {"kind": "line", "name": "Rule", "left": 0, "top": 5.5, "width": 120, "height": 0})",
                                         0);
        const auto pages = generate(
            layout("[]", R"({"height": 5})", summary), numbered(1, [&](int) {
                return QVariantMap{{"a", 1234.5}, {"b", second}, {"c", 1234.5}, {"d", 1234.5}};
            }));
        const Page& page = pages.back();
        // Positions are measured from the caption's top, so where the band lands on the page does
        // not matter.
        const double top = findText(page, "Total")->rectMm.top();
        std::vector<const PageItem*> sums;
        // Every text in the 11 mm below that top other than the caption counts as a sum. The
        // window covers both possible lines of the 6 mm band, the second being 5 mm lower.
        for (const PageItem& i : page.items)
            if (i.kind == PageItem::Kind::Text && i.text != "Total" && i.rectMm.top() >= top &&
                i.rectMm.top() < top + 11)
                sums.push_back(&i);
        // Sorted by right edge, the sums come out in column order a, b, c, d, whichever line each
        // is on.
        std::ranges::sort(sums, {}, [](const PageItem* i) { return i->rectMm.right(); });
        QCOMPARE(sums.size(), std::size_t(4));
        for (std::size_t i = 0; i < sums.size(); ++i) {
            // With two lines, b and d (indexes 1 and 3) drop 5 mm while a and c stay put. The
            // right edges stay under their columns either way.
            QCOMPARE(sums[i]->rectMm.top(), top + (twoLines && i % 2 == 1 ? 5.0 : 0.0));
            QCOMPARE(sums[i]->rectMm.right(), 10 + 60.0 + 20 * i);  // under its column
        }
        // Only 1.2e10 and 1e40 are wide, and 1e20 merely separates them. The first fits at 8 pt
        // once it has a line of its own; the second fits nowhere and shrinks, yet must stay whole
        // without an ellipsis.
        const bool fitsSomewhere = second < 1e20;
        QCOMPARE(sums[1]->font.pointSize == 8.0, fitsSomewhere);
        QVERIFY(!sums[1]->text.contains(QChar(0x2026)));  // whole, however small
        for (const std::size_t other : {0, 2, 3}) QCOMPARE(sums[other]->font.pointSize, 8.0);
        // The first Line item is taken as the rule, since the fixture has no other line component.
        // It must follow the sums down by 5 mm when they take two lines.
        const auto rule = std::ranges::find(page.items, PageItem::Kind::Line, &PageItem::kind);
        QVERIFY(rule != page.items.end());
        QCOMPARE(rule->rectMm.top(), top + 5.5 + (twoLines ? 5.0 : 0.0));
        // The helper's list for the page must be empty; if it is not, its entries are printed one
        // per line.
        const QStringList crowded = testing::crowdedTexts(page);
        QVERIFY2(crowded.isEmpty(), qPrintable(crowded.join('\n')));
    }

    // A group kept together is measured with the second line its totals will take: it moves to
    // the next page whole, rather than leaving its totals alone on the next one. The body holds
    // 247 mm: 24 lines of 9 mm and a 6 mm footer leave 25 mm, room for two lines and a one-line
    // footer (24 mm) but not for a two-line one (29 mm).
    void aKeptGroupIsMeasuredWithItsTwoLineTotals() {
        // A 6 mm footer with the sums 0.5 mm down and a rule at 5.8 mm.
        const QString footer = fourSums(6, R"(
            {"kind": "line", "name": "Rule", "left": 0, "top": 5.8, "width": 120, "height": 0})",
                                        0.5);
        const QString groups = QString(R"([{"name": "G", "breakField": "g", "keepTogether": true,
            "header": {"height": 0}, "footer": %1}])")
                                   .arg(footer);
        const QString detail = R"({"height": 9, "components": [
            {"kind": "data", "name": "Row", "field": "n", "left": 0, "top": 0, "width": 30, "height": 5}]})";
        const RowsPipeline data = numbered(26, [](int i) {
            const bool second = i > 24;
            return QVariantMap{{"g", second ? 2 : 1},
                               {"a", 1.0},
                               {"b", second ? 6e9 : 1.0},
                               {"c", 1.0},
                               {"d", 1.0}};
        });
        const auto pages = generate(layout(groups, detail), data);
        QCOMPARE(pages.size(), std::size_t(2));
        // Page 1 holds all of group 1: its 24 lines and its 24,00 totals.
        QVERIFY(findText(pages[0], "L24") && findText(pages[0], "24,00"));
        // Group 2 would fit with one-line totals but not with two, so it starts page 2 whole.
        QVERIFY(!findText(pages[0], "L25"));
        const PageItem* sum = findText(pages[1], "12.000.000.000,00");
        QVERIFY(sum && findText(pages[1], "L25") && findText(pages[1], "L26"));
        // The wide sum keeps the full 8 pt on the lower line, below group 2's a total of 2,00.
        QCOMPARE(sum->font.pointSize, 8.0);
        QVERIFY(sum->rectMm.top() > findText(pages[1], "2,00")->rectMm.top());  // the lower line
    }

    // A component name an event uses is looked up when the report is set up: a misspelt one
    // fails there, naming the layout's file and the name; used unchecked, it fails when the band
    // prints, and never reads as 0 nor fills nothing.
    void aMisspeltComponentNameFails() {
        const QString summary = R"({"height": 6, "beforePrint": "totals", "components": [
            {"kind": "calc", "name": "Sum", "field": "v", "left": 0, "top": 0, "width": 20, "height": 5},
            {"kind": "variable", "name": "Twice", "left": 30, "top": 0, "width": 20, "height": 5}]})";
        // loadLayout's second argument is the file name its error messages quote.
        const ReportModel model =
            loadLayout(layout("[]", R"({"height": 5})", summary), "layouts/totals.json");
        // A Report with no events. component() checks names against the loaded layout.
        Report report(model, {});
        // Before any event sets it, the variable component's text is its own name.
        QCOMPARE(report.component("Twice").text(), QString("Twice"));
        // Lookup is exact: "sum" differs from "Sum" only by case and still fails, and so does the
        // empty name.
        for (const QString misspelt : {"Twise", "sum", ""}) {
            try {
                (void)report.component(misspelt);
                QFAIL(qPrintable("no failure for \"" + misspelt + "\""));
            } catch (const std::runtime_error& e) {
                QCOMPARE(QString(e.what()), "report layout layouts/totals.json: no component \"" +
                                                misspelt + "\" for its report's events");
            }
        }
        // Two rows with v = 1 and 2, so Sum is 3.
        const RowsPipeline data = numbered(2, [](int i) { return QVariantMap{{"v", i}}; });
        // Each event reaches a wrong name through a different BandContext call. Each must make the
        // run throw std::logic_error when the totals band prints.
        const std::vector<std::function<void(BandContext&)>> unchecked = {
            [](BandContext& c) { (void)c.calc("Sun"); },
            [](BandContext& c) { c.setValue("Twise", 1); },
            [](BandContext& c) { c.setText("Twise", "x"); },
            [](BandContext& c) { c.setVisible("Twise", false); },
        };
        // A "header" event is passed alongside, matching the page header's beforePrint, so only
        // the totals event can be at fault.
        for (const auto& event : unchecked)
            QVERIFY_THROWS_EXCEPTION(
                std::logic_error, generate(layout("[]", R"({"height": 5})", summary), data,
                                           {{"header", [](BandContext&) {}}, {"totals", event}}));
        const auto pages =
            generate(layout("[]", R"({"height": 5})", summary), data,
                     {{"header", [](BandContext&) {}},
                      {"totals", [](BandContext& c) { c.setValue("Twice", 2 * c.calc("Sum")); }}});
        // With the right name, Twice = 2 × 3 = 6.
        QVERIFY(findText(pages.back(), "6"));
    }

    void suppressedValueShowsAgainWhenItsGroupBreaks() {
        // The rows are x and x in group 1, then x, y and y in group 2. D hides a value equal to
        // the one above it until group Ordem breaks.
        RowsPipeline data;
        for (auto [g, d] :
             std::vector<std::pair<int, QString>>{{1, "x"}, {1, "x"}, {2, "x"}, {2, "y"}, {2, "y"}})
            data.rows.push_back({{"g", g}, {"d", d}});
        const QString groups =
            R"([{"name": "Ordem", "breakField": "g", "header": {"height": 0}, "footer": {"height": 0}}])";
        const QString detail = R"({"height": 10, "components": [
            {"kind": "data", "name": "D", "field": "d", "suppressRepeated": true, "suppressUntilGroup": "Ordem",
             "left": 0, "top": 0, "width": 30, "height": 5}]})";
        // Group header and footer are 0 mm, so the five detail lines stand at 30, 40, 50, 60 and
        // 70 mm.
        const auto pages = generate(layout(groups, detail), data);
        std::vector<double> tops;
        QStringList values;
        // Only x and y texts count, and a suppressed row prints none.
        for (const PageItem& i : pages[0].items)
            if (i.text == "x" || i.text == "y") {
                values << i.text;
                tops.push_back(i.rectMm.top());
            }
        QCOMPARE(values, (QStringList{"x", "x", "y"}));
        // Row 1's x prints at 30. Row 2 is suppressed. Row 3's x prints again at 50 because Ordem
        // broke before it. Row 4's y prints at 60, and row 5 is suppressed.
        QCOMPARE(tops, (std::vector<double>{30, 50, 60}));
    }

    void stretchingMemoPushesWhatFollows() {
        RowsPipeline data;
        // Row 1's memo holds 60 words, far more than one 40 mm line; row 2's fits on one line.
        data.rows.push_back({{"n", "L1"}, {"m", QString("palavra ").repeated(60).trimmed()}});
        data.rows.push_back({{"n", "L2"}, {"m", "curta"}});
        const QString detail = R"({"height": 6, "components": [
            {"kind": "data", "name": "N", "field": "n", "left": 0, "top": 0, "width": 10, "height": 4},
            {"kind": "memo", "name": "M", "field": "m", "stretch": true, "left": 20, "top": 1, "width": 40, "height": 4}]})";
        const auto pages = generate(layout("[]", detail), data);
        const double first = findText(pages[0], "L1")->rectMm.top();
        const double second = findText(pages[0], "L2")->rectMm.top();
        // Memo lines start at margin 10 + left 20 and lie between the tops of L1 and L2.
        const std::vector<const PageItem*> lines = itemsAt(pages[0], 10 + 20, first, second);
        QVERIFY2(lines.size() > 5, qPrintable(QString::number(lines.size())));
        QStringList words;
        for (const PageItem* line : lines) {
            // Wrapping keeps every line inside the box's right edge at 70 mm, with 1e-9 for
            // rounding.
            QVERIFY(line->rectMm.right() <= 10 + 20 + 40 + 1e-9);
            words << line->text.split(' ');
        }
        QCOMPARE(words,
                 QString("palavra ").repeated(60).trimmed().split(' '));  // every word, in order
        // The first row grew from its 6 mm by more than 20 mm.
        QVERIFY2(second - first > 20, qPrintable(QString::number(second - first)));
        // The next row starts exactly where the last memo line ends.
        QCOMPARE(second, lines.back()->rectMm.bottom());
    }

    // Page body 247 mm (see layout()), about 74 lines of Liberation Sans 8 pt; 20 rows before
    // leave room for about 14.
    void memoTallerThanAPageRunsOnToTheNextPages_data() {
        QTest::addColumn<int>("rowsBefore");
        QTest::addColumn<int>("paragraphs");
        QTest::addColumn<int>("pagesOfTheMemo");
        QTest::newRow("half a page: moves whole to the next page") << 20 << 35 << 1;
        QTest::newRow("longer than a page: starts where it is") << 20 << 80 << 2;
        QTest::newRow("longer than two pages, from the top") << 0 << 160 << 3;
    }

    void memoTallerThanAPageRunsOnToTheNextPages() {
        QFETCH(int, rowsBefore);
        QFETCH(int, paragraphs);
        QFETCH(int, pagesOfTheMemo);
        RowsPipeline data = numbered(rowsBefore);
        QStringList text;
        // Paragraphs "linha 1" to "linha N" are joined with CRLF. The empty one inserted at index
        // 3 sits between linha 3 and linha 4.
        for (int i = 1; i <= paragraphs; ++i) text << QString("linha %1").arg(i);
        text.insert(3, QString());  // an empty line is kept
        // LONGO's row carries the long memo. DEPOIS follows with the one-line memo "fim", which
        // shows where the report continues.
        data.rows.push_back({{"n", "LONGO"}, {"m", text.join("\r\n")}});
        data.rows.push_back({{"n", "DEPOIS"}, {"m", "fim"}});
        const QString detail = R"({"height": 10, "components": [
            {"kind": "data", "name": "Row", "field": "n", "left": 0, "top": 0, "width": 30, "height": 5},
            {"kind": "memo", "name": "M", "field": "m", "stretch": true, "left": 40, "top": 0, "width": 100, "height": 4}]})";
        const auto pages = generate(layout("[]", detail), data);
        std::size_t memoPage = 0;
        while (!findText(pages[memoPage], "LONGO")) ++memoPage;
        // Only the 35-paragraph memo after 20 rows moves whole to the next page. The longer ones
        // start on the page where they are reached.
        QCOMPARE(memoPage, std::size_t(rowsBefore == 20 && pagesOfTheMemo == 1 ? 1 : 0));
        QStringList printed;
        for (std::size_t p = memoPage; p < memoPage + std::size_t(pagesOfTheMemo); ++p) {
            // The body runs from 10 + 20 = 30 mm to 297 − 10 − 10 = 277 mm. Searching tops up to
            // 278 mm also catches a line that starts inside the footer band.
            const double bodyTop = 10 + 20, bodyBottom = 297 - 10 - 10;
            const std::vector<const PageItem*> lines =
                itemsAt(pages[p], 10 + 40, bodyTop, bodyBottom + 1);
            QVERIFY(!lines.empty());
            QVERIFY2(lines.back()->rectMm.bottom() <= bodyBottom + 1e-6,
                     "a line runs into the page footer");
            // Consecutive lines may touch but must not overlap, within 1e-6 mm.
            for (std::size_t i = 1; i < lines.size(); ++i)
                QVERIFY2(lines[i]->rectMm.top() >= lines[i - 1]->rectMm.bottom() - 1e-6,
                         "two lines overlap");
            for (const PageItem* line : lines) printed << line->text;
            // Every page the memo crosses still gets its page header.
            QVERIFY(pages[p].texts().contains("RELATORIO DE TESTE"));
        }
        // "fim" belongs to DEPOIS's memo in the same column. Removing it leaves only the long
        // memo's lines.
        printed.removeAll("fim");
        QStringList written = text;
        // The empty paragraph prints no item, so it is dropped before comparing. The order must
        // match exactly.
        written.removeAll(QString());
        QCOMPARE(printed, written);
        // The empty line takes its place: linha 4 is two lines below linha 3.
        const Page& start = pages[memoPage];
        // step is one line's pitch, measured from linha 2 to linha 3 on the memo's first page.
        const double step =
            findText(start, "linha 3")->rectMm.top() - findText(start, "linha 2")->rectMm.top();
        QCOMPARE(
            findText(start, "linha 4")->rectMm.top() - findText(start, "linha 3")->rectMm.top(),
            2 * step);
        // DEPOIS lands on the memo's last page, and no page follows it.
        QVERIFY(findText(pages[memoPage + pagesOfTheMemo - 1], "DEPOIS"));
        QCOMPARE(pages.size(), memoPage + std::size_t(pagesOfTheMemo));
    }

    void paperComesFromTheLayout_data() {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QString>("orientation");
        QTest::addColumn<QSizeF>("pageMm");
        QTest::addColumn<QString>("pdfSize");  // in whole points: 72 / 25.4 points a millimetre
        // An empty string adds no paper key, so the layout's default paper applies.
        QTest::newRow("default A4 portrait")
            << ""
            << "portrait" << QSizeF(210, 297) << "595 x 842 pts (A4)";
        QTest::newRow("A4 landscape") << R"("paper": "A4",)"
                                      << "landscape" << QSizeF(297, 210) << "842 x 595 pts (A4)";
        // A 100 × 150 mm sheet turned landscape is 150 × 100 mm: 150 × 72 / 25.4 ≈ 425.2 and 100 ×
        // 72 / 25.4 ≈ 283.5, written 425 x 283.
        QTest::newRow("millimetres, landscape")
            << R"("paper": [100, 150],)"
            << "landscape" << QSizeF(150, 100) << "425 x 283 pts";
    }

    void paperComesFromTheLayout() {
        QFETCH(QString, paper);
        QFETCH(QString, orientation);
        QFETCH(QSizeF, pageMm);
        QFETCH(QString, pdfSize);
        QByteArray json = layout("[]", R"({"height": 10})", R"({"height": 0})", orientation);
        // The paper key, with its trailing comma, is spliced in right after the layout's name.
        json.replace(R"("name": "fixture",)", (R"("name": "fixture", )" + paper).toUtf8());
        const ReportModel model = loadLayout(json);
        // The model, the generated pages and the model's QPageLayout must all agree on the size.
        QCOMPARE(QSizeF(model.pageWidth(), model.pageHeight()), pageMm);
        const auto pages = generate(json, numbered(1));
        QCOMPARE(QSizeF(pages[0].widthMm, pages[0].heightMm), pageMm);
        QCOMPARE(model.pageLayout().fullRect(QPageLayout::Millimeter).size(), pageMm);
        // The printer was left on another paper: the report still prints on its own.
        report::Report r(model, {{"header", [](BandContext&) {}}});
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printToFile(printer, dir.filePath("printed.pdf"));
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                          QMarginsF(10, 10, 10, 10)));
        report::print(r, printer);
        // After print(), the printer carries the report's paper instead of Letter.
        QCOMPARE(printer.pageLayout().fullRect(QPageLayout::Millimeter).size(), pageMm);
        QProcess info;
        // pdfinfo reports the page size in points. waitForFinished returns false, failing the
        // test, when the tool cannot start or does not end within its default 30 seconds.
        info.start("pdfinfo", {dir.filePath("printed.pdf")});
        QVERIFY(info.waitForFinished());
        const QString infoText = info.readAllStandardOutput();
        QVERIFY2(infoText.contains("Page size:       " + pdfSize), qPrintable(infoText));
    }

    // Whatever a field holds, the page carries the text every device shows: a line break or tab
    // is a space, any other control character nothing, half a surrogate pair U+FFFD; format
    // characters stay for the shaping. Data texts, memo lines and captions alike.
    void pagesCarryPrintableTexts_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("memoLines");  // a memo breaks its lines at line ends
        // clang-format off
        QTest::newRow("line feed") << "Fazenda\nBoa Vista" << "Fazenda Boa Vista" << QStringList{"Fazenda", "Boa Vista"};
        QTest::newRow("carriage return") << "Fazenda\rBoa Vista" << "Fazenda Boa Vista" << QStringList{"Fazenda", "Boa Vista"};
        QTest::newRow("tab") << "Fazenda\tBoa Vista" << "Fazenda Boa Vista" << QStringList{"Fazenda Boa Vista"};
        // Bell, escape and delete vanish without leaving a space.
        QTest::newRow("bell, escape and delete") << "Boa\a Vi\x1bsta\x7f" << "Boa Vista" << QStringList{"Boa Vista"};
        QTest::newRow("next line, a blank C1 control") << QString("Boa") + QChar(0x85) + "Vista" << "Boa Vista" << QStringList{"Boa Vista"};
        QTest::newRow("other C1 control") << QString("Boa ") + QChar(0x90) + "Vista" << "Boa Vista" << QStringList{"Boa Vista"};
        QTest::newRow("line separator") << QString("Boa") + QChar(0x2028) + "Vista" << "Boa Vista" << QStringList{"Boa Vista"};
        // A lone high surrogate becomes U+FFFD, while the complete pair in the next row is left
        // alone.
        QTest::newRow("half a surrogate pair") << QString("Boa ") + QChar(0xD83D) + "Vista" << QString("Boa ") + QChar(0xFFFD) + "Vista" << QStringList{QString("Boa ") + QChar(0xFFFD) + "Vista"};
        QTest::newRow("a whole pair stays") << QString::fromUtf8("Boa 😀 Vista") << QString::fromUtf8("Boa 😀 Vista") << QStringList{QString::fromUtf8("Boa 😀 Vista")};
        QTest::newRow("format characters stay") << QString::fromUtf8("cora\u00ADção a\u200Db") << QString::fromUtf8("cora\u00ADção a\u200Db") << QStringList{QString::fromUtf8("cora\u00ADção a\u200Db")};
        // clang-format on
    }
    void pagesCarryPrintableTexts() {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QFETCH(QStringList, memoLines);
        RowsPipeline data;
        // The memo gets "linha 1" and a CRLF before the value, so any break inside the value comes
        // after a first line.
        data.rows.push_back({{"n", value}, {"m", "linha 1\r\n" + value}});
        // The data text sits at top 0, the memo at 6 mm and the checkbox at 21 mm, all at left 0.
        // The checkbox caption is the same value written as a JSON string.
        const QString detail = QString(R"({"height": 26, "components": [
            {"kind": "data", "name": "Row", "field": "n", "left": 0, "top": 0, "width": 150, "height": 5},
            {"kind": "memo", "name": "M", "field": "m", "left": 0, "top": 6, "width": 150, "height": 14},
            {"kind": "checkbox", "name": "C", "text": %1, "left": 0, "top": 21, "width": 150, "height": 4}]})")
                                   .arg(jsonString(value));
        const auto pages = generate(layout("[]", detail), data);
        QCOMPARE(pages.size(), std::size_t(1));
        QStringList texts;
        // Texts at the 10 mm margin between 30 and 56 mm are the data text and then the memo's
        // lines. Check boxes are not Text items, so their captions are collected afterwards.
        for (const PageItem* i : itemsAt(pages[0], 10, 30, 56)) texts << i->text;
        for (const PageItem& i : pages[0].items)
            if (i.kind == PageItem::Kind::CheckBox) texts << i.text;
        QCOMPARE(texts,
                 QStringList{shown} + QStringList{"linha 1"} + memoLines + QStringList{shown});
    }

    void noDataPrintsOneEmptyPage() {
        // With no rows there is still one page, carrying the header, the summary's sum of nothing
        // as 0,00, and page number 1 as its last text.
        RowsPipeline none;
        const QString summary = R"({"height": 10, "components": [
            {"kind": "calc", "name": "All", "field": "v", "format": "#,0.00;-#,0.00", "left": 40, "top": 0, "width": 20, "height": 5}]})";
        const auto pages = generate(layout("[]", R"({"height": 10})", summary), none);
        QCOMPARE(pages.size(), std::size_t(1));
        QVERIFY(pages[0].texts().contains("RELATORIO DE TESTE"));
        QVERIFY(pages[0].texts().contains("0,00"));
        QCOMPARE(pages[0].texts().last(), QString("1"));
    }

    void displayFormats_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("blankWhenZero");
        QTest::addColumn<QString>("text");
        QTest::newRow("#,##0.00") << QVariant(1234.5) << "#,##0.00" << false << "1.234,50";
        // 0.125 gives 0,13: the half goes up, away from zero.
        QTest::newRow("#,##0.00 rounds halves away from zero")
            << QVariant(0.125) << "#,##0.00" << false << "0,13";
        // The section after the semicolon is used for negative values.
        QTest::newRow("#,0.00;-#,0.00 negative")
            << QVariant(-1234.5) << "#,0.00;-#,0.00" << false << "-1.234,50";
        QTest::newRow("#,0;-#,0") << QVariant(1234567.0) << "#,0;-#,0" << false << "1.234.567";
        QTest::newRow("#,0.0;-#,0.0") << QVariant(12.25) << "#,0.0;-#,0.0" << false << "12,3";
        QTest::newRow("#,0.000;-#,0.000")
            << QVariant(-1.0005) << "#,0.000;-#,0.000" << false << "-1,001";
        QTest::newRow("#,0.00 below one") << QVariant(0.5) << "#,0.00;-#,0.00" << false << "0,50";
        // blankWhenZero turns a zero into empty text, while the same zero otherwise prints as 0,0.
        QTest::newRow("blank when zero") << QVariant(0.0) << "#,0.0;-#,0.0" << true << "";
        QTest::newRow("zero shown") << QVariant(0.0) << "#,0.0;-#,0.0" << false << "0,0";
        // A qlonglong with no format prints its digits without grouping.
        QTest::newRow("integer plain") << QVariant(qlonglong(1500)) << "" << false << "1500";
        // A double with no format takes its shortest form with kBrazil's decimal comma: 52.30
        // gives 52,3 and 0.0 gives 0.
        QTest::newRow("text variable 52.30") << QVariant(52.30) << "" << false << "52,3";
        QTest::newRow("text variable zero") << QVariant(0.0) << "" << false << "0";
        // In these patterns mm is the month and nn the minutes: at 9:07, h:nn gives 9:07 and hh:nn
        // gives 09:07.
        QTest::newRow("dd/mm/yy") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0)))
                                  << "dd/mm/yy" << false << "05/03/24";
        // With no format, a date follows kBrazil's date pattern.
        QTest::newRow("module date")
            << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))) << "" << false << "05/03/2024";
        QTest::newRow("date and time h:nn") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(9, 7)))
                                            << "dd/mm/yyyy h:nn" << false << "05/03/2024 9:07";
        QTest::newRow("date and time hh:nn") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(9, 7)))
                                             << "dd/mm/yyyy hh:nn" << false << "05/03/2024 09:07";
        // A null QVariant prints as empty text under #,0.00.
        QTest::newRow("null") << QVariant() << "#,0.00" << false << "";
    }

    void displayFormats() {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(bool, blankWhenZero);
        QFETCH(QString, text);
        // formatValue is called directly, without the engine, with kBrazil and the row's
        // blankWhenZero.
        QCOMPARE(formatValue(value, format, kBrazil, blankWhenZero), text);
    }

    // What an overflow leaves (infinity, not a number) is refused, never written as "inf.inf".
    void numbersThatAreNotFiniteAreRefused_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::newRow("infinity, grouped") << std::numeric_limits<double>::infinity() << "#,0.00";
        QTest::newRow("minus infinity, two sections")
            << -std::numeric_limits<double>::infinity() << "#,0.00;-#,0.00";
        QTest::newRow("not a number, no format") << std::numeric_limits<double>::quiet_NaN() << "";
    }
    void numbersThatAreNotFiniteAreRefused() {
        QFETCH(double, value);
        QFETCH(QString, format);
        // formatValue must throw NumericOverflow for each row rather than return a text.
        QVERIFY_THROWS_EXCEPTION(report::NumericOverflow,
                                 formatValue(value, format, kBrazil, false));
    }

    // The same report with two sets of formats: its numbers and dates follow the value it is
    // given.
    void reportWritesWithTheFormatsItIsGiven_data() {
        QTest::addColumn<QChar>("decimal");
        QTest::addColumn<QChar>("thousands");
        QTest::addColumn<QString>("datePattern");
        QTest::addColumn<QStringList>("texts");  // amount "#,##0.00", weight unformatted, day
        QTest::newRow("Brazil") << QChar(u',') << QChar(u'.') << "dd/MM/yyyy"
                                << QStringList{"1.234.567,50", "52,3", "05/03/2024"};
        // Swapping the separators and the date pattern changes every text: 1234567.5 becomes
        // 1,234,567.50, 52.3 becomes 52.3, and the day and month trade places.
        QTest::newRow("United States") << QChar(u'.') << QChar(u',') << "MM/dd/yyyy"
                                       << QStringList{"1,234,567.50", "52.3", "03/05/2024"};
    }

    void reportWritesWithTheFormatsItIsGiven() {
        QFETCH(QChar, decimal);
        QFETCH(QChar, thousands);
        QFETCH(QString, datePattern);
        QFETCH(QStringList, texts);
        const QString detail = R"({"height": 10, "components": [
            {"kind": "data", "name": "Amount", "field": "amount", "format": "#,##0.00", "left": 0, "top": 0, "width": 40, "height": 5},
            {"kind": "data", "name": "Weight", "field": "weight", "left": 50, "top": 0, "width": 30, "height": 5},
            {"kind": "data", "name": "Day", "field": "day", "left": 90, "top": 0, "width": 30, "height": 5}]})";
        // The Report is built from the model and events. The pipeline and the formats are set
        // afterwards, both before pages() lays the report out.
        report::Report r(loadLayout(layout("[]", detail)), {{"header", [](BandContext&) {}}});
        RowsPipeline data;
        data.rows.push_back({{"amount", 1234567.5}, {"weight", 52.3}, {"day", QDate(2024, 3, 5)}});
        r.setPipeline(&data);
        r.setFormats(text::TextFormats{decimal, thousands, datePattern});
        const std::vector<Page> pages = r.pages();
        QCOMPARE(pages.size(), std::size_t(1));
        QStringList shown;  // the detail line: left edges at the 10 mm margin plus 0, 50 and 90
        // Each column is read on its own, so shown lists amount, weight and day in that order.
        for (const double leftMm : {10.0, 60.0, 100.0})
            for (const PageItem* item : itemsAt(pages[0], leftMm, 30, 40)) shown << item->text;
        QCOMPARE(shown, texts);
    }

    void pdfPagesAreExactA4AndCarryTheirText_data() {
        QTest::addColumn<QString>("orientation");
        QTest::addColumn<QString>("size");
        // Qt writes page boxes in whole points: A4 is 842 x 595 (841.89 x 595.28 exactly).
        QTest::newRow("landscape") << "landscape"
                                   << "842 x 595 pts (A4)";
        QTest::newRow("portrait") << "portrait"
                                  << "595 x 842 pts (A4)";
    }

    void pdfPagesAreExactA4AndCarryTheirText() {
        QFETCH(QString, orientation);
        QFETCH(QString, size);
        QTemporaryDir dir;
        const QString path = dir.filePath("relatorio.pdf");
        const ReportModel model = loadLayout(layout("[]", R"({"height": 10, "components": [
            {"kind": "data", "name": "Row", "field": "n", "left": 0, "top": 0, "width": 30, "height": 5}]})",
                                                    R"({"height": 0})", orientation));
        // Forty rows. A portrait body of 247 mm holds 24 lines, making two pages. A landscape body
        // of 210 − 10 − 10 − 20 − 10 = 160 mm holds 16, making three pages.
        const RowsPipeline data = numbered(40);
        {
            // The enclosing block destroys the sink before pdfinfo reads the file.
            PdfFileSink pdf(path, model.pageWidth(), model.pageHeight(), "fixture");
            LayoutEngine(model, data, {}, kBrazil).run(pdf);
            pdf.finish();
        }
        // After finish(), no file named the path plus ".partial" may be left beside the PDF.
        QVERIFY(!QFile::exists(path + ".partial"));
        QProcess info;
        info.start("pdfinfo", {path});
        QVERIFY(info.waitForFinished());
        const QString infoText = info.readAllStandardOutput();
        QVERIFY2(infoText.contains("Page size:       " + size), qPrintable(infoText));
        QVERIFY(infoText.contains(orientation == "portrait" ? "Pages:           2"
                                                            : "Pages:           3"));
        QProcess text;
        // -layout keeps the text's placement and "-" sends it to standard output. The title must
        // appear once per page.
        text.start("pdftotext", {"-layout", path, "-"});
        QVERIFY(text.waitForFinished());
        const QString content = QString::fromUtf8(text.readAllStandardOutput());
        QCOMPARE(content.count("RELATORIO DE TESTE"), orientation == "portrait" ? 2 : 3);
        QVERIFY(content.contains("L40"));
        QVERIFY(content.contains("Pag.:"));
    }

    void unfinishedPdfLeavesNothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath("never.pdf");
        {
            // A sink given one empty page and then destroyed without finish().
            PdfFileSink pdf(path, 297, 210, "x");
            pdf.addPage(Page{1, 297, 210, {}});
        }  // dropped before finish(): a failure on the way
        // Neither the target file nor a partial file may remain.
        QVERIFY(!QFile::exists(path));
        QVERIFY(!QFile::exists(path + ".partial"));
    }

    // Totals of a large plant are wider than the boxes drawn for a small one: they shrink, or are
    // cut with a visible mark, and are never drawn into their neighbour.
    void widerTextsNeverOverlapTheirNeighbours() {
        // Five right-aligned labels, each 14 mm wide, edge to edge from 0 to 70 mm. Their texts
        // grow wider from the first to the fourth, and the fifth is short.
        const QString summary = R"({"height": 10, "components": [
            {"kind": "label", "name": "Fits", "text": "12,50", "left": 0, "top": 0, "width": 14, "height": 5, "align": "right"},
            {"kind": "label", "name": "Shrinks", "text": "172.467,34", "left": 14, "top": 0, "width": 14, "height": 5, "align": "right"},
            {"kind": "label", "name": "AlsoShrinks", "text": "683.259,91", "left": 28, "top": 0, "width": 14, "height": 5, "align": "right"},
            {"kind": "label", "name": "Cut", "text": "123.456.789.012,34", "left": 42, "top": 0, "width": 14, "height": 5, "align": "right"},
            {"kind": "label", "name": "Next", "text": "99.999,99", "left": 56, "top": 0, "width": 14, "height": 5, "align": "right"}]})";
        const ReportModel model =
            loadLayout(layout("[]", R"({"height": 10, "components": []})", summary));
        const RowsPipeline data = numbered(1);
        PageCollector pages;
        LayoutEngine(model, data, {}, kBrazil).run(pages);
        // Matches by prefix, because a cut text keeps its start but ends in an ellipsis.
        auto item = [&](const QString& prefix) -> const PageItem* {
            for (const PageItem& i : pages.pages.back().items)
                if (i.text.startsWith(prefix)) return &i;
            return nullptr;
        };
        QVERIFY(item("12,50") && item("172.467,34") && item("683.259,91") && item("123.456") &&
                item("99.999,99"));
        QCOMPARE(item("12,50")->font.pointSize, 8.0);
        for (const char* shrunk : {"172.467,34", "683.259,91"}) {
            QCOMPARE(item(shrunk)->text, QString(shrunk));  // whole, in a smaller font
            // Shrunk texts keep every character, at a size below 8 pt but not under 4.8 pt.
            QVERIFY(item(shrunk)->font.pointSize < 8.0 && item(shrunk)->font.pointSize >= 4.8);
        }
        QVERIFY2(item("123.456")->text.endsWith(QChar(0x2026)), qPrintable(item("123.456")->text));
        // The cut text sits at 4.8 pt, the smallest size the shrunk ones may take here, and still
        // had to be cut.
        QCOMPARE(item("123.456")->font.pointSize, 4.8);

        QTemporaryDir dir;
        const QString path = dir.filePath("totals.pdf");
        {
            PdfFileSink pdf(path, model.pageWidth(), model.pageHeight(), "fixture");
            // The collected pages are moved into the sink, so pages.pages is not read after this
            // loop.
            for (Page& page : pages.pages) pdf.addPage(std::move(page));
            pdf.finish();
        }
        QProcess bbox;
        // -bbox writes one word element per word, with its box in points.
        bbox.start("pdftotext", {"-bbox", path, "-"});
        QVERIFY(bbox.waitForFinished());
        // Captures xMin, yMin, xMax, yMax and the word's text, in that order.
        static const QRegularExpression word(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
        QList<QPair<QRectF, QString>> words;
        for (auto m = word.globalMatch(QString::fromUtf8(bbox.readAllStandardOutput()));
             m.hasNext();) {
            const auto w = m.next();
            words.append({QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                                 QPointF(w.captured(3).toDouble(), w.captured(4).toDouble())),
                          w.captured(5)});
        }
        // Texts run together read as one word: each must stand on its own.
        QStringList wordTexts;
        for (const auto& w : words) wordTexts << w.second;
        for (const char* alone : {"12,50", "172.467,34", "683.259,91", "99.999,99"})
            QVERIFY2(wordTexts.contains(alone), qPrintable(wordTexts.join(" | ")));
        // Every pair of word boxes is compared. An intersection of 0.1 pt or more in both width
        // and height fails the test.
        for (int a = 0; a < words.size(); ++a)
            for (int b = a + 1; b < words.size(); ++b) {
                const QRectF common = words[a].first.intersected(words[b].first);
                QVERIFY2(common.width() < 0.1 || common.height() < 0.1,
                         qPrintable(words[a].second + " overlaps " + words[b].second));
            }
    }

    // A text far wider than its box ends as the same few characters a text a little wider ends
    // as, whatever its length: its measure never runs past what the box could show (a million
    // characters once overflowed the measure and went whole to every device).
    void textsFarBeyondTheirBoxEndAsAShorterOne_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rule");
        // Each text is about a million UTF-16 units: 2 × 500000, 18 × 60000 and 4 × 250000.
        const QString letters = QString("ab").repeated(500000);
        const QString words = QString("Fazenda Boa Vista ").repeated(60000);
        const QString accents = QString("ção ").repeated(250000);
        // Every text is tried with each of the three fit rules. The rule goes into the table as an
        // int and is cast back when fetched.
        for (const auto& [name, rule] :
             {std::pair{"shrink then cut", FitRule::ShrinkThenCut},
              std::pair{"shrink", FitRule::Shrink}, std::pair{"cut", FitRule::Cut}}) {
            QTest::addRow("letters, %s", name) << letters << int(rule);
            QTest::addRow("words, %s", name) << words << int(rule);
            QTest::addRow("accents, %s", name) << accents << int(rule);
        }
    }

    void textsFarBeyondTheirBoxEndAsAShorterOne() {
        QFETCH(QString, text);
        QFETCH(int, rule);
        const FontSpec font;  // 8 pt, the reports' size
        // Both calls use the same 34.7 mm box. The million-unit text and its first 600 units must
        // give the same text, size and drop.
        const FittedText whole = fitText(text, font, 34.7, FitRule(rule));
        const FittedText shorter = fitText(text.left(600), font, 34.7, FitRule(rule));
        // The fitted text stays under 100 units whatever the rule.
        QVERIFY2(shorter.text.size() < 100, qPrintable(shorter.text));
        QCOMPARE(whole.text, shorter.text);
        QCOMPARE(whole.font.pointSize, shorter.font.pointSize);
        QCOMPARE(whole.dropMm, shorter.dropMm);
    }

    // Characters that take no width still make a text the box cannot hold past a bound: what
    // shows is what a box of that width shows, ending in the ellipsis.
    void widthlessCharactersAreBounded() {
        // A million zero-width spaces, U+200B, lie between "Nome" and "fim".
        const QString text = "Nome" + QString(QChar(0x200B)).repeated(1000000) + "fim";
        const FittedText fitted = fitText(text, FontSpec(), 34.7, FitRule::Cut);
        // The result stays under 20000 units, keeps its start and ends in an ellipsis instead of
        // reaching "fim".
        QVERIFY2(fitted.text.size() < 20000, qPrintable(QString::number(fitted.text.size())));
        QVERIFY(fitted.text.startsWith("Nome"));
        QVERIFY(fitted.text.endsWith(QChar(0x2026)));
    }

    // Qt warns for every font family it tries for a script the report font lacks, and again
    // for every size: such a warning reaches the log once per script, not once per glyph.
    void fontWarningsReachTheLogOnce() {
        // A QtMessageHandler is a plain function pointer, so the lambda cannot capture anything.
        // The static list gives it somewhere to write, and clear() empties what an earlier run
        // left.
        static QStringList messages;
        messages.clear();
        // The previous handler is kept and put back once the fitting is done, before any check
        // runs.
        const QtMessageHandler before = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& m) { messages << m; });
        const QString tamil = QString::fromUtf8("\u0B85\u0B95\u0BCD");
        // Three sizes, bold, through both fitText and wrapLines, so every combination has a chance
        // to warn again.
        for (const double size : {9.25, 7.75, 5.5}) {
            FontSpec font;
            font.pointSize = size;
            font.bold = true;
            (void)fitText(tamil, font, 34.7);
            (void)fitText(tamil + QString("x").repeated(200), font, 34.7);
            (void)wrapLines(tamil + " " + tamil, font, 10);
        }
        qInstallMessageHandler(before);
        QStringList openType;
        for (const QString& m : messages)
            if (m.trimmed().startsWith("OpenType support missing")) openType << m;
        QVERIFY2(openType.size() <= 1, qPrintable(openType.join('\n')));
    }

    void pdfThatCannotBeWrittenWholeLeavesTheOlderFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("relatorio.pdf");
        {
            QFile older(path);
            QVERIFY(older.open(QIODevice::WriteOnly));
            older.write("older report");
        }
        const ReportModel model = loadLayout(layout("[]"));
        // 2000 rows at 24 a page make 84 pages, far past what 16 KiB can hold.
        const RowsPipeline data = numbered(2000);
        QString error;
        try {
            // full is declared before pdf, so it is destroyed after it. The limit therefore still
            // holds while the sink is torn down during unwinding.
            const testing::FileSizeLimit full(16 * 1024);  // the disk fills up a few pages in
            PdfFileSink pdf(path, model.pageWidth(), model.pageHeight(), "fixture");
            LayoutEngine(model, data, {}, kBrazil).run(pdf);
            pdf.finish();
        } catch (const std::runtime_error& e) {
            error = QString::fromUtf8(e.what());
        }
        // The error message starts with "cannot write " followed by the target path.
        QVERIFY2(error.startsWith("cannot write " + path), qPrintable(error));
        QFile older(path);
        QVERIFY(older.open(QIODevice::ReadOnly));
        QCOMPARE(older.readAll(), QByteArray("older report"));
        // Hidden files are listed too, so a leftover temporary file of any name would appear next
        // to relatorio.pdf.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"relatorio.pdf"});
    }

    // Builds a Report from the fixture with printDialog turned on and data as its pipeline. data
    // is passed by address, so each caller keeps it alive while the report is used.
    static report::Report reportWithPrintDialog(const RowsPipeline& data) {
        QByteArray json = layout("[]");
        json.replace(R"("name": "fixture",)", R"("name": "fixture", "printDialog": true,)");
        report::Report r(loadLayout(json), {{"header", [](BandContext&) {}}});
        r.setPipeline(&data);
        return r;
    }

    // A PDF file is the printer this machine has.
    static void printToFile(QPrinter& printer, const QString& path) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Printing then writes a PDF file at path.
        printer.setOutputFileName(path);
    }

    // The page numbers of a printed file's sheets, in order.
    static QList<int> printedPageNumbers(const QString& pdf) {
        QProcess text;
        text.start("pdftotext", {"-layout", pdf, "-"});
        if (!text.waitForFinished()) return {};
        QList<int> printed;
        const QStringList sheets =
            QString::fromUtf8(text.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
        static const QRegularExpression pageNumber(R"(Pag\.:\s+(\d+))");
        for (const QString& sheet : sheets)
            if (const auto m = pageNumber.match(sheet); m.hasMatch())
                printed << m.captured(1).toInt();
        return printed;
    }

    void printerHonoursTheDialogsChoices_data() {
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("collate");
        QTest::addColumn<QList<int>>("pages");  // the page numbers printed, in order
        // Sixty rows make three pages, and an empty range prints all of them.
        QTest::newRow("all pages") << "" << 1 << true << QList<int>{1, 2, 3};
        QTest::newRow("range 2-2") << "2-2" << 1 << true << QList<int>{2};
        QTest::newRow("range 1,3") << "1,3" << 1 << true << QList<int>{1, 3};
        // Collated copies repeat the whole range, 2, 3, 2, 3. Uncollated copies repeat each page,
        // 2, 2, 3, 3.
        QTest::newRow("two collated copies of 2-3") << "2-3" << 2 << true << QList<int>{2, 3, 2, 3};
        QTest::newRow("two uncollated copies of 2-3")
            << "2-3" << 2 << false << QList<int>{2, 2, 3, 3};
    }

    void printerHonoursTheDialogsChoices() {
        QFETCH(QString, range);
        QFETCH(int, copies);
        QFETCH(bool, collate);
        QFETCH(QList<int>, pages);
        testing::RecordingUi ui;
        // The lambda applies the row's range (only when one is given), copy count and collation to
        // the QPrinter it is handed.
        ui.choosePrinting = [&](QPrinter& printer) {
            if (!range.isEmpty()) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setPageRanges(QPageRanges::fromString(range));
            }
            printer.setCopyCount(copies);
            printer.setCollateCopies(collate);
        };
        const RowsPipeline data = numbered(60);  // three pages
        report::Report r = reportWithPrintDialog(data);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printToFile(printer, dir.filePath("printed.pdf"));
        // printAfterDialog returns true once the report has been printed.
        QVERIFY(printAfterDialog(r, printer));
        QCOMPARE(printedPageNumbers(dir.filePath("printed.pdf")), pages);
    }

    // A window's printer is kept between prints and shared with its preview: the pages and copies
    // one print chose never carry over to the next.
    void everyPrintStartsFromEveryPageAndOneCopy() {
        testing::RecordingUi ui;
        const RowsPipeline data = numbered(60);  // three pages
        report::Report r = reportWithPrintDialog(data);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printToFile(printer, dir.filePath("printed.pdf"));
        // The first print asks for pages 2–3 in two copies.
        ui.choosePrinting = [](QPrinter& chosen) {
            chosen.setPrintRange(QPrinter::PageRange);
            chosen.setPageRanges(QPageRanges::fromString("2-3"));
            chosen.setCopyCount(2);
        };
        QVERIFY(printAfterDialog(r, printer));
        QCOMPARE(printedPageNumbers(dir.filePath("printed.pdf")), (QList<int>{2, 3, 2, 3}));
        ui.choosePrinting = {};  // the next print: the user just confirms the dialog
        QVERIFY(printAfterDialog(r, printer));
        // The same printer object, writing to the same path, now prints all three pages once,
        // replacing the file.
        QCOMPARE(printedPageNumbers(dir.filePath("printed.pdf")), (QList<int>{1, 2, 3}));
    }

    // Printing to a file that exists already: a print that is cancelled half-way, or that fails,
    // leaves the older file as it was and no temporary file beside it.
    void unfinishedPrintToAFileLeavesTheOlderFile_data() {
        QTest::addColumn<int>("cancelAfterPage");  // 0: the file cannot be written
        QTest::newRow("cancelled after the first page") << 1;
        QTest::newRow("cancelled after the last page") << 3;
        QTest::newRow("the disk fills up") << 0;
    }

    void unfinishedPrintToAFileLeavesTheOlderFile() {
        QFETCH(int, cancelAfterPage);
        testing::RecordingUi ui;
        const RowsPipeline data = numbered(60);  // three pages
        report::Report r = reportWithPrintDialog(data);
        // The callback returns false once pages reaches cancelAfterPage. With 1 that happens after
        // the first page, with 3 after the last, and the run must then end in GenerationCancelled.
        if (cancelAfterPage > 0)
            r.setProgress({[&](int pages) { return pages < cancelAfterPage; }, {}});
        QTemporaryDir dir;
        const QString target = dir.filePath("printed.pdf");
        // The older file starts like a PDF, so only its exact bytes tell it apart from a new
        // print.
        const QByteArray older = "%PDF-1.4 an older report\n";
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(older);
        }
        QPrinter printer(QPrinter::HighResolution);
        printToFile(printer, target);
        if (cancelAfterPage > 0) {
            QVERIFY_THROWS_EXCEPTION(report::GenerationCancelled, printAfterDialog(r, printer));
        } else {
            // 4 KiB runs out before the first page is written. The limit lasts only for this
            // block.
            const testing::FileSizeLimit full(4 * 1024);  // the disk fills up on the first page
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, printAfterDialog(r, printer));
        }
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), older);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"printed.pdf"});
    }

    void printerDeviceAsksForTheDialogWhenTheLayoutDoes_data() {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("accept");
        QTest::newRow("dialog accepted: printed") << true << true;
        QTest::newRow("dialog cancelled: nothing printed") << true << false;
        QTest::newRow("no dialog in the layout: printed") << false << true;
    }

    void printerDeviceAsksForTheDialogWhenTheLayoutDoes() {
        QFETCH(bool, dialog);
        QFETCH(bool, accept);
        testing::RecordingUi ui;
        // acceptPrintDialog decides whether the dialog, when shown, is confirmed.
        ui.acceptPrintDialog = accept;
        QByteArray json = layout("[]");
        // printDialog is written explicitly as true or false.
        json.replace(R"("name": "fixture",)", QString(R"("name": "fixture", "printDialog": %1,)")
                                                  .arg(dialog ? "true" : "false")
                                                  .toUtf8());
        report::Report r(loadLayout(json), {{"header", [](BandContext&) {}}});
        const RowsPipeline data = numbered(30);
        r.setPipeline(&data);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printToFile(printer, dir.filePath("printed.pdf"));
        // printAfterDialog's result says whether anything was printed.
        QCOMPARE(printAfterDialog(r, printer), accept);
        // printSetups counts the dialogs shown: one when the layout asks for it, none otherwise.
        QCOMPARE(ui.printSetups, dialog ? 1 : 0);
        QCOMPARE(QFile::exists(dir.filePath("printed.pdf")), accept);
        if (!accept) return;
        QProcess info;
        info.start("pdfinfo", {dir.filePath("printed.pdf")});
        QVERIFY(info.waitForFinished());
        // Thirty rows fill two pages, 24 + 6.
        QVERIFY(QString(info.readAllStandardOutput()).contains("Pages:           2"));
    }

    // A layout that says something the engine does not know fails loudly, naming the file and the
    // key's path, instead of printing something else.
    void layoutTyposAreRefused_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("misspelt key") << R"("field": "n",)"
                                      << R"("field": "n", "allign": "right",)"
                                      << "detail.components[0].allign: unknown key";
        QTest::newRow("unknown value") << R"("field": "n",)"
                                       << R"("field": "n", "align": "rigth",)"
                                       << R"(detail.components[0].align: unknown value "rigth")";
        QTest::newRow("unknown colour") << R"("field": "n",)"
                                        << R"("field": "n", "color": "blu",)"
                                        << R"(detail.components[0].color: unknown colour "blu")";
        QTest::newRow("number given as text") << R"("width": 30,)"
                                              << R"("width": "30",)"
                                              << "detail.components[0].width: expected a number";
        QTest::newRow("misspelt orientation") << R"("orientation": "portrait")"
                                              << R"("orientation": "portriat")"
                                              << R"(orientation: unknown value "portriat")";
        QTest::newRow("misspelt band") << R"("pageFooter":)"
                                       << R"("pageFooterr":)"
                                       << "pageFooterr: unknown key";
        QTest::newRow("misspelt font key") << R"("field": "n",)"
                                           << R"("field": "n", "font": {"sise": 9},)"
                                           << "detail.components[0].font.sise: unknown key";
        // splitBy is accepted only on a group footer or the summary, so on the detail band it is
        // refused.
        QTest::newRow("split detail")
            << R"("detail": {"height": 10,)"
            << R"("detail": {"height": 10, "splitBy": "n",)"
            << "detail.splitBy: only a group footer or the summary is printed once per value";
        // groups is "[]" in the fixture, so the whole array is replaced by one group with a
        // misspelt key.
        QTest::newRow("misspelt group key")
            << R"("groups": [])"
            << R"("groups": [{"name": "G", "breakField": "n", "keepTogheter": true}])"
            << "groups[0].keepTogheter: unknown key";
    }

    void layoutTyposAreRefused() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        QByteArray json = layout("[]");
        // from must occur in the fixture. replace() changes every occurrence, and each from in the
        // table occurs only once.
        QVERIFY(json.contains(from.toUtf8()));
        json.replace(from.toUtf8(), to.toUtf8());
        try {
            loadLayout(json, "typo.json");
            QFAIL("the layout was read");
        } catch (const std::runtime_error& e) {
            // Only the start is compared: the message begins with the file name given to
            // loadLayout and the key's path.
            QVERIFY2(QString::fromUtf8(e.what()).startsWith("report layout typo.json: " + message),
                     e.what());
        }
    }

    void misspeltEventIsRefusedWhenTheReportRuns() {
        // The event is named "haeder" while the page header's beforePrint asks for "header".
        // Building the Report succeeds, and the mismatch is reported only when pages() runs,
        // naming the file and the band's key path.
        report::Report r(loadLayout(layout("[]"), "events.json"),
                         {{"haeder", [](BandContext&) {}}});
        const RowsPipeline data = numbered(2);
        r.setPipeline(&data);
        try {
            (void)r.pages();
            QFAIL("the report ran");
        } catch (const std::runtime_error& e) {
            QCOMPARE(
                QString::fromUtf8(e.what()),
                QString(
                    R"(report layout events.json: pageHeader.beforePrint: no event "header" in its report)"));
        }
    }

    void badLayoutsAreRefused() {
        // Malformed JSON, an unknown component kind, and a group given only a name are each
        // refused with std::runtime_error.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, loadLayout("{ not json"));
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error, loadLayout(R"({"detail": {"components": [{"kind": "sparkle"}]}})"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, loadLayout(R"({"groups": [{"name": "G"}]})"));
    }
};

// QTEST_MAIN supplies main(), which creates the application object and runs every test slot. The
// moc output included below is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestReportEngine)
#include "tst_report_engine.moc"
