#pragma once

#include <libpq-fe.h>
#include <QByteArray>
#include <memory>
#include <string>
#include <vector>

#include "PlantSink.h"

namespace hostdb {

// A plant into a PostgreSQL database: each table's rows are gathered as COPY text and loaded by
// finish(), table by table in the order they were first asked for (the order of their
// references). The caller holds the transaction; the connection stays the caller's.
class ServerPlantSink : public PlantSink {
public:
    ServerPlantSink(PGconn* connection, QStringList erpUsers);
    ~ServerPlantSink() override;

    PlantTable& table(const char* oracleName) override;
    QStringList erpUsers() override { return users_; }

    // Loads every table. Throws DatabaseError with the server's message.
    void finish();

    // One value as COPY's text format writes it (public for its tests).
    static void appendCopyText(QByteArray& line, const QVariant& value);

private:
    class Table;
    PGconn* connection_;
    QStringList users_;
    std::vector<std::unique_ptr<Table>> tables_;  // in the order they were asked for
};

}  // namespace hostdb
