#include "SessionState.h"

#include "../DatabaseError.h"
#include "SqliteHandles.h"
#include "SqliteValues.h"

namespace db::sqlite::session_state {

void ensure(sqlite3* db) {
    char* err = nullptr;
    if (sqlite3_exec(db, kCreate, nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "session state");
        sqlite3_free(err);
        throw DatabaseError(msg);
    }
}

QVariant read(sqlite3* db, const char* key) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM temp.sys_session WHERE key = ?1", -1, &raw,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return {};
    }
    Statement stmt(raw);
    sqlite3_bind_text(raw, 1, key, -1, SQLITE_STATIC);
    if (sqlite3_step(raw) != SQLITE_ROW) return {};
    return columnValue(raw, 0, FieldType::Unknown);
}

void write(sqlite3* db, const char* key, const QVariant& value) {
    ensure(db);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO temp.sys_session VALUES(?1, ?2)", -1, &raw,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    Statement stmt(raw);
    sqlite3_bind_text(raw, 1, key, -1, SQLITE_STATIC);
    bindValue(raw, 2, value);
    if (sqlite3_step(raw) != SQLITE_DONE) throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
}

}  // namespace db::sqlite::session_state
