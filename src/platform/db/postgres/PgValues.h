#pragma once

#include <libpq-fe.h>

#include "../ResultSet.h"

namespace db::postgres {

// The rows of a server result as the embedded database gives them: integers as qlonglong,
// numeric as qlonglong when whole and within 64 bits (double otherwise), text as QString,
// timestamps as QDateTime, bytea as QByteArray, NULL as null. Column names as Oracle gives them
// (unquoted names upper case). Throws ORA-01426 for a number beyond Oracle's NUMBER.
ResultSet resultSet(const PGresult* result);

}  // namespace db::postgres
