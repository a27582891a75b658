#pragma once

#include <QString>
#include <optional>

namespace settings {

// The deployment's secrets and connection settings, kept in a file outside the repository whose
// path the host or the environment (DEMONSTRATIVO_SETTINGS) gives. The file must not be readable
// by group or others. Nothing here is ever logged or shown.
//
//   [connection]
//   server_name=/var/lib/erp/erp.db
//   user_name=PLANTA
//   password=...
//   role_password=...
struct DeploymentSettings {
    QString serverName;
    QString userName;
    QString password;
    QString rolePassword;

    // Path from DEMONSTRATIVO_SETTINGS, else ~/.config/demonstrativo/settings.ini.
    static QString defaultPath();

    // Reads the file; throws std::runtime_error when it is missing, unreadable or too open.
    static DeploymentSettings load(const QString& path);

    // Writes the file with owner-only permissions (created atomically).
    void save(const QString& path) const;

    // New random secrets for a fresh demo deployment.
    static DeploymentSettings generate(const QString& serverName, const QString& userName);
};

}  // namespace settings
