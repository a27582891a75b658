#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "Connection.h"

namespace db {

// The driver a Database opens with unless it is given another: the embedded ERP database.
inline constexpr const char* kDefaultDriver = "SQLITE";

// Opens a new session of the backend named `driverName` (matched without regard to case) on
// `serverName` (a file for the embedded database, a service name for a server). Throws
// DatabaseError for a driver no backend provides and for a server that does not open.
[[nodiscard]] std::unique_ptr<Connection> openConnection(const QString& driverName,
                                                         const QString& serverName);

// The drivers that openConnection knows, in table order.
[[nodiscard]] QStringList driverNames();

}  // namespace db
