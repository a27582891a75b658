#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include "InvokableRegistry.h"
#include "RemotableTypeRegistry.h"

namespace soap {

// A SOAP 1.1 request envelope for one operation of a registered interface, in the interface's
// style and agreeing with WsdlWriter's document.
//
// Arguments are keyed by parameter name. A class value is a QVariantMap keyed by member name: an
// optional member is written only when the map holds it (it was given a value), any other member
// always. An array value is a QVariantList. A null value is written as nil where the element is
// nillable, else as an empty element. Unqualified elements carry no namespace; unbounded
// members repeat their items inline under the member's name.
class EnvelopeBuilder {
public:
    EnvelopeBuilder(const InvokableRegistry& invokables, const RemotableTypeRegistry& types)
        : m_invokables(invokables), m_types(types) {}

    QByteArray request(const QString& interfaceName, const QString& operationName,
                       const QVariantMap& arguments) const;

private:
    const InvokableRegistry& m_invokables;
    const RemotableTypeRegistry& m_types;
};

}  // namespace soap
