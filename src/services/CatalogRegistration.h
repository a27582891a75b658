#pragma once

#include "UnitCatalog.h"
#include "platform/soap/InvokableRegistry.h"
#include "platform/soap/RemotableTypeRegistry.h"

namespace services {

// Registers one unit's checked catalog: each interface with its namespace and encoding, then its
// default SOAP action, then the document option where it has one, then its operation metadata;
// then the unit's types, each class followed by the external names of its array members.
// A unit whose interfaces or types are already registered fails (CatalogError) before anything
// is registered.
void registerUnit(const UnitCatalog& unit, soap::InvokableRegistry& invokables,
                  soap::RemotableTypeRegistry& types);

}  // namespace services
