#pragma once

#include <QString>

#include "Catalog.h"
#include "SyntaxTree.h"

namespace dialect::rewrites {

// Each rewrite changes one Oracle rule into SQLite terms, in place, through the whole tree.

// Gives select items the names Oracle gives them: unquoted aliases and bare columns upper-cased,
// expressions named after their own text (e.g. "TRIM(USER)").
void aliasSelectItems(Sequence& seq, const QString& originalText, Target target);

// Schema objects, stored routines, SYSDATE, USER and DUAL, named as on the target.
void resolveNames(Sequence& seq, const Catalog& catalog, Target target);

// Oracle functions to their SQLite counterparts (table driven); DECODE becomes a CASE.
void mapFunctions(Sequence& seq);

// '' is NULL in Oracle.
void emptyStringAsNull(Sequence& seq);

// a / b divides in decimals and fails on zero: the divisor goes through ora_divisor().
void divisionInDecimals(Sequence& seq);

// a || b treats NULL as empty text and keeps Oracle's precedence (that of + and -).
void concatNullAsEmpty(Sequence& seq);

// Text and numbers, text and dates meet as Oracle converts them: comparisons, IN lists, BETWEEN,
// arithmetic, GREATEST/LEAST and date arithmetic get the conversion calls Oracle implies.
void implicitConversions(Sequence& seq, const Catalog& catalog);

// ORDER BY without NULLS FIRST/LAST sorts NULLs as Oracle does: last ascending, first descending.
void nullOrdering(Sequence& seq);

// Old-style outer joins: FROM a, b WHERE a.x = b.y(+) becomes FROM a LEFT JOIN b ON a.x = b.y.
// Shapes that cannot be rewritten exactly are refused.
void outerJoins(Sequence& seq);

// DELETE table WHERE ... gets its FROM; MINUS becomes EXCEPT.
void statementForms(Sequence& seq);

// The Oracle type of an expression, as far as the statement tells it.
ValueType expressionType(const Sequence& expr, const Catalog& catalog);

// Last stage for PostgreSQL: the SQLite functions the rewrites wrote become the server's (by the
// table in OracleDialect.cpp), operands of || and DECODE's keys get one type each (the server has
// no implicit casts between text and numbers), `x IS literal` becomes IS NOT DISTINCT FROM, and
// bind names become $1, $2, ... (their names appended to `parameters` in that order).
// Calls of the server's ora functions on constants only become scalar subqueries, run once per
// statement, except where the server takes no subquery (a CALL's arguments).
enum class ConstantCalls { OncePerStatement, InPlace };
void postgresForms(Sequence& seq, const Catalog& catalog, std::vector<QString>& parameters,
                   ConstantCalls constantCalls = ConstantCalls::OncePerStatement);

}  // namespace dialect::rewrites
