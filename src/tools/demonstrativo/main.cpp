// demonstrativo: the purchase statement and the web-service catalog from the command line.
//   demonstrativo report v4 --db FILE --line ID --from DD/MM/YYYY --to DD/MM/YYYY
//                           [--supplier CODE] [--species CODE] [--pdf FILE] [--csv FILE] [--xlsx FILE]
//   demonstrativo report v3 (the same) [--municipality CODE] [--state UF] [--keep-icms]
//                           [--live-weight-averages]
//   demonstrativo report v1 (as v3) [--currency CODE]
//   demonstrativo catalog [INTERFACE]
//   demonstrativo catalog --wsdl INTERFACE FILE
#include <cerrno>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include "platform/app/ModuleFormats.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/io/AtomicFile.h"
#include "platform/settings/DeploymentSettings.h"
#include "report/Devices.h"
#include "platform/soap/WsdlWriter.h"
#include "reports/PurchaseStatementV1.h"
#include "reports/PurchaseStatementV3.h"
#include "reports/PurchaseStatementV4.h"
#include "reportframe/QueryXlsx.h"
#include "services/CatalogListing.h"
#include "services/ServiceCatalog.h"
#include "session/ServerLookups.h"

namespace {

const char* kUsage =
    "usage: demonstrativo report v4 --db FILE --line ID --from DD/MM/YYYY --to DD/MM/YYYY\n"
    "                              [--supplier CODE] [--species CODE] [--pdf FILE] [--csv FILE] [--xlsx FILE]\n"
    "       demonstrativo report v3 --db FILE --line ID --from DD/MM/YYYY --to DD/MM/YYYY\n"
    "                              [--supplier CODE] [--species CODE] [--municipality CODE] [--state UF]\n"
    "                              [--keep-icms] [--live-weight-averages] [--pdf FILE] [--csv FILE] [--xlsx FILE]\n"
    "       demonstrativo report v1 (the options of v3) [--currency CODE]\n"
    "       demonstrativo catalog [INTERFACE]\n"
    "       demonstrativo catalog --wsdl INTERFACE FILE\n"
    "The database user and password come from the settings file ($DEMONSTRATIVO_SETTINGS) when there is one.\n";

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QString option(QStringList& args, const QString& name, bool required) {
    const qsizetype i = args.indexOf(name);
    if (i < 0) {
        if (required) throw UsageError(("missing " + name).toStdString());
        return {};
    }
    if (i + 1 >= args.size()) throw UsageError((name + " needs a value").toStdString());
    const QString v = args.at(i + 1);
    args.remove(i, 2);
    return v;
}

QDate date(const QString& text, const char* what) {
    const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) throw UsageError(std::string(what) + " is not a date in DD/MM/YYYY: " + text.toStdString());
    return d;
}

double code(const QString& text, const char* what) {
    if (text.isEmpty()) return 0;
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (!ok || v < 0) throw UsageError(std::string(what) + " is not a code: " + text.toStdString());
    return double(v);
}

QString csvCell(const QVariant& v) {
    if (v.isNull()) return {};
    QString s;
    switch (v.typeId()) {
        case QMetaType::Double:
            s = QString::number(v.toDouble(), 'g', 15);
            break;
        case QMetaType::QDateTime:
            s = v.toDateTime().date().toString(Qt::ISODate);
            break;
        default:
            s = v.toString();
    }
    if (s.contains(u',') || s.contains(u'"') || s.contains(u'\n')) s = u'"' + s.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return s;
}

void writeCsv(const db::Query& q, const QString& path) {
    io::AtomicFile file(path);
    QTextStream out(&file.device());
    QStringList header;
    for (int c = 0; c < q.fieldCount(); ++c) header << q.column(c).name;
    out << header.join(u',') << '\n';
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < q.fieldCount(); ++c) cells << csvCell(q.valueAt(r, c));
        out << cells.join(u',') << '\n';
    }
    out.flush();
    file.commit();  // fails on any write that did not reach the file
}

// An output may never replace what the run reads, nor another output.
void refuseOverwritingInputs(const QList<std::pair<QString, QString>>& outputs, const QStringList& inputs) {
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        const auto& [name, out] = outputs[i];
        if (out.isEmpty()) continue;
        for (const QString& in : inputs)
            if (io::sameFile(out, in)) throw UsageError(("the output " + out + " is an input of this run: " + in).toStdString());
        for (qsizetype j = 0; j < i; ++j)
            if (!outputs[j].second.isEmpty() && io::sameFile(outputs[j].second, out))
                throw UsageError((outputs[j].first + " and " + name + " name the same file").toStdString());
        io::AtomicFile(out).discard();  // a missing folder or a read-only one fails now, before the work
    }
}

bool flag(QStringList& args, const QString& name) { return args.removeAll(name) > 0; }

// What every version's run shares: the options, the checks, the database and the line.
struct StatementRun {
    reports::StatementFilter filter;
    QString pdf, csv, xlsx;
    QString lineDescription;
    QString company;  // "1 - NAME"
};

// Reads the common options (the version's own ones were taken out of `args` before), checks
// them, opens the database as the settings' user and makes the line's company the session's.
StatementRun openStatementRun(QStringList args, db::Database& database) {
    StatementRun run;
    const QString dbFile = option(args, "--db", true);
    const QString lineText = option(args, "--line", true);
    run.filter.from = date(option(args, "--from", true), "--from");
    run.filter.to = date(option(args, "--to", true), "--to");
    run.filter.supplier = code(option(args, "--supplier", false), "--supplier");
    run.filter.species = code(option(args, "--species", false), "--species");
    run.pdf = option(args, "--pdf", false);
    run.csv = option(args, "--csv", false);
    run.xlsx = option(args, "--xlsx", false);
    if (!args.isEmpty()) throw UsageError(("unknown argument " + args.first()).toStdString());
    if (run.pdf.isEmpty() && run.csv.isEmpty() && run.xlsx.isEmpty())
        throw UsageError("give --pdf FILE, --csv FILE, --xlsx FILE or several");
    run.filter.line = code(lineText, "--line");
    if (run.filter.to < run.filter.from) throw std::runtime_error("the end date is before the start date");
    if (!QFileInfo::exists(dbFile)) throw std::runtime_error(("database file not found: " + dbFile).toStdString());
    const QString settingsPath = settings::DeploymentSettings::defaultPath();
    refuseOverwritingInputs({{"--pdf", run.pdf}, {"--csv", run.csv}, {"--xlsx", run.xlsx}},
                            {dbFile, dbFile + "-journal", dbFile + "-wal", settingsPath});

    QString user, password;
    if (QFileInfo::exists(settingsPath)) {
        const auto s = settings::DeploymentSettings::load(settingsPath);
        user = s.userName;
        password = s.password;
    }
    database.openWith(QFileInfo(dbFile).absoluteFilePath(), user, password);

    db::Query lineQuery;
    lineQuery.sql() << "select l.descricao, l.codigo_empresa, e.razao_social from korva_pcp.linha_producao l"
                    << "join korva_fis.empresa e on e.codigo_empresa = l.codigo_empresa"
                    << "where l.id_linha_producao = :linha";
    lineQuery.setParamFloat("linha", run.filter.line);
    lineQuery.open();
    if (lineQuery.isEmpty()) throw std::runtime_error(("unknown production line " + lineText).toStdString());
    run.lineDescription = lineQuery.fieldByName("descricao").asString();
    run.company = lineQuery.fieldByName("codigo_empresa").asString() + " - " + lineQuery.fieldByName("razao_social").asString();
    reports::selectCompany(lineQuery.fieldByName("codigo_empresa").asFloat());
    return run;
}

// Writes the run's outputs: the CSV and the spreadsheet of the query, the PDF of the report over it.
void writeOutputs(const StatementRun& run, db::Query& q, report::Report& statement) {
    if (!run.csv.isEmpty()) writeCsv(q, run.csv);
    if (!run.xlsx.isEmpty()) reportframe::writeQueryXlsx(q, run.xlsx);  // as the spreadsheet export writes it
    if (!run.pdf.isEmpty()) {
        report::QueryPipeline rows(q);
        statement.setPipeline(&rows);
        statement.setDevice(report::Device::PdfFile);
        statement.setFileName(run.pdf);
        statement.printToFile();
        statement.setPipeline(nullptr);
    }
    QTextStream(stdout) << q.recordCount() << " row(s)" << (run.pdf.isEmpty() ? "" : ", PDF " + run.pdf)
                        << (run.csv.isEmpty() ? "" : ", CSV " + run.csv) << (run.xlsx.isEmpty() ? "" : ", XLSX " + run.xlsx)
                        << "\n";
}

int reportV4(const QStringList& args) {
    db::Database database(QStringLiteral("Data_Base"));
    const StatementRun run = openStatementRun(args, database);
    db::Query q;
    q.setSql(reports::PurchaseStatementV4::reportStatement());
    reports::PurchaseStatementV4::bind(q, run.filter);
    q.open();
    reports::PurchaseStatementV4 statement;
    statement.setHeader({run.company, run.lineDescription, reports::periodText(run.filter.from, run.filter.to),
                         reports::codeLine(reports::CodeField::Supplier, run.filter.supplier),
                         reports::codeLine(reports::CodeField::Species, run.filter.species), session::GetUsuarioBanco()});
    writeOutputs(run, q, statement.report());
    return 0;
}

// Version 3 and the first version: the options of every version, plus municipality, state, the
// ICMS and averages switches and, for the first version, the currency index.
int reportLineStatement(QStringList args, const reports::LineStatementShape& shape,
                        const std::function<std::unique_ptr<reports::LineStatement>()>& makeStatement) {
    reports::LineStatementFilter filter;
    filter.municipality = code(option(args, "--municipality", false), "--municipality");
    const QString state = option(args, "--state", false).trimmed().toUpper();
    if (state == "E") throw UsageError("--state E is not a state; leave --state out for all of them");
    filter.state = state.isEmpty() ? QStringLiteral("E") : state;
    filter.deductIcms = !flag(args, "--keep-icms");
    filter.liveWeightAverages = flag(args, "--live-weight-averages");
    if (shape.currency) filter.currency = code(option(args, "--currency", false), "--currency");
    db::Database database(QStringLiteral("Data_Base"));
    const StatementRun run = openStatementRun(args, database);
    static_cast<reports::StatementFilter&>(filter) = run.filter;
    const std::unique_ptr<reports::LineStatement> statement = makeStatement();
    db::Query q;
    q.setSql(statement->sql());
    statement->bind(q, filter);
    q.open();
    statement->setHeader({run.lineDescription, reports::periodText(filter.from, filter.to),
                         reports::codeLine(reports::CodeField::Species, filter.species),
                         state.isEmpty() ? QString::fromUtf8(reports::LineStatement::kAllStates) : state,
                         filter.deductIcms, filter.liveWeightAverages});
    writeOutputs(run, q, statement->report());
    return 0;
}

int reportV3(const QStringList& args) {
    return reportLineStatement(args, reports::PurchaseStatementV3::kShape,
                               [] { return std::make_unique<reports::PurchaseStatementV3>(); });
}

int reportV1(const QStringList& args) {
    return reportLineStatement(args, reports::PurchaseStatementV1::kShape, [] {
        auto statement = std::make_unique<reports::PurchaseStatementV1>();
        // The currency column appears where the window shows the currency filter.
        statement->setCurrencyShown(reports::installationCountry() != reports::kCountryBrazil);
        return statement;
    });
}

// Writes the WSDL document of one interface; the file appears whole or not at all.
int writeWsdl(const soap::InvokableRegistry& invokables, const soap::RemotableTypeRegistry& types,
              const QString& interfaceName, const QString& path) {
    if (!invokables.find(interfaceName))
        throw std::runtime_error(("unknown interface " + interfaceName).toStdString());
    io::writeFileAtomically(path, soap::WsdlWriter(invokables, types)
                                      .write(interfaceName, QStringLiteral("http://localhost/") + interfaceName));
    QTextStream(stdout) << "WSDL of " << interfaceName << " written to " << path << "\n";
    return 0;
}

// Lists the interfaces of the web-service catalog, or the operations of one of them; or writes
// the WSDL document of one interface.
int catalog(const QStringList& args) {
    const bool wsdl = !args.isEmpty() && args.first() == "--wsdl";
    if (wsdl && args.size() != 3) throw UsageError("--wsdl needs INTERFACE and FILE");
    if (!wsdl && args.size() > 1) throw UsageError(("unknown argument " + args.at(1)).toStdString());
    soap::InvokableRegistry invokables;
    soap::RemotableTypeRegistry types;
    services::registerUnits(services::unitsBeforeFieldMaps() + services::unitsAfterFieldMaps(),
                            invokables, types);
    if (wsdl) return writeWsdl(invokables, types, args.at(1), args.at(2));
    QTextStream out(stdout);
    if (args.isEmpty()) {
        out << services::CatalogListing::interfaces(invokables);
        return 0;
    }
    const soap::InterfaceEntry* entry = invokables.find(args.first());
    if (!entry) throw std::runtime_error(("unknown interface " + args.first()).toStdString());
    out << services::CatalogListing::operations(*entry);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // The folder Qt itself falls back to, made ours and private, so a batch run prints no warning.
        const QByteArray runtime = QDir::tempPath().toLocal8Bit() + "/runtime-" + QByteArray::number(::getuid());
        if (::mkdir(runtime.constData(), 0700) == 0 || errno == EEXIST) qputenv("XDG_RUNTIME_DIR", runtime);
    }
    QGuiApplication app(argc, argv);
    io::removeTemporaryFilesOnSignals();
    app::ModuleFormats::instance().useSystemNumberSeparators();
    QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    try {
        if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
            QTextStream(stdout) << kUsage;
            return 0;
        }
        if (!args.isEmpty() && args[0] == "catalog") return catalog(args.mid(1));
        if (args.size() >= 2 && args[0] == "report" && args[1] == "v4") return reportV4(args.mid(2));
        if (args.size() >= 2 && args[0] == "report" && args[1] == "v3") return reportV3(args.mid(2));
        if (args.size() >= 2 && args[0] == "report" && args[1] == "v1") return reportV1(args.mid(2));
        throw UsageError("unknown command");
    } catch (const UsageError& e) {
        err << "demonstrativo: " << e.what() << "\n" << kUsage;
        return 2;
    } catch (const db::DatabaseError& e) {
        err << "demonstrativo: " << e.message() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "demonstrativo: " << e.what() << "\n";
        return 1;
    }
}
