#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "Connection.h"
#include "ConnectionFactory.h"

namespace db {

class Query;

// A named database connection, the counterpart of the old TDatabase: queries name it
// ("Data_Base", matched without regard to case) and it either runs on a borrowed handle of the
// host or opens by itself from its parameter list. Single-threaded (the GUI thread).
class Database {
public:
    explicit Database(const QString& databaseName);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& databaseName() const { return name_; }

    // Name=Value lines; keys match without regard to case and the first occurrence wins.
    const QStringList& params() const { return params_; }
    void setParams(const QStringList& lines);
    [[nodiscard]] QString param(const QString& key) const;

    // Runs the host's session (a borrowed connection: closing only lets go of it) in place of
    // any connection it had; detach() lets go of it again.
    void attach(std::unique_ptr<Connection> borrowed);
    void detach();

    // The backend that open() and openWith() use (ConnectionFactory); kDefaultDriver unless set.
    const QString& driverName() const { return driverName_; }
    void setDriverName(const QString& driverName) { driverName_ = driverName; }

    // Opens by itself: through the opener when one is set (it calls openWith), else from the
    // parameter list ("SERVER NAME", "USER NAME", "PASSWORD"); then runs the after-connect handler.
    void open();
    void openWith(const QString& serverName, const QString& userName, const QString& password);
    // Supplies what open() needs without keeping secrets in the parameter list.
    void setOpener(std::function<void(Database&)> opener) { opener_ = std::move(opener); }
    // Closes the data sets attached to it, then the connection (detaching a borrowed handle).
    void close();
    [[nodiscard]] bool connected() const { return connection_ != nullptr; }

    void setAfterConnect(std::function<void(Database&)> handler) {
        afterConnect_ = std::move(handler);
    }

    // The open connection; opens by itself first when needed.
    Connection& connection();

    void closeDataSets();

private:
    friend class Query;
    void attachDataSet(Query* q);
    void detachDataSet(Query* q);

    QString name_;
    QString driverName_ = QString::fromLatin1(kDefaultDriver);
    QStringList params_;
    std::unique_ptr<Connection> connection_;
    std::function<void(Database&)> afterConnect_;
    std::function<void(Database&)> opener_;
    std::vector<Query*> dataSets_;
};

// Finds the database of that name (without regard to case), or nullptr.
Database* findDatabase(const QString& name);

}  // namespace db
