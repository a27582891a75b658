// demonstrativo: the purchase statement and the web-service catalog from the command line.
//   demonstrativo report v4 --db FILE --line ID --from DD/MM/YYYY --to DD/MM/YYYY
//                           [--supplier CODE] [--species CODE] [--pdf FILE] [--csv FILE] [--xlsx
//                           FILE]
//   demonstrativo report v3 (the same) [--municipality CODE] [--state UF] [--keep-icms]
//                           [--live-weight-averages]
//   demonstrativo report v1 (as v3) [--currency CODE]
//   demonstrativo catalog [INTERFACE]
//   demonstrativo catalog --wsdl INTERFACE FILE
#include <sys/stat.h>
#include <unistd.h>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>

#include "platform/app/ModuleFormats.h"
#include "platform/dataexport/QueryCsv.h"
#include "platform/dataexport/QueryXlsx.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/io/AtomicFile.h"
#include "platform/settings/DeploymentSettings.h"
#include "platform/soap/WsdlWriter.h"
#include "report/Devices.h"
#include "reports/PurchaseStatementV1.h"
#include "reports/PurchaseStatementV3.h"
#include "reports/PurchaseStatementV4.h"
#include "reports/StatementReport.h"
#include "services/CatalogListing.h"
#include "services/ServiceCatalog.h"
#include "session/ServerLookups.h"

namespace {

const char* kUsage =
    "usage: demonstrativo report v4 --db FILE --line ID --from DD/MM/YYYY --to DD/MM/YYYY\n"
    "                              [--supplier CODE] [--species CODE] [--pdf FILE] [--csv FILE] "
    "[--xlsx FILE]\n"
    "       demonstrativo report v3 --db FILE --line ID --from DD/MM/YYYY --to DD/MM/YYYY\n"
    "                              [--supplier CODE] [--species CODE] [--municipality CODE] "
    "[--state UF]\n"
    "                              [--keep-icms] [--live-weight-averages] [--pdf FILE] [--csv "
    "FILE] [--xlsx FILE]\n"
    "       demonstrativo report v1 (the options of v3) [--currency CODE]\n"
    "       demonstrativo catalog [INTERFACE]\n"
    "       demonstrativo catalog --wsdl INTERFACE FILE\n"
    "--server URI (a PostgreSQL database, postgresql://...) stands for --db FILE; its password\n"
    "comes from the settings file or libpq's password file, never from the URI.\n"
    "A FILE of - is standard output. All outputs of a run are replaced together or not at all.\n"
    "The database user and password come from the settings file ($DEMONSTRATIVO_SETTINGS) when "
    "there is one.\n";

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QDate date(const QString& text, const char* what) {
    const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw UsageError(std::string(what) + " is not a date in DD/MM/YYYY: " + text.toStdString());
    return d;
}

double code(const QString& text, const char* what) {
    if (text.isEmpty()) return 0;
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (!ok || v < 0) throw UsageError(std::string(what) + " is not a code: " + text.toStdString());
    return double(v);
}

// An output may never replace what the run reads, nor another output.
void refuseOverwritingInputs(const QList<std::pair<QString, QString>>& outputs,
                             const QStringList& inputs) {
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        const auto& [name, out] = outputs[i];
        if (out.isEmpty()) continue;
        for (const QString& in : inputs)
            if (io::sameFile(out, in))
                throw UsageError(
                    ("the output " + out + " is an input of this run: " + in).toStdString());
        for (qsizetype j = 0; j < i; ++j)
            if (!outputs[j].second.isEmpty() && io::sameFile(outputs[j].second, out))
                throw UsageError(
                    (outputs[j].first + " and " + name + " name the same file").toStdString());
        io::AtomicFile(out)
            .discard();  // a missing folder or a read-only one fails now, before the work
    }
}

// The options every statement's run takes.
QList<QCommandLineOption> commonOptions() {
    return {{"db", "the ERP database", "FILE"},
            {"server", "the ERP database on a PostgreSQL server (libpq URI)", "URI"},
            {"line", "production line", "ID"},
            {"from", "first slaughter date", "DD/MM/YYYY"},
            {"to", "last slaughter date", "DD/MM/YYYY"},
            {"supplier", "supplier code (0: all)", "CODE"},
            {"species", "species code (0: all)", "CODE"},
            {"pdf", "the report as PDF (-: standard output)", "FILE"},
            {"csv", "the report's rows as CSV (-: standard output)", "FILE"},
            {"xlsx", "the report's rows as a spreadsheet (-: standard output)", "FILE"}};
}

// Those of the per-line statements (version 3, first version), and of the first version alone.
QList<QCommandLineOption> lineOptions() {
    return {
        {"municipality", "municipality code (0: all)", "CODE"},
        {"state", "state (all when left out)", "UF"},
        {"keep-icms", "keep the ICMS in the cost values"},
        {"live-weight-averages", "averages of live-weight orders over the lot's carcass weight"}};
}
const QCommandLineOption kCurrency{"currency", "currency index (0: all)", "CODE"};

QString required(const QCommandLineParser& p, const QString& name) {
    if (!p.isSet(name)) throw UsageError(("missing --" + name).toStdString());
    return p.value(name);
}

// What every version's run shares: the options, the checks, the database and the line.
struct StatementRun {
    reports::StatementFilter filter;
    QString pdf, csv, xlsx;
    QString lineDescription;
    QString company;  // "1 - NAME"
};

// Reads the common options, checks them, opens the database as the settings' user and makes the
// line's company the session's.
StatementRun openStatementRun(const QCommandLineParser& p, db::Database& database) {
    StatementRun run;
    const QString server = p.value("server");
    if (p.isSet("db") && !server.isEmpty())
        throw UsageError("give --db FILE or --server URI, not both");
    if (!p.isSet("db") && server.isEmpty()) throw UsageError("missing --db (or --server)");
    if (db::postgres::PgConnection::namesAPassword(server))
        throw UsageError(
            "--server carries a password, which every user of this machine can read in its "
            "process list: put it in the settings file or libpq's password file (PGPASSFILE)");
    const QString dbFile =
        server.isEmpty() ? QFileInfo(p.value("db")).absoluteFilePath() : QString();
    const QString lineText = required(p, "line");
    run.filter.from = date(required(p, "from"), "--from");
    run.filter.to = date(required(p, "to"), "--to");
    run.filter.supplier = code(p.value("supplier"), "--supplier");
    run.filter.species = code(p.value("species"), "--species");
    run.pdf = io::commandLineOutput(p.value("pdf"));
    run.csv = io::commandLineOutput(p.value("csv"));
    run.xlsx = io::commandLineOutput(p.value("xlsx"));
    if (run.pdf.isEmpty() && run.csv.isEmpty() && run.xlsx.isEmpty())
        throw UsageError("give --pdf FILE, --csv FILE, --xlsx FILE or several");
    run.filter.line = code(lineText, "--line");
    if (run.filter.to < run.filter.from)
        throw std::runtime_error("the end date is before the start date");
    if (server.isEmpty() && !QFileInfo::exists(dbFile))
        throw std::runtime_error(("database file not found: " + dbFile).toStdString());
    const QString settingsPath = settings::DeploymentSettings::defaultPath();
    QStringList inputs{settingsPath};
    if (server.isEmpty()) inputs << dbFile << dbFile + "-journal" << dbFile + "-wal";
    refuseOverwritingInputs({{"--pdf", run.pdf}, {"--csv", run.csv}, {"--xlsx", run.xlsx}}, inputs);

    QString user, password;
    if (QFileInfo::exists(settingsPath)) {
        const auto s = settings::DeploymentSettings::load(settingsPath);
        user = s.userName;
        password = s.password;
    }
    if (!server.isEmpty()) database.setDriverName(QStringLiteral("POSTGRESQL"));
    database.openWith(server.isEmpty() ? dbFile : server, user, password);

    // Only the lines the windows list (reports::LineRefused otherwise).
    const reports::OfferedLine line = reports::offeredLine(run.filter.line);
    run.lineDescription = line.description;
    run.company = QString::number(qlonglong(line.company)) + " - " + line.companyName;
    reports::selectCompany(line.company);
    return run;
}

// A line for a person at a terminal; a log or a pipe does not get it.
void terminalNote(const char* text) {
    if (::isatty(STDERR_FILENO)) std::fprintf(stderr, "%s\n", text);
}

// A terminal on stderr sees the pages of the PDF counted as they are written; a log or a pipe gets
// no such line.
report::GenerationProgress terminalProgress() {
    if (!::isatty(STDERR_FILENO)) return {};
    return {[](int pages) {
                std::fprintf(stderr, "\rPDF: %d page(s)", pages);
                std::fflush(stderr);
                return true;
            },
            [] { std::fputs("\n", stderr); }};
}

// Writes the run's outputs, the PDF of the report first, as it takes the time, then the CSV and
// the spreadsheet of the report query, each into its temporary file; only when all are complete do
// they replace the older files together. A failure (or an interruption: the temporary files go
// with the signal) leaves every older file as it was.
void writeOutputs(const StatementRun& run, reports::StatementReport& statement) {
    db::Query& q = statement.query();
    std::vector<std::unique_ptr<io::AtomicFile>> files;
    auto fileFor = [&files](const QString& path) -> io::AtomicFile& {
        return *files.emplace_back(std::make_unique<io::AtomicFile>(path));
    };
    if (!run.pdf.isEmpty()) {
        statement.report().setProgress(terminalProgress());
        statement.report().writePdf(fileFor(run.pdf));
        statement.report().setProgress({});
    }
    if (!run.csv.isEmpty()) dataexport::writeQueryCsv(q, fileFor(run.csv));
    if (!run.xlsx.isEmpty())
        dataexport::writeQueryXlsx(q, fileFor(run.xlsx));  // as the spreadsheet export writes it
    std::vector<io::AtomicFile*> all;
    for (const auto& file : files) all.push_back(file.get());
    io::commitTogether(all);
    const bool toStdout = std::any_of(all.begin(), all.end(), [](const io::AtomicFile* f) {
        return io::isStandardOutput(f->target());
    });
    QTextStream(toStdout ? stderr : stdout)
        << q.recordCount() << " row(s)" << (run.pdf.isEmpty() ? "" : ", PDF " + run.pdf)
        << (run.csv.isEmpty() ? "" : ", CSV " + run.csv)
        << (run.xlsx.isEmpty() ? "" : ", XLSX " + run.xlsx) << "\n";
}

int reportV4(const QCommandLineParser& p) {
    db::Database database(QStringLiteral("Data_Base"));
    const StatementRun run = openStatementRun(p, database);
    reports::PurchaseStatementV4 statement;
    terminalNote("Reading the statement's rows...");
    statement.open(run.filter);
    statement.setHeader({run.company, run.lineDescription,
                         reports::periodText(run.filter.from, run.filter.to),
                         reports::codeLine(reports::CodeField::Supplier, run.filter.supplier),
                         reports::codeLine(reports::CodeField::Species, run.filter.species),
                         session::GetUsuarioBanco()});
    writeOutputs(run, statement);
    return 0;
}

// Version 3 and the first version: the options of every version, plus municipality, state, the
// ICMS and averages switches and, for the first version, the currency index.
int reportLineStatement(
    const QCommandLineParser& p, const reports::LineStatementShape& shape,
    const std::function<std::unique_ptr<reports::LineStatement>()>& makeStatement) {
    reports::LineStatementFilter filter;
    filter.municipality = code(p.value("municipality"), "--municipality");
    const QString state = p.value("state").trimmed().toUpper();
    if (state == "E")
        throw UsageError("--state E is not a state; leave --state out for all of them");
    filter.state = state.isEmpty() ? QStringLiteral("E") : state;
    filter.deductIcms = !p.isSet("keep-icms");
    filter.liveWeightAverages = p.isSet("live-weight-averages");
    if (shape.currency) filter.currency = code(p.value(kCurrency), "--currency");
    db::Database database(QStringLiteral("Data_Base"));
    const StatementRun run = openStatementRun(p, database);
    static_cast<reports::StatementFilter&>(filter) = run.filter;
    const std::unique_ptr<reports::LineStatement> statement = makeStatement();
    terminalNote("Reading the statement's rows...");
    statement->open(filter);
    statement->setHeader(
        {run.lineDescription, reports::periodText(filter.from, filter.to),
         reports::codeLine(reports::CodeField::Species, filter.species),
         state.isEmpty() ? QString::fromUtf8(reports::LineStatement::kAllStates) : state,
         filter.deductIcms, filter.liveWeightAverages, run.company, session::GetUsuarioBanco()});
    writeOutputs(run, *statement);
    return 0;
}

int reportV3(const QCommandLineParser& p) {
    return reportLineStatement(p, reports::PurchaseStatementV3::kShape,
                               [] { return std::make_unique<reports::PurchaseStatementV3>(); });
}

int reportV1(const QCommandLineParser& p) {
    return reportLineStatement(p, reports::PurchaseStatementV1::kShape, [] {
        auto statement = std::make_unique<reports::PurchaseStatementV1>();
        // The currency column appears where the window shows the currency filter.
        statement->setCurrencyShown(reports::installationCountry() != reports::kCountryBrazil);
        return statement;
    });
}

// The statements the command line runs, with the options of each.
struct ReportVersion {
    QString name;
    QList<QCommandLineOption> options;
    int (*run)(const QCommandLineParser&);
};

const std::vector<ReportVersion>& reportVersions() {
    static const std::vector<ReportVersion> versions = {
        {"v4", commonOptions(), reportV4},
        {"v3", commonOptions() + lineOptions(), reportV3},
        {"v1", commonOptions() + lineOptions() + QList{kCurrency}, reportV1},
    };
    return versions;
}

// Parses `args` against `options`: an option the command does not know, a missing value or a
// stray argument is a usage error.
void parse(QCommandLineParser& p, const QList<QCommandLineOption>& options,
           const QStringList& args) {
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    p.addOptions(options);
    if (!p.parse(QStringList{QStringLiteral("demonstrativo")} + args)) {
        if (!p.unknownOptionNames().isEmpty())
            throw UsageError(
                ("unknown argument --" + p.unknownOptionNames().first()).toStdString());
        throw UsageError(p.errorText().toStdString());
    }
}

int runReport(const QStringList& args) {
    const auto& versions = reportVersions();
    const auto version = std::find_if(
        versions.begin(), versions.end(),
        [&](const ReportVersion& v) { return !args.isEmpty() && v.name == args.first(); });
    if (version == versions.end()) throw UsageError("report needs a version: v4, v3 or v1");
    QCommandLineParser p;
    parse(p, version->options, args.mid(1));
    if (!p.positionalArguments().isEmpty())
        throw UsageError(("unknown argument " + p.positionalArguments().first()).toStdString());
    return version->run(p);
}

// Writes the WSDL document of one interface; the file appears whole or not at all.
int writeWsdl(const soap::InvokableRegistry& invokables, const soap::RemotableTypeRegistry& types,
              const QString& interfaceName, const QString& path) {
    if (!invokables.find(interfaceName))
        throw std::runtime_error(("unknown interface " + interfaceName).toStdString());
    const QString target = io::commandLineOutput(path);
    io::writeFileAtomically(
        target, soap::WsdlWriter(invokables, types)
                    .write(interfaceName, QStringLiteral("http://localhost/") + interfaceName));
    QTextStream(io::isStandardOutput(target) ? stderr : stdout)
        << "WSDL of " << interfaceName << " written to " << path << "\n";
    return 0;
}

// Lists the interfaces of the web-service catalog, or the operations of one of them; or writes
// the WSDL document of one interface.
int catalog(const QStringList& args) {
    QCommandLineParser p;
    parse(p, {{"wsdl", "write the WSDL document of INTERFACE to FILE"}}, args);
    const QStringList rest = p.positionalArguments();
    const bool wsdl = p.isSet("wsdl");
    if (wsdl && rest.size() != 2) throw UsageError("--wsdl needs INTERFACE and FILE");
    if (!wsdl && rest.size() > 1)
        throw UsageError(("unknown argument " + rest.at(1)).toStdString());
    soap::InvokableRegistry invokables;
    soap::RemotableTypeRegistry types;
    services::registerUnits(services::unitsBeforeFieldMaps() + services::unitsAfterFieldMaps(),
                            invokables, types);
    if (wsdl) return writeWsdl(invokables, types, rest.at(0), rest.at(1));
    QTextStream out(stdout);
    if (rest.isEmpty()) {
        out << services::CatalogListing::interfaces(invokables);
        return 0;
    }
    const soap::InterfaceEntry* entry = invokables.find(rest.first());
    if (!entry) throw std::runtime_error(("unknown interface " + rest.first()).toStdString());
    out << services::CatalogListing::operations(*entry);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // The folder Qt itself falls back to, made ours and private, so a batch run prints no
        // warning.
        const QByteArray runtime =
            QDir::tempPath().toLocal8Bit() + "/runtime-" + QByteArray::number(::getuid());
        if (::mkdir(runtime.constData(), 0700) == 0 || errno == EEXIST)
            qputenv("XDG_RUNTIME_DIR", runtime);
    }
    QGuiApplication app(argc, argv);
    // Ctrl+C also stops the statement the server is running for us, instead of leaving it to run.
    io::removeTemporaryFilesOnSignals(
        &db::postgres::PgConnection::cancelRunningStatementFromSignal);
    app::ModuleFormats::instance().useSystemNumberSeparators();
    QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    try {
        if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
            QTextStream(stdout) << kUsage;
            return 0;
        }
        if (!args.isEmpty() && args[0] == "catalog") return catalog(args.mid(1));
        if (!args.isEmpty() && args[0] == "report") return runReport(args.mid(1));
        throw UsageError("unknown command");
    } catch (const UsageError& e) {
        err << "demonstrativo: " << e.what() << "\n" << kUsage;
        return 2;
    } catch (const reports::LineRefused& e) {
        err << "demonstrativo: " << e.what() << "\n";
        return 2;
    } catch (const db::DatabaseError& e) {
        err << "demonstrativo: " << e.message() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "demonstrativo: " << e.what() << "\n";
        return 1;
    }
}
