// The per-line purchase statements (version 3, or the first version with --version 1) on large
// demo plants: CPU seconds for the query and for the PDF (layout and file), and the peak memory;
// then, for version 3, each against its floor, in alternating runs in this same process: the query
// against the hand-written set-based native statement of the same rows (checked cell by cell
// first), the PDF against the module's PDF writer alone writing the same pages, laid out before.
// With several sizes, each runs in its own process and the table shows the cost per row, which
// stays flat when the cost is linear in the rows.
//   bench_v3 [--version 1|3] [--db FILE] [--lots N] [--runs R]  one plant (created when missing;
//   default 100,000 lots; R alternating runs of each, default 3)
//   bench_v3 [--version 1|3] --sizes 10000,30000,100000  one process per size, on new plants
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cmath>

#include "BenchSupport.h"
#include "NativeStatements.h"
#include "hostdb/ErpDatabase.h"
#include "platform/app/ModuleFormats.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/SqliteConnection.h"
#include "report/Devices.h"
#include "reports/PurchaseStatementV1.h"
#include "reports/PurchaseStatementV3.h"

namespace {

using bench::cpuSeconds;

std::unique_ptr<reports::LineStatement> statementOf(int version) {
    if (version == 1) return std::make_unique<reports::PurchaseStatementV1>();
    return std::make_unique<reports::PurchaseStatementV3>();
}

const QDate kFrom(2024, 1, 1), kTo(2024, 12, 31);

using Rows = std::vector<std::vector<QVariant>>;

// The native statement stepped on the same connection to its last row. With `keep`, each value
// is kept as SQLite gives it (to check the rows); without, each is only read, as a program that
// writes the values out as it goes would: the floor of the statement itself.
Rows nativeRows(sqlite3* db, const QString& user, bool keep = true) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, bench::kNativeV3, -1, &s, nullptr) != SQLITE_OK) {
        QTextStream(stderr) << "native statement: " << sqlite3_errmsg(db) << Qt::endl;
        std::exit(1);
    }
    const QByteArray userText = user.toUtf8();
    sqlite3_bind_int(s, 1, 1);
    sqlite3_bind_text(s, 2, "2024-01-01 00:00:00", -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 3, "2024-12-31 00:00:00", -1, SQLITE_STATIC);
    if (user.isEmpty())  // no user name: Oracle's empty text, a null
        sqlite3_bind_null(s, 4);
    else
        sqlite3_bind_text(s, 4, userText.constData(), -1, SQLITE_STATIC);
    Rows rows;
    const int columns = sqlite3_column_count(s);
    std::size_t bytes = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        if (!keep) {
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(s, c) == SQLITE_TEXT)
                    bytes += std::size_t(sqlite3_column_bytes(s, c));
                else
                    bytes += std::size_t(sqlite3_column_double(s, c) != 0);
            }
            continue;
        }
        std::vector<QVariant> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(s, c)) {
                case SQLITE_INTEGER:
                    row.emplace_back(qlonglong(sqlite3_column_int64(s, c)));
                    break;
                case SQLITE_FLOAT:
                    row.emplace_back(sqlite3_column_double(s, c));
                    break;
                case SQLITE_NULL:
                    row.emplace_back();
                    break;
                default:
                    row.emplace_back(
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                          sqlite3_column_bytes(s, c)));
            }
        }
        rows.push_back(std::move(row));
    }
    if (!keep && bytes == 0) rows.emplace_back();  // the values read are used
    if (sqlite3_finalize(s) != SQLITE_OK) {
        QTextStream(stderr) << "native statement: " << sqlite3_errmsg(db) << Qt::endl;
        std::exit(1);
    }
    return rows;
}

QString asText(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}

bool isNumber(const QVariant& v) {
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong;
}

// Cells that are the same value; numbers that differ only in the last bits of a double are counted
// apart (summing in another order may do that), any other difference is a mismatch.
struct Comparison {
    long exact = 0, lastBits = 0, mismatched = 0;
    QString first;  // the first difference, to say where
};
Comparison compare(const db::ResultSet& a, const Rows& b) {
    Comparison c;
    if (std::size_t(a.rowCount()) != b.size()) {
        c.mismatched = 1;
        return c;
    }
    for (std::size_t r = 0; r < b.size(); ++r) {
        if (std::size_t(a.columnCount()) != b[r].size()) {
            ++c.mismatched;
            continue;
        }
        for (std::size_t k = 0; k < b[r].size(); ++k) {
            const QVariant x = a.value(int(r), int(k));
            const QVariant& y = b[r][k];
            if (x.isNull() || y.isNull()) {
                ++(x.isNull() == y.isNull() ? c.exact : c.mismatched);
            } else if (isNumber(x) && isNumber(y)) {
                const double dx = x.toDouble(), dy = y.toDouble();
                if (dx == dy)
                    ++c.exact;
                else if (std::abs(dx - dy) <= 1e-12 * std::max({1.0, std::abs(dx), std::abs(dy)}))
                    ++c.lastBits;
                else
                    ++c.mismatched;
            } else {
                ++(asText(x) == asText(y) ? c.exact : c.mismatched);
            }
            if (c.mismatched == 1 && c.first.isEmpty())
                c.first = QStringLiteral("row %1, column %2: module %3, native %4")
                              .arg(r + 1)
                              .arg(a.columns()[k].name, asText(x), asText(y));
        }
    }
    return c;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The module's PDF writer alone, given pages laid out before: nothing else of the report run.
double writePages(const report::ReportModel& model, const std::vector<report::Page>& pages,
                  const QString& pdf) {
    const double t = cpuSeconds();
    report::PdfFileSink sink(pdf, model.pageWidth(), model.pageHeight(), model.name);
    for (const report::Page& p : pages) sink.addPage(report::Page(p));
    sink.finish();
    return cpuSeconds() - t;
}

int onePlant(const QString& path, int lots, int version, int runs, QTextStream& out) {
    QTemporaryDir dir;
    const auto secrets = settings::DeploymentSettings::generate(path, "BENCH");
    if (!QFileInfo::exists(path)) hostdb::createDatabaseFile(path, secrets, {lots, 7});
    db::Database database("Data_Base");
    database.openWith(path, QString(), QString());
    (void)database.connection().execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;", {});
    const long lotCount = database.connection()
                              .execute("select count(*) from korva_pec.lote_abate", {})
                              .value(0, 0)
                              .toLongLong();

    const std::unique_ptr<reports::LineStatement> statement = statementOf(version);
    reports::LineStatementFilter f;
    f.from = kFrom;
    f.to = kTo;
    f.line = 1;
    double t = cpuSeconds();
    statement->open(f);
    const double query = cpuSeconds() - t;
    db::Query& q = statement->query();

    statement->setHeader(
        {"ABATE BOVINOS", "01/01/2024 a 31/12/2024", "0 - <Todas>", "<Todos>", true, false});
    const QString modulePdf = dir.filePath("v3.pdf");
    statement->report().setFileName(modulePdf);
    t = cpuSeconds();
    statement->report().printToFile();
    const double pdf = cpuSeconds() - t;

    const int n = q.recordCount();
    out << "version " << version << " lots " << lotCount << " rows " << n << " query_cpu_s "
        << query << " pdf_cpu_s " << pdf << " query_us_per_row " << (n ? query / n * 1e6 : 0)
        << " pdf_us_per_row " << (n ? pdf / n * 1e6 : 0) << " pdf_kib "
        << QFileInfo(modulePdf).size() / 1024 << " peak_mib " << bench::peakKb() / 1024 << Qt::endl;
    if (version != 3 || runs == 0) return 0;

    // The floors. The native statement's rows against the module's, cell by cell.
    sqlite3* native =
        dynamic_cast<db::sqlite::SqliteConnection&>(database.connection()).nativeHandle();
    const QString user =
        database.connection().execute("select trim(user) from dual", {}).value(0, 0).toString();
    Comparison same;
    long nativeRowCount = 0;
    {
        const Rows rows = nativeRows(native, user);
        nativeRowCount = long(rows.size());
        const db::ResultSet module =
            database.connection().execute(q.text(), {{"data_inicial", kFrom},
                                                     {"data_final", kTo},
                                                     {"id_linha_producao", 1.0},
                                                     {"pecuarista", 0.0},
                                                     {"cidade", 0.0},
                                                     {"especie", 0.0},
                                                     {"deduzir_icms", 1.0},
                                                     {"imprime_media_peso_morto", 0.0},
                                                     {"p_uf", QStringLiteral("E")}});
        same = compare(module, rows);
    }
    out << "native set-based statement: " << nativeRowCount << " rows; cells identical "
        << same.exact << ", equal but for the last bits of a double " << same.lastBits
        << ", different " << same.mismatched << Qt::endl;
    if (same.mismatched) out << "  first difference: " << same.first << Qt::endl;

    // The same pages as the module's file, laid out once and kept.
    const std::vector<report::Page> pages = statement->report().pages();
    std::vector<double> tq, tn, tp, tw;
    for (int i = 0; i < runs; ++i) {
        double s = cpuSeconds();
        q.close();
        q.open();
        tq.push_back(cpuSeconds() - s);
        s = cpuSeconds();
        (void)nativeRows(native, user, false);
        tn.push_back(cpuSeconds() - s);
        s = cpuSeconds();
        statement->report().printToFile();
        tp.push_back(cpuSeconds() - s);
        tw.push_back(writePages(statement->report().model(), pages, dir.filePath("floor.pdf")));
    }
    const double kib = double(QFileInfo(dir.filePath("floor.pdf")).size()) / 1024;
    out << "CPU s, median of " << runs << " alternating runs (" << pages.size()
        << " pages):" << Qt::endl;
    out << "  query: module " << median(tq) << ", native " << median(tn) << ", ratio "
        << median(tq) / median(tn) << Qt::endl;
    out << "  PDF: module (layout and file) " << median(tp) << ", writer alone " << median(tw)
        << " (" << kib / double(pages.size()) << " KiB a page), ratio " << median(tp) / median(tw)
        << Qt::endl;
    out << "  query and PDF: module " << median(tq) + median(tp) << ", floors "
        << median(tn) + median(tw) << ", ratio "
        << (median(tq) + median(tp)) / (median(tn) + median(tw)) << Qt::endl;
    return same.mismatched == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    app::ModuleFormats::instance().setNumberSeparators(u',', u'.');
    const QStringList args = app.arguments();
    auto arg = [&](const QString& name, const QString& fallback) {
        return bench::argument(args, name, fallback);
    };
    QTextStream out(stdout);
    const QString sizes = arg("--sizes", QString());
    const QString version = arg("--version", "3");
    if (version != "1" && version != "3") {
        QTextStream(stderr) << "bench_v3: --version is 1 or 3\n";
        return 2;
    }
    if (sizes.isEmpty()) {
        QTemporaryDir dir;
        return onePlant(arg("--db", dir.filePath("plant.db")), arg("--lots", "100000").toInt(),
                        version.toInt(), std::max(0, arg("--runs", "3").toInt()), out);
    }
    // Each size in a process of its own, so that each peak memory is its own.
    QTemporaryDir dir;
    for (const QString& size : sizes.split(',')) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(app.applicationFilePath(),
                    {"--db", dir.filePath("plant" + size + ".db"), "--lots", size, "--version",
                     version, "--runs", "0"});
        child.waitForFinished(-1);
        out << child.readAllStandardOutput();
        out.flush();
        if (child.exitCode() != 0) return 1;
    }
    return 0;
}
