/*
 * Resolves a unit's type names to XML Schema names: scalars through a fixed table in the XML
 * Schema namespace, other names as this unit's classes, then infos, in the registry. Array item
 * element names come first from class members' external names at construction, then from an
 * interface's parameter information through adoptItemNames, the later replacing an earlier one for
 * the same array.
 */
#include "XmlSchemaTypes.h"

#include <QHash>

#include "AttributeList.h"
#include "RegistryError.h"

namespace soap {

namespace {

// Keys are run-time type names and values XML Schema local names; several keys share one value.
const QHash<QString, QString>& scalarSchemaTypes() {
    static const QHash<QString, QString> types{
        {QStringLiteral("string"), QStringLiteral("string")},
        {QStringLiteral("WideString"), QStringLiteral("string")},
        {QStringLiteral("Integer"), QStringLiteral("int")},
        {QStringLiteral("SmallInt"), QStringLiteral("short")},
        {QStringLiteral("Int64"), QStringLiteral("long")},
        {QStringLiteral("Byte"), QStringLiteral("unsignedByte")},
        {QStringLiteral("Double"), QStringLiteral("double")},
        {QStringLiteral("Boolean"), QStringLiteral("boolean")},
        {QStringLiteral("Variant"), QStringLiteral("anyType")},
        {QStringLiteral("TXSDateTime"), QStringLiteral("dateTime")},
        {QStringLiteral("TXSDecimal"), QStringLiteral("decimal")},
        {QStringLiteral("IXMLDocument"), QStringLiteral("anyType")},
    };
    return types;
}

}  // namespace

// An external name matching no member of its class is skipped.
XmlSchemaTypes::XmlSchemaTypes(const RemotableTypeRegistry& registry, const QString& unit)
    : m_registry(registry), m_unit(unit) {
    for (const ClassEntry& c : registry.classes()) {
        if (c.type.key.unit != unit) continue;
        for (const ExternalPropName& e : c.externalPropNames)
            if (const Member* m = c.member(e.internalName)) adoptItemName(m->type, e.externalName);
    }
}

// Entries for unknown methods are skipped; a name matching no parameter applies to the result
// type.
void XmlSchemaTypes::adoptItemNames(const InterfaceEntry& entry) {
    for (const ParamInfo& p : entry.paramInfos) {
        const Operation* op = entry.type.operation(p.methodName);
        if (!op) continue;
        const Parameter* param = op->parameter(p.internalParamName);
        adoptItemName(param ? param->type : op->resultType, p.namespaceAttributes);
    }
}

// Kept only for a non-empty ArrayItemName on an array of this unit.
void XmlSchemaTypes::adoptItemName(const QString& typeName, const QString& attributes) {
    const QString item = AttributeList::value(attributes, QStringLiteral("ArrayItemName"));
    const InfoEntry* array = findInfo(typeName);
    if (!item.isEmpty() && array && array->type.kind == InfoKind::Array)
        m_itemNames.insert(typeName, item);
}

bool XmlSchemaTypes::isScalar(const QString& typeName) {
    return scalarSchemaTypes().contains(typeName);
}

// Scalars win over catalog names and classes over infos; "Double" yields the XML Schema namespace
// and "double".
QualifiedName XmlSchemaTypes::qualifiedName(const QString& typeName) const {
    if (const auto it = scalarSchemaTypes().constFind(typeName); it != scalarSchemaTypes().cend())
        return {kXsdNamespace, *it};
    if (const ClassEntry* c = findClass(typeName)) return {c->uri, c->xmlName()};
    if (const InfoEntry* i = findInfo(typeName)) return {i->uri, i->xmlName()};
    throw RegistryError("type not registered: " + (m_unit + u'.' + typeName).toStdString());
}

// Follows chains of aliases; an alias whose base is not a class of this unit throws.
const ClassEntry& XmlSchemaTypes::complexType(const ClassEntry& entry) const {
    if (!entry.type.elementAlias) return entry;
    const ClassEntry* target = findClass(entry.type.base);
    if (!target)
        throw RegistryError("alias of an unregistered class: " + entry.type.base.toStdString());
    return complexType(*target);
}

const ClassEntry* XmlSchemaTypes::baseClass(const ClassEntry& entry) const {
    return entry.type.elementAlias ? nullptr : findClass(entry.type.base);
}

// Inherited fields come first: base member a and own member b give a then b, each with its
// declaring class's namespace.
std::vector<XmlSchemaTypes::Field> XmlSchemaTypes::fields(const ClassEntry& entry) const {
    const ClassEntry& c = complexType(entry);
    std::vector<Field> result;
    if (const ClassEntry* base = baseClass(c)) result = fields(*base);
    for (const Member& m : c.type.members) result.push_back({&m, c.uri, &c});
    return result;
}

QString XmlSchemaTypes::itemElementName(const InfoEntry& array) const {
    // Keyed by the array's own type name, as adoptItemName stored it.
    if (const auto it = m_itemNames.constFind(array.type.key.name); it != m_itemNames.cend())
        return *it;
    const QString& item = array.type.itemType;
    if (item == u"Variant") return QStringLiteral("anyType");
    return qualifiedName(item).local;
}

}  // namespace soap
