/*
 * Wraps a SQLite prepared statement that is run repeatedly with positional values bound from 1,
 * and a one-shot exec helper; both throw std::runtime_error with SQLite's message.
 */
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <QString>
#include <QVariant>
#include <sqlite3.h>

#include "platform/db/sqlite/SqliteHandles.h"
#include "platform/db/sqlite/SqliteValues.h"

namespace hostdb {

// One prepared INSERT (or any statement) run many times with positional values.
class SqlWriter {
public:
    SqlWriter(sqlite3* db, const char* sql) : db_(db) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
            // The handle may be set even when prepare fails, and finalizing a null handle does
            // nothing.
            sqlite3_finalize(raw);
            throw std::runtime_error(sqlite3_errmsg(db));
        }
        stmt_.reset(raw);
    }

    void run(std::initializer_list<QVariant> values) {
        int i = 1;
        for (const QVariant& v : values) db::sqlite::bindValue(stmt_.get(), i++, v);
        const int rc = sqlite3_step(stmt_.get());
        // Reset and cleared before the status is checked, so the statement can run again even
        // after a throw.
        sqlite3_reset(stmt_.get());
        sqlite3_clear_bindings(stmt_.get());
        // SQLITE_ROW counts as success, so a statement that returns rows runs only its first step.
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db_));
    }

private:
    sqlite3* db_;
    db::sqlite::Statement stmt_;
};

inline void execSql(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : "sqlite error";
        sqlite3_free(err);
        throw std::runtime_error(msg);
    }
}

}  // namespace hostdb
