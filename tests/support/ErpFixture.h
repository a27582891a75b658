#pragma once

#include <QTemporaryDir>
#include <memory>

#include "hostdb/ErpDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/sqlite/SqliteConnection.h"
#include "platform/settings/DeploymentSettings.h"
#include "support/FixturePasswords.h"

namespace testing {

// A fresh embedded ERP database in a temporary folder, with secrets made for this run and the
// fixtures' cheap password hashes.
class ErpFixture {
public:
    explicit ErpFixture(std::optional<hostdb::DemoOptions> demo = std::nullopt) {
        path_ = dir_.filePath(QStringLiteral("erp.db"));
        secrets_ = settings::DeploymentSettings::generate(path_, QStringLiteral("TESTE"));
        if (demo)
            hostdb::createDatabaseFile(path_, secrets_, *demo, kFixturePasswordHashIterations);
        else
            hostdb::createEmptyDatabaseFile(path_, secrets_, kFixturePasswordHashIterations);
    }

    const QString& path() const { return path_; }
    const settings::DeploymentSettings& secrets() const { return secrets_; }
    QString folder() const { return dir_.path(); }

    // A connection logged on as the fixture's user.
    std::unique_ptr<db::sqlite::SqliteConnection> logon() const {
        auto c = db::sqlite::SqliteConnection::open(path_);
        c->logon(secrets_.userName, secrets_.password);
        return c;
    }

    // "Data_Base" on the fixture, logged on as its user.
    std::unique_ptr<db::Database> database() const {
        auto d = std::make_unique<db::Database>("Data_Base");
        d->setParams({"SERVER NAME=" + path(), "USER NAME=" + secrets().userName,
                      "PASSWORD=" + secrets().password});
        return d;
    }

private:
    QTemporaryDir dir_;
    QString path_;
    settings::DeploymentSettings secrets_;
};

}  // namespace testing
