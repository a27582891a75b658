#include "SqliteStatement.h"

#include "../DatabaseError.h"
#include "SqliteErrors.h"
#include "SqliteValues.h"

namespace db::sqlite {

void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK)
        throw DatabaseError(oracleErrorText(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

void exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = oracleErrorText(message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
        throw DatabaseError(text);
    }
}

SqlStatement::SqlStatement(sqlite3* db, std::string_view sql, const char** tail) : db_(db) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &raw, tail);
    stmt_.reset(raw);
    check(db, rc);
}

SqlStatement& SqlStatement::bind(int index, const QVariant& value) {
    bindValue(stmt_.get(), index, value);
    return *this;
}

SqlStatement& SqlStatement::bindText(int index, const QByteArray& utf8) {
    check(db_, sqlite3_bind_text(stmt_.get(), index, utf8.constData(), int(utf8.size()),
                                 SQLITE_TRANSIENT));
    return *this;
}

bool SqlStatement::next() {
    const int rc = sqlite3_step(stmt_.get());
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw DatabaseError(oracleErrorText(sqlite3_errmsg(db_)));
}

void SqlStatement::run() {
    while (next()) {
    }
}

void SqlStatement::run(std::initializer_list<QVariant> values) {
    struct Rewind {
        sqlite3_stmt* stmt;
        ~Rewind() {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
    } rewind{stmt_.get()};
    int index = 1;
    for (const QVariant& v : values) bind(index++, v);
    run();
}

QByteArray SqlStatement::text(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), column));
    return QByteArray(data, sqlite3_column_bytes(stmt_.get(), column));
}

}  // namespace db::sqlite
