#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// A failure reported by the database or the data access layer, with the database's own text
// (Oracle-style "ORA-nnnnn: ..." where the embedded database reproduces one).
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace db
