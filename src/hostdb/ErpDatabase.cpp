/*
 * Builds the ERP's database either as a SQLite file or inside a PostgreSQL server. For a file,
 * writeFile opens the temporary path of an atomic file, loads the schema and, when demo options
 * are given, the demo plant through a SQLite sink in one transaction, closes the connection and
 * only then commits the file. For a server, the existing schemas are dropped and rebuilt, and the
 * demo plant is written through a server sink, all in one transaction that is rolled back on any
 * exception. createSchema loads the DDL, the stored routines as rows, the hashed user and role,
 * and the error texts.
 */
#include "ErpDatabase.h"

#include "ErrorMessages.h"

#include <QFile>

#include "DemoGenerator.h"
#include "Routines.h"
#include "Schema.h"
#include "ServerPlantSink.h"
#include "ServerSchema.h"
#include "SqlitePlantSink.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/db/postgres/PgDialectFunctions.h"
#include "platform/db/postgres/PgStatement.h"
#include "platform/db/sqlite/PasswordHash.h"
#include "platform/db/sqlite/SqliteStatement.h"
#include "platform/db/sqlite/StoredRoutines.h"
#include "platform/io/AtomicFile.h"

namespace hostdb {

namespace {

void writeFile(const QString& path, const settings::DeploymentSettings& secrets,
               const DemoOptions* demo, int passwordHashIterations) {
    io::AtomicFile file(path, io::AtomicFile::Access::OwnerOnly);
    {
        sqlite3* raw = nullptr;
        // The open flags lack SQLITE_OPEN_CREATE, so this needs the temporary path to exist
        // already; otherwise rc is not SQLITE_OK and the write stops with FileWriteError.
        const int rc = sqlite3_open_v2(QFile::encodeName(file.temporaryPath()).constData(), &raw,
                                       SQLITE_OPEN_READWRITE, nullptr);
        // Wrapped before rc is checked, because SQLite can hand back a handle even when opening
        // fails, and that handle must still be owned.
        db::sqlite::OwnedConnection db(raw);
        if (rc != SQLITE_OK)
            throw io::FileWriteError(
                ("cannot write " + file.target() + ": the database cannot be created")
                    .toStdString());
        // With no journal and no syncing the bulk load runs faster; the file is still the
        // temporary one, so durability only matters once it is closed.
        db::sqlite::exec(db.get(), "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
        // Schema and demo rows go into one transaction, not one transaction per statement.
        db::sqlite::exec(db.get(), "BEGIN");
        createSchema(db.get(), secrets, passwordHashIterations);
        if (demo) {
            SqlitePlantSink sink(db.get());
            generateDemoData(sink, *demo);
        }
        db::sqlite::exec(db.get(), "COMMIT");
        // Restores the default rollback journal for the finished file; ANALYZE stores statistics
        // for the query planner.
        db::sqlite::exec(db.get(), "PRAGMA journal_mode = DELETE; ANALYZE;");
        // release() gives the handle up before closing, so the wrapper does not close it a second
        // time; a failed close throws before commit.
        if (sqlite3_close(db.release()) != SQLITE_OK)
            throw io::FileWriteError(
                ("cannot write " + file.target() + ": the database cannot be completed")
                    .toStdString());
    }
    // Runs only after the connection has closed, so the file being committed holds every written
    // page.
    file.commit();
}

}  // namespace

void createSchema(sqlite3* db, const settings::DeploymentSettings& secrets,
                  int passwordHashIterations) {
    db::sqlite::exec(db, schemaDdl());
    db::sqlite::exec(db, db::sqlite::kRoutineTableDdl);
    // Each routine becomes one sys_routine row of name, kind, parameter count and SQL body, in
    // storedRoutines' order.
    db::sqlite::SqlStatement routine(db, "INSERT INTO sys_routine VALUES(?1, ?2, ?3, ?4)");
    for (const RoutineDefinition& r : storedRoutines())
        routine.run({QString::fromLatin1(r.name), QString::fromLatin1(r.kind), r.parameterCount,
                     QString::fromLatin1(r.body)});

    // The user name is stored upper case; salt and hash are stored as Latin-1 text.
    const auto user = db::sqlite::PasswordHash::make(secrets.password, passwordHashIterations);
    db::sqlite::SqlStatement(db, "INSERT INTO sys_user VALUES(?1, ?2, ?3)")
        .run({secrets.userName.toUpper(), QString::fromLatin1(user.salt),
              QString::fromLatin1(user.hash)});
    const auto role = db::sqlite::PasswordHash::make(secrets.rolePassword, passwordHashIterations);
    db::sqlite::SqlStatement(db, "INSERT INTO sys_role VALUES('KORVA_USER', ?1, ?2)")
        .run({QString::fromLatin1(role.salt), QString::fromLatin1(role.hash)});

    db::sqlite::SqlStatement message(db, "INSERT INTO korva__mensagem_erro VALUES(?1, ?2)");
    for (const auto& m : kErrorMessages)
        message.run({QString::fromUtf8(m.code), QString::fromUtf8(m.text)});
}

void createDatabaseFile(const QString& path, const settings::DeploymentSettings& secrets,
                        const DemoOptions& demo, int passwordHashIterations) {
    // A non-null demo pointer is what makes writeFile generate the demo plant.
    writeFile(path, secrets, &demo, passwordHashIterations);
}

void createEmptyDatabaseFile(const QString& path, const settings::DeploymentSettings& secrets,
                             int passwordHashIterations) {
    // A null demo pointer leaves the file with the schema only.
    writeFile(path, secrets, nullptr, passwordHashIterations);
}

void createServerDatabase(const QString& server, const settings::DeploymentSettings& secrets,
                          const DemoOptions& demo, int passwordHashIterations) {
    const auto connection = db::postgres::PgConnection::open(server);
    PGconn* conn = connection->nativeHandle();
    db::postgres::installDialectFunctions(conn);
    db::postgres::exec(conn, "SET client_min_messages = warning");  // "does not exist, skipping"
    db::postgres::exec(conn, "BEGIN");
    try {
        // CASCADE removes every object in the seven schemas; since this runs inside the
        // transaction, a later failure brings them back.
        db::postgres::exec(conn,
                           "DROP SCHEMA IF EXISTS korva, korva_pec, korva_fis, korva_mat, "
                           "korva_fin, korva_ven, korva_pcp CASCADE");
        writeServerSchema(conn, secrets, passwordHashIterations);
        ServerPlantSink sink(conn, {secrets.userName.toUpper()});
        generateDemoData(sink, demo);
        // finish runs before COMMIT, so whatever it writes belongs to the same transaction.
        sink.finish();
        db::postgres::exec(conn, "COMMIT");
    } catch (...) {
        // The result is wrapped and never checked, so a failing rollback cannot replace the
        // exception that is rethrown.
        const db::postgres::Result undo(PQexec(conn, "ROLLBACK"));
        throw;
    }
    // Runs after COMMIT, outside the transaction; if it throws, the new data is already committed.
    db::postgres::exec(conn, "ANALYZE");
}

}  // namespace hostdb
