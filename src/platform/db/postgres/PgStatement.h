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

}  // namespace db::postgres
