#include "StoredRoutines.h"

#include "../DatabaseError.h"
#include "SqliteHandles.h"
#include "SqliteErrors.h"
#include "SqliteValues.h"

namespace db::sqlite {

namespace {

QString errorText(sqlite3* db) { return oracleErrorText(sqlite3_errmsg(db)); }

struct StoredFunction {
    QByteArray body;
    sqlite3_stmt* prepared = nullptr;  // owned; finalized in destroy()

    static void destroy(void* p) {
        auto* self = static_cast<StoredFunction*>(p);
        sqlite3_finalize(self->prepared);
        delete self;
    }

    static void call(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
        auto* self = static_cast<StoredFunction*>(sqlite3_user_data(ctx));
        sqlite3* db = sqlite3_context_db_handle(ctx);
        if (!self->prepared &&
            sqlite3_prepare_v3(db, self->body.constData(), int(self->body.size()),
                               SQLITE_PREPARE_PERSISTENT, &self->prepared, nullptr) != SQLITE_OK) {
            sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
            return;
        }
        sqlite3_stmt* stmt = self->prepared;
        if (sqlite3_stmt_busy(stmt)) {  // called from inside its own body: use a fresh statement
            sqlite3_result_error(ctx, "ORA-06550: recursive call of a stored function", -1);
            return;
        }
        for (int i = 0; i < argc; ++i) sqlite3_bind_value(stmt, i + 1, argv[i]);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            sqlite3_result_value(ctx, sqlite3_column_value(stmt, 0));
        else if (rc == SQLITE_DONE)
            sqlite3_result_null(ctx);
        else
            sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

}  // namespace

DatabaseCatalog DatabaseCatalog::load(sqlite3* db) {
    DatabaseCatalog c;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE name LIKE '%\\_\\_%' ESCAPE '\\'",
                           -1, &raw, nullptr) == SQLITE_OK) {
        Statement stmt(raw);
        while (sqlite3_step(raw) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
            c.schemas_.insert(name.section(QStringLiteral("__"), 0, 0).toUpper());
        }
    } else {
        sqlite3_finalize(raw);
    }
    raw = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT upper(p.name), upper(p.type) FROM sqlite_master m, "
                           "pragma_table_info(m.name) p WHERE m.type IN ('table', 'view') "
                           "AND m.name LIKE '%\\_\\_%' ESCAPE '\\'",
                           -1, &raw, nullptr) == SQLITE_OK) {
        Statement stmt(raw);
        QSet<QString> mixed;
        while (sqlite3_step(raw) == SQLITE_ROW) {
            const QString column = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
            const QString decl = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 1)));
            dialect::ValueType type = dialect::ValueType::Unknown;
            if (decl.contains(u"DATE") || decl.contains(u"TIME"))
                type = dialect::ValueType::Date;
            else if (decl.contains(u"CHAR") || decl.contains(u"TEXT") || decl.contains(u"CLOB"))
                type = dialect::ValueType::Text;
            else if (decl.contains(u"INT") || decl.contains(u"REAL") || decl.contains(u"NUM") ||
                     decl.contains(u"FLOA") || decl.contains(u"DOUB") || decl.contains(u"DEC"))
                type = dialect::ValueType::Number;
            const auto known = c.columnTypes_.constFind(column);
            if (mixed.contains(column)) continue;
            if (known != c.columnTypes_.constEnd() && *known != type) {
                c.columnTypes_.remove(column);  // tables disagree: the statement must say
                mixed.insert(column);
                continue;
            }
            c.columnTypes_.insert(column, type);
        }
    } else {
        sqlite3_finalize(raw);
    }
    raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, kind, param_count, body FROM sys_routine", -1, &raw,
                           nullptr) == SQLITE_OK) {
        Statement stmt(raw);
        while (sqlite3_step(raw) == SQLITE_ROW) {
            StoredRoutine r;
            r.signature.oracleName =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0))).toUpper();
            r.signature.isFunction =
                qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(raw, 1)), "FUNCTION") == 0;
            r.signature.parameterCount = sqlite3_column_int(raw, 2);
            r.body = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 3)));
            c.schemas_.insert(r.signature.oracleName.section(u'.', 0, 0));
            c.routines_.insert(r.signature.oracleName, r);
        }
    } else {
        sqlite3_finalize(raw);
    }
    return c;
}

std::optional<dialect::RoutineSignature> DatabaseCatalog::routine(const QString& upperDottedName) const {
    const auto it = routines_.constFind(upperDottedName);
    if (it == routines_.constEnd()) return std::nullopt;
    return it->signature;
}

const StoredRoutine* DatabaseCatalog::storedRoutine(const QString& upperDottedName) const {
    const auto it = routines_.constFind(upperDottedName);
    return it == routines_.constEnd() ? nullptr : &*it;
}

void registerStoredFunctions(sqlite3* db, const DatabaseCatalog& catalog) {
    for (const StoredRoutine& r : catalog.routines()) {
        if (!r.signature.isFunction) continue;
        auto* fn = new StoredFunction{r.body.toUtf8(), nullptr};  // owned by SQLite: destroy()
        const QByteArray name = dialect::sqliteObjectName(r.signature.oracleName).toUtf8();
        if (sqlite3_create_function_v2(db, name.constData(), r.signature.parameterCount, SQLITE_UTF8,
                                       fn, StoredFunction::call, nullptr, nullptr,
                                       StoredFunction::destroy) != SQLITE_OK)
            throw DatabaseError(errorText(db));
    }
}

void unregisterStoredFunctions(sqlite3* db, const DatabaseCatalog& catalog) {
    for (const StoredRoutine& r : catalog.routines()) {
        if (!r.signature.isFunction) continue;
        const QByteArray name = dialect::sqliteObjectName(r.signature.oracleName).toUtf8();
        sqlite3_create_function_v2(db, name.constData(), r.signature.parameterCount, SQLITE_UTF8,
                                   nullptr, nullptr, nullptr, nullptr, nullptr);
    }
}

void runProcedure(sqlite3* db, const StoredRoutine& routine, const std::vector<QVariant>& args) {
    const QByteArray body = routine.body.toUtf8();
    const char* tail = body.constData();
    const char* end = tail + body.size();
    while (tail < end) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, tail, int(end - tail), &raw, &tail) != SQLITE_OK) {
            sqlite3_finalize(raw);
            throw DatabaseError(errorText(db));
        }
        if (!raw) continue;  // white space or a comment
        Statement stmt(raw);
        const int count = sqlite3_bind_parameter_count(raw);
        for (int i = 1; i <= count && i <= int(args.size()); ++i) bindValue(raw, i, args[i - 1]);
        int rc;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) throw DatabaseError(errorText(db));
    }
}

}  // namespace db::sqlite
