#include "PgErrors.h"

#include <QRegularExpression>

#include "../sqlite/SqliteErrors.h"

namespace db::postgres {

namespace {

QString field(const PGresult* r, int code) {
    const char* v = r ? PQresultErrorField(r, code) : nullptr;
    return v ? QString::fromUtf8(v) : QString();
}

// A name the server reports between quotes, when it is a plain identifier.
QString quotedName(const QString& message) {
    static const QRegularExpression re(QStringLiteral("\"([A-Za-z_][A-Za-z0-9_$#.]{0,63})\""));
    const QRegularExpressionMatch m = re.match(message);
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

QString oracleErrorText(const PGresult* result, PGconn* conn) {
    const QString message = result
                                ? field(result, PG_DIAG_MESSAGE_PRIMARY)
                                : QString::fromUtf8(conn ? PQerrorMessage(conn) : "unknown error");
    if (message.startsWith(QStringLiteral("ORA-"))) return sqlite::boundedErrorText(message);
    const QString state = field(result, PG_DIAG_SQLSTATE);
    struct Rule {
        const char* state;
        const char* oracle;
    };
    // By SQLSTATE; the texts are those of the embedded database.
    static const Rule rules[] = {
        {"22012", "ORA-01476: divisor is equal to zero"},
        {"22P02", "ORA-01722: invalid number"},
        {"22003", "ORA-01426: numeric overflow"},
        {"22001", "ORA-12899: value too large for column"},
        {"23505", "ORA-00001: unique constraint violated"},
        {"23503", "ORA-02291: integrity constraint violated - parent key not found"},
        {"23502", "ORA-01400: cannot insert NULL"},
        {"42601", "ORA-00933: SQL command not properly ended"},
        {"42501", "ORA-01031: insufficient privileges"},
        {"28P01", "ORA-01017: invalid username/password; logon denied"},
        {"28000", "ORA-01017: invalid username/password; logon denied"},
        {"54001", "ORA-00939: expression nested too deeply"},
        {"40P01", "ORA-00060: deadlock detected while waiting for resource"},
    };
    for (const Rule& r : rules)
        if (state == QLatin1StringView(r.state)) return QString::fromLatin1(r.oracle);
    if (state == u"57014") {
        if (message.contains(QStringLiteral("statement timeout")))
            return QStringLiteral(
                "ORA-01013: user requested cancel of current operation (statement timeout)");
        return QStringLiteral("ORA-01013: user requested cancel of current operation");
    }
    const QString name = quotedName(message);
    if (state == u"42P01")
        return name.isEmpty()
                   ? QStringLiteral("ORA-00942: table or view does not exist")
                   : QStringLiteral("ORA-00942: table or view does not exist: %1").arg(name);
    // Values of types that do not meet (a number and a text without a conversion between them).
    if (state == u"42804" ||
        (state == u"42883" && message.startsWith(QStringLiteral("operator does not exist"))))
        return QStringLiteral("ORA-00932: inconsistent datatypes");
    if (state == u"42703" || state == u"42883") {
        if (name.isEmpty() || name.contains(u'('))
            return QStringLiteral("ORA-00904: invalid identifier");
        return QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(name.toUpper());
    }
    if (state.startsWith(QStringLiteral("08")) ||
        (!result && conn && PQstatus(conn) != CONNECTION_OK))
        return QStringLiteral("ORA-03114: not connected to ORACLE");
    // Anything else: the server's words, without what it quotes.
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\"?|'[^']*'?"));
    QString text = message;
    text.replace(quoted, QStringLiteral("..."));
    return sqlite::boundedErrorText(text);
}

QString connectionErrorText(PGconn* conn) {
    const QString message = QString::fromUtf8(conn ? PQerrorMessage(conn) : "");
    if (message.contains(QStringLiteral("password authentication failed")) ||
        message.contains(QStringLiteral("no password supplied")) ||
        message.contains(QStringLiteral("authentication failed")) ||
        (message.contains(QStringLiteral("role")) &&
         message.contains(QStringLiteral("does not exist"))))
        return QStringLiteral("ORA-01017: invalid username/password; logon denied");
    if (message.contains(QStringLiteral("database")) &&
        message.contains(QStringLiteral("does not exist")))
        return QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified");
    return QStringLiteral("ORA-12541: TNS:no listener (the server does not answer)");
}

}  // namespace db::postgres
