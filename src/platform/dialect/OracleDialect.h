#pragma once

#include <QString>
#include <optional>

namespace dialect::oracle {

// What sets Oracle's SQL apart from SQLite's, as data: the rewrites look rules up here instead of
// testing names one by one, so a reader finds every Oracle rule in OracleDialect.cpp.

// Words the lexer reads as keywords (never as names).
bool isReservedWord(const QString& upperWord);

// A keyword SQLite spells another way (MINUS is EXCEPT); nullopt when it is the same.
std::optional<QString> sqliteKeyword(const QString& upperKeyword);

// A construct the embedded database refuses rather than run differently: hierarchical queries,
// MERGE, RETURNING. The text names it in the error; nullopt when the keyword is fine.
std::optional<QString> refusedKeyword(const QString& upperKeyword);

// A pseudo-column (a bare name with a meaning of its own) and what it becomes.
struct PseudoColumn {
    enum class Becomes { Function, SqliteText, Refused };
    Becomes becomes;
    QString sqlite;    // Function: the SQLite function (no arguments); SqliteText: the text
    QString postgres;  // SqliteText: the text on PostgreSQL
};
std::optional<PseudoColumn> pseudoColumn(const QString& upperName);

// An Oracle function: its SQLite counterpart and the argument counts it takes.
struct FunctionRule {
    enum class Rewrite { Rename, DecodeToCase };
    Rewrite rewrite;
    QString sqliteName;  // Rename
    int minArgs;
    int maxArgs;  // -1: any
};
std::optional<FunctionRule> functionRule(const QString& upperName);

// PostgreSQL: the server function that plays the part of one of the SQLite functions above (the
// translator's rewrites speak in those names; the last stage renames them). Scalar MAX and MIN
// (GREATEST, LEAST: two or more arguments) have names of their own. nullopt: the same name.
std::optional<QString> postgresFunction(const QString& sqliteName, int argumentCount);

}  // namespace dialect::oracle
