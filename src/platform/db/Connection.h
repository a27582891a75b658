#pragma once

#include <QString>

#include "ResultSet.h"

struct sqlite3;

namespace db {

// One database session as the data access layer sees it. Statements are Oracle dialect; a
// backend runs them as they are (Oracle) or through its translator (the embedded database).
class Connection {
public:
    virtual ~Connection() = default;
    [[nodiscard]] virtual ResultSet execute(const QString& oracleSql, const ParamValues& params) = 0;
    [[nodiscard]] virtual bool isBorrowed() const = 0;
    [[nodiscard]] virtual sqlite3* nativeHandle() const = 0;
};

}  // namespace db
