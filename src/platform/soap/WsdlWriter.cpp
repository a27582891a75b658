/*
 * Builds the WSDL text for one registered interface in a short-lived Writer. The Writer's
 * constructor walks every request and response element of the interface's operations through
 * ReachedTypes to collect the catalog types they reach, then gives a prefix to the interface
 * namespace and to each reached type's namespace. write then emits the sections in order: one
 * schema per prefixed namespace, messages, port type, binding and service. operationElements is
 * the one source of each operation's element names, types and options, and the constructor, the
 * wrappers and the messages each call it, so all three see the same lists.
 */
#include "WsdlWriter.h"

#include <QMap>
#include <QSet>
#include <QXmlStreamWriter>

#include "AttributeList.h"
#include "RegistryError.h"
#include "XmlOptions.h"
#include "XmlSchemaTypes.h"

namespace soap {

namespace {

// Namespaces of WSDL 1.1, its SOAP binding, SOAP encoding (used only in remote-procedure style)
// and the HTTP transport named on soap:binding.
const QString kWsdl = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
const QString kWsdlSoap = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap/");
const QString kSoapEncoding = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
const QString kHttpTransport = QStringLiteral("http://schemas.xmlsoap.org/soap/http");

// The catalog types an interface reaches, by namespace, in registration order.
class ReachedTypes {
public:
    // Holds a reference, so the XmlSchemaTypes must outlive this object; in Writer that holds
    // because m_types is declared before m_reached.
    explicit ReachedTypes(const XmlSchemaTypes& types) : m_types(types) {}

    // Depth-first walk. Recording a name before recursing stops cycles, such as a class with a
    // member of its own type. Scalars are never recorded, so contains() is false for them, and a
    // name in neither catalog list is recorded but leads nowhere. For an alias the walk moves on
    // to the class it stands for and that class's base and members; for a plain class, reaching
    // complex.name returns at once because the name is already recorded. Enumerations and text
    // types reach nothing further.
    void reach(const QString& typeName) {
        if (m_types.isScalar(typeName) || m_names.contains(typeName)) return;
        m_names.insert(typeName);
        if (const ClassEntry* c = m_types.findClass(typeName)) {
            const ClassEntry& complex = m_types.complexType(*c);
            reach(complex.name);
            if (const ClassEntry* base = m_types.baseClass(complex)) reach(base->name);
            for (const Member& m : complex.type.members) reach(m.type);
        } else if (const InfoEntry* i = m_types.findInfo(typeName)) {
            if (i->type.kind == InfoKind::Array) reach(i->type.itemType);
        }
    }
    bool contains(const QString& typeName) const { return m_names.contains(typeName); }

private:
    const XmlSchemaTypes& m_types;
    // Unit-local type names, not XML names; the Writer matches registry entries against this set
    // together with their unit.
    QSet<QString> m_names;
};

class Writer {
public:
    Writer(const InvokableRegistry& invokables, const RemotableTypeRegistry& registry,
           const InterfaceEntry& entry)
        : m_invokables(invokables),
          m_registry(registry),
          m_entry(entry),
          m_types(registry, entry.type.unit),
          m_reached(m_types) {
        // Runs after the XmlSchemaTypes constructor has taken item names from class members, so
        // for the same array type a name from the parameter information replaces the member's.
        m_types.adoptItemNames(entry);
        // Request and response elements both count, so a type used only as a result or out
        // parameter still gets a declaration.
        for (const Operation& op : entry.type.operations) {
            const OperationElements e = operationElements(invokables, entry, op);
            for (const auto& list : {e.request, e.response})
                for (const OperationElement& el : list) m_reached.reach(el.type);
        }
        // The interface namespace is prefixed first, so it always gets "tns". Catalog namespaces
        // then get ns1, ns2 and so on in registration order, classes before infos, the number
        // being the map size at insertion: with only tns present, the first new URI gets ns1. A
        // URI already present keeps its prefix.
        prefix(entry.nameSpace);
        for (const ClassEntry& c : registry.classes())
            if (c.type.key.unit == entry.type.unit && m_reached.contains(c.name)) prefix(c.uri);
        for (const InfoEntry& i : registry.infos())
            if (i.type.key.unit == entry.type.unit && m_reached.contains(i.name)) prefix(i.uri);
    }

    QByteArray write(const QString& address) {
        QByteArray out;
        QXmlStreamWriter x(&out);
        x.setAutoFormatting(true);
        x.writeStartDocument();
        x.writeStartElement(QStringLiteral("wsdl:definitions"));
        x.writeAttribute(QStringLiteral("name"), m_entry.type.name);
        x.writeAttribute(QStringLiteral("targetNamespace"), m_entry.nameSpace);
        x.writeNamespace(kWsdl, QStringLiteral("wsdl"));
        x.writeNamespace(kWsdlSoap, QStringLiteral("soap"));
        x.writeNamespace(kXsdNamespace, QStringLiteral("xsd"));
        // QMap iterates by URI, so these declarations, like the schemas in types(), come in URI
        // order rather than prefix order.
        for (auto it = m_prefixes.cbegin(); it != m_prefixes.cend(); ++it)
            x.writeNamespace(it.key(), *it);
        types(x);
        messages(x);
        portType(x);
        binding(x);
        service(x, address);
        x.writeEndElement();
        x.writeEndDocument();
        return out;
    }

private:
    bool document() const { return m_entry.isDocumentStyle(); }
    // Always "tns", since the constructor prefixes the interface namespace before any other.
    QString tns() const { return m_prefixes.value(m_entry.nameSpace); }

    void prefix(const QString& uri) {
        if (!m_prefixes.contains(uri))
            m_prefixes.insert(uri, m_prefixes.isEmpty()
                                       ? QStringLiteral("tns")
                                       : QStringLiteral("ns%1").arg(m_prefixes.size()));
    }

    // Scalars resolve to the XML Schema namespace, which write() declares as "xsd"; other types
    // take the prefix of their registered URI, so "Integer" gives "xsd:int". An unregistered name
    // makes qualifiedName throw RegistryError, ending the whole write.
    QString qname(const QString& typeName) const {
        const QualifiedName q = m_types.qualifiedName(typeName);
        return (q.uri == kXsdNamespace ? QStringLiteral("xsd") : m_prefixes.value(q.uri)) + u':' +
               q.local;
    }

    // Each option bit maps to one schema attribute; Reference maps to none. An absent bit leaves
    // the schema default: one occurrence, not nillable, form taken from elementFormDefault.
    void element(QXmlStreamWriter& x, const QString& name, const QString& type, int options) const {
        x.writeEmptyElement(QStringLiteral("xsd:element"));
        x.writeAttribute(QStringLiteral("name"), name);
        x.writeAttribute(QStringLiteral("type"), qname(type));
        if (options & XmlOption::Optional)
            x.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
        if (options & XmlOption::Unbounded)
            x.writeAttribute(QStringLiteral("maxOccurs"), QStringLiteral("unbounded"));
        if (options & XmlOption::Nillable)
            x.writeAttribute(QStringLiteral("nillable"), QStringLiteral("true"));
        if (options & XmlOption::Unqualified)
            x.writeAttribute(QStringLiteral("form"), QStringLiteral("unqualified"));
    }

    // An unbounded array member repeats its items inline: the element takes the item type.
    QString memberType(const Member& m) const {
        // For example, an Unbounded member whose type is an array of string becomes an xsd:string
        // element with maxOccurs unbounded; a non-array type, or a member without Unbounded, keeps
        // its own type.
        if (m.options & XmlOption::Unbounded)
            if (const InfoEntry* i = m_types.findInfo(m.type); i && i->type.kind == InfoKind::Array)
                return i->type.itemType;
        return m.type;
    }

    // Leaves xsd:schema open for the caller to fill and close. Document style qualifies local
    // elements and remote-procedure style leaves them unqualified. Every other prefixed namespace
    // is imported whether used or not, with no schemaLocation.
    void schemaStart(QXmlStreamWriter& x, const QString& uri) const {
        x.writeStartElement(QStringLiteral("xsd:schema"));
        x.writeAttribute(QStringLiteral("targetNamespace"), uri);
        x.writeAttribute(QStringLiteral("elementFormDefault"),
                         document() ? QStringLiteral("qualified") : QStringLiteral("unqualified"));
        for (auto it = m_prefixes.cbegin(); it != m_prefixes.cend(); ++it) {
            if (it.key() == uri) continue;
            x.writeEmptyElement(QStringLiteral("xsd:import"));
            x.writeAttribute(QStringLiteral("namespace"), it.key());
        }
    }

    // The interface namespace's schema is written even when it ends up empty, as it does in
    // remote-procedure style when no catalog type is registered under it.
    void types(QXmlStreamWriter& x) const {
        x.writeStartElement(QStringLiteral("wsdl:types"));
        for (auto it = m_prefixes.cbegin(); it != m_prefixes.cend(); ++it) {
            schemaStart(x, it.key());
            // Wrappers exist only in document style; remote-procedure messages name types
            // directly.
            if (document() && it.key() == m_entry.nameSpace) wrappers(x);
            catalogTypes(x, it.key());
            x.writeEndElement();
        }
        x.writeEndElement();
    }

    // A global element whose anonymous complex type lists the elements in order; with no elements
    // the sequence is empty. The three closes end sequence, complexType and element.
    void wrapper(QXmlStreamWriter& x, const QString& name,
                 const std::vector<OperationElement>& elements) const {
        x.writeStartElement(QStringLiteral("xsd:element"));
        x.writeAttribute(QStringLiteral("name"), name);
        x.writeStartElement(QStringLiteral("xsd:complexType"));
        x.writeStartElement(QStringLiteral("xsd:sequence"));
        for (const OperationElement& e : elements) element(x, e.name, e.type, e.options);
        x.writeEndElement();
        x.writeEndElement();
        x.writeEndElement();
    }

    // These names must match the element references message() builds: the operation name for the
    // request, the name plus "Response" for the response.
    void wrappers(QXmlStreamWriter& x) const {
        for (const Operation& op : m_entry.type.operations) {
            const OperationElements e = operationElements(m_invokables, m_entry, op);
            wrapper(x, op.name, e.request);
            wrapper(x, op.name + QStringLiteral("Response"), e.response);
        }
    }

    // Declares in this schema the reached types of the interface's unit that are registered under
    // uri: classes first, then arrays, enumerations and text types, each group in registration
    // order.
    void catalogTypes(QXmlStreamWriter& x, const QString& uri) const {
        QSet<QString> written;  // "type:" or "element:" + XML name; twins share one declaration
        // True only the first time a key is seen. Element and type keys are kept apart because XML
        // Schema holds elements and types in separate symbol spaces, so an alias may share an XML
        // name with a type. A class and an info with the same XML name share a "type:" key, and
        // only the class is written.
        auto once = [&](const QString& key) {
            if (written.contains(key)) return false;
            written.insert(key);
            return true;
        };
        const QString& unit = m_entry.type.unit;
        for (const ClassEntry& c : m_registry.classes()) {
            if (c.type.key.unit != unit || c.uri != uri || !m_reached.contains(c.name)) continue;
            // An alias declares a nillable global element typed by the class it stands for, after
            // following any chain of aliases; it adds no complexType of its own.
            if (c.type.elementAlias) {
                if (!once(QStringLiteral("element:") + c.xmlName())) continue;
                x.writeEmptyElement(QStringLiteral("xsd:element"));
                x.writeAttribute(QStringLiteral("name"), c.xmlName());
                x.writeAttribute(QStringLiteral("type"), qname(m_types.complexType(c).name));
                x.writeAttribute(QStringLiteral("nillable"), QStringLiteral("true"));
                continue;
            }
            if (!once(QStringLiteral("type:") + c.xmlName())) continue;
            complexType(x, c);
        }
        for (const InfoEntry& i : m_registry.infos()) {
            if (i.type.key.unit != unit || i.uri != uri || !m_reached.contains(i.name)) continue;
            if (!once(QStringLiteral("type:") + i.xmlName())) continue;
            // An array becomes a complex type of repeated optional, nillable item elements named
            // by itemElementName.
            if (i.type.kind == InfoKind::Array) {
                x.writeStartElement(QStringLiteral("xsd:complexType"));
                x.writeAttribute(QStringLiteral("name"), i.xmlName());
                x.writeStartElement(QStringLiteral("xsd:sequence"));
                element(x, m_types.itemElementName(i), i.type.itemType,
                        XmlOption::Optional | XmlOption::Unbounded | XmlOption::Nillable);
                x.writeEndElement();
                x.writeEndElement();
                continue;
            }
            // Enumerations and text types both become string restrictions; a text type has no
            // values, so its restriction admits any string. Enumeration values use their wire
            // names in ordinal order.
            x.writeStartElement(QStringLiteral("xsd:simpleType"));
            x.writeAttribute(QStringLiteral("name"), i.xmlName());
            x.writeStartElement(QStringLiteral("xsd:restriction"));
            x.writeAttribute(QStringLiteral("base"), QStringLiteral("xsd:string"));
            for (const EnumMember& v : i.type.values) {
                x.writeEmptyElement(QStringLiteral("xsd:enumeration"));
                x.writeAttribute(QStringLiteral("value"), v.wireName());
            }
            x.writeEndElement();
            x.writeEndElement();
        }
    }

    // A class whose base is a catalog class of the unit extends it and lists only its own members;
    // a base not in the catalog, such as the default TRemotable when unregistered, gives a plain
    // complex type.
    void complexType(QXmlStreamWriter& x, const ClassEntry& c) const {
        x.writeStartElement(QStringLiteral("xsd:complexType"));
        x.writeAttribute(QStringLiteral("name"), c.xmlName());
        const ClassEntry* base = m_types.baseClass(c);
        if (base) {
            x.writeStartElement(QStringLiteral("xsd:complexContent"));
            x.writeStartElement(QStringLiteral("xsd:extension"));
            x.writeAttribute(QStringLiteral("base"), qname(base->name));
        }
        x.writeStartElement(QStringLiteral("xsd:sequence"));
        for (const Member& m : c.type.members)
            element(x, m.name, memberType(m), m.options & ~XmlOption::Reference);
        x.writeEndElement();
        // Closes extension and complexContent only when they were opened above, keeping the
        // nesting balanced.
        if (base) {
            x.writeEndElement();
            x.writeEndElement();
        }
        x.writeEndElement();
    }

    // Document style has a single part, "parameters", pointing at the wrapper element in the
    // interface namespace; remote-procedure style has one typed part per element, so a response
    // with no elements gives a message with no parts.
    void message(QXmlStreamWriter& x, const QString& name, const QString& wrapperElement,
                 const std::vector<OperationElement>& parts) const {
        x.writeStartElement(QStringLiteral("wsdl:message"));
        x.writeAttribute(QStringLiteral("name"), name);
        if (document()) {
            x.writeEmptyElement(QStringLiteral("wsdl:part"));
            x.writeAttribute(QStringLiteral("name"), QStringLiteral("parameters"));
            x.writeAttribute(QStringLiteral("element"), tns() + u':' + wrapperElement);
        } else {
            for (const OperationElement& p : parts) {
                x.writeEmptyElement(QStringLiteral("wsdl:part"));
                x.writeAttribute(QStringLiteral("name"), p.name);
                x.writeAttribute(QStringLiteral("type"), qname(p.type));
            }
        }
        x.writeEndElement();
    }

    // Message names are the operation name plus "Request" or "Response"; portType refers to
    // exactly these names.
    void messages(QXmlStreamWriter& x) const {
        for (const Operation& op : m_entry.type.operations) {
            const OperationElements e = operationElements(m_invokables, m_entry, op);
            message(x, op.name + QStringLiteral("Request"), op.name, e.request);
            message(x, op.name + QStringLiteral("Response"), op.name + QStringLiteral("Response"),
                    e.response);
        }
    }

    // Each operation gets one input and one output message and no faults.
    void portType(QXmlStreamWriter& x) const {
        x.writeStartElement(QStringLiteral("wsdl:portType"));
        x.writeAttribute(QStringLiteral("name"), m_entry.type.name);
        for (const Operation& op : m_entry.type.operations) {
            x.writeStartElement(QStringLiteral("wsdl:operation"));
            x.writeAttribute(QStringLiteral("name"), op.name);
            x.writeEmptyElement(QStringLiteral("wsdl:input"));
            x.writeAttribute(QStringLiteral("message"),
                             tns() + u':' + op.name + QStringLiteral("Request"));
            x.writeEmptyElement(QStringLiteral("wsdl:output"));
            x.writeAttribute(QStringLiteral("message"),
                             tns() + u':' + op.name + QStringLiteral("Response"));
            x.writeEndElement();
        }
        x.writeEndElement();
    }

    // Literal use in document style; remote-procedure style uses SOAP encoding and names the
    // interface namespace on the body.
    void body(QXmlStreamWriter& x, const QString& direction) const {
        x.writeStartElement(direction);
        x.writeEmptyElement(QStringLiteral("soap:body"));
        if (document()) {
            x.writeAttribute(QStringLiteral("use"), QStringLiteral("literal"));
        } else {
            x.writeAttribute(QStringLiteral("use"), QStringLiteral("encoded"));
            x.writeAttribute(QStringLiteral("encodingStyle"), kSoapEncoding);
            x.writeAttribute(QStringLiteral("namespace"), m_entry.nameSpace);
        }
        x.writeEndElement();
    }

    // The style is written on soap:binding and again on each soap:operation. The binding name
    // built here must match the one service() refers to.
    void binding(QXmlStreamWriter& x) const {
        const QString style = document() ? QStringLiteral("document") : QStringLiteral("rpc");
        x.writeStartElement(QStringLiteral("wsdl:binding"));
        x.writeAttribute(QStringLiteral("name"), m_entry.type.name + QStringLiteral("Binding"));
        x.writeAttribute(QStringLiteral("type"), tns() + u':' + m_entry.type.name);
        x.writeEmptyElement(QStringLiteral("soap:binding"));
        x.writeAttribute(QStringLiteral("style"), style);
        x.writeAttribute(QStringLiteral("transport"), kHttpTransport);
        for (const Operation& op : m_entry.type.operations) {
            x.writeStartElement(QStringLiteral("wsdl:operation"));
            x.writeAttribute(QStringLiteral("name"), op.name);
            x.writeEmptyElement(QStringLiteral("soap:operation"));
            x.writeAttribute(QStringLiteral("soapAction"), m_entry.soapAction(op.name));
            x.writeAttribute(QStringLiteral("style"), style);
            body(x, QStringLiteral("wsdl:input"));
            body(x, QStringLiteral("wsdl:output"));
            x.writeEndElement();
        }
        x.writeEndElement();
    }

    // One port on the binding, at the address the caller passes, written as given.
    void service(QXmlStreamWriter& x, const QString& address) const {
        x.writeStartElement(QStringLiteral("wsdl:service"));
        x.writeAttribute(QStringLiteral("name"), m_entry.type.name + QStringLiteral("Service"));
        x.writeStartElement(QStringLiteral("wsdl:port"));
        x.writeAttribute(QStringLiteral("name"), m_entry.type.name + QStringLiteral("Port"));
        x.writeAttribute(QStringLiteral("binding"),
                         tns() + u':' + m_entry.type.name + QStringLiteral("Binding"));
        x.writeEmptyElement(QStringLiteral("soap:address"));
        x.writeAttribute(QStringLiteral("location"), address);
        x.writeEndElement();
        x.writeEndElement();
    }

    const InvokableRegistry& m_invokables;
    const RemotableTypeRegistry& m_registry;
    const InterfaceEntry& m_entry;
    // Declared before m_reached, which takes a reference to it in its constructor; swapping the
    // two would hand ReachedTypes an unconstructed object.
    XmlSchemaTypes m_types;
    ReachedTypes m_reached;
    QMap<QString, QString> m_prefixes;  // namespace URI -> prefix
};

}  // namespace

// Options are looked up by interface, operation and element name, and are 0 when no parameter
// information matches. Parameters whose mode is not Out go to the request; the result, if any,
// leads the response, followed by each parameter whose mode is not ByValue, so any other mode
// lands in both lists. An operation with a ByValue id, an Out item and a string result yields
// request [id] and response [return, item].
OperationElements operationElements(const InvokableRegistry& invokables,
                                    const InterfaceEntry& entry, const Operation& operation) {
    const QString& iface = entry.type.name;
    auto options = [&](const QString& element) {
        const ParamInfo* p = invokables.paramInfo(iface, operation.name, element);
        return p ? p->xmlOptions : 0;
    };
    OperationElements e;
    for (const Parameter& p : operation.parameters)
        if (p.mode != PassingMode::Out) e.request.push_back({p.name, p.type, options(p.name)});
    // The result's options are looked up under its element name, so parameter information for the
    // result has to use that same name.
    if (!operation.resultType.isEmpty()) {
        const MethodInfo* m = invokables.methodInfo(iface, operation.name);
        const QString name =
            m ? AttributeList::value(m->returnName, QStringLiteral("ReturnName")) : QString();
        const QString element = name.isEmpty() ? QStringLiteral("return") : name;
        e.response.push_back({element, operation.resultType, options(element)});
    }
    for (const Parameter& p : operation.parameters)
        if (p.mode != PassingMode::ByValue) e.response.push_back({p.name, p.type, options(p.name)});
    return e;
}

// A new Writer is built for each call, so adopted item names and reached types never carry over
// between documents. An unknown interface throws RegistryError, as does an unregistered type met
// while writing.
QByteArray WsdlWriter::write(const QString& interfaceName, const QString& address) const {
    const InterfaceEntry* entry = m_invokables.find(interfaceName);
    if (!entry) throw RegistryError("interface not registered: " + interfaceName.toStdString());
    return Writer(m_invokables, m_types, *entry).write(address);
}

}  // namespace soap
