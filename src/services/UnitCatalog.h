/*
 * Plain data records that the catalog reader produces and registration consumes. Each record keeps
 * its source line so that errors can point back into the resource.
 */
#pragma once

#include <QString>
#include <variant>
#include <vector>

#include "platform/soap/InvokableTypes.h"
#include "platform/soap/RemotableTypes.h"

namespace services {

// One service unit's catalog as read from its resource, checked and ready to register.
struct CatalogInterface {
    int line = 0;
    soap::InterfaceType type;
    QString nameSpace;
    QString wsdlEncoding;
    QString defaultSoapAction;
    // When true, registration adds the ioDocument invoke option for the interface.
    bool document = false;
    std::vector<soap::MethodInfo> methodInfos;
    std::vector<soap::ParamInfo> paramInfos;
};

struct CatalogClass {
    int line = 0;
    soap::ClassType type;
    QString uri;
    // An xmlName equal to the type name is registered as an empty external name.
    QString xmlName;
    std::vector<soap::ExternalPropName> externalPropNames;
};

struct CatalogInfo {
    int line = 0;
    soap::TypeInfo type;
    QString uri;
    QString xmlName;
};

struct UnitCatalog {
    QString resource;
    QString unit;
    std::vector<CatalogInterface> interfaces;
    std::vector<std::variant<CatalogClass, CatalogInfo>> types;  // registration order
};

}  // namespace services
