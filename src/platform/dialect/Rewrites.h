#pragma once

#include <QString>

#include "Catalog.h"
#include "SyntaxTree.h"

namespace dialect::rewrites {

// Each rewrite changes one Oracle rule into SQLite terms, in place, through the whole tree.

// Gives select items the names Oracle gives them: unquoted aliases and bare columns upper-cased,
// expressions named after their own text (e.g. "TRIM(USER)").
void aliasSelectItems(Sequence& seq, const QString& originalText);

// Schema objects, stored routines, SYSDATE, USER and DUAL.
void resolveNames(Sequence& seq, const Catalog& catalog);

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

}  // namespace dialect::rewrites
