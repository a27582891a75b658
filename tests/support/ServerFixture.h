#pragma once

#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <memory>

#include "hostdb/ServerSchema.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/db/postgres/PgStatement.h"
#include "platform/settings/DeploymentSettings.h"
#include "support/FixturePasswords.h"
#include "support/ServerDatabases.h"

namespace testing {

// A fresh database on the test server (DEMONSTRATIVO_TEST_SERVER, password from PGPASSFILE) with
// the ERP's world, made for one suite and dropped at its end. Secrets made for this run, hashes
// with the fixtures' low iteration count.
class ServerFixture {
public:
    ServerFixture() {
        if (ServerDatabases::server().isEmpty())
            throw std::runtime_error("DEMONSTRATIVO_TEST_SERVER is not set");
        uri_ = databases_.create();
        // A user name of this suite's own: roles are shared by every database of the cluster.
        secrets_ = settings::DeploymentSettings::generate(
            uri_, "U" + QUuid::createUuid().toString(QUuid::Id128).left(8).toUpper());
        const auto owner = openAsAdmin();
        hostdb::createServerSchema(owner.get(), secrets_, kFixturePasswordHashIterations);
    }
    ServerFixture(const ServerFixture&) = delete;
    ServerFixture& operator=(const ServerFixture&) = delete;

    // The fixture's database on the test server.
    QString uri() const { return uri_; }
    const settings::DeploymentSettings& secrets() const { return secrets_; }

    // A raw session as the cluster's administrator, for setup the ERP's user may not do.
    std::unique_ptr<PGconn, db::postgres::PgConnDeleter> openAsAdmin() const {
        const QByteArray u = uri().toUtf8();
        std::unique_ptr<PGconn, db::postgres::PgConnDeleter> c(PQconnectdb(u.constData()));
        if (PQstatus(c.get()) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(c.get()));
        return c;
    }

    // A connection logged on as the fixture's user.
    std::unique_ptr<db::postgres::PgConnection> logon() const {
        return db::postgres::PgConnection::open(uri(), secrets_.userName.toLower(),
                                                secrets_.password);
    }

private:
    ServerDatabases databases_;
    QString uri_;
    settings::DeploymentSettings secrets_;
};

}  // namespace testing
