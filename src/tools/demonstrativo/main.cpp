// demonstrativo: the purchase statement and the web-service catalog from the command line.
//   demonstrativo report v4 --db FILE --line ID --from DD/MM/YYYY --to DD/MM/YYYY
//                           [--supplier CODE] [--species CODE] [--pdf FILE] [--csv FILE] [--xlsx FILE]
//   demonstrativo catalog [INTERFACE]
//   demonstrativo catalog --wsdl INTERFACE FILE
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
#include "reports/PurchaseStatementV4.h"
#include "reportframe/QueryXlsx.h"
#include "services/CatalogListing.h"
#include "services/ServiceCatalog.h"
#include "session/ServerLookups.h"

namespace {

const char* kUsage =
    "usage: demonstrativo report v4 --db FILE --line ID --from DD/MM/YYYY --to DD/MM/YYYY\n"
    "                              [--supplier CODE] [--species CODE] [--pdf FILE] [--csv FILE] [--xlsx FILE]\n"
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

int reportV4(QStringList args) {
    const QString dbFile = option(args, "--db", true);
    const QString lineText = option(args, "--line", true);
    const QDate from = date(option(args, "--from", true), "--from");
    const QDate to = date(option(args, "--to", true), "--to");
    const double supplier = code(option(args, "--supplier", false), "--supplier");
    const double species = code(option(args, "--species", false), "--species");
    const QString pdf = option(args, "--pdf", false);
    const QString csv = option(args, "--csv", false);
    const QString xlsx = option(args, "--xlsx", false);
    if (!args.isEmpty()) throw UsageError(("unknown argument " + args.first()).toStdString());
    if (pdf.isEmpty() && csv.isEmpty() && xlsx.isEmpty()) throw UsageError("give --pdf FILE, --csv FILE, --xlsx FILE or several");
    const double line = code(lineText, "--line");
    if (to < from) throw std::runtime_error("the end date is before the start date");
    if (!QFileInfo::exists(dbFile)) throw std::runtime_error(("database file not found: " + dbFile).toStdString());
    const QString settingsPath = settings::DeploymentSettings::defaultPath();
    refuseOverwritingInputs({{"--pdf", pdf}, {"--csv", csv}, {"--xlsx", xlsx}}, {dbFile, dbFile + "-journal", dbFile + "-wal", settingsPath});

    db::Database database(QStringLiteral("Data_Base"));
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
    lineQuery.setParamFloat("linha", line);
    lineQuery.open();
    if (lineQuery.isEmpty()) throw std::runtime_error(("unknown production line " + lineText).toStdString());
    {
        db::Query company;
        company.sql() << "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;";
        company.setParamFloat("empresa", lineQuery.fieldByName("codigo_empresa").asFloat());
        company.execSql();
    }

    db::Query q;
    q.setSql(reports::PurchaseStatementV4::reportStatement());
    reports::PurchaseStatementV4::bind(q, {from, to, line, supplier, species});
    q.open();

    if (!csv.isEmpty()) writeCsv(q, csv);
    if (!xlsx.isEmpty()) reportframe::writeQueryXlsx(q, xlsx);  // as the spreadsheet export writes it
    if (!pdf.isEmpty()) {
        auto name = [](double code, const char* table, const char* field, const char* key, const char* all) {
            if (code == 0) return QStringLiteral("0 - ") + QString::fromUtf8(all);
            const QVariant v = session::GetValorCampo(table, field, key, QString(), code);
            return QString::number(qlonglong(code)) + QStringLiteral(" - ") + v.toString();
        };
        reports::PurchaseStatementV4 statement;
        statement.setHeader({lineQuery.fieldByName("codigo_empresa").asString() + " - " +
                                 lineQuery.fieldByName("razao_social").asString(),
                             lineQuery.fieldByName("descricao").asString(),
                             from.toString("dd/MM/yyyy") + " a " + to.toString("dd/MM/yyyy"),
                             name(supplier, "KORVA_VEN.ENTIDADE", "NOME", "CODIGO_ENTIDADE", "<Todos>"),
                             name(species, "KORVA_PEC.ESPECIE_GADO", "DESCRICAO", "ID_ESPECIE_GADO", "<Todas>"),
                             session::GetUsuarioBanco()});
        report::QueryPipeline rows(q);
        statement.report().setPipeline(&rows);
        statement.report().setDevice(report::Device::PdfFile);
        statement.report().setFileName(pdf);
        statement.report().printToFile();
    }
    QTextStream(stdout) << q.recordCount() << " row(s)" << (pdf.isEmpty() ? "" : ", PDF " + pdf)
                        << (csv.isEmpty() ? "" : ", CSV " + csv) << (xlsx.isEmpty() ? "" : ", XLSX " + xlsx) << "\n";
    return 0;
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
    QGuiApplication app(argc, argv);
    io::removeTemporaryFilesOnSignals();
    app::ModuleFormats::instance().useSystemNumberSeparators();
    QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    try {
        if (!args.isEmpty() && args[0] == "catalog") return catalog(args.mid(1));
        if (args.size() < 2 || args[0] != "report" || args[1] != "v4") throw UsageError("unknown command");
        return reportV4(args.mid(2));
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
