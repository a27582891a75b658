#pragma once

#include <QString>
#include <QStringList>

#include "platform/soap/InvokableRegistry.h"
#include "platform/soap/RemotableTypeRegistry.h"

namespace services {

// The service units in their load order. The bank-slip field maps are built between the two
// lists.
const QStringList& unitsBeforeFieldMaps();
const QStringList& unitsAfterFieldMaps();

// The catalog resource of a unit, and the namespace symbols they all use.
QString unitResource(const QString& unit);
QString namespaceResource();

// Reads and registers the units' catalogs, in the order given. Each unit registers entirely or
// not at all; the first failing unit stops the run with its CatalogError.
void registerUnits(const QStringList& units, soap::InvokableRegistry& invokables,
                   soap::RemotableTypeRegistry& types);

// "15 interfaces, 281 operations, ..." for the log.
QString describeRegistries(const soap::InvokableRegistry& invokables,
                           const soap::RemotableTypeRegistry& types);

}  // namespace services
