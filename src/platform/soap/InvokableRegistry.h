#pragma once

#include <QHash>
#include <QString>
#include <vector>

#include "InvokableTypes.h"

namespace soap {

// Interfaces of outside services with their operations and the XML details of operations and
// parameters, kept keyed by interface, operation and parameter. Registration order is kept.
// Not thread-safe: filled and emptied on the thread that loads the module.
class InvokableRegistry {
public:
    void registerInterface(const InterfaceType& info, const QString& nameSpace,
                           const QString& wsdlEncoding, const QString& doc = {},
                           const QString& extName = {});
    void registerDefaultSOAPAction(const QString& info, const QString& defSoapAction);
    void registerInvokeOptions(const QString& info, InvokeOption option);
    void registerMethodInfo(const QString& info, const QString& internalName,
                            const QString& externalName, const QString& returnName, int xmlOptions);
    void registerParamInfo(const QString& info, const QString& methodName,
                           const QString& internalParamName, const QString& externalParamName,
                           const QString& nameSpace, int xmlOptions);

    bool contains(const QString& interfaceName) const { return m_index.contains(interfaceName); }
    const InterfaceEntry* find(const QString& interfaceName) const;
    const std::vector<InterfaceEntry>& interfaces() const { return m_entries; }
    const MethodInfo* methodInfo(const QString& interfaceName, const QString& operationName) const;
    const ParamInfo* paramInfo(const QString& interfaceName, const QString& operationName,
                               const QString& paramName) const;

    int interfaceCount() const { return int(m_entries.size()); }
    int operationCount() const;
    int methodInfoCount() const;
    int paramInfoCount() const;
    bool isEmpty() const { return m_entries.empty(); }
    void clear();

private:
    InterfaceEntry& entry(const QString& interfaceName);

    std::vector<InterfaceEntry> m_entries;
    QHash<QString, std::size_t> m_index;
};

}  // namespace soap
