#pragma once

#include <QByteArray>
#include <QVariant>
#include <initializer_list>
#include <string_view>

#include "SqliteHandles.h"

namespace db::sqlite {

// Throws DatabaseError with the connection's message unless `rc` is SQLITE_OK.
void check(sqlite3* db, int rc);

// Runs statements that return no rows (PRAGMA, SAVEPOINT, RELEASE, ROLLBACK, DDL); throws
// DatabaseError on the first that fails.
void exec(sqlite3* db, const char* sql);

// One prepared statement, finalized when it goes; every SQLite result is checked.
class SqlStatement {
public:
    // Prepares the first statement of `sql`; `tail`, when given, receives where the next one
    // starts.
    SqlStatement(sqlite3* db, std::string_view sql, const char** tail = nullptr);

    // False when `sql` held only blanks or a comment.
    bool isEmpty() const { return !stmt_; }
    sqlite3_stmt* get() const { return stmt_.get(); }

    SqlStatement& bind(int index, const QVariant& value);
    SqlStatement& bindText(int index, const QByteArray& utf8);
    int parameterCount() const { return sqlite3_bind_parameter_count(stmt_.get()); }

    // True while there is a row to read; false when done; throws DatabaseError on failure.
    bool next();
    // Steps through every row (statements run for their effect).
    void run();
    // Binds `values` to ?1, ?2, ... and runs the statement; it is then rewound with its bindings
    // cleared (also after a failure), ready to run again with the next values.
    void run(std::initializer_list<QVariant> values);

    QByteArray text(int column) const;
    qint64 integer(int column) const { return sqlite3_column_int64(stmt_.get(), column); }

private:
    sqlite3* db_;
    Statement stmt_;
};

}  // namespace db::sqlite
