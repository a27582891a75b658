#include "StoredRoutines.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "../DatabaseError.h"
#include "SqliteHandles.h"
#include "SqliteStatement.h"
#include "SqliteValues.h"

namespace db::sqlite {

namespace {

// A function whose body only reads, and calls nothing that changes from call to call, gives the
// same result for the same arguments while the statement that calls it runs (that statement only
// reads too, so nothing it sees changes): per-order figures asked for on every row of an order are
// then computed once.
bool callsSomethingVolatile(const QByteArray& body) {
    static const char* const volatileCalls[] = {"random", "ora_sysdate", "changes",
                                                "last_insert_rowid"};
    const QByteArray lower = body.toLower();
    return std::any_of(std::begin(volatileCalls), std::end(volatileCalls),
                       [&](const char* name) { return lower.contains(name); });
}

// The arguments of one call as one key: each value's type, then its bytes.
std::string argumentKey(int argc, sqlite3_value** argv) {
    std::string key;
    for (int i = 0; i < argc; ++i) {
        const int type = sqlite3_value_type(argv[i]);
        key.push_back(char(type));
        if (type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_value_int64(argv[i]);
            key.append(reinterpret_cast<const char*>(&v), sizeof v);
        } else if (type == SQLITE_FLOAT) {
            const double v = sqlite3_value_double(argv[i]);
            key.append(reinterpret_cast<const char*>(&v), sizeof v);
        } else if (type != SQLITE_NULL) {
            const auto* bytes = static_cast<const char*>(
                type == SQLITE_BLOB ? sqlite3_value_blob(argv[i])
                                    : static_cast<const void*>(sqlite3_value_text(argv[i])));
            const int n = sqlite3_value_bytes(argv[i]);
            key.append(reinterpret_cast<const char*>(&n), sizeof n);
            if (n > 0) key.append(bytes, std::size_t(n));
        }
    }
    return key;
}

struct Result {
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    std::string bytes;

    static Result of(sqlite3_value* v) {
        Result r;
        r.type = sqlite3_value_type(v);
        if (r.type == SQLITE_INTEGER) r.integer = sqlite3_value_int64(v);
        if (r.type == SQLITE_FLOAT) r.real = sqlite3_value_double(v);
        if (r.type == SQLITE_TEXT || r.type == SQLITE_BLOB) {
            const auto* p = static_cast<const char*>(
                r.type == SQLITE_BLOB ? sqlite3_value_blob(v)
                                      : static_cast<const void*>(sqlite3_value_text(v)));
            r.bytes.assign(p ? p : "", std::size_t(sqlite3_value_bytes(v)));
        }
        return r;
    }
    void give(sqlite3_context* ctx) const {
        switch (type) {
            case SQLITE_INTEGER:
                return sqlite3_result_int64(ctx, integer);
            case SQLITE_FLOAT:
                return sqlite3_result_double(ctx, real);
            case SQLITE_TEXT:
                return sqlite3_result_text(ctx, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
            case SQLITE_BLOB:
                return sqlite3_result_blob(ctx, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
            default:
                return sqlite3_result_null(ctx);
        }
    }
};

struct StoredFunction {
    QByteArray body;
    StoredBodyCache* cache = nullptr;
    Statement prepared;       // until the cache releases it or the function goes
    bool repeatable = false;  // read-only body without volatile calls: results may be kept
    std::unordered_map<std::string, Result> results;  // of the running read-only statement
    // Calls and repeated calls of the running statement: a function that is hardly ever called
    // again with the same arguments (one value per row) stops keeping its results.
    long calls = 0, repeats = 0;
    static constexpr long kTrialCalls = 1024;

    void startStatement() {
        std::unordered_map<std::string, Result>().swap(results);  // `= {}` would keep the buckets
        calls = repeats = 0;
    }
    bool keepsResults() const {
        return repeatable && cache && cache->keepsResults() &&
               (calls < kTrialCalls || repeats * 10 >= calls);
    }

    static void destroy(void* p) {
        auto* self = static_cast<StoredFunction*>(p);
        if (self->cache) self->cache->forget(self);
        delete self;
    }

    static void call(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
        auto* self = static_cast<StoredFunction*>(sqlite3_user_data(ctx));
        sqlite3* db = sqlite3_context_db_handle(ctx);
        if (!self->prepared) {
            // Not SqlStatement: a failure here is reported to SQLite, never thrown through it.
            sqlite3_stmt* raw = nullptr;
            const int rc = sqlite3_prepare_v3(db, self->body.constData(), int(self->body.size()),
                                              SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
            self->prepared.reset(raw);
            if (rc != SQLITE_OK) {
                self->prepared.reset();
                sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
                return;
            }
            self->repeatable =
                sqlite3_stmt_readonly(self->prepared.get()) && !callsSomethingVolatile(self->body);
            if (self->cache) self->cache->remember(self);
        }
        const bool keep = self->keepsResults();
        std::string key;
        if (keep) {
            ++self->calls;
            key = argumentKey(argc, argv);
            if (const auto found = self->results.find(key); found != self->results.end()) {
                ++self->repeats;
                found->second.give(ctx);
                return;
            }
        } else if (!self->results.empty()) {
            std::unordered_map<std::string, Result>().swap(self->results);
        }
        sqlite3_stmt* stmt = self->prepared.get();
        if (sqlite3_stmt_busy(stmt)) {  // called from inside its own body: use a fresh statement
            sqlite3_result_error(ctx, "ORA-06550: recursive call of a stored function", -1);
            return;
        }
        for (int i = 0; i < argc; ++i) sqlite3_bind_value(stmt, i + 1, argv[i]);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
            const Result result =
                rc == SQLITE_ROW ? Result::of(sqlite3_column_value(stmt, 0)) : Result{};
            result.give(ctx);
            if (keep) self->results.emplace(std::move(key), result);
        } else {
            sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

}  // namespace

StoredBodyCache::~StoredBodyCache() {
    for (void* f : prepared_) static_cast<StoredFunction*>(f)->cache = nullptr;
    release();
}

void StoredBodyCache::remember(void* function) {
    prepared_.push_back(function);
}

void StoredBodyCache::forget(void* function) {
    std::erase(prepared_, function);
}

void StoredBodyCache::keepResultsWhile(bool readOnlyStatement) {
    keepResults_ = readOnlyStatement;
    for (void* f : prepared_) static_cast<StoredFunction*>(f)->startStatement();
}

void StoredBodyCache::release() {
    keepResultsWhile(false);
    for (void* f : std::exchange(prepared_, {})) {
        auto* function = static_cast<StoredFunction*>(f);
        function->prepared.reset();
    }
}

DatabaseCatalog DatabaseCatalog::load(sqlite3* db) {
    DatabaseCatalog c;
    SqlStatement objects(db,
                         "SELECT name FROM sqlite_master WHERE name LIKE '%\\_\\_%' ESCAPE '\\'");
    while (objects.next())
        c.schemas_.insert(
            QString::fromUtf8(objects.text(0)).section(QStringLiteral("__"), 0, 0).toUpper());
    // Column types by name; a name the tables disagree on gets none.
    SqlStatement columns(db,
                         "SELECT upper(p.name), upper(p.type) FROM sqlite_master m, "
                         "pragma_table_info(m.name) p WHERE m.type IN ('table', 'view') "
                         "AND m.name LIKE '%\\_\\_%' ESCAPE '\\'");
    QSet<QString> mixed;
    while (columns.next()) {
        const QString column = QString::fromUtf8(columns.text(0));
        const QString decl = QString::fromUtf8(columns.text(1));
        dialect::ValueType type = dialect::ValueType::Unknown;
        if (decl.contains(u"DATE") || decl.contains(u"TIME"))
            type = dialect::ValueType::Date;
        else if (decl.contains(u"CHAR") || decl.contains(u"TEXT") || decl.contains(u"CLOB"))
            type = dialect::ValueType::Text;
        else if (decl.contains(u"INT") || decl.contains(u"REAL") || decl.contains(u"NUM") ||
                 decl.contains(u"FLOA") || decl.contains(u"DOUB") || decl.contains(u"DEC"))
            type = dialect::ValueType::Number;
        if (mixed.contains(column)) continue;
        const auto known = c.columnTypes_.constFind(column);
        if (known != c.columnTypes_.constEnd() && *known != type) {
            c.columnTypes_.remove(column);
            mixed.insert(column);
            continue;
        }
        c.columnTypes_.insert(column, type);
    }
    SqlStatement routines(db, "SELECT name, kind, param_count, body FROM sys_routine");
    while (routines.next()) {
        StoredRoutine r;
        r.signature.oracleName = QString::fromUtf8(routines.text(0)).toUpper();
        r.signature.isFunction = routines.text(1) == "FUNCTION";
        r.signature.parameterCount = int(routines.integer(2));
        r.body = QString::fromUtf8(routines.text(3));
        c.schemas_.insert(r.signature.oracleName.section(u'.', 0, 0));
        c.routines_.insert(r.signature.oracleName, r);
    }
    return c;
}

std::optional<dialect::RoutineSignature> DatabaseCatalog::routine(
    const QString& upperDottedName) const {
    const auto it = routines_.constFind(upperDottedName);
    if (it == routines_.constEnd()) return std::nullopt;
    return it->signature;
}

const StoredRoutine* DatabaseCatalog::storedRoutine(const QString& upperDottedName) const {
    const auto it = routines_.constFind(upperDottedName);
    return it == routines_.constEnd() ? nullptr : &*it;
}

void registerStoredFunctions(sqlite3* db, const DatabaseCatalog& catalog, StoredBodyCache& cache) {
    for (const StoredRoutine& r : catalog.routines()) {
        if (!r.signature.isFunction) continue;
        auto* fn = new StoredFunction;  // owned by SQLite: destroy()
        fn->body = r.body.toUtf8();
        fn->cache = &cache;
        const QByteArray name = dialect::sqliteObjectName(r.signature.oracleName).toUtf8();
        check(db, sqlite3_create_function_v2(db, name.constData(), r.signature.parameterCount,
                                             SQLITE_UTF8, fn, StoredFunction::call, nullptr,
                                             nullptr, StoredFunction::destroy));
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
        SqlStatement step(db, std::string_view(tail, size_t(end - tail)), &tail);
        if (step.isEmpty()) continue;  // white space or a comment
        for (int i = 1; i <= step.parameterCount() && i <= int(args.size()); ++i)
            step.bind(i, args[i - 1]);
        step.run();
    }
}

}  // namespace db::sqlite
