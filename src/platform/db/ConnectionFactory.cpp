#include "ConnectionFactory.h"

#include "DatabaseError.h"
#include "postgres/PgConnection.h"
#include "sqlite/SqliteConnection.h"

namespace db {

namespace {

struct Driver {
    const char* name;
    std::unique_ptr<Connection> (*open)(const QString& serverName);
};

// One row per backend. A new backend adds its row here and its folder (with its own
// CMakeLists.txt) beside sqlite/; nothing else changes.
const Driver kDrivers[] = {
    {"SQLITE",
     [](const QString& serverName) -> std::unique_ptr<Connection> {
         return sqlite::SqliteConnection::open(serverName);
     }},
    {"POSTGRESQL",
     [](const QString& serverName) -> std::unique_ptr<Connection> {
         return postgres::PgConnection::open(serverName);
     }},
};

}  // namespace

std::unique_ptr<Connection> openConnection(const QString& driverName, const QString& serverName) {
    for (const Driver& d : kDrivers)
        if (driverName.compare(QLatin1StringView(d.name), Qt::CaseInsensitive) == 0)
            return d.open(serverName);
    throw DatabaseError(QStringLiteral("No database driver named \"%1\" (known: %2)")
                            .arg(driverName, driverNames().join(QStringLiteral(", "))));
}

QStringList driverNames() {
    QStringList names;
    for (const Driver& d : kDrivers) names << QString::fromLatin1(d.name);
    return names;
}

}  // namespace db
