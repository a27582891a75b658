#pragma once

#include <sqlite3.h>

namespace db::sqlite {

// The Oracle built-ins the translated statements call (ora_round, ora_concat, ora_divisor, ...),
// and ora_raise_application_error(code, message) for the stored routines' own errors.
// `owner` identifies this registration: ora_marker() returns it, so a connection shared with the
// host can tell whose functions are installed.
void registerOracleFunctions(sqlite3* db, const void* owner);
void unregisterOracleFunctions(sqlite3* db);

// The owner token of the functions installed on db, or nullptr when none are.
const void* installedFunctionsOwner(sqlite3* db);

}  // namespace db::sqlite
