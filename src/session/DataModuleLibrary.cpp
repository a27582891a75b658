/*
 * Implements the session data module. The constructor names the "Data_Base" connection, loads the
 * stored parameters and links the language dispatcher to dialogs and translations. It also
 * installs two callbacks: opening the database takes server, user and password from the deployment
 * settings, and a successful connect runs the role, NLS and company statements. The settings come
 * from a replaceable source function and are read again on each open and after each connect. The
 * other methods run single statements on the same connection, and parameterNumber parses numbers
 * in the module's format.
 */
#include "DataModuleLibrary.h"

#include "platform/app/QtTranslations.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "HostStatements.h"
#include "platform/app/ModuleFormats.h"
#include "platform/app/Ui.h"
#include "platform/db/Query.h"

namespace session {

TDataModule_Library* DataModule_Library = nullptr;

std::optional<double> parameterNumber(const QString& text) {
    QString t = text.trimmed();
    const app::ModuleFormats& f = app::ModuleFormats::instance();
    t.remove(f.thousandsSeparator());
    // Example: with "." for thousands and "," for decimals, " 1.234,5 " becomes "1234.5" and
    // parses to 1234.5; an empty or non-numeric text gives nullopt.
    t.replace(f.decimalSeparator(), u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

QStringList TDataModule_Library::storedParameters() {
    // An empty SERVER NAME or USER NAME makes openFromSettings fall back to the settings; DEFAULT
    // COMPANY is read after the connect.
    return {"SERVER NAME=",
            "NET PROTOCOL=TNS",
            "OPEN MODE=READ/WRITE",
            "SCHEMA CACHE SIZE=8",
            "LANGDRIVER=BLLT1PT0",
            "SQLQRYMODE=SERVER",
            "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
            "SCHEMA CACHE TIME=-1",
            "MAX ROWS=-1",
            "BATCH COUNT=200",
            "ENABLE SCHEMA CACHE=FALSE",
            "SCHEMA CACHE DIR=",
            "ENABLE BCD=FALSE",
            "ENABLE INTEGERS=FALSE",
            "LIST SYNONYMS=NONE",
            "ROWSET SIZE=20",
            "BLOBS TO CACHE=6144",
            "BLOB SIZE=8192",
            "USER NAME=",
            "DEFAULT COMPANY=1"};
}

settings::DeploymentSettings TDataModule_Library::settingsFromEnvironment() {
    return settings::DeploymentSettings::load(settings::DeploymentSettings::defaultPath());
}

TDataModule_Library::TDataModule_Library(QObject* parent)
    : QObject(parent),
      database1_(std::make_unique<db::Database>(QStringLiteral("Data_Base"))),
      dispatcher_(new app::LanguageDispatcher(this)),
      settingsSource_(&TDataModule_Library::settingsFromEnvironment) {
    setObjectName(QStringLiteral("DataModule_Library"));
    database1_->setParams(storedParameters());
    connect(dispatcher_, &app::LanguageDispatcher::activeLanguageChanged, this,
            [](int l) { ui::setDialogLanguage(l); });
    app::QtTranslations::follow(dispatcher_);
    // Both callbacks capture this; database1_ is a member and is destroyed with this object.
    database1_->setOpener([this](db::Database& d) { openFromSettings(d); });
    database1_->setAfterConnect([this](db::Database& d) { Database1AfterConnect(d); });
    // Runs last, after the connection and the dispatcher are wired.
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() = default;

void TDataModule_Library::openFromSettings(db::Database& database) {
    // The settings are fetched on every open, so a source set with setSettingsSource takes effect
    // at the next open.
    const settings::DeploymentSettings s = settingsSource_();
    QString server = database.param(QStringLiteral("SERVER NAME"));
    // A non-empty stored parameter wins over the settings; the password always comes from the
    // settings.
    if (server.isEmpty()) server = s.serverName;
    QString user = database.param(QStringLiteral("USER NAME"));
    if (user.isEmpty()) user = s.userName;
    database.openWith(server, user, s.password);
}

QString TDataModule_Library::GetParametrosSessao() {
    db::Query q(QStringLiteral("data_base"));
    q.editSql() << QString::fromLatin1(host::kReadHandOff);
    q.open();
    QString lines;
    for (q.first(); !q.eof(); q.next()) {
        QString name = q.fieldByName(QStringLiteral("name")).asString();
        // Removes the prefix from the name: a row "*BDE*USER" with c_value "x" becomes
        // "USER=x\r\n".
        name.remove(QString::fromLatin1(host::kHandOffPrefix), Qt::CaseSensitive);
        lines += name + u'=' + q.fieldByName(QStringLiteral("c_value")).asString() +
                 QStringLiteral("\r\n");
    }
    q.editSql().clear();
    // Deletes with the same name pattern used by the read, so a second call finds no rows and
    // returns an empty string.
    q.editSql() << QString::fromLatin1(host::kDeleteHandOff);
    q.execSql();
    return lines;
}

void TDataModule_Library::Database1AfterConnect(db::Database& sender) {
    const settings::DeploymentSettings s = settingsSource_();
    db::Query q(QStringLiteral("Data_Base"));
    // The role statement carries the secret: it is run and forgotten, never shown or logged.
    q.editSql() << QStringLiteral("SET ROLE ") + QString::fromLatin1(host::kRoleName) +
                       QStringLiteral(" IDENTIFIED BY ") + s.rolePassword;
    q.execSql();
    // The SQL is cleared before each new statement so the query holds only one.
    q.editSql().clear();
    q.editSql() << QString::fromLatin1(host::kSetNlsParameters);
    q.execSql();
    q.editSql().clear();
    q.editSql() << QString::fromLatin1(host::kSetEmpresa);
    q.setParamFloat(QStringLiteral("empresa"),
                    parameterNumber(sender.param(QStringLiteral("DEFAULT COMPANY"))).value_or(1.0));
    q.execSql();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    db::Query q(QStringLiteral("Data_Base"));
    q.editSql() << QString::fromLatin1(host::kSetEmpresa);
    q.setParamFloat(QStringLiteral("empresa"), codigo_empresa);
    q.execSql();
}

void TDataModule_Library::DataModuleCreate() {
    // The grid library's own texts would come from this file; our widgets have none to replace,
    // so the file is only looked for.
    const QString path =
        QCoreApplication::applicationDirPath() + QStringLiteral("/traducaodevexpress.ini");
    // Only the result is stored; nothing here reads the file.
    localizerFileFound_ = QFileInfo::exists(path);
}

}  // namespace session
