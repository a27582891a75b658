/*
 * Keeps a statement's filter and ordering in their own places, found by marker lines: orderBy cuts
 * everything from the last ORDER BY marker on and appends a new ordering, and setFilter swaps
 * whatever lies between the last WHERE marker and the ordering for one filter line. Calling
 * orderBy with addWhereMarker before any filter makes sure setFilter later finds a WHERE place in
 * front of the ordering.
 */
#include "SqlMarkers.h"

namespace controls::sql_markers {

// Searching from the end means that when a marker appears twice, the later copy is the one used.
int lastMarkerLine(const QStringList& sql, const QString& marker) {
    for (int i = int(sql.size()) - 1; i >= 0; --i)
        if (sql[i].trimmed() == marker) return i;
    return -1;
}

QString quotedName(const QString& name) {
    QString inner = name;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

void orderBy(QStringList& sql, const QString& fieldName, bool addWhereMarker) {
    const int marker = lastMarkerLine(sql, kOrderBy);
    if (marker >= 0)
        sql.erase(sql.begin() + marker, sql.end());
    else if (addWhereMarker)
        sql << kWhere;
    sql << kOrderBy << QStringLiteral("ORDER BY ") + quotedName(fieldName);
}

void setFilter(QStringList& sql, const QString& filterLine) {
    int w = lastMarkerLine(sql, kWhere);
    const int o = lastMarkerLine(sql, kOrderBy);
    // A filter with no WHERE marker goes just before the ordering marker; for example, in
    // ["select", ORDER, "ORDER BY x"] the marker and the filter are inserted at index 1.
    if (w < 0) {  // no filter place: put one before the ordering, or at the end
        w = o >= 0 ? o : int(sql.size());
        sql.insert(w, kWhere);
        sql.insert(w + 1, filterLine);
        return;
    }
    // Example: in ["select", WHERE, "a=1", ORDER, "ORDER BY x"], w=1 and o=3, so "a=1" is erased
    // and the new line goes in at index 2. An ORDER marker that comes before WHERE is ignored, and
    // the erase then runs to the end.
    const int end = o > w ? o : int(sql.size());
    sql.erase(sql.begin() + w + 1, sql.begin() + end);
    sql.insert(w + 1, filterLine);
}

}  // namespace controls::sql_markers
