/*
 * Builds the namespace symbol table from a catalog resource and resolves the namespace values of
 * records against it, failing through the record's CatalogLine.
 */
#include "NamespaceTable.h"

#include <QFile>

#include "CatalogError.h"
#include "CatalogLine.h"

namespace services {

NamespaceTable NamespaceTable::fromResource(const QString& resource) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw CatalogError(resource, 0, QStringLiteral("cannot be read"));
    return fromText(resource, QString::fromUtf8(file.readAll()));
}

NamespaceTable NamespaceTable::fromText(const QString& resource, const QString& text) {
    NamespaceTable table;
    for (const CatalogLine& line : splitCatalog(
             resource, text, {{QStringLiteral("namespace"), {QStringLiteral("uri")}}}, {})) {
        const QString uri = line.required(QStringLiteral("uri"));
        // A URI must hold a colon; resolve uses the same test to accept a URI that is written out.
        if (!uri.contains(u':')) line.fail(QStringLiteral("'%1' is not a URI").arg(uri));
        // A repeated symbol fails instead of letting the later record overwrite the first.
        if (table.m_uris.contains(line.name))
            line.fail(QStringLiteral("duplicate namespace symbol %1").arg(line.name));
        table.m_uris.insert(line.name, uri);
    }
    return table;
}

QString NamespaceTable::resolve(const QString& value, const CatalogLine& line) const {
    const qsizetype plus = value.indexOf(u'+');
    const QString symbol = plus < 0 ? value : value.left(plus);
    const auto it = m_uris.constFind(symbol);
    // Example: with NS mapped to "urn:a", the value "NS+/b" gives "urn:a/b" and "NS" gives
    // "urn:a".
    if (it != m_uris.cend()) return *it + (plus < 0 ? QString() : value.mid(plus + 1));
    // If no known symbol stands before a '+', the value is taken as is when it holds a colon.
    if (value.contains(u':')) return value;
    line.fail(QStringLiteral("unknown namespace symbol '%1'").arg(symbol));
}

}  // namespace services
