#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace db::sqlite {

// Salted PBKDF2-SHA256 of a password, as stored for logons and password-protected roles. The
// stored hash names its algorithm and iteration count ("pbkdf2-sha256$600000$HEX"), so the count
// can be raised for new hashes while older ones still verify; a bare HEX is the older form.
struct PasswordHash {
    static constexpr int kIterations = 600000;

    QByteArray salt;  // hex
    QByteArray hash;

    // `iterations` below kIterations is for test fixtures only: the count travels with the hash.
    static PasswordHash make(const QString& password, int iterations = kIterations);
    [[nodiscard]] bool matches(const QString& password) const;
    // The count this hash was made with; 0 for a form we do not know.
    [[nodiscard]] int iterations() const;
};

}  // namespace db::sqlite
