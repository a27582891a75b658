#pragma once

#include <QString>

#include "NamespaceTable.h"
#include "UnitCatalog.h"

namespace services {

// Reads one service unit's catalog resource (format: docs/service-catalog.md) and checks it:
// malformed records, duplicates, unknown type names, unknown namespace symbols, metadata for
// parameters an operation does not declare, and metadata namespaces that differ from the
// namespace their type is registered under. Every failure is a CatalogError naming the
// resource and the line.
class CatalogReader {
public:
    explicit CatalogReader(const NamespaceTable& namespaces) : m_namespaces(namespaces) {}

    UnitCatalog readResource(const QString& resource, const QString& expectedUnit) const;
    UnitCatalog read(const QString& resource, const QString& text,
                     const QString& expectedUnit) const;

private:
    const NamespaceTable& m_namespaces;
};

}  // namespace services
