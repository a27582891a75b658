#pragma once

#include <QByteArray>
#include <QString>

#include "InvokableRegistry.h"
#include "RemotableTypeRegistry.h"

namespace soap {

// A WSDL 1.1 document of one registered interface, built from the registries alone: a schema
// per namespace for the catalog types the operations reach, the operations' messages, the port
// type, a SOAP 1.1 binding in the interface's style with each operation's SOAP action, and a
// service whose address is given by the caller.
//
// Document style is wrapped: an operation's request is an element named after it holding its
// parameters, the response an element "<operation>Response" holding the result element (named
// by the method information, "return" without one). Remote-procedure style uses SOAP encoding,
// one message part per parameter. Element options (optional, unbounded, nillable, unqualified)
// come from the parameter information and the class members.
class WsdlWriter {
public:
    WsdlWriter(const InvokableRegistry& invokables, const RemotableTypeRegistry& types)
        : m_invokables(invokables), m_types(types) {}

    QByteArray write(const QString& interfaceName, const QString& address) const;

private:
    const InvokableRegistry& m_invokables;
    const RemotableTypeRegistry& m_types;
};

// The element of a parameter or result as the registries describe it; shared by the WSDL and
// the envelopes so that both agree.
struct OperationElement {
    QString name;
    QString type;
    int options = 0;
};
struct OperationElements {
    std::vector<OperationElement> request;   // by value and in-out parameters
    std::vector<OperationElement> response;  // the result element, then in-out and out parameters
};
OperationElements operationElements(const InvokableRegistry& invokables,
                                    const InterfaceEntry& entry, const Operation& operation);

}  // namespace soap
