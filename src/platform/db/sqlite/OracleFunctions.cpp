#include "OracleFunctions.h"

#include <charconv>
#include <optional>
#include <string>
#include <QDateTime>
#include <QString>

#include "../../numeric/DecimalRounding.h"
#include "SessionState.h"
#include "SqliteStatement.h"
#include "SqliteHandles.h"
#include "SqliteValues.h"

namespace db::sqlite {

namespace {

// Appends the text of a value as Oracle converts it; works on UTF-8 bytes, as this runs per row.
void appendText(std::string& out, sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            return;
        case SQLITE_INTEGER: {
            char buf[24];
            const auto res = std::to_chars(buf, buf + sizeof buf, sqlite3_value_int64(v));
            out.append(buf, res.ptr);
            return;
        }
        case SQLITE_FLOAT:
            out += numeric::oracleNumberText(sqlite3_value_double(v)).toStdString();
            return;
        default:
            out.append(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    }
}

std::optional<QString> textOf(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_NULL) return std::nullopt;
    std::string text;
    appendText(text, v);
    return QString::fromStdString(text);
}

// Oracle has no empty text: an empty result is NULL.
void resultUtf8(sqlite3_context* ctx, const std::string& text) {
    if (text.empty()) return sqlite3_result_null(ctx);
    sqlite3_result_text(ctx, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

void resultText(sqlite3_context* ctx, const QString& text) { resultUtf8(ctx, text.toStdString()); }

bool numericArgument(sqlite3_context* ctx, sqlite3_value* v, double& out) {
    const int t = sqlite3_value_numeric_type(v);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        out = sqlite3_value_double(v);
        return true;
    }
    sqlite3_result_error(ctx, "ORA-01722: invalid number", -1);
    return false;
}

void oraDivisor(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    double d = 0;
    if (!numericArgument(ctx, argv[0], d)) return;
    if (d == 0.0) return sqlite3_result_error(ctx, "ORA-01476: divisor is equal to zero", -1);
    sqlite3_result_double(ctx, d);
}

void oraRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    int digits = 0;
    if (argc == 2) {
        if (sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
        double d = 0;
        if (!numericArgument(ctx, argv[1], d)) return;
        digits = static_cast<int>(d);
    }
    if (sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER && digits >= 0)
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    double x = 0;
    if (!numericArgument(ctx, argv[0], x)) return;
    sqlite3_result_double(ctx, numeric::roundHalfAwayFromZero(x, digits));
}

void oraConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::string text;
    for (int i = 0; i < argc; ++i) appendText(text, argv[i]);
    resultUtf8(ctx, text);
}

enum class TrimSide { Both, Left, Right };
template <TrimSide side>
void oraTrim(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const std::optional<QString> s = textOf(argv[0]);
    if (!s) return sqlite3_result_null(ctx);
    qsizetype from = 0, to = s->size();
    if (side != TrimSide::Right)
        while (from < to && s->at(from) == u' ') ++from;
    if (side != TrimSide::Left)
        while (to > from && s->at(to - 1) == u' ') --to;
    resultText(ctx, s->mid(from, to - from));
}

void oraSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const std::optional<QString> s = textOf(argv[0]);
    if (!s || sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    double p = 0;
    if (!numericArgument(ctx, argv[1], p)) return;
    qsizetype start = static_cast<qsizetype>(p);
    if (start == 0) start = 1;  // position 0 counts as 1
    if (start < 0) start = s->size() + start + 1;
    if (start < 1 || start > s->size()) return sqlite3_result_null(ctx);
    qsizetype length = s->size() - start + 1;
    if (argc == 3) {
        if (sqlite3_value_type(argv[2]) == SQLITE_NULL) return sqlite3_result_null(ctx);
        double n = 0;
        if (!numericArgument(ctx, argv[2], n)) return;
        if (n < 1) return sqlite3_result_null(ctx);
        length = std::min<qsizetype>(length, static_cast<qsizetype>(n));
    }
    resultText(ctx, s->mid(start - 1, length));
}

template <bool upper>
void oraCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const std::optional<QString> s = textOf(argv[0]);
    if (!s) return sqlite3_result_null(ctx);
    resultText(ctx, upper ? s->toUpper() : s->toLower());
}

void oraToChar(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::string text;
    appendText(text, argv[0]);
    resultUtf8(ctx, text);
}

// No exception may cross SQLite: a failure becomes the function's error.
template <typename Body>
void reportingErrors(sqlite3_context* ctx, Body body) {
    try {
        body();
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void oraSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    reportingErrors(ctx, [ctx] {
        sqlite3* db = sqlite3_context_db_handle(ctx);
        const QVariant fixed = session_state::read(db, session_state::kClockFixed);
        if (fixed.isValid() && !fixed.isNull()) return resultText(ctx, fixed.toString());
        const QVariant offset = session_state::read(db, session_state::kClockOffset);
        QDateTime now = QDateTime::currentDateTime();
        if (offset.isValid()) now = now.addSecs(offset.toLongLong());
        resultText(ctx, canonicalDateText(now));
    });
}

void oraUser(sqlite3_context* ctx, int, sqlite3_value**) {
    reportingErrors(ctx, [ctx] {
        const QVariant user = session_state::read(sqlite3_context_db_handle(ctx), session_state::kUser);
        if (!user.isValid() || user.isNull()) return sqlite3_result_null(ctx);
        resultText(ctx, user.toString());
    });
}

// RAISE_APPLICATION_ERROR for the stored routines: code -20000 to -20999, "ORA-20nnn: message".
void oraRaiseApplicationError(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const sqlite3_int64 code = sqlite3_value_int64(argv[0]);
    if (code > -20000 || code < -20999)
        return sqlite3_result_error(
            ctx, "ORA-21000: error number argument to raise_application_error is out of range", -1);
    std::string message = "ORA-" + std::to_string(-code) + ": ";
    appendText(message, argv[1]);
    sqlite3_result_error(ctx, message.c_str(), int(message.size()));
}

void oraMarker(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_int64(ctx, reinterpret_cast<sqlite3_int64>(sqlite3_user_data(ctx)));
}

struct FunctionEntry {
    const char* name;
    int argc;
    bool deterministic;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

constexpr FunctionEntry kFunctions[] = {
    {"ora_divisor", 1, true, oraDivisor},
    {"ora_round", 1, true, oraRound},
    {"ora_round", 2, true, oraRound},
    {"ora_concat", -1, true, oraConcat},
    {"ora_trim", 1, true, oraTrim<TrimSide::Both>},
    {"ora_ltrim", 1, true, oraTrim<TrimSide::Left>},
    {"ora_rtrim", 1, true, oraTrim<TrimSide::Right>},
    {"ora_substr", 2, true, oraSubstr},
    {"ora_substr", 3, true, oraSubstr},
    {"ora_upper", 1, true, oraCase<true>},
    {"ora_lower", 1, true, oraCase<false>},
    {"ora_to_char", 1, true, oraToChar},
    {"ora_sysdate", 0, false, oraSysdate},
    {"ora_user", 0, false, oraUser},
    {"ora_raise_application_error", 2, false, oraRaiseApplicationError},
};

}  // namespace

void registerOracleFunctions(sqlite3* db, const void* owner) {
    for (const FunctionEntry& f : kFunctions) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        check(db, sqlite3_create_function_v2(db, f.name, f.argc, flags, nullptr, f.fn, nullptr, nullptr, nullptr));
    }
    check(db, sqlite3_create_function_v2(db, "ora_marker", 0, SQLITE_UTF8, const_cast<void*>(owner), oraMarker,
                                         nullptr, nullptr, nullptr));
}

void unregisterOracleFunctions(sqlite3* db) {
    for (const FunctionEntry& f : kFunctions)
        sqlite3_create_function_v2(db, f.name, f.argc, SQLITE_UTF8, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_marker", 0, SQLITE_UTF8, nullptr, nullptr, nullptr,
                               nullptr, nullptr);
}

const void* installedFunctionsOwner(sqlite3* db) {
    // Preparing fails exactly when no one's functions are installed (there is no ora_marker).
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, "SELECT ora_marker()", -1, &raw, nullptr);
    Statement stmt(raw);
    if (rc != SQLITE_OK || sqlite3_step(raw) != SQLITE_ROW) return nullptr;  // not ours to remove
    return reinterpret_cast<const void*>(sqlite3_column_int64(raw, 0));
}

}  // namespace db::sqlite
