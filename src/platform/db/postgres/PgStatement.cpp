#include "PgStatement.h"

#include <QDateTime>
#include <optional>

#include "../DatabaseError.h"
#include "PgErrors.h"

namespace db::postgres {

namespace {

void checkResult(PGconn* conn, const PGresult* r) {
    if (!r) throw DatabaseError(oracleErrorText(nullptr, conn));
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    throw DatabaseError(oracleErrorText(r, conn));
}

}  // namespace

void exec(PGconn* conn, const char* sql) {
    const Result r(PQexec(conn, sql));
    checkResult(conn, r.get());
}

std::optional<QByteArray> parameterText(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    switch (v.typeId()) {
        case QMetaType::QString:
            if (v.toString().isEmpty()) return std::nullopt;  // '' is NULL
            return v.toString().toUtf8();
        case QMetaType::Double:
        case QMetaType::Float:
            return QByteArray::number(v.toDouble(), 'g', 17);
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8();
        case QMetaType::QDateTime:
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        case QMetaType::Bool:
            return QByteArray(v.toBool() ? "1" : "0");
        default:
            return v.toString().toUtf8();
    }
}

Oid parameterType(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return kNumericOid;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return kTimestampOid;
        default:
            return 0;
    }
}

Result execParams(PGconn* conn, const QByteArray& sql, const std::vector<QVariant>& params) {
    std::vector<std::optional<QByteArray>> texts;
    texts.reserve(params.size());
    std::vector<Oid> types;
    for (const QVariant& p : params) {
        texts.push_back(parameterText(p));
        types.push_back(parameterType(p));
    }
    std::vector<const char*> values;
    for (const auto& t : texts) values.push_back(t ? t->constData() : nullptr);
    Result r(PQexecParams(conn, sql.constData(), int(values.size()), types.data(), values.data(),
                          nullptr, nullptr, 0));
    checkResult(conn, r.get());
    return r;
}

}  // namespace db::postgres
