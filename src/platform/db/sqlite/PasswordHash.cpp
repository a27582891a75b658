#include "PasswordHash.h"

#include <openssl/evp.h>
#include <QByteArrayList>
#include <QRandomGenerator>
#include <stdexcept>

namespace db::sqlite {

namespace {

// Hashes written before the stored form named its algorithm were PBKDF2-SHA256 with this count.
constexpr int kLegacyIterations = 20000;
constexpr const char* kAlgorithm = "pbkdf2-sha256";

// OpenSSL's PBKDF2: the iteration counts a password needs today take seconds in a generic HMAC
// loop.
QByteArray derive(const QString& password, const QByteArray& saltHex, int iterations) {
    const QByteArray secret = password.toUtf8();
    const QByteArray salt = QByteArray::fromHex(saltHex);
    QByteArray key(32, '\0');
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), int(key.size()),
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        throw std::runtime_error("the password hash could not be computed");
    return key.toHex();
}

struct StoredForm {
    int iterations = 0;
    QByteArray digest;
};

// "pbkdf2-sha256$ITERATIONS$HEX", or the legacy bare HEX.
std::optional<StoredForm> parse(const QByteArray& stored) {
    const QList<QByteArray> parts = stored.split('$');
    if (parts.size() == 1) return StoredForm{kLegacyIterations, stored};
    bool ok = false;
    const int iterations = parts.size() == 3 && parts[0] == kAlgorithm ? parts[1].toInt(&ok) : 0;
    if (!ok || iterations < 1) return std::nullopt;
    return StoredForm{iterations, parts[2]};
}

}  // namespace

PasswordHash PasswordHash::make(const QString& password, int iterations) {
    if (iterations < 1) throw std::invalid_argument("a password hash needs at least one iteration");
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
    PasswordHash h;
    h.salt = salt.toHex();
    h.hash = QByteArray(kAlgorithm) + '$' + QByteArray::number(iterations) + '$' +
             derive(password, h.salt, iterations);
    return h;
}

int PasswordHash::iterations() const {
    const auto form = parse(hash);
    return form ? form->iterations : 0;
}

bool PasswordHash::matches(const QString& password) const {
    const auto form = parse(hash);
    if (!form) return false;  // a form we do not know never matches
    const QByteArray candidate = derive(password, salt, form->iterations);
    if (candidate.size() != form->digest.size()) return false;
    unsigned char diff = 0;  // constant time
    for (qsizetype i = 0; i < candidate.size(); ++i) diff |= candidate[i] ^ form->digest[i];
    return diff == 0;
}

}  // namespace db::sqlite
