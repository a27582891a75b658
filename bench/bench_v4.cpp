// Version 4 of the purchase statement on a large demo plant: seconds for the query, for the
// layout pass alone and for the whole PDF, and the peak memory.
//   bench_v4 [--db FILE] [--lots N]     (the database is created when missing; default 100,000 lots)
#include <chrono>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include "hostdb/ErpDatabase.h"
#include "BenchSupport.h"
#include "platform/app/ModuleFormats.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "report/Devices.h"
#include "report/LayoutEngine.h"
#include "reports/PurchaseStatementV4.h"

namespace {
double since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}
struct Discard : report::PageSink {
    int pages = 0;
    void addPage(report::Page&&) override { ++pages; }
};
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    app::ModuleFormats::instance().setNumberSeparators(u',', u'.');
    const QStringList args = app.arguments();
    auto arg = [&](const QString& name, const QString& def) {
        const qsizetype i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : def;
    };
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString path = arg("--db", dir.filePath("plant.db"));
    const auto secrets = settings::DeploymentSettings::generate(path, "BENCH");
    if (!QFileInfo::exists(path)) {
        const auto t = std::chrono::steady_clock::now();
        hostdb::createDatabaseFile(path, secrets, {arg("--lots", "100000").toInt(), 7});
        out << "demo database created in " << since(t) << " s" << Qt::endl;
    }
    db::Database database("Data_Base");
    database.openWith(path, QString(), QString());
    (void)database.connection().execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;", {});
    const db::ResultSet lots = database.connection().execute("select count(*) from korva_pec.lote_abate", {});
    out << "slaughter lots: " << lots.rows[0][0].toLongLong() << Qt::endl;

    db::Query q;
    q.setSql(reports::PurchaseStatementV4::reportStatement());
    reports::PurchaseStatementV4::bind(q, {QDate(2024, 1, 1), QDate(2024, 12, 31), 1, 0, 0});
    auto t = std::chrono::steady_clock::now();
    q.open();
    const double query = since(t);

    reports::PurchaseStatementV4 statement;
    statement.setHeader({"1 - Frigorífico Bom Boi S.A.", "ABATE BOVINOS", "01/01/2024 a 31/12/2024", "0 - <Todos>",
                         "0 - <Todas>", "BENCH"});
    report::QueryPipeline rows(q);
    statement.report().setPipeline(&rows);

    t = std::chrono::steady_clock::now();
    Discard discard;
    statement.report().generate(discard);
    const double layout = since(t);

    t = std::chrono::steady_clock::now();
    statement.report().setFileName(dir.filePath("v4.pdf"));
    statement.report().printToFile();
    const double pdf = since(t);

    out << "rows: " << q.recordCount() << ", pages: " << discard.pages << Qt::endl;
    out << "query open: " << query << " s" << Qt::endl;
    out << "layout pass alone: " << layout << " s" << Qt::endl;
    out << "layout and PDF file: " << pdf << " s (" << QFileInfo(dir.filePath("v4.pdf")).size() / 1024 << " KiB)" << Qt::endl;
    out << "query open to PDF written: " << query + pdf << " s" << Qt::endl;
    out << "peak memory: " << bench::peakKb() / 1024 << " MiB" << Qt::endl;
    return 0;
}
