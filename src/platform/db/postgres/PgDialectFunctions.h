#pragma once

#include <libpq-fe.h>

namespace db::postgres {

// The functions of schema `ora` that translated statements call on the server: Oracle's implicit
// conversions, its error codes, its texts of numbers and dates. Created (or replaced) in the
// current database; needs orafce, which it creates when missing.
void installDialectFunctions(PGconn* conn);

// The SQL that installDialectFunctions runs (one script).
const char* dialectFunctionsSql();

}  // namespace db::postgres
