#pragma once

#include <sqlite3.h>
#include <QDateTime>
#include <QVariant>

#include "../ResultSet.h"

namespace db::sqlite {

// Dates are stored in one canonical text form, so that text comparison orders them as dates.
inline constexpr const char* kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";

QString canonicalDateText(const QDateTime& dt);
bool looksLikeCanonicalDate(QStringView text);
// The date and time of a canonical text, in local time; invalid for any other text or an
// impossible date.
QDateTime dateFromCanonicalText(QStringView text);

// Binds a QVariant: QDate/QDateTime as canonical date text, numbers as numbers, null as NULL.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value);

// Reads column `col`; a DateTime column gives a QDateTime.
QVariant columnValue(sqlite3_stmt* stmt, int col, FieldType type);

// Field type from the declared column type, or from the first value when there is none.
FieldType declaredFieldType(sqlite3_stmt* stmt, int col);

}  // namespace db::sqlite
