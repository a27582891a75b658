/*
 * Registers a checked unit catalog in the invokable and remotable-type registries. registerUnit
 * first runs checkNotRegistered over every interface and type. A clash throws CatalogError, naming
 * the resource and the record's line, before any registry is touched. Only then does it walk the
 * interfaces and the types in catalog order. Each type entry is a variant holding either a class
 * or an info record, and it is dispatched on the alternative it holds.
 */
#include "CatalogRegistration.h"

#include "CatalogError.h"

namespace services {

namespace {

void checkNotRegistered(const UnitCatalog& unit, const soap::InvokableRegistry& invokables,
                        const soap::RemotableTypeRegistry& types) {
    for (const CatalogInterface& i : unit.interfaces)
        if (invokables.contains(i.type.name))
            throw CatalogError(
                unit.resource, i.line,
                QStringLiteral("interface %1 is already registered").arg(i.type.name));
    for (const auto& t : unit.types) {
        // std::visit reads the line and key the same way from either alternative, since both
        // CatalogClass and CatalogInfo carry line and type.key.
        const auto [line, key] =
            std::visit([](const auto& e) { return std::pair(e.line, e.type.key); }, t);
        // A key found as either a class or an info counts as taken, so a new class cannot reuse an
        // info's key, and the reverse.
        if (types.findClass(key) || types.findInfo(key))
            throw CatalogError(unit.resource, line,
                               QStringLiteral("type %1 is already registered").arg(key.name));
    }
}

QString extName(const QString& name, const QString& xmlName) {
    // Gives an empty string when the XML name equals the type name: name "Cargo" with xmlName
    // "Cargo" passes "", while xmlName "CargoTO" is passed on as is.
    return xmlName == name ? QString() : xmlName;
}

}  // namespace

void registerUnit(const UnitCatalog& unit, soap::InvokableRegistry& invokables,
                  soap::RemotableTypeRegistry& types) {
    // This must run before the loops; otherwise a clash found midway would leave the unit's
    // earlier entries registered.
    checkNotRegistered(unit, invokables, types);
    for (const CatalogInterface& i : unit.interfaces) {
        invokables.registerInterface(i.type, i.nameSpace, i.wsdlEncoding);
        invokables.registerDefaultSOAPAction(i.type.name, i.defaultSoapAction);
        if (i.document)
            invokables.registerInvokeOptions(i.type.name, soap::InvokeOption::ioDocument);
        for (const soap::MethodInfo& m : i.methodInfos)
            invokables.registerMethodInfo(i.type.name, m.internalName, m.externalName, m.returnName,
                                          m.xmlOptions);
        for (const soap::ParamInfo& p : i.paramInfos)
            invokables.registerParamInfo(i.type.name, p.methodName, p.internalParamName,
                                         p.externalParamName, p.namespaceAttributes, p.xmlOptions);
    }
    for (const auto& t : unit.types) {
        // get_if picks out the classes; any other entry is a CatalogInfo, because the variant has
        // only these two alternatives.
        if (const auto* c = std::get_if<CatalogClass>(&t)) {
            types.registerXSClass(c->type, c->uri, c->type.key.name,
                                  extName(c->type.key.name, c->xmlName));
            for (const soap::ExternalPropName& e : c->externalPropNames)
                types.registerExternalPropName(c->type.key, e.internalName, e.externalName);
        } else {
            const auto& info = std::get<CatalogInfo>(t);
            types.registerXSInfo(info.type, info.uri, info.type.key.name,
                                 extName(info.type.key.name, info.xmlName));
        }
    }
}

}  // namespace services
