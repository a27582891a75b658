#pragma once

#include <libpq-fe.h>
#include <memory>

namespace db::postgres {

struct PgConnDeleter {
    void operator()(PGconn* c) const { PQfinish(c); }
};
struct PgResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
struct PgCancelDeleter {
    void operator()(PGcancel* c) const { PQfreeCancel(c); }
};

// A session we opened and close.
using OwnedConnection = std::unique_ptr<PGconn, PgConnDeleter>;
using Result = std::unique_ptr<PGresult, PgResultDeleter>;
using CancelHandle = std::unique_ptr<PGcancel, PgCancelDeleter>;

// The host's session: used, never closed (there is no way to close it through this type).
class BorrowedConnection {
public:
    explicit BorrowedConnection(PGconn* c) : conn_(c) {}
    PGconn* get() const { return conn_; }

private:
    PGconn* conn_;
};

}  // namespace db::postgres
