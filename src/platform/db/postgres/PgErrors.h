#pragma once

#include <libpq-fe.h>
#include <QString>

namespace db::postgres {

// The message of a failed server call as the module shows it: one line, bounded, with Oracle's
// code (the same texts the embedded database gives), never a piece of the statement.
QString oracleErrorText(const PGresult* result, PGconn* conn);

// A refused or failed connection attempt: ORA-01017 for a refused logon, ORA-12541/ORA-12154
// otherwise. libpq's text is not shown (it may name the host and user).
QString connectionErrorText(PGconn* conn);

}  // namespace db::postgres
