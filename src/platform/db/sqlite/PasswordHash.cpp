#include "PasswordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace db::sqlite {

namespace {

constexpr int kIterations = 20000;

QByteArray derive(const QString& password, const QByteArray& saltHex) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(),
                                              QByteArray::fromHex(saltHex), kIterations, 32)
        .toHex();
}

}  // namespace

PasswordHash PasswordHash::make(const QString& password) {
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
    PasswordHash h;
    h.salt = salt.toHex();
    h.hash = derive(password, h.salt);
    return h;
}

bool PasswordHash::matches(const QString& password) const {
    const QByteArray candidate = derive(password, salt);
    if (candidate.size() != hash.size()) return false;
    unsigned char diff = 0;  // constant time
    for (qsizetype i = 0; i < hash.size(); ++i) diff |= candidate[i] ^ hash[i];
    return diff == 0;
}

}  // namespace db::sqlite
