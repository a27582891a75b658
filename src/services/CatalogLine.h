#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace services {

// One record of a catalog resource: a keyword, usually a name, then key=value fields.
struct CatalogLine {
    QString resource;
    int number = 0;
    QString keyword;
    QString name;
    QHash<QString, QString> fields;

    bool has(const QString& key) const { return fields.contains(key); }
    QString value(const QString& key) const { return fields.value(key); }
    // The value of a key that must be present (it may be empty).
    QString required(const QString& key) const;
    [[noreturn]] void fail(const QString& message) const;
};

// Splits a resource into its records, skipping blank lines and # comments. Keywords listed in
// `unnamed` take no name token. Unknown keywords and keys not allowed for a keyword are errors.
std::vector<CatalogLine> splitCatalog(const QString& resource, const QString& text,
                                      const QHash<QString, QStringList>& allowedKeys,
                                      const QStringList& unnamed);

}  // namespace services
