#pragma once

#include <QHash>
#include <QString>

namespace services {

struct CatalogLine;

// The namespace symbols of the catalog and their URIs, read from a resource of
// "namespace SYMBOL uri=URI" records.
class NamespaceTable {
public:
    static NamespaceTable fromResource(const QString& resource);
    static NamespaceTable fromText(const QString& resource, const QString& text);

    QString uri(const QString& symbol) const { return m_uris.value(symbol); }
    // A namespace value of a record: SYMBOL, SYMBOL+text (the symbol's URI followed by the text)
    // or a URI written out (it holds a colon). Anything else fails naming the record's line.
    QString resolve(const QString& value, const CatalogLine& line) const;

private:
    QHash<QString, QString> m_uris;
};

}  // namespace services
