#pragma once

#include <QString>

#include "Catalog.h"
#include "Translation.h"

namespace dialect {

// Translates statements of the Oracle subset the module speaks into SQLite or PostgreSQL text.
// Stages: tokens, tree, named rewrites, emission. Throws UnsupportedSql for anything outside the
// subset.
class Translator {
public:
    explicit Translator(const Catalog& catalog, Target target = Target::Sqlite)
        : catalog_(catalog), target_(target) {}

    [[nodiscard]] Translation translate(const QString& oracleSql) const;

    // For SET ROLE: the password given in the statement. Kept apart from translate() so that the
    // secret never enters a cached translation.
    [[nodiscard]] static QString rolePassword(const QString& oracleSql);

    // True when the statement is a SET ROLE (its text must then never be cached or shown).
    [[nodiscard]] static bool isSetRole(const QString& oracleSql);

private:
    const Catalog& catalog_;
    Target target_;
};

}  // namespace dialect
