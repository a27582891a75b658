/*
 * Turns a libpq result, read in its text format, into a ResultSet. resultSet works column by
 * column: each cell is decoded by appendCell according to the column's type OID. fieldType then
 * picks the column type from that OID, from whether the column comes straight from a table, and
 * from the decoded values. A Float column then has its integers widened, and the column name
 * passes through oracleName. A result without rows becomes a changed-row count.
 */
#include "PgValues.h"

#include <QDateTime>

#include "../DatabaseError.h"

namespace db::postgres {

namespace {

// Type OIDs of pg_type (stable across servers).
enum Oid : unsigned {
    // Only these OIDs get their own decoding; any other type takes the default branches, which
    // give text in appendCell and String in fieldType.
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kFloat4 = 700,
    kFloat8 = 701,
    kDate = 1082,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700,
};

// Oracle's NUMBER ends below 1e126.
constexpr qsizetype kMaxIntegerDigits = 126;

// Keeps a whole numeric as an integer and anything else as a double. "-3.00" has integer part "-3"
// and an all-zero fraction, so it becomes the integer -3; "12.50" becomes 12.5. A whole value too
// large for 64 bits fails toLongLong and falls through to a double.
void appendNumeric(ColumnValues& to, const char* raw, int length) {
    const QByteArray text(raw, length);
    const qsizetype point = text.indexOf('.');
    const QByteArray whole = point < 0 ? text : text.left(point);
    // The minus sign is left out, so the limit counts only the digits of the integer part.
    const qsizetype digits = whole.size() - (whole.startsWith('-') ? 1 : 0);
    if (digits > kMaxIntegerDigits || text == "NaN" || text.contains("Infinity"))
        throw DatabaseError(QStringLiteral("ORA-01426: numeric overflow"));
    bool fractionIsZero = true;
    if (point >= 0)
        for (qsizetype k = point + 1; k < text.size(); ++k) fractionIsZero &= text[k] == '0';
    if (fractionIsZero) {
        bool ok = false;
        const qlonglong v = whole.toLongLong(&ok);
        if (ok) return to.appendInteger(v);
    }
    to.appendDouble(text.toDouble());
}

// Reads only the first 19 characters, so fractional seconds and any zone offset after them are
// dropped. A date column's 10-character text fails that form and is read as that date at midnight.
QDateTime dateTime(const char* raw) {
    const QString text = QString::fromLatin1(raw);
    QDateTime d = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid()) d = QDateTime(QDate::fromString(text.left(10), Qt::ISODate), QTime(0, 0));
    return d;
}

void appendCell(ColumnValues& to, const PGresult* r, int row, int col, unsigned type) {
    // NULL is tested first, as PQgetvalue gives an empty string for a NULL cell.
    if (PQgetisnull(r, row, col)) return to.appendNull();
    const char* raw = PQgetvalue(r, row, col);
    const int length = PQgetlength(r, row, col);
    switch (type) {
        case kInt2:
        case kInt4:
        case kInt8:
            return to.appendInteger(QByteArray(raw, length).toLongLong());
        case kBool:
            // The text format writes a boolean as 't' or 'f', so true becomes 1 and anything else
            // 0.
            return to.appendInteger(raw[0] == 't' ? 1 : 0);
        case kNumeric:
            return appendNumeric(to, raw, length);
        case kFloat4:
        case kFloat8:
            return to.appendDouble(QByteArray(raw, length).toDouble());
        case kDate:
        case kTimestamp:
        case kTimestampTz:
            return to.appendDateTime(dateTime(raw));
        case kBytea: {
            size_t size = 0;
            unsigned char* bytes =
                PQunescapeBytea(reinterpret_cast<const unsigned char*>(raw), &size);
            // PQunescapeBytea returns null when it cannot allocate. The bytes it does return are
            // copied before PQfreemem releases them.
            if (!bytes) throw DatabaseError(QStringLiteral("ORA-04030: out of process memory"));
            QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(size));
            PQfreemem(bytes);
            return to.append(out);
        }
        default:
            return to.appendText(QString::fromUtf8(raw, length));
    }
}

// `tableColumn`: the result column is a table's column (PQftable), whose declared type decides
// as on the embedded database: numeric is the server's REAL, so Float whatever the values.
FieldType fieldType(unsigned type, bool tableColumn, const ColumnValues& values) {
    switch (type) {
        case kInt2:
        case kInt4:
        case kInt8:
        case kBool:
            return FieldType::Integer;
        case kFloat4:
        case kFloat8:
            return FieldType::Float;
        case kNumeric:
            // A table column is Float even when every stored value is whole. For an expression,
            // the values 3 and 4 give Integer while 3 and 4.5 give Float; an expression column
            // with no rows is Integer.
            if (tableColumn) return FieldType::Float;
            // An expression, as on the embedded database: integer while every value is whole.
            for (std::size_t r = 0; r < values.size(); ++r)
                if (values.kind(r) == ColumnValues::Kind::Double) return FieldType::Float;
            return FieldType::Integer;
        case kDate:
        case kTimestamp:
        case kTimestampTz:
            return FieldType::DateTime;
        case kBytea:
            return FieldType::Blob;
        default:
            return FieldType::String;
    }
}

// Unquoted names come back lower case from the server; Oracle gives them upper case.
QString oracleName(const char* raw) {
    // A name without upper-case letters is upper-cased. A name with any upper-case letter stays as
    // it is, and so does one without letters.
    const QString name = QString::fromUtf8(raw);
    return name == name.toLower() ? name.toUpper() : name;
}

}  // namespace

ResultSet resultSet(const PGresult* result) {
    const int columnCount = PQnfields(result);
    // Any status other than rows gives a changed-row count. PQcmdTuples gives an empty string when
    // the command reports none, which counts as 0.
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        const char* changed = PQcmdTuples(const_cast<PGresult*>(result));
        return ResultSet::changed(changed && *changed ? QByteArray(changed).toLongLong() : 0);
    }
    const int rows = PQntuples(result);
    std::vector<ColumnInfo> columns;
    std::vector<ColumnValues> values(static_cast<std::size_t>(columnCount));
    for (int c = 0; c < columnCount; ++c) {
        const unsigned type = PQftype(result, c);
        ColumnValues& v = values[std::size_t(c)];
        for (int r = 0; r < rows; ++r) appendCell(v, result, r, c, type);
        // PQftable gives InvalidOid unless the column is a plain reference to a table's column.
        const FieldType ft = fieldType(type, PQftable(result, c) != InvalidOid, v);
        if (ft == FieldType::Float) v.integersToDoubles();
        columns.push_back(ColumnInfo{oracleName(PQfname(result, c)), ft});
    }
    return ResultSet(std::move(columns), std::move(values));
}

}  // namespace db::postgres
