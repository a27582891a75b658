/*
 * Plants rows into SQLite. Each Oracle table name maps to one lazily made table whose INSERT is
 * prepared from its first row's width. erpUsers reads the embedded login table.
 */
#include "SqlitePlantSink.h"

#include <optional>

#include "platform/db/sqlite/SqliteStatement.h"
#include "platform/dialect/Catalog.h"

namespace hostdb {

namespace {

class SqliteTable : public PlantTable {
public:
    SqliteTable(sqlite3* db, QString name) : db_(db), name_(std::move(name)) {}

    void run(std::initializer_list<QVariant> row) override {
        // Prepared with the first row, which tells how many columns the table has.
        if (!insert_) {
            // Three values give "INSERT INTO name VALUES(?1, ?2, ?3)". Later rows reuse this
            // statement, so they must have the same width.
            QString sql = QStringLiteral("INSERT INTO %1 VALUES(").arg(name_);
            for (int i = 1; i <= int(row.size()); ++i)
                sql += (i > 1 ? QStringLiteral(", ?") : QStringLiteral("?")) + QString::number(i);
            insert_.emplace(db_, (sql + u')').toStdString());
        }
        insert_->run(row);
    }

private:
    sqlite3* db_;
    QString name_;
    std::optional<db::sqlite::SqlStatement> insert_;
};

}  // namespace

SqlitePlantSink::~SqlitePlantSink() = default;

PlantTable& SqlitePlantSink::table(const char* oracleName) {
    // Keyed by the name exactly as given, so names that differ only in case get separate entries.
    auto& slot = tables_[oracleName];
    if (!slot)
        slot = std::make_unique<SqliteTable>(
            db_, dialect::sqliteObjectName(QString::fromLatin1(oracleName)));
    return *slot;
}

QStringList SqlitePlantSink::erpUsers() {
    QStringList users;
    db::sqlite::SqlStatement names(db_, "SELECT name FROM sys_user ORDER BY name");
    while (names.next()) users << QString::fromUtf8(names.text(0));
    return users;
}

}  // namespace hostdb
