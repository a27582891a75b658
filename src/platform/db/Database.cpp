#include "Database.h"

#include <algorithm>

#include "DatabaseError.h"
#include "Query.h"

namespace db {

namespace {

std::vector<Database*>& registry() {
    static std::vector<Database*> databases;
    return databases;
}

}  // namespace

Database* findDatabase(const QString& name) {
    for (Database* d : registry())
        if (d->databaseName().compare(name, Qt::CaseInsensitive) == 0) return d;
    return nullptr;
}

Database::Database(const QString& databaseName) : name_(databaseName) {
    registry().push_back(this);
}

Database::~Database() {
    close();  // closes (and so lets go of) every query still open on it
    std::erase(registry(), this);
}

void Database::setParams(const QStringList& lines) {
    params_ = lines;
}

QString Database::param(const QString& key) const {
    for (const QString& line : params_) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        if (line.left(eq).compare(key, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
    }
    return {};
}

void Database::attach(std::unique_ptr<Connection> borrowed) {
    if (connection_) close();
    connection_ = std::move(borrowed);
}

void Database::detach() {
    if (connection_ && connection_->isBorrowed()) close();
}

void Database::open() {
    if (connection_) return;
    if (opener_) {
        opener_(*this);
        if (!connection_)
            throw DatabaseError(QStringLiteral("Database %1 did not open").arg(name_));
        return;
    }
    openWith(param(QStringLiteral("SERVER NAME")), param(QStringLiteral("USER NAME")),
             param(QStringLiteral("PASSWORD")));
}

void Database::openWith(const QString& serverName, const QString& userName,
                        const QString& password) {
    if (connection_) return;
    if (serverName.isEmpty())
        throw DatabaseError(QStringLiteral("ORA-12162: no database named in \"SERVER NAME\""));
    std::unique_ptr<Connection> conn = openConnection(driverName_, serverName);
    if (!userName.isEmpty()) conn->logon(userName, password);
    connection_ = std::move(conn);
    if (afterConnect_) {
        try {
            afterConnect_(*this);
        } catch (...) {
            closeDataSets();
            connection_.reset();
            throw;
        }
    }
}

void Database::close() {
    closeDataSets();
    connection_.reset();
}

Connection& Database::connection() {
    if (!connection_) open();
    return *connection_;
}

void Database::closeDataSets() {
    const std::vector<Query*> sets = dataSets_;
    for (Query* q : sets) q->close();
}

void Database::attachDataSet(Query* q) {
    if (std::find(dataSets_.begin(), dataSets_.end(), q) == dataSets_.end()) dataSets_.push_back(q);
}

void Database::detachDataSet(Query* q) {
    std::erase(dataSets_, q);
}

}  // namespace db
