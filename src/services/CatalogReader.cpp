#include "CatalogReader.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QUuid>

#include "CatalogError.h"
#include "CatalogLine.h"
#include "platform/soap/AttributeList.h"
#include "platform/soap/XmlOptions.h"
#include "platform/soap/XmlSchemaTypes.h"

namespace services {

namespace {

using soap::AttributeList;

const QHash<QString, QStringList>& recordKeys() {
    static const QHash<QString, QStringList> keys{
        {QStringLiteral("unit"), {}},
        {QStringLiteral("interface"),
         {QStringLiteral("guid"), QStringLiteral("ns"), QStringLiteral("encoding"),
          QStringLiteral("action"), QStringLiteral("style")}},
        {QStringLiteral("operation"), {QStringLiteral("result")}},
        {QStringLiteral("parameter"), {QStringLiteral("type"), QStringLiteral("mode")}},
        {QStringLiteral("methodinfo"), {QStringLiteral("return"), QStringLiteral("options")}},
        {QStringLiteral("paraminfo"),
         {QStringLiteral("ns"), QStringLiteral("item"), QStringLiteral("options")}},
        {QStringLiteral("class"),
         {QStringLiteral("ns"), QStringLiteral("xml"), QStringLiteral("base"),
          QStringLiteral("alias-of")}},
        {QStringLiteral("member"),
         {QStringLiteral("type"), QStringLiteral("options"), QStringLiteral("item")}},
        {QStringLiteral("array"),
         {QStringLiteral("ns"), QStringLiteral("xml"), QStringLiteral("item")}},
        {QStringLiteral("enum"),
         {QStringLiteral("ns"), QStringLiteral("xml"), QStringLiteral("values")}},
        {QStringLiteral("text"), {QStringLiteral("ns"), QStringLiteral("xml")}},
    };
    return keys;
}

int xmlOptions(const CatalogLine& line) {
    if (!line.has(QStringLiteral("options"))) return 0;
    bool ok = false;
    const int options = line.value(QStringLiteral("options")).toInt(&ok);
    if (!ok || options < 0 || (options & ~soap::XmlOption::All))
        line.fail(QStringLiteral("'%1' is not a set of XML option bits")
                      .arg(line.value(QStringLiteral("options"))));
    return options;
}

QString nonEmpty(const CatalogLine& line, const QString& key) {
    const QString value = line.required(key);
    if (value.isEmpty()) line.fail(QStringLiteral("%1= is empty").arg(key));
    return value;
}

// A type name used somewhere, checked once the whole unit is read.
struct TypeUse {
    QString name;
    int line;
};

// A paraminfo whose namespace must match the one its parameter's type is registered under.
struct NamespaceUse {
    QString typeName;
    QString uri;
    int line;
};

class Reading {
public:
    Reading(const NamespaceTable& namespaces, const QString& resource, const QString& expectedUnit)
        : m_namespaces(namespaces), m_expectedUnit(expectedUnit) {
        m_unit.resource = resource;
    }

    void take(const CatalogLine& line) {
        const QString& k = line.keyword;
        if (k == u"unit") return unit(line);
        if (m_unit.unit.isEmpty())
            line.fail(QStringLiteral("the resource must begin with 'unit %1'").arg(m_expectedUnit));
        if (k == u"interface") return interface(line);
        if (k == u"operation") return operation(line);
        if (k == u"parameter") return parameter(line);
        if (k == u"methodinfo") return methodInfo(line);
        if (k == u"paraminfo") return paramInfo(line);
        if (k == u"class") return classRecord(line);
        if (k == u"member") return member(line);
        if (k == u"array") return array(line);
        if (k == u"enum") return enumeration(line);
        if (k == u"text") return textType(line);
    }

    UnitCatalog finish() {
        if (m_unit.unit.isEmpty())
            throw CatalogError(
                m_unit.resource, 1,
                QStringLiteral("the resource must begin with 'unit %1'").arg(m_expectedUnit));
        for (const TypeUse& use : m_typeUses)
            if (!soap::XmlSchemaTypes::isScalar(use.name) && !m_typeUris.contains(use.name))
                throw CatalogError(m_unit.resource, use.line,
                                   QStringLiteral("unknown type name '%1'").arg(use.name));
        for (const TypeUse& use : m_classUses)
            if (!m_classNames.contains(use.name))
                throw CatalogError(m_unit.resource, use.line,
                                   QStringLiteral("unknown class '%1'").arg(use.name));
        for (const NamespaceUse& use : m_namespaceUses) {
            const auto it = m_typeUris.constFind(use.typeName);
            if (it != m_typeUris.cend() && *it != use.uri)
                throw CatalogError(m_unit.resource, use.line,
                                   QStringLiteral("namespace %1 differs from %2's namespace %3")
                                       .arg(use.uri, use.typeName, *it));
        }
        return std::move(m_unit);
    }

private:
    [[noreturn]] static void duplicate(const CatalogLine& line, const QString& what) {
        line.fail(QStringLiteral("duplicate %1 '%2'").arg(what, line.name));
    }

    void unit(const CatalogLine& line) {
        if (!m_unit.unit.isEmpty()) line.fail(QStringLiteral("a second unit record"));
        if (line.name != m_expectedUnit)
            line.fail(
                QStringLiteral("unit %1 where %2 was expected").arg(line.name, m_expectedUnit));
        m_unit.unit = line.name;
    }

    CatalogInterface& currentInterface(const CatalogLine& line) {
        if (m_unit.interfaces.empty() || m_inTypes)
            line.fail(QStringLiteral("%1 outside an interface").arg(line.keyword));
        return m_unit.interfaces.back();
    }

    soap::Operation& currentOperation(const CatalogLine& line) {
        CatalogInterface& i = currentInterface(line);
        if (i.type.operations.empty())
            line.fail(QStringLiteral("%1 outside an operation").arg(line.keyword));
        return i.type.operations.back();
    }

    void interface(const CatalogLine& line) {
        if (m_inTypes) line.fail(QStringLiteral("interfaces come before the unit's types"));
        for (const CatalogInterface& i : m_unit.interfaces)
            if (i.type.name == line.name) duplicate(line, QStringLiteral("interface"));
        CatalogInterface i;
        i.line = line.number;
        i.type.name = line.name;
        i.type.unit = m_unit.unit;
        const QString guid = line.required(QStringLiteral("guid"));
        i.type.guid = QUuid::fromString(guid);
        if (i.type.guid.isNull() || !guid.startsWith(u'{'))
            line.fail(QStringLiteral("'%1' is not a GUID in braces").arg(guid));
        i.nameSpace = m_namespaces.resolve(nonEmpty(line, QStringLiteral("ns")), line);
        i.wsdlEncoding = line.required(QStringLiteral("encoding"));
        const QString action = line.required(QStringLiteral("action"));
        i.defaultSoapAction = action.isEmpty() ? QString() : m_namespaces.resolve(action, line);
        const QString style = line.required(QStringLiteral("style"));
        if (style != u"document" && style != u"rpc")
            line.fail(QStringLiteral("style '%1' is neither document nor rpc").arg(style));
        i.document = style == u"document";
        m_unit.interfaces.push_back(std::move(i));
        m_metadataOf.clear();
    }

    void operation(const CatalogLine& line) {
        CatalogInterface& i = currentInterface(line);
        if (i.type.operation(line.name)) duplicate(line, QStringLiteral("operation"));
        soap::Operation op;
        op.name = line.name;
        if (line.has(QStringLiteral("result"))) {
            op.resultType = nonEmpty(line, QStringLiteral("result"));
            m_typeUses.push_back({op.resultType, line.number});
        }
        i.type.operations.push_back(std::move(op));
    }

    void parameter(const CatalogLine& line) {
        soap::Operation& op = currentOperation(line);
        if (m_metadataOf == op.name)
            line.fail(QStringLiteral("parameter after the operation's metadata"));
        if (op.parameter(line.name)) duplicate(line, QStringLiteral("parameter"));
        soap::Parameter p;
        p.name = line.name;
        p.type = nonEmpty(line, QStringLiteral("type"));
        m_typeUses.push_back({p.type, line.number});
        const QString mode = line.value(QStringLiteral("mode"));
        if (mode == u"in-out")
            p.mode = soap::PassingMode::InOut;
        else if (mode == u"out")
            p.mode = soap::PassingMode::Out;
        else if (line.has(QStringLiteral("mode")))
            line.fail(QStringLiteral("mode '%1' is neither in-out nor out").arg(mode));
        op.parameters.push_back(std::move(p));
    }

    void methodInfo(const CatalogLine& line) {
        CatalogInterface& i = currentInterface(line);
        const soap::Operation& op = currentOperation(line);
        if (m_metadataOf == op.name)
            line.fail(QStringLiteral("a second methodinfo for %1").arg(op.name));
        m_metadataOf = op.name;
        m_resultElement = nonEmpty(line, QStringLiteral("return"));
        i.methodInfos.push_back(
            {op.name,
             {},
             AttributeList::format({{QStringLiteral("ReturnName"), m_resultElement}}),
             xmlOptions(line)});
    }

    void paramInfo(const CatalogLine& line) {
        CatalogInterface& i = currentInterface(line);
        const soap::Operation& op = currentOperation(line);
        if (m_metadataOf != op.name)
            line.fail(QStringLiteral("paraminfo before the operation's methodinfo"));
        QString typeName;
        if (const soap::Parameter* p = op.parameter(line.name))
            typeName = p->type;
        else if (line.name == m_resultElement)
            typeName = op.resultType;
        else
            line.fail(QStringLiteral("%1 declares no parameter or result element '%2'")
                          .arg(op.name, line.name));
        for (const soap::ParamInfo& existing : i.paramInfos)
            if (existing.methodName == op.name && existing.internalParamName == line.name)
                duplicate(line, QStringLiteral("paraminfo"));
        AttributeList::Pairs pairs;
        if (line.has(QStringLiteral("ns"))) {
            const QString uri = m_namespaces.resolve(nonEmpty(line, QStringLiteral("ns")), line);
            pairs.emplace_back(QStringLiteral("Namespace"), uri);
            m_namespaceUses.push_back({typeName, uri, line.number});
        }
        if (line.has(QStringLiteral("item")))
            pairs.emplace_back(QStringLiteral("ArrayItemName"),
                               nonEmpty(line, QStringLiteral("item")));
        i.paramInfos.push_back(
            {op.name, line.name, {}, AttributeList::format(pairs), xmlOptions(line)});
    }

    // Common to every type record: a name unique in the unit, a namespace, an XML name.
    template <typename T>
    T typeHeader(const CatalogLine& line) {
        m_inTypes = true;
        if (m_typeUris.contains(line.name)) duplicate(line, QStringLiteral("type"));
        T t;
        t.line = line.number;
        t.type.key = {m_unit.unit, line.name};
        t.uri = m_namespaces.resolve(nonEmpty(line, QStringLiteral("ns")), line);
        t.xmlName =
            line.has(QStringLiteral("xml")) ? nonEmpty(line, QStringLiteral("xml")) : line.name;
        m_typeUris.insert(line.name, t.uri);
        return t;
    }

    void classRecord(const CatalogLine& line) {
        auto c = typeHeader<CatalogClass>(line);
        if (line.has(QStringLiteral("base")) && line.has(QStringLiteral("alias-of")))
            line.fail(QStringLiteral("an element alias takes its base from alias-of="));
        const QString base =
            line.has(QStringLiteral("alias-of")) ? nonEmpty(line, QStringLiteral("alias-of"))
            : line.has(QStringLiteral("base"))   ? nonEmpty(line, QStringLiteral("base"))
                                                 : QString();
        if (!base.isEmpty()) {
            c.type.base = base;
            m_classUses.push_back({base, line.number});
        }
        c.type.elementAlias = line.has(QStringLiteral("alias-of"));
        m_classNames.insert(line.name);
        m_unit.types.emplace_back(std::move(c));
    }

    void member(const CatalogLine& line) {
        if (m_unit.types.empty() || !std::holds_alternative<CatalogClass>(m_unit.types.back()))
            line.fail(QStringLiteral("member outside a class"));
        auto& c = std::get<CatalogClass>(m_unit.types.back());
        if (c.type.elementAlias) line.fail(QStringLiteral("an element alias adds no member"));
        if (c.type.members.end() !=
            std::ranges::find(c.type.members, line.name, &soap::Member::name))
            duplicate(line, QStringLiteral("member"));
        soap::Member m{line.name, nonEmpty(line, QStringLiteral("type")), xmlOptions(line)};
        m_typeUses.push_back({m.type, line.number});
        if (line.has(QStringLiteral("item")))
            c.externalPropNames.push_back(
                {m.name, AttributeList::format({{QStringLiteral("ArrayItemName"),
                                                 nonEmpty(line, QStringLiteral("item"))}})});
        c.type.members.push_back(std::move(m));
    }

    void array(const CatalogLine& line) {
        auto a = typeHeader<CatalogInfo>(line);
        a.type.kind = soap::InfoKind::Array;
        a.type.itemType = nonEmpty(line, QStringLiteral("item"));
        m_typeUses.push_back({a.type.itemType, line.number});
        m_unit.types.emplace_back(std::move(a));
    }

    void enumeration(const CatalogLine& line) {
        auto e = typeHeader<CatalogInfo>(line);
        e.type.kind = soap::InfoKind::Enumeration;
        QSet<QString> seen;
        for (const QString& value : nonEmpty(line, QStringLiteral("values")).split(u',')) {
            // Ident=Wire names a value whose identifier differs from its value on the wire.
            const qsizetype eq = value.indexOf(u'=');
            soap::EnumMember m{eq < 0 ? value : value.left(eq),
                               eq < 0 ? QString() : value.mid(eq + 1)};
            if (m.name.isEmpty() || (eq >= 0 && m.externalName.isEmpty()))
                line.fail(QStringLiteral("empty value in %1").arg(line.name));
            if (seen.contains(m.name))
                line.fail(QStringLiteral("duplicate value '%1' in %2").arg(m.name, line.name));
            seen.insert(m.name);
            e.type.values.push_back(std::move(m));
        }
        m_unit.types.emplace_back(std::move(e));
    }

    void textType(const CatalogLine& line) {
        auto t = typeHeader<CatalogInfo>(line);
        t.type.kind = soap::InfoKind::Text;
        m_unit.types.emplace_back(std::move(t));
    }

    const NamespaceTable& m_namespaces;
    QString m_expectedUnit;
    UnitCatalog m_unit;
    bool m_inTypes = false;
    QString m_metadataOf;                // the operation whose methodinfo has been read
    QString m_resultElement;             // its result element's name
    QHash<QString, QString> m_typeUris;  // type name -> registration namespace
    QSet<QString> m_classNames;
    std::vector<TypeUse> m_typeUses;
    std::vector<TypeUse> m_classUses;
    std::vector<NamespaceUse> m_namespaceUses;
};

}  // namespace

UnitCatalog CatalogReader::readResource(const QString& resource,
                                        const QString& expectedUnit) const {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw CatalogError(resource, 0, QStringLiteral("cannot be read"));
    return read(resource, QString::fromUtf8(file.readAll()), expectedUnit);
}

UnitCatalog CatalogReader::read(const QString& resource, const QString& text,
                                const QString& expectedUnit) const {
    Reading reading(m_namespaces, resource, expectedUnit);
    for (const CatalogLine& line :
         splitCatalog(resource, text, recordKeys(), {QStringLiteral("methodinfo")}))
        reading.take(line);
    return reading.finish();
}

}  // namespace services
