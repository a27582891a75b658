#include "PgCatalog.h"

#include "PgStatement.h"

namespace db::postgres {

namespace {

QString text(const PGresult* r, int row, int col) {
    return QString::fromUtf8(PQgetvalue(r, row, col));
}

dialect::ValueType oracleType(const QString& dataType) {
    if (dataType == u"bigint" || dataType == u"numeric" || dataType == u"integer" ||
        dataType == u"smallint" || dataType == u"double precision")
        return dialect::ValueType::Number;
    if (dataType.startsWith(QStringLiteral("timestamp")) || dataType == u"date")
        return dialect::ValueType::Date;
    if (dataType == u"character varying" || dataType == u"text" || dataType == u"character")
        return dialect::ValueType::Text;
    return dialect::ValueType::Unknown;
}

}  // namespace

PgCatalog PgCatalog::load(PGconn* conn) {
    PgCatalog c;
    const Result schemas =
        execParams(conn, "SELECT upper(nspname) FROM pg_namespace WHERE nspname LIKE 'korva%'", {});
    for (int i = 0; i < PQntuples(schemas.get()); ++i) c.schemas_.insert(text(schemas.get(), i, 0));

    const Result routines = execParams(
        conn,
        "SELECT upper(n.nspname), upper(replace(p.proname, '__', '.')), p.prokind, p.pronargs, "
        "n.nspname || '.' || p.proname, format_type(p.prorettype, NULL) FROM pg_proc p JOIN "
        "pg_namespace n ON n.oid = p.pronamespace "
        "WHERE n.nspname LIKE 'korva%' AND p.prokind IN ('f', 'p')",
        {});
    for (int i = 0; i < PQntuples(routines.get()); ++i) {
        dialect::RoutineSignature sig;
        sig.oracleName = text(routines.get(), i, 0) + u'.' + text(routines.get(), i, 1);
        sig.isFunction = text(routines.get(), i, 2) == u"f";
        sig.parameterCount = text(routines.get(), i, 3).toInt();
        c.routines_.insert(sig.oracleName, sig);
        if (sig.isFunction)
            c.resultTypes_.insert(text(routines.get(), i, 4),
                                  oracleType(text(routines.get(), i, 5)));
    }

    const Result columns =
        execParams(conn,
                   "SELECT upper(column_name), data_type FROM information_schema.columns "
                   "WHERE table_schema LIKE 'korva%'",
                   {});
    QSet<QString> disputed;
    for (int i = 0; i < PQntuples(columns.get()); ++i) {
        const QString name = text(columns.get(), i, 0);
        const dialect::ValueType t = oracleType(text(columns.get(), i, 1));
        const auto it = c.columnTypes_.constFind(name);
        if (it != c.columnTypes_.constEnd() && *it != t) disputed.insert(name);
        c.columnTypes_.insert(name, t);
    }
    for (const QString& name : disputed) c.columnTypes_.remove(name);
    return c;
}

std::optional<dialect::RoutineSignature> PgCatalog::routine(const QString& upperDottedName) const {
    const auto it = routines_.constFind(upperDottedName);
    if (it == routines_.constEnd()) return std::nullopt;
    return *it;
}

}  // namespace db::postgres
