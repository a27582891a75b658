#pragma once

#include <QString>
#include <vector>

namespace soap {

// A type is named inside the unit that declares it: two units may each declare a type of the
// same name and XML name, and those are two types.
struct TypeKey {
    QString unit;
    QString name;
    friend bool operator==(const TypeKey&, const TypeKey&) = default;
};

struct Member {
    QString name;  // XML element name
    QString type;
    int options = 0;  // XmlOption bits
};

// A class as declared: its base and members, before registration gives it a namespace.
struct ClassType {
    TypeKey key;
    QString base = QStringLiteral("TRemotable");
    bool elementAlias = false;    // a global element of the base's complex type; adds nothing
    std::vector<Member> members;  // schema sequence order
};

enum class MultiRefOption { ocDefault, ocMultiRef, ocNoMultiRef };

struct ExternalPropName {
    QString internalName;  // the member
    QString externalName;  // attribute list, e.g. [ArrayItemName="fields"]
};

struct ClassEntry {
    ClassType type;
    QString uri;
    QString name;
    QString extName;  // XML name when it differs from name, else empty
    bool isScalar = false;
    MultiRefOption multiRef = MultiRefOption::ocDefault;
    std::vector<ExternalPropName> externalPropNames;

    QString xmlName() const { return extName.isEmpty() ? name : extName; }
    const Member* member(const QString& memberName) const;
    const ExternalPropName* externalPropName(const QString& memberName) const;
};

enum class InfoKind { Array, Enumeration, Text };

struct EnumMember {
    QString name;          // identifier
    QString externalName;  // value on the wire; empty: same as name
    QString wireName() const { return externalName.isEmpty() ? name : externalName; }
};

// A type that is not a class: a dynamic array of one item type, an enumeration or a text type.
struct TypeInfo {
    TypeKey key;
    InfoKind kind = InfoKind::Array;
    QString itemType;                // arrays
    std::vector<EnumMember> values;  // enumerations, ordinal order
};

struct InfoEntry {
    TypeInfo type;
    QString uri;
    QString name;
    QString extName;

    QString xmlName() const { return extName.isEmpty() ? name : extName; }
};

}  // namespace soap
