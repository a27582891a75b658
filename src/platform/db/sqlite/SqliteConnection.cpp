#include "SqliteConnection.h"

#include <QFileInfo>

#include "../../dialect/DialectError.h"
#include "../DatabaseError.h"
#include "OracleFunctions.h"
#include "PasswordHash.h"
#include "SessionState.h"
#include "SqliteErrors.h"
#include "SqliteValues.h"

namespace db::sqlite {

namespace {

QString errorText(sqlite3* db) { return oracleErrorText(sqlite3_errmsg(db)); }

Statement prepare(sqlite3* db, const QString& sql) {
    sqlite3_stmt* raw = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        throw DatabaseError(errorText(db));
    }
    return Statement(raw);
}

// Fills in the types that no declared column type gave, from the values themselves.
void inferColumnTypes(ResultSet& rs) {
    for (std::size_t c = 0; c < rs.columns.size(); ++c) {
        if (rs.columns[c].type != FieldType::Unknown) continue;
        FieldType t = FieldType::Unknown;
        bool allDates = true;
        for (const auto& row : rs.rows) {
            const QVariant& v = row[c];
            if (v.isNull()) continue;
            switch (v.typeId()) {
                case QMetaType::LongLong:
                    if (t == FieldType::Unknown) t = FieldType::Integer;
                    allDates = false;
                    break;
                case QMetaType::Double:
                    t = FieldType::Float;
                    allDates = false;
                    break;
                case QMetaType::QByteArray:
                    t = FieldType::Blob;
                    allDates = false;
                    break;
                default:
                    t = FieldType::String;
                    allDates = allDates && looksLikeCanonicalDate(v.toString());
            }
        }
        if (t == FieldType::String && allDates) t = FieldType::DateTime;
        rs.columns[c].type = t == FieldType::Unknown ? FieldType::String : t;
        for (auto& row : rs.rows) {
            QVariant& v = row[c];
            if (v.isNull()) continue;
            if (rs.columns[c].type == FieldType::Float && v.typeId() == QMetaType::LongLong)
                v = v.toDouble();
            else if (rs.columns[c].type == FieldType::DateTime)
                v = QDateTime::fromString(v.toString(), QString::fromLatin1(kDateTimeFormat));
        }
    }
}

}  // namespace

std::unique_ptr<SqliteConnection> SqliteConnection::open(const QString& path) {
    if (!QFileInfo::exists(path))
        throw DatabaseError(QStringLiteral("ORA-12154: database file not found: %1").arg(path));
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    OwnedConnection owned(raw);
    if (rc != SQLITE_OK) throw DatabaseError(errorText(raw));
    sqlite3_busy_timeout(raw, 5000);
    sqlite3_exec(raw, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(std::move(owned)));
}

std::unique_ptr<SqliteConnection> SqliteConnection::adopt(sqlite3* borrowed) {
    if (!borrowed) throw DatabaseError(QStringLiteral("no database handle to attach"));
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(BorrowedConnection(borrowed)));
}

SqliteConnection::SqliteConnection(std::variant<OwnedConnection, BorrowedConnection> handle)
    : handle_(std::move(handle)) {
    sqlite3* db = nativeHandle();
    session_state::ensure(db);
    catalog_ = DatabaseCatalog::load(db);
    translator_ = std::make_unique<dialect::Translator>(catalog_);
    installFunctions();
}

SqliteConnection::~SqliteConnection() {
    // Leave a borrowed connection as we found it: our functions point into this library, which
    // may be unloaded while the host keeps its connection. Only ours are removed.
    sqlite3* db = nativeHandle();
    if (installedFunctionsOwner(db) == this) {
        unregisterStoredFunctions(db, catalog_);
        unregisterOracleFunctions(db);
    }
}

sqlite3* SqliteConnection::nativeHandle() const {
    if (const auto* owned = std::get_if<OwnedConnection>(&handle_)) return owned->get();
    return std::get<BorrowedConnection>(handle_).get();
}

void SqliteConnection::installFunctions() {
    sqlite3* db = nativeHandle();
    // LIKE compares case as Oracle's does, and a double-quoted name is always a name: an unknown
    // one fails instead of passing for a text literal.
    sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    registerOracleFunctions(db, this);
    registerStoredFunctions(db, catalog_);
}

void SqliteConnection::ensureFunctions() {
    // Another user of a shared handle may have removed its functions (and so ours) on release.
    if (!installedFunctionsOwner(nativeHandle())) installFunctions();
}

const dialect::Translation& SqliteConnection::translated(const QString& oracleSql) {
    auto it = translations_.constFind(oracleSql);
    if (it == translations_.constEnd()) {
        try {
            it = translations_.insert(oracleSql, translator_->translate(oracleSql));
        } catch (const dialect::UnsupportedSql& e) {
            throw DatabaseError(boundedErrorText(QString::fromUtf8(e.what())));
        }
    }
    return *it;
}

ResultSet SqliteConnection::execute(const QString& oracleSql, const ParamValues& params) {
    ensureFunctions();
    if (dialect::Translator::isSetRole(oracleSql)) {  // never cached: it carries a password
        dialect::Translation t;
        try {
            t = translator_->translate(oracleSql);
        } catch (const dialect::UnsupportedSql& e) {
            throw DatabaseError(QString::fromUtf8(e.what()));
        }
        setRole(t.role, dialect::Translator::rolePassword(oracleSql));
        return {};
    }
    const dialect::Translation& t = translated(oracleSql);
    if (t.kind == dialect::Translation::Kind::Block) {
        runBlock(t, params);
        return {};
    }
    return runStatement(t.sql, params);
}

ResultSet SqliteConnection::runStatement(const QString& sqliteSql, const ParamValues& params) {
    sqlite3* db = nativeHandle();
    Statement stmt = prepare(db, sqliteSql);
    const int count = sqlite3_bind_parameter_count(stmt.get());
    for (int i = 1; i <= count; ++i) {
        const char* rawName = sqlite3_bind_parameter_name(stmt.get(), i);
        const QString name = QString::fromUtf8(rawName ? rawName + 1 : "");
        const auto found = std::find_if(params.begin(), params.end(),
                                        [&](const auto& p) { return p.first == name; });
        if (found == params.end())
            throw DatabaseError(QStringLiteral("No value for parameter '%1'").arg(name));
        bindValue(stmt.get(), i, found->second);
    }
    ResultSet rs;
    const int columns = sqlite3_column_count(stmt.get());
    for (int c = 0; c < columns; ++c)
        rs.columns.push_back(ColumnInfo{QString::fromUtf8(sqlite3_column_name(stmt.get(), c)),
                                        declaredFieldType(stmt.get(), c)});
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        std::vector<QVariant> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) row.push_back(columnValue(stmt.get(), c, rs.columns[c].type));
        rs.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) throw DatabaseError(errorText(db));
    rs.rowsAffected = columns == 0 ? sqlite3_changes64(db) : 0;
    inferColumnTypes(rs);
    return rs;
}

void SqliteConnection::runBlock(const dialect::Translation& block, const ParamValues& params) {
    sqlite3* db = nativeHandle();
    // A block is atomic, as in Oracle: all its steps or none.
    const bool ownTransaction = sqlite3_get_autocommit(db) != 0;
    if (ownTransaction) sqlite3_exec(db, "SAVEPOINT ora_block", nullptr, nullptr, nullptr);
    try {
        for (const dialect::BlockStep& step : block.steps) {
            if (step.kind == dialect::BlockStep::Kind::Statement) {
                (void)runStatement(step.sql, params);
                continue;
            }
            std::vector<QVariant> args;
            if (!step.arguments.empty()) {
                QStringList exprs;
                for (const QString& a : step.arguments) exprs << a;
                const ResultSet values = runStatement(QStringLiteral("SELECT ") + exprs.join(u", "), params);
                if (values.rows.size() != 1)
                    throw DatabaseError(QStringLiteral("ORA-06550: invalid procedure arguments"));
                args = values.rows.front();
            }
            runProcedure(db, *catalog_.storedRoutine(step.routine), args);
        }
    } catch (...) {
        if (ownTransaction) {
            sqlite3_exec(db, "ROLLBACK TO ora_block", nullptr, nullptr, nullptr);
            sqlite3_exec(db, "RELEASE ora_block", nullptr, nullptr, nullptr);
        }
        throw;
    }
    if (ownTransaction) sqlite3_exec(db, "RELEASE ora_block", nullptr, nullptr, nullptr);
}

void SqliteConnection::setRole(const QString& role, const QString& password) {
    sqlite3* db = nativeHandle();
    Statement stmt = prepare(db, QStringLiteral("SELECT salt, hash FROM sys_role WHERE name = ?1"));
    const QByteArray name = role.toUtf8();
    sqlite3_bind_text(stmt.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(stmt.get()) != SQLITE_ROW)
        throw DatabaseError(
            QStringLiteral("ORA-01924: role '%1' not granted or does not exist").arg(role));
    PasswordHash stored{QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0))),
                        QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 1)))};
    if (!stored.matches(password))
        throw DatabaseError(
            QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(role));
    session_state::write(db, session_state::kRole, role);
}

void SqliteConnection::logon(const QString& user, const QString& password) {
    sqlite3* db = nativeHandle();
    Statement stmt = prepare(db, QStringLiteral("SELECT salt, hash FROM sys_user WHERE name = ?1"));
    const QByteArray name = user.toUpper().toUtf8();
    sqlite3_bind_text(stmt.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(stmt.get()) == SQLITE_ROW;
    const bool ok =
        found && PasswordHash{QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0))),
                              QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 1)))}
                     .matches(password);
    if (!ok) throw DatabaseError(QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    session_state::write(db, session_state::kUser, user.toUpper());
}

}  // namespace db::sqlite
