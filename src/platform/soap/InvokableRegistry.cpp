#include "InvokableRegistry.h"

#include <algorithm>
#include <numeric>

#include "RegistryError.h"

namespace soap {

namespace {

std::string text(const QString& s) {
    return s.toStdString();
}

}  // namespace

const Parameter* Operation::parameter(const QString& parameterName) const {
    const auto it = std::ranges::find(parameters, parameterName, &Parameter::name);
    return it == parameters.end() ? nullptr : &*it;
}

const Operation* InterfaceType::operation(const QString& operationName) const {
    const auto it = std::ranges::find(operations, operationName, &Operation::name);
    return it == operations.end() ? nullptr : &*it;
}

bool InterfaceEntry::isDocumentStyle() const {
    return std::ranges::find(invokeOptions, InvokeOption::ioDocument) != invokeOptions.end();
}

QString InterfaceEntry::soapAction(const QString& operationName) const {
    return QString(defaultSoapAction).replace(QStringLiteral("%operationName%"), operationName);
}

void InvokableRegistry::registerInterface(const InterfaceType& info, const QString& nameSpace,
                                          const QString& wsdlEncoding, const QString& doc,
                                          const QString& extName) {
    if (m_index.contains(info.name))
        throw RegistryError("interface registered twice: " + text(info.name));
    InterfaceEntry e;
    e.type = info;
    e.nameSpace = nameSpace;
    e.wsdlEncoding = wsdlEncoding;
    e.documentation = doc;
    e.externalName = extName;
    m_index.insert(info.name, m_entries.size());
    m_entries.push_back(std::move(e));
}

InterfaceEntry& InvokableRegistry::entry(const QString& interfaceName) {
    const auto it = m_index.constFind(interfaceName);
    if (it == m_index.cend())
        throw RegistryError("interface not registered: " + text(interfaceName));
    return m_entries[*it];
}

void InvokableRegistry::registerDefaultSOAPAction(const QString& info,
                                                  const QString& defSoapAction) {
    entry(info).defaultSoapAction = defSoapAction;
}

void InvokableRegistry::registerInvokeOptions(const QString& info, InvokeOption option) {
    auto& options = entry(info).invokeOptions;
    if (std::ranges::find(options, option) == options.end()) options.push_back(option);
}

void InvokableRegistry::registerMethodInfo(const QString& info, const QString& internalName,
                                           const QString& externalName, const QString& returnName,
                                           int xmlOptions) {
    InterfaceEntry& e = entry(info);
    if (!e.type.operation(internalName))
        throw RegistryError("no operation " + text(internalName) + " in " + text(info));
    if (methodInfo(info, internalName))
        throw RegistryError("method information registered twice: " + text(info) + "." +
                            text(internalName));
    e.methodInfos.push_back({internalName, externalName, returnName, xmlOptions});
}

void InvokableRegistry::registerParamInfo(const QString& info, const QString& methodName,
                                          const QString& internalParamName,
                                          const QString& externalParamName,
                                          const QString& nameSpace, int xmlOptions) {
    InterfaceEntry& e = entry(info);
    if (!e.type.operation(methodName))
        throw RegistryError("no operation " + text(methodName) + " in " + text(info));
    if (paramInfo(info, methodName, internalParamName))
        throw RegistryError("parameter information registered twice: " + text(info) + "." +
                            text(methodName) + "." + text(internalParamName));
    e.paramInfos.push_back(
        {methodName, internalParamName, externalParamName, nameSpace, xmlOptions});
}

const InterfaceEntry* InvokableRegistry::find(const QString& interfaceName) const {
    const auto it = m_index.constFind(interfaceName);
    return it == m_index.cend() ? nullptr : &m_entries[*it];
}

const MethodInfo* InvokableRegistry::methodInfo(const QString& interfaceName,
                                                const QString& operationName) const {
    const InterfaceEntry* e = find(interfaceName);
    if (!e) return nullptr;
    const auto it = std::ranges::find(e->methodInfos, operationName, &MethodInfo::internalName);
    return it == e->methodInfos.end() ? nullptr : &*it;
}

const ParamInfo* InvokableRegistry::paramInfo(const QString& interfaceName,
                                              const QString& operationName,
                                              const QString& paramName) const {
    const InterfaceEntry* e = find(interfaceName);
    if (!e) return nullptr;
    const auto it = std::ranges::find_if(e->paramInfos, [&](const ParamInfo& p) {
        return p.methodName == operationName && p.internalParamName == paramName;
    });
    return it == e->paramInfos.end() ? nullptr : &*it;
}

int InvokableRegistry::operationCount() const {
    return std::accumulate(
        m_entries.begin(), m_entries.end(), 0,
        [](int n, const InterfaceEntry& e) { return n + int(e.type.operations.size()); });
}

int InvokableRegistry::methodInfoCount() const {
    return std::accumulate(
        m_entries.begin(), m_entries.end(), 0,
        [](int n, const InterfaceEntry& e) { return n + int(e.methodInfos.size()); });
}

int InvokableRegistry::paramInfoCount() const {
    return std::accumulate(
        m_entries.begin(), m_entries.end(), 0,
        [](int n, const InterfaceEntry& e) { return n + int(e.paramInfos.size()); });
}

void InvokableRegistry::clear() {
    m_entries.clear();
    m_index.clear();
}

}  // namespace soap
