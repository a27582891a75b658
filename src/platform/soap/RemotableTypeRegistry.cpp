#include "RemotableTypeRegistry.h"

#include <algorithm>
#include <numeric>

#include "RegistryError.h"

namespace soap {

namespace {

std::string text(const TypeKey& k) {
    return (k.unit + u'.' + k.name).toStdString();
}

}  // namespace

const Member* ClassEntry::member(const QString& memberName) const {
    const auto it = std::ranges::find(type.members, memberName, &Member::name);
    return it == type.members.end() ? nullptr : &*it;
}

const ExternalPropName* ClassEntry::externalPropName(const QString& memberName) const {
    const auto it =
        std::ranges::find(externalPropNames, memberName, &ExternalPropName::internalName);
    return it == externalPropNames.end() ? nullptr : &*it;
}

void RemotableTypeRegistry::registerXSClass(const ClassType& aClass, const QString& uri,
                                            const QString& name, const QString& extName,
                                            bool isScalar, MultiRefOption multiRefOpt) {
    if (contains(aClass.key)) throw RegistryError("type registered twice: " + text(aClass.key));
    m_classIndex.insert(indexKey(aClass.key), m_classes.size());
    m_classes.push_back({aClass, uri, name, extName, isScalar, multiRefOpt, {}});
}

void RemotableTypeRegistry::registerXSInfo(const TypeInfo& info, const QString& uri,
                                           const QString& name, const QString& extName) {
    if (contains(info.key)) throw RegistryError("type registered twice: " + text(info.key));
    m_infoIndex.insert(indexKey(info.key), m_infos.size());
    m_infos.push_back({info, uri, name, extName});
}

void RemotableTypeRegistry::registerExternalPropName(const TypeKey& aClass,
                                                     const QString& internalName,
                                                     const QString& externalName) {
    const auto found = m_classIndex.constFind(indexKey(aClass));
    if (found == m_classIndex.cend()) throw RegistryError("class not registered: " + text(aClass));
    ClassEntry* it = &m_classes[*found];
    if (!it->member(internalName))
        throw RegistryError("no member " + internalName.toStdString() + " in " + text(aClass));
    if (it->externalPropName(internalName))
        throw RegistryError("external name registered twice: " + text(aClass) + "." +
                            internalName.toStdString());
    it->externalPropNames.push_back({internalName, externalName});
}

const ClassEntry* RemotableTypeRegistry::findClass(const TypeKey& key) const {
    const auto it = m_classIndex.constFind(indexKey(key));
    return it == m_classIndex.cend() ? nullptr : &m_classes[*it];
}

const InfoEntry* RemotableTypeRegistry::findInfo(const TypeKey& key) const {
    const auto it = m_infoIndex.constFind(indexKey(key));
    return it == m_infoIndex.cend() ? nullptr : &m_infos[*it];
}

int RemotableTypeRegistry::infoCount(InfoKind kind) const {
    return int(std::ranges::count(m_infos, kind, [](const InfoEntry& i) { return i.type.kind; }));
}

int RemotableTypeRegistry::externalPropNameCount() const {
    return std::accumulate(m_classes.begin(), m_classes.end(), 0, [](int n, const ClassEntry& c) {
        return n + int(c.externalPropNames.size());
    });
}

void RemotableTypeRegistry::clear() {
    m_classes.clear();
    m_infos.clear();
    m_classIndex.clear();
    m_infoIndex.clear();
}

}  // namespace soap
