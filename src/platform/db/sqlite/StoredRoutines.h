#pragma once

#include <sqlite3.h>
#include <QHash>
#include <QSet>
#include <QVariant>
#include <vector>

#include "../../dialect/Catalog.h"

namespace db::sqlite {

// Stored routines live in the database file, in the table sys_routine:
//   name        Oracle name, upper case ("KORVA_PEC.PKG_LOTE_ABATE.PESO_VIVO_LOTE")
//   kind        'FUNCTION' or 'PROCEDURE'
//   param_count number of arguments, bound to the body as ?1, ?2, ...
//   body        SQLite text: a function is one SELECT whose first column of the first row is the
//               result (NULL without a row); a procedure is statements separated by ';'.
struct StoredRoutine {
    dialect::RoutineSignature signature;
    QString body;
};

inline constexpr const char* kRoutineTableDdl =
    "CREATE TABLE IF NOT EXISTS sys_routine(name TEXT PRIMARY KEY, kind TEXT NOT NULL "
    "CHECK(kind IN ('FUNCTION','PROCEDURE')), param_count INTEGER NOT NULL, body TEXT NOT NULL)";

// What one database file holds: its schemas (from the object names) and its routines.
class DatabaseCatalog : public dialect::Catalog {
public:
    static DatabaseCatalog load(sqlite3* db);

    bool isSchema(const QString& upperName) const override { return schemas_.contains(upperName); }
    std::optional<dialect::RoutineSignature> routine(const QString& upperDottedName) const override;
    dialect::ValueType columnType(const QString& upperColumn) const override {
        return columnTypes_.value(upperColumn, dialect::ValueType::Unknown);
    }
    const StoredRoutine* storedRoutine(const QString& upperDottedName) const;
    const QHash<QString, StoredRoutine>& routines() const { return routines_; }

private:
    QSet<QString> schemas_;
    QHash<QString, StoredRoutine> routines_;
    QHash<QString, dialect::ValueType> columnTypes_;
};

// The prepared bodies of one connection's stored functions. A routine called once per row is
// prepared once per statement; release() finalizes them all after each statement, so no statement
// of ours stays open on a connection between calls (the host can close its connection any time).
// While a read-only statement runs, the results of read-only routines are kept by their arguments.
class StoredBodyCache {
public:
    StoredBodyCache() = default;
    ~StoredBodyCache();
    StoredBodyCache(const StoredBodyCache&) = delete;
    StoredBodyCache& operator=(const StoredBodyCache&) = delete;

    void release();
    // Starts (true) or ends (false) a statement that only reads: results kept so far are dropped.
    void keepResultsWhile(bool readOnlyStatement);
    bool keepsResults() const { return keepResults_; }
    void remember(void* function);
    void forget(void* function);

private:
    std::vector<void*> prepared_;
    bool keepResults_ = false;
};

// Registers every stored function as an SQLite function of its translated name.
void registerStoredFunctions(sqlite3* db, const DatabaseCatalog& catalog, StoredBodyCache& cache);
void unregisterStoredFunctions(sqlite3* db, const DatabaseCatalog& catalog);

// Runs a stored procedure's body with the given arguments. Throws DatabaseError.
void runProcedure(sqlite3* db, const StoredRoutine& routine, const std::vector<QVariant>& args);

}  // namespace db::sqlite
