#include "EnvelopeBuilder.h"

#include <QDateTime>
#include <QXmlStreamWriter>

#include "RegistryError.h"
#include "WsdlWriter.h"
#include "XmlOptions.h"
#include "XmlSchemaTypes.h"

namespace soap {

namespace {

const QString kEnvelope = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

QString scalarText(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QMetaType::QDateTime:
            return v.toDateTime().toString(Qt::ISODateWithMs);
        case QMetaType::Double:
            return QString::number(v.toDouble(), 'g', 17);
        default:
            return v.toString();
    }
}

class Body {
public:
    Body(QXmlStreamWriter& x, const XmlSchemaTypes& types, bool document)
        : m_x(x), m_types(types), m_document(document) {}

    void element(const QString& name, const QString& uri, const QString& typeName, int options,
                 const QVariant& value) {
        startElement(name, (options & XmlOption::Unqualified) ? QString() : uri);
        if (value.isNull()) {
            if (options & XmlOption::Nillable)
                m_x.writeAttribute(kXsi, QStringLiteral("nil"), QStringLiteral("true"));
        } else if (const ClassEntry* c = m_types.findClass(typeName)) {
            object(*c, value.toMap());
        } else if (const InfoEntry* i = m_types.findInfo(typeName);
                   i && i->type.kind == InfoKind::Array) {
            items(*i, m_types.itemElementName(*i), value.toList());
        } else {
            m_x.writeCharacters(scalarText(value));
        }
        m_x.writeEndElement();
    }

private:
    void startElement(const QString& name, const QString& uri) {
        if (uri.isEmpty())
            m_x.writeStartElement(name);
        else
            m_x.writeStartElement(uri, name);
    }

    QString qualified(const QString& uri) const { return m_document ? uri : QString(); }

    void items(const InfoEntry& array, const QString& itemName, const QVariantList& list) {
        for (const QVariant& item : list)
            element(itemName, qualified(array.uri), array.type.itemType, XmlOption::Nillable, item);
    }

    void object(const ClassEntry& c, const QVariantMap& values) {
        for (const XmlSchemaTypes::Field& f : m_types.fields(c)) {
            const Member& m = *f.member;
            const bool given = values.contains(m.name);
            if (!given && (m.options & XmlOption::Optional)) continue;  // its flag was never set
            const QVariant v = values.value(m.name);
            const InfoEntry* array = m_types.findInfo(m.type);
            if ((m.options & XmlOption::Unbounded) && array &&
                array->type.kind == InfoKind::Array) {
                for (const QVariant& item : v.toList())
                    element(m.name, qualified(f.uri), array->type.itemType, m.options, item);
                continue;
            }
            element(m.name, qualified(f.uri), m.type, m.options, v);
        }
    }

    QXmlStreamWriter& m_x;
    const XmlSchemaTypes& m_types;
    bool m_document;
};

}  // namespace

QByteArray EnvelopeBuilder::request(const QString& interfaceName, const QString& operationName,
                                    const QVariantMap& arguments) const {
    const InterfaceEntry* entry = m_invokables.find(interfaceName);
    if (!entry) throw RegistryError("interface not registered: " + interfaceName.toStdString());
    const Operation* op = entry->type.operation(operationName);
    if (!op)
        throw RegistryError("no operation " + operationName.toStdString() + " in " +
                            interfaceName.toStdString());
    XmlSchemaTypes types(m_types, entry->type.unit);
    types.adoptItemNames(*entry);
    const bool document = entry->isDocumentStyle();

    QByteArray out;
    QXmlStreamWriter x(&out);
    x.writeStartDocument();
    x.writeNamespace(kEnvelope, QStringLiteral("soap"));
    x.writeNamespace(kXsi, QStringLiteral("xsi"));
    x.writeStartElement(kEnvelope, QStringLiteral("Envelope"));
    x.writeStartElement(kEnvelope, QStringLiteral("Body"));
    x.writeStartElement(entry->nameSpace, operationName);
    if (!document)
        x.writeAttribute(kEnvelope, QStringLiteral("encodingStyle"),
                         QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/"));
    Body body(x, types, document);
    for (const OperationElement& e : operationElements(m_invokables, *entry, *op).request)
        body.element(e.name, document ? entry->nameSpace : QString(), e.type, e.options,
                     arguments.value(e.name));
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
    return out;
}

}  // namespace soap
