#pragma once

#include <QHash>
#include <QString>
#include <vector>

#include "InvokableRegistry.h"
#include "RemotableTypeRegistry.h"

namespace soap {

inline const QString kXsdNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema");

struct QualifiedName {
    QString uri;
    QString local;
    friend bool operator==(const QualifiedName&, const QualifiedName&) = default;
};

// How the types of one unit appear in XML: the schema type of a scalar or the registered
// namespace and XML name of a catalog type, the members of a class with those of its bases, and
// the element an array's items are written as.
class XmlSchemaTypes {
public:
    // Array item names given by the unit's class members are taken in at once.
    XmlSchemaTypes(const RemotableTypeRegistry& registry, const QString& unit);
    // Takes in the array item names given by the parameter information of an interface.
    void adoptItemNames(const InterfaceEntry& entry);

    // The run time's own types (string, Integer, TXSDateTime, ...); every other type is a catalog
    // type.
    static bool isScalar(const QString& typeName);
    QualifiedName qualifiedName(const QString& typeName) const;
    const ClassEntry* findClass(const QString& typeName) const {
        return m_registry.findClass({m_unit, typeName});
    }
    const InfoEntry* findInfo(const QString& typeName) const {
        return m_registry.findInfo({m_unit, typeName});
    }
    // The class an element alias stands for; the class itself otherwise.
    const ClassEntry& complexType(const ClassEntry& entry) const;
    // The parent class of a class, when it is a catalog class.
    const ClassEntry* baseClass(const ClassEntry& entry) const;

    struct Field {
        const Member* member;
        QString uri;  // namespace of the class that declares the member
        const ClassEntry* declaredBy;
    };
    // Members in the order they are written: the base's before the class's own.
    std::vector<Field> fields(const ClassEntry& entry) const;
    // The element name each item of an array is written as: the ArrayItemName that an element of
    // the array's type carries, else the item type's XML name ("anyType" for variants).
    QString itemElementName(const InfoEntry& array) const;

private:
    void adoptItemName(const QString& typeName, const QString& attributes);

    const RemotableTypeRegistry& m_registry;
    QString m_unit;
    QHash<QString, QString> m_itemNames;  // array type -> item element name
};

}  // namespace soap
