#pragma once

#include <libpq-fe.h>

#include "platform/db/sqlite/PasswordHash.h"
#include "platform/settings/DeploymentSettings.h"

namespace hostdb {

// Writes the ERP's world into the (empty) database `conn` is connected to: orafce and the
// dialect's functions, the schemas korva*, the tables of the embedded database's schema with the
// server's types, the stored routines in PL/pgSQL, the logon role (the deployment's user and
// password), the KORVA_USER role with its salted hash in korva.sys_role, and the error messages.
// Needs a session allowed to create roles. Throws db::DatabaseError.
void createServerSchema(PGconn* conn, const settings::DeploymentSettings& secrets,
                        int passwordHashIterations = db::sqlite::PasswordHash::kIterations);

// The same inside the caller's transaction, after the dialect's functions are installed
// (db::postgres::installDialectFunctions).
void writeServerSchema(PGconn* conn, const settings::DeploymentSettings& secrets,
                       int passwordHashIterations = db::sqlite::PasswordHash::kIterations);

// The embedded database's DDL with the server's names and types (also for the tools).
QByteArray serverTableDdl();

}  // namespace hostdb
