#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "platform/app/LanguageDispatcher.h"
#include "platform/db/Database.h"
#include "platform/settings/DeploymentSettings.h"

namespace session {

// The module's one data module: the connection every query reaches as "Data_Base", the language
// dispatcher, and the hand-off of the session parameters the host leaves in korva.korva_session.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    // Where the deployment settings come from; read only when the connection opens by itself.
    using SettingsSource = std::function<settings::DeploymentSettings()>;

    explicit TDataModule_Library(QObject* parent = nullptr);
    ~TDataModule_Library() override;

    db::Database& Database1() { return *database1_; }
    app::LanguageDispatcher& siLangDispatcher_Main() { return *dispatcher_; }

    // The hand-off rows as Name=Value lines (each ended by CR LF); the rows are consumed.
    QString GetParametrosSessao();
    // After the connection opened by itself: role, session formats, current company.
    void Database1AfterConnect(db::Database& sender);
    void SetEmpresa(double codigo_empresa);
    void DataModuleCreate();

    void setSettingsSource(SettingsSource source) { settingsSource_ = std::move(source); }
    // The settings file named by the environment (DEMONSTRATIVO_SETTINGS) or the default path.
    static settings::DeploymentSettings settingsFromEnvironment();

    // The stored parameter list (without the secrets, which only the settings hold).
    static QStringList storedParameters();

    // Whether the localization file of the grid library was found next to the host program.
    bool localizerFileFound() const { return localizerFileFound_; }

private:
    void openFromSettings(db::Database& database);

    std::unique_ptr<db::Database> database1_;
    app::LanguageDispatcher* dispatcher_;  // owned by this object
    SettingsSource settingsSource_;
    bool localizerFileFound_ = false;
};

// The global reference: created at load, destroyed by LibExit.
extern TDataModule_Library* DataModule_Library;

// Reads a parameter value as the module's numbers are read ("2", "2,5"); nullopt when it is none.
std::optional<double> parameterNumber(const QString& text);

}  // namespace session
