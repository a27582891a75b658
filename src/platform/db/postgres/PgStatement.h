#pragma once

#include <libpq-fe.h>
#include <QByteArray>
#include <QVariant>
#include <optional>
#include <vector>

#include "PgHandles.h"

namespace db::postgres {

// Runs a script (no parameters) and throws DatabaseError unless every statement succeeded.
void exec(PGconn* conn, const char* sql);

// Runs one statement with its parameters sent apart from the text ($1, $2, ...; a null QVariant
// and an empty text are NULL, as in Oracle). Throws DatabaseError with the Oracle-style text.
Result execParams(PGconn* conn, const QByteArray& sql, const std::vector<QVariant>& params);

// The text a value travels in: numbers as plain decimals, dates in the canonical form.
std::optional<QByteArray> parameterText(const QVariant& v);

// The type a value is bound with, as Oracle's client binds it: numbers as numeric, dates as
// timestamp; text (and anything else) untyped, so it takes the type its place asks for, as
// Oracle converts a text bind.
inline constexpr Oid kNumericOid = 1700;
inline constexpr Oid kTimestampOid = 1114;
Oid parameterType(const QVariant& v);

}  // namespace db::postgres
