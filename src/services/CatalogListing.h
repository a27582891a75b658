#pragma once

#include <QString>

#include "platform/soap/InvokableRegistry.h"

namespace services {

// Plain-text listings of the invokable registry, for the command line.
class CatalogListing {
public:
    // One line per interface, in registration order: name, unit, style, operation count, namespace.
    static QString interfaces(const soap::InvokableRegistry& registry);
    // A heading with the interface's namespace and SOAP action, then one line per operation in
    // declaration order: "name(parameter: Type, in-out parameter: Type): Result".
    static QString operations(const soap::InterfaceEntry& entry);
    static QString signature(const soap::Operation& operation);
};

}  // namespace services
