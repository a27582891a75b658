#pragma once

#include <QHash>
#include <QString>
#include <vector>

#include "RemotableTypes.h"

namespace soap {

// Maps XML types to the catalog's types: classes, arrays, enumerations and text types, each
// under its unit. Registration order is kept. Not thread-safe: filled and emptied on the
// thread that loads the module.
class RemotableTypeRegistry {
public:
    void registerXSClass(const ClassType& aClass, const QString& uri, const QString& name,
                         const QString& extName, bool isScalar = false,
                         MultiRefOption multiRefOpt = MultiRefOption::ocDefault);
    void registerXSInfo(const TypeInfo& info, const QString& uri, const QString& name,
                        const QString& extName);
    void registerExternalPropName(const TypeKey& aClass, const QString& internalName,
                                  const QString& externalName);

    const ClassEntry* findClass(const TypeKey& key) const;
    const InfoEntry* findInfo(const TypeKey& key) const;
    const std::vector<ClassEntry>& classes() const { return m_classes; }
    const std::vector<InfoEntry>& infos() const { return m_infos; }

    int classCount() const { return int(m_classes.size()); }
    int infoCount(InfoKind kind) const;
    int externalPropNameCount() const;
    bool isEmpty() const { return m_classes.empty() && m_infos.empty(); }
    void clear();

private:
    static QString indexKey(const TypeKey& key) { return key.unit + u'/' + key.name; }
    bool contains(const TypeKey& key) const {
        return m_classIndex.contains(indexKey(key)) || m_infoIndex.contains(indexKey(key));
    }

    std::vector<ClassEntry> m_classes;
    std::vector<InfoEntry> m_infos;
    QHash<QString, std::size_t> m_classIndex;
    QHash<QString, std::size_t> m_infoIndex;
};

}  // namespace soap
