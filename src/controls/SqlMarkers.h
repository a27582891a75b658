#pragma once

#include <QString>
#include <QStringList>

namespace controls {

// Places in a statement kept as a list of lines where a window puts a filter or an ordering.
// A marker is a line of its own: a line is a marker only when it is exactly the marker text, so
// nothing a user typed into a filter can pass for one.
namespace sql_markers {

inline const QString kWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString kOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// Index of the last line that is `marker`, or -1.
int lastMarkerLine(const QStringList& sql, const QString& marker);

// A name in double quotes, an inner double quote doubled.
QString quotedName(const QString& name);

// Replaces the ordering part (the ORDER BY marker and every line after it) by
// "ORDER BY <quoted field>". Without an ordering marker, a WHERE marker is appended first when
// `addWhereMarker` is set, so that a later filter has its place before the ordering.
void orderBy(QStringList& sql, const QString& fieldName, bool addWhereMarker);

// Replaces the filter between the WHERE marker and the ORDER BY marker by `filterLine`.
void setFilter(QStringList& sql, const QString& filterLine);

}  // namespace sql_markers

}  // namespace controls
