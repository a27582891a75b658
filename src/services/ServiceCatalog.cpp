/*
 * Ties the catalog pieces together. registerUnits initializes the Qt resource bundle and reads the
 * shared namespace table once. It then reads and registers each named unit in list order through
 * one CatalogReader. The unit lists and resource paths are fixed here, and describeRegistries
 * formats the registries' counters for the log.
 */
#include "ServiceCatalog.h"

#include "CatalogReader.h"
#include "CatalogRegistration.h"
#include "NamespaceTable.h"

// Q_INIT_RESOURCE is called outside the services namespace because the initializer it refers to
// lives in the global namespace.
static void initServiceResources() {
    Q_INIT_RESOURCE(services);
}

namespace services {

const QStringList& unitsBeforeFieldMaps() {
    // A function-local static, built once on the first call and shared by every later caller.
    static const QStringList units{
        QStringLiteral("WS_CEP"),
        QStringLiteral("WSIntegracaoRavex"),
        QStringLiteral("WSIntegracaoSafeTrace"),
        QStringLiteral("WSCargas"),
        QStringLiteral("WSNFe"),
        QStringLiteral("WSCTe"),
        QStringLiteral("WSMDFe"),
        QStringLiteral("InvoiceCareServices1"),
        QStringLiteral("WS_MDE"),
        QStringLiteral("U_RoterizacaoVisilogWS"),
        QStringLiteral("ApisulLog"),
        QStringLiteral("WS_PamCard"),
    };
    return units;
}

const QStringList& unitsAfterFieldMaps() {
    static const QStringList units{QStringLiteral("U_AverbacaoSeguroATM")};
    return units;
}

QString unitResource(const QString& unit) {
    // Example: unit "WSCargas" maps to ":/services/catalog/WSCargas.cat".
    return QStringLiteral(":/services/catalog/%1.cat").arg(unit);
}

QString namespaceResource() {
    return QStringLiteral(":/services/catalog/namespaces.cat");
}

void registerUnits(const QStringList& units, soap::InvokableRegistry& invokables,
                   soap::RemotableTypeRegistry& types) {
    // The resources must be initialized before fromResource opens the namespace file with QFile.
    initServiceResources();
    // A bad namespace resource throws here, before any unit is read. The reader keeps a reference
    // to this table, so the table must outlive it.
    const NamespaceTable namespaces = NamespaceTable::fromResource(namespaceResource());
    const CatalogReader reader(namespaces);
    // Units registered earlier in the list stay registered when a later unit throws.
    for (const QString& unit : units)
        registerUnit(reader.readResource(unitResource(unit), unit), invokables, types);
}

QString describeRegistries(const soap::InvokableRegistry& invokables,
                           const soap::RemotableTypeRegistry& types) {
    return QStringLiteral(
               "%1 interfaces, %2 operations, %3 method infos, %4 parameter infos, %5 classes, %6 "
               "arrays, "
               "%7 enumerations, %8 text types")
        .arg(invokables.interfaceCount())
        .arg(invokables.operationCount())
        .arg(invokables.methodInfoCount())
        .arg(invokables.paramInfoCount())
        .arg(types.classCount())
        .arg(types.infoCount(soap::InfoKind::Array))
        .arg(types.infoCount(soap::InfoKind::Enumeration))
        .arg(types.infoCount(soap::InfoKind::Text));
}

}  // namespace services
