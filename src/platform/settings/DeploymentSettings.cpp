#include "DeploymentSettings.h"

#include "platform/io/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <stdexcept>

namespace settings {

namespace {

QString randomSecret(int length) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString s;
    s += QChar(alphabet[QRandomGenerator::system()->bounded(26)]);  // starts with a letter
    while (s.size() < length) s += QChar(alphabet[QRandomGenerator::system()->bounded(36)]);
    return s;
}

}  // namespace

QString DeploymentSettings::defaultPath() {
    const QString env = qEnvironmentVariable("DEMONSTRATIVO_SETTINGS");
    if (!env.isEmpty()) return env;
    return QDir::homePath() + QStringLiteral("/.config/demonstrativo/settings.ini");
}

DeploymentSettings DeploymentSettings::load(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) throw std::runtime_error("settings file not found: " + path.toStdString());
    const QFile::Permissions open =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    if (QFile::permissions(path) & open)
        throw std::runtime_error("settings file " + path.toStdString() +
                                 " can be read by others; allow its owner only (chmod 600)");
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw std::runtime_error("settings file cannot be read: " + path.toStdString());
    DeploymentSettings s;
    s.serverName = ini.value(QStringLiteral("connection/server_name")).toString();
    s.userName = ini.value(QStringLiteral("connection/user_name")).toString();
    s.password = ini.value(QStringLiteral("connection/password")).toString();
    s.rolePassword = ini.value(QStringLiteral("connection/role_password")).toString();
    return s;
}

void DeploymentSettings::save(const QString& path) const {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString text =
        QStringLiteral(
            "[connection]\nserver_name=%1\nuser_name=%2\npassword=%3\nrole_password=%4\n")
            .arg(serverName, userName, password, rolePassword);
    io::writeFileAtomically(path, text.toUtf8(), io::AtomicFile::Access::OwnerOnly);
}

DeploymentSettings DeploymentSettings::generate(const QString& serverName,
                                                const QString& userName) {
    DeploymentSettings s;
    s.serverName = serverName;
    s.userName = userName;
    s.password = randomSecret(16);
    s.rolePassword = randomSecret(29);
    return s;
}

}  // namespace settings
