#include "OracleDialect.h"

#include <QHash>
#include <QSet>

namespace dialect::oracle {

namespace {

using Rewrite = FunctionRule::Rewrite;
using Becomes = PseudoColumn::Becomes;

// The tables are function-local statics: built on first use, also when a library constructor
// translates a statement before the library's other static objects exist.

const QSet<QString>& reservedWords() {
    static const QSet<QString> table = {
        "SELECT",    "FROM",       "WHERE",    "AND",     "OR",      "NOT",       "IN",
        "IS",        "NULL",       "LIKE",     "BETWEEN", "EXISTS",  "AS",        "ON",
        "JOIN",      "LEFT",       "RIGHT",    "INNER",   "OUTER",   "FULL",      "CROSS",
        "GROUP",     "BY",         "ORDER",    "HAVING",  "UNION",   "ALL",       "MINUS",
        "INTERSECT", "EXCEPT",     "DISTINCT", "UNIQUE",  "CASE",    "WHEN",      "THEN",
        "ELSE",      "END",        "ASC",      "DESC",    "INSERT",  "INTO",      "VALUES",
        "UPDATE",    "SET",        "DELETE",   "BEGIN",   "OVER",    "PARTITION", "ESCAPE",
        "NULLS",     "FIRST",      "LAST",     "WITH",    "CONNECT", "PRIOR",     "START",
        "ROLE",      "IDENTIFIED", "USING",    "NATURAL", "FOR",     "MERGE",     "RETURNING"};
    return table;
}

const QHash<QString, QString>& sqliteKeywords() {
    static const QHash<QString, QString> table = {
        {"MINUS", "EXCEPT"},
    };
    return table;
}

const QSet<QString>& refusedKeywords() {
    static const QSet<QString> table = {"CONNECT", "PRIOR", "START", "MERGE", "RETURNING"};
    return table;
}

const QHash<QString, PseudoColumn>& pseudoColumns() {
    static const QHash<QString, PseudoColumn> table = {
        {"SYSDATE", {Becomes::Function, "ora_sysdate", {}}},
        {"USER", {Becomes::Function, "ora_user", {}}},
        {"DUAL", {Becomes::SqliteText, "(SELECT 'X' AS DUMMY)", "oracle.dual"}},
        {"ROWNUM", {Becomes::Refused, {}, {}}},
        {"LEVEL", {Becomes::Refused, {}, {}}},
    };
    return table;
}

const QHash<QString, FunctionRule>& functions() {
    static const QHash<QString, FunctionRule> table = {
        {"DECODE", {Rewrite::DecodeToCase, {}, 3, -1}},
        {"NVL", {Rewrite::Rename, "ifnull", 2, 2}},
        {"ROUND", {Rewrite::Rename, "ora_round", 1, 2}},
        {"TRIM", {Rewrite::Rename, "ora_trim", 1, 1}},
        {"LTRIM", {Rewrite::Rename, "ora_ltrim", 1, 1}},
        {"RTRIM", {Rewrite::Rename, "ora_rtrim", 1, 1}},
        {"SUBSTR", {Rewrite::Rename, "ora_substr", 2, 3}},
        {"UPPER", {Rewrite::Rename, "ora_upper", 1, 1}},
        {"LOWER", {Rewrite::Rename, "ora_lower", 1, 1}},
        {"TO_CHAR", {Rewrite::Rename, "ora_to_char", 1, 2}},
        {"TO_DATE", {Rewrite::Rename, "ora_to_date", 1, 2}},
        {"TO_NUMBER", {Rewrite::Rename, "ora_num", 1, 1}},
        {"TRUNC", {Rewrite::Rename, "ora_trunc", 1, 2}},
        {"INSTR", {Rewrite::Rename, "ora_instr", 2, 4}},
        {"ABS", {Rewrite::Rename, "abs", 1, 1}},
        {"COALESCE", {Rewrite::Rename, "coalesce", 2, -1}},
        {"LENGTH", {Rewrite::Rename, "ora_length", 1, 1}},
        {"GREATEST", {Rewrite::Rename, "max", 2, -1}},
        {"LEAST", {Rewrite::Rename, "min", 2, -1}},
        {"COUNT", {Rewrite::Rename, "count", 1, 1}},
        {"SUM", {Rewrite::Rename, "sum", 1, 1}},
        {"MAX", {Rewrite::Rename, "max", 1, 1}},
        {"MIN", {Rewrite::Rename, "min", 1, 1}},
        {"AVG", {Rewrite::Rename, "avg", 1, 1}},
    };
    return table;
}

// The server's side: orafce where it behaves as Oracle (its DUAL, SUBSTR, INSTR, TRUNC of
// dates behind ora.trunc), PostgreSQL's own where they agree, and the functions of schema `ora`
// (platform/db/postgres/PgDialectFunctions.cpp) for Oracle's conversions and errors.
const QHash<QString, QString>& postgresFunctions() {
    static const QHash<QString, QString> table = {
        {"ifnull", "coalesce"},
        {"ora_round", "ora.round"},
        {"ora_trim", "ora.trim"},
        {"ora_ltrim", "ora.ltrim"},
        {"ora_rtrim", "ora.rtrim"},
        {"ora_substr", "ora.substr"},
        {"ora_upper", "upper"},
        {"ora_lower", "lower"},
        {"ora_to_char", "ora.to_char"},
        {"ora_to_date", "ora.to_date"},
        {"ora_num", "ora.num"},
        {"ora_trunc", "ora.trunc"},
        {"ora_instr", "ora.instr"},
        {"ora_length", "char_length"},
        {"ora_decode_key", "ora.decode_key"},
        {"ora_divisor", "ora.divisor"},
        {"ora_concat", "ora.concat"},
        {"ora_date_add", "ora.date_add"},
        {"ora_date_diff", "ora.date_diff"},
        {"ora_date", "ora.date"},
        {"ora_sysdate", "ora.sysdate"},
        {"ora_user", "ora.username"},
    };
    return table;
}

const QHash<QString, QString>& postgresScalarForms() {
    static const QHash<QString, QString> table = {{"max", "greatest"}, {"min", "least"}};
    return table;
}

template <class Map>
std::optional<typename Map::mapped_type> find(const Map& map, const QString& key) {
    const auto it = map.constFind(key);
    if (it == map.constEnd()) return std::nullopt;
    return *it;
}

}  // namespace

bool isReservedWord(const QString& upperWord) {
    return reservedWords().contains(upperWord);
}

std::optional<QString> sqliteKeyword(const QString& upperKeyword) {
    return find(sqliteKeywords(), upperKeyword);
}

std::optional<QString> refusedKeyword(const QString& upperKeyword) {
    if (!refusedKeywords().contains(upperKeyword)) return std::nullopt;
    return upperKeyword;
}

std::optional<PseudoColumn> pseudoColumn(const QString& upperName) {
    return find(pseudoColumns(), upperName);
}

std::optional<FunctionRule> functionRule(const QString& upperName) {
    return find(functions(), upperName);
}

std::optional<QString> postgresFunction(const QString& sqliteName, int argumentCount) {
    if (argumentCount >= 2)
        if (auto scalar = find(postgresScalarForms(), sqliteName)) return scalar;
    return find(postgresFunctions(), sqliteName);
}

}  // namespace dialect::oracle
