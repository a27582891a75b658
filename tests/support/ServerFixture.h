#pragma once

#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <memory>

#include "hostdb/ServerSchema.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/db/postgres/PgStatement.h"
#include "platform/settings/DeploymentSettings.h"

namespace testing {

// A fresh database on the test server (DEMONSTRATIVO_TEST_SERVER, password from PGPASSFILE) with
// the ERP's world, made for one suite and dropped at its end. Secrets made for this run, hashes
// with the fixtures' low iteration count.
class ServerFixture {
public:
    static constexpr int kPasswordHashIterations = 1000;

    ServerFixture() {
        admin_ = qEnvironmentVariable("DEMONSTRATIVO_TEST_SERVER");
        if (admin_.isEmpty()) throw std::runtime_error("DEMONSTRATIVO_TEST_SERVER is not set");
        name_ = "t_" + QUuid::createUuid().toString(QUuid::Id128).left(16);
        auto admin = db::postgres::PgConnection::open(admin_);
        db::postgres::exec(admin->nativeHandle(),
                           ("CREATE DATABASE " + name_.toUtf8()).constData());
        // A user name of this suite's own: roles are shared by every database of the cluster.
        secrets_ = settings::DeploymentSettings::generate(uri(), "U" + name_.mid(2, 8).toUpper());
        const auto owner = openAsAdmin();
        hostdb::createServerSchema(owner.get(), secrets_, kPasswordHashIterations);
    }
    ~ServerFixture() {
        try {
            auto admin = db::postgres::PgConnection::open(admin_);
            db::postgres::exec(
                admin->nativeHandle(),
                ("DROP DATABASE IF EXISTS " + name_.toUtf8() + " WITH (FORCE)").constData());
        } catch (...) {  // a failed drop leaves a database in a throwaway cluster
        }
    }
    ServerFixture(const ServerFixture&) = delete;
    ServerFixture& operator=(const ServerFixture&) = delete;

    // The fixture's database on the test server.
    QString uri() const {
        QUrl url(admin_);
        url.setPath(u'/' + name_);
        return url.toString();
    }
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
    QString admin_;
    QString name_;
    settings::DeploymentSettings secrets_;
};

}  // namespace testing
