#pragma once

#include <QString>
#include <vector>

namespace dialect {

// One step of an anonymous block: a procedure call or a plain statement.
struct BlockStep {
    enum class Kind { ProcedureCall, Statement };
    Kind kind = Kind::Statement;
    QString routine;                 // ProcedureCall: Oracle name of the procedure
    std::vector<QString> arguments;  // ProcedureCall: SQLite expressions
    QString sql;                     // Statement: SQLite text
    // PostgreSQL only: the bind names in the order of $1, $2, ... of sql (a procedure call is a
    // CALL statement there).
    std::vector<QString> parameters;
};

struct Translation {
    enum class Kind { Statement, Block, SetRole };
    Kind kind = Kind::Statement;
    QString sql;                      // Statement
    std::vector<BlockStep> steps;     // Block
    QString role;                     // SetRole (the password is never kept in a translation)
    std::vector<QString> parameters;  // PostgreSQL: bind names in the order of $1, $2, ...
};

}  // namespace dialect
