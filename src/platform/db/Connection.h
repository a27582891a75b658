#pragma once

#include <QString>

#include "ResultSet.h"

namespace db {

// One database session as the data access layer sees it. Statements are Oracle dialect; a
// backend runs them as they are (Oracle) or through its translator (the embedded database).
// Backends live in folders of their own under platform/db and are opened through
// ConnectionFactory; nothing outside a backend's folder sees its native handles.
class Connection {
public:
    virtual ~Connection() = default;
    [[nodiscard]] virtual ResultSet execute(const QString& oracleSql,
                                            const ParamValues& params) = 0;
    // A borrowed session belongs to the host: closing the Connection lets go of it, never ends it.
    [[nodiscard]] virtual bool isBorrowed() const = 0;
    // Logs the session on as `user`. Throws DatabaseError ("ORA-01017: invalid username/password;
    // logon denied") when the database refuses the pair.
    virtual void logon(const QString& user, const QString& password) = 0;
};

}  // namespace db
