// The report engine writing a PDF: 20,000 detail lines in three group levels, against a floor
// program that draws the same text items straight with QPdfWriter. Each measurement runs in a
// process of its own so that its peak memory is its own.
//   bench_report                      (runs every measurement below and prints a summary)
//   bench_report --mode engine|floor --lines N
#include <chrono>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include "BenchSupport.h"
#include "platform/app/ModuleFormats.h"
#include "report/Devices.h"
#include "report/Fonts.h"
#include "report/LayoutEngine.h"
#include "report/LayoutLoader.h"

namespace {

class Rows : public report::DataPipeline {
public:
    explicit Rows(int n) : n_(n) {}
    int rowCount() const override { return n_; }
    QVariant value(int row, const QString& field) const override {
        if (field == "a") return row / 2000;
        if (field == "b") return row / 200;
        if (field == "c") return row / 20;
        if (field == "d") return QString("Fornecedor %1").arg(row % 97);
        return 1000.0 + (row % 13) * 17.25;
    }

private:
    int n_;
};

QByteArray layout() {
    auto footer = [](const char* name) {
        return QString(R"({"height": 5, "components": [{"kind": "label", "text": "Total %1", "left": 0, "top": 0, "width": 30, "height": 4},
          {"kind": "calc", "name": "S%1", "field": "v", "format": "#,0.00;-#,0.00", "left": 100, "top": 0, "width": 30, "height": 4, "align": "right"}]})")
            .arg(name);
    };
    auto header = [](const char* field) {
        return QString(R"({"height": 5, "components": [{"kind": "data", "field": "%1", "format": "Grupo 0", "left": 0, "top": 0, "width": 30, "height": 4, "font": {"bold": true}}]})")
            .arg(field);
    };
    return QString(R"({"orientation": "landscape", "margins": [6.35, 6.35, 6.35, 6.35],
      "pageHeader": {"height": 15, "components": [{"kind": "label", "text": "Demonstrativo de Compra de Matéria-Prima", "left": 0, "top": 0, "width": 200, "height": 8, "font": {"size": 16, "bold": true}}]},
      "groups": [{"name": "A", "breakField": "a", "header": %1, "footer": %2},
                 {"name": "B", "breakField": "b", "reprintHeader": true, "header": %3, "footer": %4},
                 {"name": "C", "breakField": "c", "keepTogether": true, "header": %5, "footer": %6}],
      "detail": {"height": 2.6, "font": {"size": 6}, "components": [
        {"kind": "data", "field": "d", "left": 0, "top": 0, "width": 40, "height": 2.6},
        {"kind": "data", "field": "v", "format": "#,##0.00", "left": 100, "top": 0, "width": 30, "height": 2.6, "align": "right"}]},
      "summary": {"height": 5},
      "pageFooter": {"height": 5, "components": [{"kind": "pageNumber", "left": 260, "top": 0, "width": 20, "height": 4, "align": "right"}]}})")
        .arg(header("a"), footer("A"), header("b"), footer("B"), header("c"), footer("C"))
        .toUtf8();
}


int measure(const QString& mode, int lines, const QString& pdf) {
    app::ModuleFormats::instance().setNumberSeparators(u',', u'.');
    const report::ReportModel model = report::loadLayout(layout());
    const Rows rows(lines);
    const auto start = std::chrono::steady_clock::now();
    int pages = 0;
    if (mode == "engine") {
        report::PdfFileSink sink(pdf, model.pageWidth(), model.pageHeight(), "bench");
        struct Counting : report::PageSink {
            report::PageSink& inner;
            int& pages;
            Counting(report::PageSink& i, int& p) : inner(i), pages(p) {}
            void addPage(report::Page&& p) override {
                ++pages;
                inner.addPage(std::move(p));
            }
        } counting(sink, pages);
        report::LayoutEngine(model, rows, {}).run(counting);
        sink.finish();
    } else {
        // The floor: the same pages' text items, drawn straight.
        report::PageCollector collected;
        report::LayoutEngine(model, rows, {}).run(collected);
        const auto drawStart = std::chrono::steady_clock::now();
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        QPainter painter(&writer);
        const double dpm = 600 / 25.4;
        for (std::size_t p = 0; p < collected.pages.size(); ++p) {
            if (p) writer.newPage();
            for (const report::PageItem& i : collected.pages[p].items) {
                painter.setFont(report::toQFont(i.font));
                painter.drawText(QRectF(i.rectMm.x() * dpm, i.rectMm.y() * dpm, i.rectMm.width() * dpm, i.rectMm.height() * dpm),
                                 Qt::AlignLeft | Qt::AlignTop, i.text);
            }
        }
        painter.end();
        pages = int(collected.pages.size());
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - drawStart).count();
        QTextStream(stdout) << "floor-draw-seconds " << s << "\n";
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    QTextStream(stdout) << "pages " << pages << "\nseconds " << seconds << "\npeak-kb " << bench::peakKb() << "\n";
    return 0;
}

QMap<QString, double> child(const QString& self, const QString& mode, int lines, const QString& pdf) {
    QProcess p;
    p.start(self, {"--mode", mode, "--lines", QString::number(lines), "--pdf", pdf});
    p.waitForFinished(-1);
    QMap<QString, double> out;
    for (const QString& line : QString(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        out[line.section(' ', 0, 0)] = line.section(' ', 1).toDouble();
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto arg = [&](const QString& name, const QString& def) {
        const qsizetype i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : def;
    };
    QTemporaryDir dir;
    if (args.contains("--mode"))
        return measure(arg("--mode", "engine"), arg("--lines", "20000").toInt(), arg("--pdf", dir.filePath("out.pdf")));

    QTextStream out(stdout);
    const QString self = app.applicationFilePath();
    const auto small = child(self, "engine", 5000, dir.filePath("small.pdf"));
    const auto engine = child(self, "engine", 20000, dir.filePath("engine.pdf"));
    const auto floor = child(self, "floor", 20000, dir.filePath("floor.pdf"));
    out << "engine, 20,000 lines: " << engine["pages"] << " pages in " << engine["seconds"] << " s ("
        << engine["pages"] / engine["seconds"] << " pages/s), peak " << engine["peak-kb"] / 1024 << " MiB\n";
    out << "engine,  5,000 lines: " << small["pages"] << " pages in " << small["seconds"] << " s, peak "
        << small["peak-kb"] / 1024 << " MiB\n";
    out << "floor (QPdfWriter drawing the same text items): " << floor["floor-draw-seconds"] << " s\n";
    out << "ratio engine / floor: " << engine["seconds"] / floor["floor-draw-seconds"] << "\n";
    out << "peak memory growth from 5,000 to 20,000 lines: " << (engine["peak-kb"] - small["peak-kb"]) / 1024 << " MiB\n";
    return 0;
}
