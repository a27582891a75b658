// Version 4 of the purchase statement on a large demo plant, in CPU seconds per phase: the query,
// the layout pass alone, the layout with the PDF file, and the peak memory of that report run;
// then the query against a hand-written set-based native SQLite statement of the same rows,
// checked identical first and timed in alternation in this same process.
//   bench_v4 [--db FILE] [--lots N] [--runs R]  (the database is created when missing; default
//   100,000 lots; R alternating runs of each statement, default 3)
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <optional>

#include "BenchSupport.h"
#include "NativeStatements.h"
#include "hostdb/ErpDatabase.h"
#include "platform/app/ModuleFormats.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/SqliteConnection.h"
#include "report/Devices.h"
#include "report/LayoutEngine.h"
#include "reports/PurchaseStatementV4.h"

namespace {

using bench::cpuSeconds;

struct Discard : report::PageSink {
    int pages = 0;
    void addPage(report::Page&&) override { ++pages; }
};

using Rows = std::vector<std::vector<QVariant>>;

// What a hand-written program would do: step the native statement and keep each value as SQLite
// gives it.
// The native statement runs on the same SQLite connection as the translated one.
sqlite3* sqliteHandle(db::Database& database) {
    return dynamic_cast<db::sqlite::SqliteConnection&>(database.connection()).nativeHandle();
}

Rows nativeRows(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, bench::kNativeV4, -1, &s, nullptr) != SQLITE_OK) {
        QTextStream(stderr) << "native statement: " << sqlite3_errmsg(db) << Qt::endl;
        std::exit(1);
    }
    sqlite3_bind_int(s, 1, 1);
    sqlite3_bind_text(s, 2, "2024-01-01 00:00:00", -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 3, "2024-12-31 00:00:00", -1, SQLITE_STATIC);
    Rows rows;
    const int columns = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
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
    sqlite3_finalize(s);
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
        }
    }
    return c;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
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
    QTemporaryDir dir;
    const QString path = arg("--db", dir.filePath("plant.db"));
    const int runs = std::max(1, arg("--runs", "3").toInt());
    const auto secrets = settings::DeploymentSettings::generate(path, "BENCH");
    if (!QFileInfo::exists(path)) {
        const double t = cpuSeconds();
        hostdb::createDatabaseFile(path, secrets, {arg("--lots", "100000").toInt(), 7});
        out << "demo database created in " << cpuSeconds() - t << " s CPU" << Qt::endl;
    }
    db::Database database("Data_Base");
    database.openWith(path, QString(), QString());
    (void)database.connection().execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;", {});
    out << "slaughter lots: "
        << database.connection()
               .execute("select count(*) from korva_pec.lote_abate", {})
               .value(0, 0)
               .toLongLong()
        << Qt::endl;

    // The report run, as the command line makes it.
    const double start = cpuSeconds();
    db::Query q;
    q.setSql(reports::PurchaseStatementV4::reportStatement());
    reports::PurchaseStatementV4::bind(q, {QDate(2024, 1, 1), QDate(2024, 12, 31), 1, 0, 0});
    double t = cpuSeconds();
    q.open();
    const double query = cpuSeconds() - t;

    reports::PurchaseStatementV4 statement;
    statement.setHeader({"1 - Frigorífico Bom Boi S.A.", "ABATE BOVINOS", "01/01/2024 a 31/12/2024",
                         "0 - <Todos>", "0 - <Todas>", "BENCH"});
    report::QueryPipeline pipeline(q);
    statement.report().setPipeline(&pipeline);

    t = cpuSeconds();
    Discard discard;
    statement.report().generate(discard);
    const double layout = cpuSeconds() - t;

    t = cpuSeconds();
    statement.report().setFileName(dir.filePath("v4.pdf"));
    statement.report().printToFile();
    const double pdf = cpuSeconds() - t;
    const double pdfKib = double(QFileInfo(dir.filePath("v4.pdf")).size()) / 1024;
    const long peak = bench::peakKb();

    out << "rows: " << q.recordCount() << ", pages: " << discard.pages << Qt::endl;
    out << "CPU s, query open:            " << query << Qt::endl;
    out << "CPU s, layout pass alone:     " << layout << Qt::endl;
    out << "CPU s, layout and PDF file:   " << pdf << " (" << pdfKib << " KiB, "
        << pdfKib / discard.pages << " KiB a page)" << Qt::endl;
    out << "CPU s, query open to PDF:     " << query + pdf
        << " (with the report's set-up: " << cpuSeconds() - start - layout << ")" << Qt::endl;
    out << "peak memory of the report run: " << double(peak) / 1024 << " MiB" << Qt::endl;

    // The query against the native statement of the same rows.
    const Rows native = nativeRows(sqliteHandle(database));
    std::optional<db::ResultSet> translated =
        database.connection().execute(q.text(), {{"data_abate_inicial", QDate(2024, 1, 1)},
                                                 {"data_abate_final", QDate(2024, 12, 31)},
                                                 {"id_linha_producao", 1.0},
                                                 {"codigo_fornecedor", 0.0},
                                                 {"id_especie_gado", 0.0}});
    const Comparison same = compare(*translated, native);
    out << "native set-based statement: " << native.size() << " rows; cells identical "
        << same.exact << ", equal but for the last bits of a double " << same.lastBits
        << ", different " << same.mismatched << Qt::endl;
    translated.reset();
    std::vector<double> tn, tt;
    for (int i = 0; i < runs; ++i) {
        double s = cpuSeconds();
        q.close();
        q.open();
        tt.push_back(cpuSeconds() - s);
        s = cpuSeconds();
        (void)nativeRows(sqliteHandle(database));
        tn.push_back(cpuSeconds() - s);
    }
    out << "CPU s, median of " << runs << " alternating runs: query open " << median(tt)
        << ", native " << median(tn) << ", ratio " << median(tt) / median(tn) << Qt::endl;
    return same.mismatched == 0 ? 0 : 1;
}
