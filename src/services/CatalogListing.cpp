#include "CatalogListing.h"

#include <QStringList>

namespace services {

namespace {

QString style(const soap::InterfaceEntry& e) {
    return e.isDocumentStyle() ? QStringLiteral("document") : QStringLiteral("rpc");
}

QString orNone(const QString& s) {
    return s.isEmpty() ? QStringLiteral("(none)") : s;
}

}  // namespace

QString CatalogListing::interfaces(const soap::InvokableRegistry& registry) {
    QString out;
    for (const soap::InterfaceEntry& e : registry.interfaces())
        out += QStringLiteral("%1 %2 %3 %4 %5\n")
                   .arg(e.type.name, -28)
                   .arg(e.type.unit, -22)
                   .arg(style(e), -8)
                   .arg(e.type.operations.size(), 4)
                   .arg(e.nameSpace);
    return out;
}

QString CatalogListing::signature(const soap::Operation& operation) {
    QStringList params;
    for (const soap::Parameter& p : operation.parameters) {
        const QString mode = p.mode == soap::PassingMode::InOut ? QStringLiteral("in-out ")
                             : p.mode == soap::PassingMode::Out ? QStringLiteral("out ")
                                                                : QString();
        params << mode + p.name + QStringLiteral(": ") + p.type;
    }
    QString s = operation.name + u'(' + params.join(QStringLiteral(", ")) + u')';
    if (!operation.resultType.isEmpty()) s += QStringLiteral(": ") + operation.resultType;
    return s;
}

QString CatalogListing::operations(const soap::InterfaceEntry& entry) {
    QString out = QStringLiteral("%1 (unit %2, %3 style, %4 operations)\n")
                      .arg(entry.type.name, entry.type.unit, style(entry))
                      .arg(entry.type.operations.size());
    out += QStringLiteral("  namespace   %1\n").arg(entry.nameSpace);
    out += QStringLiteral("  encoding    %1\n").arg(orNone(entry.wsdlEncoding));
    out += QStringLiteral("  SOAP action %1\n").arg(orNone(entry.defaultSoapAction));
    for (const soap::Operation& op : entry.type.operations)
        out += QStringLiteral("  ") + signature(op) + u'\n';
    return out;
}

}  // namespace services
