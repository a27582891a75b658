#pragma once

#include <sqlite3.h>
#include <map>
#include <memory>
#include <string>

#include "PlantSink.h"

namespace hostdb {

// A plant into the embedded database: each table's rows through one prepared INSERT.
class SqlitePlantSink : public PlantSink {
public:
    explicit SqlitePlantSink(sqlite3* db) : db_(db) {}
    ~SqlitePlantSink() override;

    PlantTable& table(const char* oracleName) override;
    QStringList erpUsers() override;

private:
    sqlite3* db_;
    std::map<std::string, std::unique_ptr<PlantTable>> tables_;
};

}  // namespace hostdb
