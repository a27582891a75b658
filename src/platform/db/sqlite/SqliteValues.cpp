#include "SqliteValues.h"

namespace db::sqlite {

namespace {
// Read for every date of every row: the fixed positions are checked by hand.
constexpr int kDigitPositions[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};

int number(QStringView text, int at, int digits) {
    int n = 0;
    for (int i = 0; i < digits; ++i) n = n * 10 + (text[at + i].unicode() - u'0');
    return n;
}
}  // namespace

QString canonicalDateText(const QDateTime& dt) {
    return dt.toString(QString::fromLatin1(kDateTimeFormat));
}

bool looksLikeCanonicalDate(QStringView text) {
    if (text.size() != 19 || text[4] != u'-' || text[7] != u'-' || text[10] != u' ' ||
        text[13] != u':' || text[16] != u':')
        return false;
    for (const int i : kDigitPositions)
        if (text[i] < u'0' || text[i] > u'9') return false;
    return true;
}

QDateTime dateFromCanonicalText(QStringView text) {
    if (!looksLikeCanonicalDate(text)) return {};
    const QDate date(number(text, 0, 4), number(text, 5, 2), number(text, 8, 2));
    const QTime time(number(text, 11, 2), number(text, 14, 2), number(text, 17, 2));
    if (!date.isValid() || !time.isValid()) return {};
    return QDateTime(date, time);
}

void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(stmt, index, value.toDouble());
            return;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            sqlite3_bind_int64(stmt, index, value.toLongLong());
            return;
        case QMetaType::QDate: {
            const QString text = canonicalDateText(value.toDate().startOfDay());
            sqlite3_bind_text16(stmt, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
            return;
        }
        case QMetaType::QDateTime: {
            const QString text = canonicalDateText(value.toDateTime());
            sqlite3_bind_text16(stmt, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
            return;
        }
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            return;
        }
        default: {
            const QString text = value.toString();
            sqlite3_bind_text16(stmt, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
            return;
        }
    }
}

QVariant columnValue(sqlite3_stmt* stmt, int col, FieldType type) {
    switch (sqlite3_column_type(stmt, col)) {
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_INTEGER:
            if (type == FieldType::Float) return double(sqlite3_column_int64(stmt, col));
            return qlonglong(sqlite3_column_int64(stmt, col));
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt, col);
        case SQLITE_BLOB: {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, col));
            return QByteArray(data, sqlite3_column_bytes(stmt, col));
        }
        default: {
            const QString text =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)),
                                  sqlite3_column_bytes(stmt, col));
            if (type == FieldType::DateTime && looksLikeCanonicalDate(text))
                return dateFromCanonicalText(text);
            return text;
        }
    }
}

FieldType declaredFieldType(sqlite3_stmt* stmt, int col) {
    const char* decl = sqlite3_column_decltype(stmt, col);
    if (decl) {
        const QString d = QString::fromLatin1(decl).toUpper();
        if (d.contains(u"DATE") || d.contains(u"TIME")) return FieldType::DateTime;
        if (d.contains(u"INT")) return FieldType::Integer;
        if (d.contains(u"CHAR") || d.contains(u"TEXT") || d.contains(u"CLOB"))
            return FieldType::String;
        if (d.contains(u"BLOB")) return FieldType::Blob;
        if (d.contains(u"REAL") || d.contains(u"FLOA") || d.contains(u"DOUB") ||
            d.contains(u"NUM") || d.contains(u"DEC"))
            return FieldType::Float;
    }
    return FieldType::Unknown;
}

}  // namespace db::sqlite
