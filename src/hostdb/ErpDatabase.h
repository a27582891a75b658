#pragma once

#include <sqlite3.h>
#include <QString>

#include "platform/db/sqlite/PasswordHash.h"
#include "platform/settings/DeploymentSettings.h"

namespace hostdb {

struct DemoOptions {
    int lots = 200;
    quint64 seed = 1;
};

// Writes the schema, the stored routines, the logon user and the KORVA_USER role (both checked
// against salted hashes of the deployment's secrets) and the error-message table into db. A lower
// hash count than the production one is for test fixtures.
void createSchema(sqlite3* db, const settings::DeploymentSettings& secrets,
                  int passwordHashIterations = db::sqlite::PasswordHash::kIterations);

// Creates a database file at path: schema plus demo data. The file appears only when complete;
// an existing file there is replaced.
void createDatabaseFile(const QString& path, const settings::DeploymentSettings& secrets,
                        const DemoOptions& demo,
                        int passwordHashIterations = db::sqlite::PasswordHash::kIterations);

// Creates a database file with the schema only (for fixtures).
void createEmptyDatabaseFile(const QString& path, const settings::DeploymentSettings& secrets,
                             int passwordHashIterations = db::sqlite::PasswordHash::kIterations);

// Makes the ERP's world with a demo plant in the PostgreSQL database that `server` (a libpq URI or
// key=value string) names, replacing the world already there, in one transaction: whole or not at
// all. The session needs to create roles; its password comes from libpq's own sources (password
// file, service file), never from `server`. Throws db::DatabaseError.
void createServerDatabase(const QString& server, const settings::DeploymentSettings& secrets,
                          const DemoOptions& demo,
                          int passwordHashIterations = db::sqlite::PasswordHash::kIterations);

}  // namespace hostdb
