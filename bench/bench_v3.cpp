// The per-line purchase statements (version 3, or the first version with --version 1) on large
// demo plants: CPU seconds for the query and for the PDF (layout and file), and the peak memory;
// with several sizes, each runs in its own process and the table shows the cost per row, which
// stays flat when the cost is linear in the rows.
//   bench_v3 [--version 1|3] [--db FILE] [--lots N]      one plant (created when missing; default
//   100,000 lots) bench_v3 [--version 1|3] --sizes 10000,30000,100000  one process per size, on new
//   plants
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <ctime>

#include "BenchSupport.h"
#include "hostdb/ErpDatabase.h"
#include "platform/app/ModuleFormats.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "reports/PurchaseStatementV1.h"
#include "reports/PurchaseStatementV3.h"

namespace {

using bench::cpuSeconds;

std::unique_ptr<reports::LineStatement> statementOf(int version) {
    if (version == 1) return std::make_unique<reports::PurchaseStatementV1>();
    return std::make_unique<reports::PurchaseStatementV3>();
}

int onePlant(const QString& path, int lots, int version, QTextStream& out) {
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
    f.from = QDate(2024, 1, 1);
    f.to = QDate(2024, 12, 31);
    f.line = 1;
    double t = cpuSeconds();
    statement->open(f);
    const double query = cpuSeconds() - t;
    const db::Query& q = statement->query();

    statement->setHeader(
        {"ABATE BOVINOS", "01/01/2024 a 31/12/2024", "0 - <Todas>", "<Todos>", true, false});
    statement->report().setFileName(dir.filePath("v3.pdf"));
    t = cpuSeconds();
    statement->report().printToFile();
    const double pdf = cpuSeconds() - t;

    const int n = q.recordCount();
    out << "version " << version << " lots " << lotCount << " rows " << n << " query_cpu_s "
        << query << " pdf_cpu_s " << pdf << " query_us_per_row " << (n ? query / n * 1e6 : 0)
        << " pdf_us_per_row " << (n ? pdf / n * 1e6 : 0) << " pdf_kib "
        << QFileInfo(dir.filePath("v3.pdf")).size() / 1024 << " peak_mib " << bench::peakKb() / 1024
        << Qt::endl;
    return 0;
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
                        version.toInt(), out);
    }
    // Each size in a process of its own, so that each peak memory is its own.
    QTemporaryDir dir;
    for (const QString& size : sizes.split(',')) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(app.applicationFilePath(), {"--db", dir.filePath("plant" + size + ".db"),
                                                "--lots", size, "--version", version});
        child.waitForFinished(-1);
        out << child.readAllStandardOutput();
        out.flush();
        if (child.exitCode() != 0) return 1;
    }
    return 0;
}
