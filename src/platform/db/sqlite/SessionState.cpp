#include "SessionState.h"

#include "../DatabaseError.h"
#include "SqliteHandles.h"
#include "SqliteStatement.h"
#include "SqliteValues.h"

namespace db::sqlite::session_state {

void ensure(sqlite3* db) {
    exec(db, kCreate);
}

QVariant read(sqlite3* db, const char* key) {
    SqlStatement stmt(db, "SELECT value FROM temp.sys_session WHERE key = ?1");
    stmt.bindText(1, QByteArray(key));
    if (!stmt.next()) return {};
    return columnValue(stmt.get(), 0, FieldType::Unknown);
}

void write(sqlite3* db, const char* key, const QVariant& value) {
    ensure(db);
    SqlStatement stmt(db, "INSERT OR REPLACE INTO temp.sys_session VALUES(?1, ?2)");
    stmt.bindText(1, QByteArray(key)).bind(2, value);
    stmt.run();
}

}  // namespace db::sqlite::session_state
