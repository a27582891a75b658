#pragma once

#include <sqlite3.h>
#include <QString>
#include <QVariant>

namespace db::sqlite {

// Per-connection session state (current company, session user, enabled role, session id) in a
// TEMP table, so that every connection has its own and the stored routines can read it in SQL.
namespace session_state {

inline constexpr const char* kCreate =
    "CREATE TEMP TABLE IF NOT EXISTS sys_session(key TEXT PRIMARY KEY, value);"
    "INSERT OR IGNORE INTO temp.sys_session VALUES('SESSION_ID', lower(hex(randomblob(8))));";

inline constexpr const char* kUser = "USER";
inline constexpr const char* kRole = "ROLE";
inline constexpr const char* kCompany = "EMPRESA";
inline constexpr const char* kSessionId = "SESSION_ID";
// Seconds added to the local clock to give the server's SYSDATE (a server whose clock is off),
// or a fixed SYSDATE in the canonical date form (a server clock set by hand).
inline constexpr const char* kClockOffset = "CLOCK_OFFSET_SECONDS";
inline constexpr const char* kClockFixed = "CLOCK_FIXED";

void ensure(sqlite3* db);
QVariant read(sqlite3* db, const char* key);
void write(sqlite3* db, const char* key, const QVariant& value);

}  // namespace session_state

}  // namespace db::sqlite
