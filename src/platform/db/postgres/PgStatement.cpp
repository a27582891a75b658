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

Result execParams(PGconn* conn, const QByteArray& sql, const std::vector<QVariant>& params) {
    std::vector<std::optional<QByteArray>> texts;
    texts.reserve(params.size());
    for (const QVariant& p : params) texts.push_back(parameterText(p));
    std::vector<const char*> values;
    for (const auto& t : texts) values.push_back(t ? t->constData() : nullptr);
    // Types left to the server (0): a value takes the type its place in the statement asks for.
    Result r(PQexecParams(conn, sql.constData(), int(values.size()), nullptr, values.data(),
                          nullptr, nullptr, 0));
    checkResult(conn, r.get());
    return r;
}

}  // namespace db::postgres
