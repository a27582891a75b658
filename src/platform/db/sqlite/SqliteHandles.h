#pragma once

#include <sqlite3.h>
#include <memory>

namespace db::sqlite {

struct CloseConnection {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};

// A connection this process opened and must close.
using OwnedConnection = std::unique_ptr<sqlite3, CloseConnection>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// The host's connection: used, never closed. A different type from OwnedConnection so that
// closing it cannot be written by mistake.
class BorrowedConnection {
public:
    explicit BorrowedConnection(sqlite3* handle) : handle_(handle) {}
    sqlite3* get() const { return handle_; }

private:
    sqlite3* handle_;
};

}  // namespace db::sqlite
