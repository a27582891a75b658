#pragma once

#include <QByteArray>
#include <QString>

namespace db::sqlite {

// Salted PBKDF2-SHA256 of a password, as stored for logons and password-protected roles.
struct PasswordHash {
    QByteArray salt;  // hex
    QByteArray hash;  // hex

    static PasswordHash make(const QString& password);
    [[nodiscard]] bool matches(const QString& password) const;
};

}  // namespace db::sqlite
