// The WSDL documents and request envelopes built from the registries, read by zeep, an
// independent SOAP toolkit: it lists the same operations with the same request elements, and the
// request it builds from our WSDL has the same elements, order, namespaces and values as ours.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "platform/soap/EnvelopeBuilder.h"
#include "platform/soap/WsdlWriter.h"
#include "services/ServiceCatalog.h"

namespace {

const QString kPython =
    QStringLiteral("/usr/bin/python3");  // the system's, where python3-zeep lives

// depth|{namespace}name|text for every element below the SOAP body, as zeep_check.py prints them.
QStringList bodyLines(const QByteArray& envelope) {
    // Prints every element inside the SOAP Body, one line each, and nothing outside it. Each start
    // element is held in `pending` until the next event settles it. If a child starts first, it is
    // printed with nothing after its last bar. If its own end comes first, it is a leaf and is
    // printed with its text. For example, `<a><b>x</b></a>` in the body gives "0|a|" then "1|b|x".
    QStringList lines;
    QXmlStreamReader r(envelope);
    // Raised before each line is built, so the Body's children get depth 0, their children 1, and
    // so on.
    int depth = -1;  // becomes 0 for the body's children
    bool inBody = false;
    QString pending;  // the last start element, until we know whether it is a leaf
    QString text;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (!pending.isEmpty()) lines << pending + u'|';
            pending.clear();
            if (!inBody) {
                // Only the local name is checked, so a Body in any namespace opens the body.
                // Elements before it, such as a Header and its children, are skipped.
                inBody = r.name() == u"Body";
                continue;
            }
            ++depth;
            const QString ns = r.namespaceUri().toString();
            const QString tag =
                ns.isEmpty() ? r.name().toString() : u'{' + ns + u'}' + r.name().toString();
            pending = QString::number(depth) + u'|' + tag;
            // An element with xsi:nil="true" gets the text "(nil)", matching how the script marks
            // a nil value. The condition below stops its character data from being appended to
            // that mark.
            text = r.attributes().value(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                                        QStringLiteral("nil")) == u"true"
                       ? QStringLiteral("(nil)")
                       : QString();
        } else if (r.isCharacters() && !pending.isEmpty() && text != u"(nil)") {
            // Character data counts only while a start element is pending. Text after a printed
            // child therefore never lands on a line, and `text` is reset at each start element.
            text += r.text();
        } else if (r.isEndElement() && inBody) {
            // Stops at the end of the Body, so anything after it, and the Envelope's own end, is
            // ignored.
            if (r.name() == u"Body") break;
            // Trimming drops indentation and line breaks, so pretty-printed and compact envelopes
            // give the same lines.
            if (!pending.isEmpty()) lines << pending + u'|' + text.trimmed();
            pending.clear();
            --depth;
        }
    }
    return lines;
}

}  // namespace

class TestWsdlZeep : public QObject {
    Q_OBJECT

    soap::InvokableRegistry invokables_;
    // Filled once in initTestCase and shared by every test function and row.
    soap::RemotableTypeRegistry types_;
    // Holds one WSDL per interface for the life of the test object. The folder is removed when the
    // object is destroyed.
    QTemporaryDir dir_;

    QString wsdlPath(const QString& interfaceName) const {
        return dir_.filePath(interfaceName + ".wsdl");
    }

    // Runs the ZEEP_CHECK script with `args` and waits up to two minutes. On a non-zero exit its
    // stderr is logged, but stdout is still returned split into non-empty lines. A failing script
    // therefore shows up as a mismatch in the comparison.
    static QStringList zeep(const QStringList& args) {
        QProcess p;
        p.start(kPython, QStringList{ZEEP_CHECK} + args);
        p.waitForFinished(120000);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        if (p.exitCode() != 0) qWarning().noquote() << err;
        return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase() {
        QProcess probe;
        probe.start(kPython, {"-c", "import zeep"});
        probe.waitForFinished();
        // Checked first, so that without zeep the run fails here with a hint instead of in every
        // row.
        QVERIFY2(probe.exitCode() == 0,
                 "python3-zeep is missing: scripts/install-deps installs it");
        services::registerUnits(services::unitsBeforeFieldMaps() + services::unitsAfterFieldMaps(),
                                invokables_, types_);
        const soap::WsdlWriter writer(invokables_, types_);
        for (const soap::InterfaceEntry& e : invokables_.interfaces()) {
            QFile f(wsdlPath(e.type.name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(writer.write(e.type.name, "http://localhost/" + e.type.name));
        }
    }

    // One row per registered interface, named after it.
    void zeepListsTheSameOperations_data() {
        QTest::addColumn<QString>("interfaceName");
        for (const soap::InterfaceEntry& e : invokables_.interfaces())
            QTest::newRow(qPrintable(e.type.name)) << e.type.name;
    }
    void zeepListsTheSameOperations() {
        QFETCH(QString, interfaceName);
        // The rows come from interfaces(), so each name is one the registry holds.
        const soap::InterfaceEntry& entry = *invokables_.find(interfaceName);
        QStringList ours;
        for (const soap::Operation& op : entry.type.operations) {
            QStringList params;
            for (const soap::OperationElement& e :
                 soap::operationElements(invokables_, entry, op).request)
                params << e.name;
            // One line per operation in declaration order. For example, an operation Op with
            // request elements a and b in an rpc interface gives "Op(a, b) rpc " followed by its
            // SOAP action.
            ours << op.name + u'(' + params.join(QStringLiteral(", ")) + QStringLiteral(") ") +
                        (entry.isDocumentStyle() ? QStringLiteral("document ")
                                                 : QStringLiteral("rpc ")) +
                        entry.soapAction(op.name);
        }
        // zeep must list the same operations in the same order, with identical parameter names,
        // style and action.
        QCOMPARE(zeep({"operations", wsdlPath(interfaceName)}), ours);
    }

    void zeepBuildsTheSameRequest_data() {
        QTest::addColumn<QString>("interfaceName");
        QTest::addColumn<QString>("operation");
        // Each row states the same call twice: as a QVariantMap for our builder and as JSON for
        // the script. A QVariantMap iterates by sorted key, so the element order in our envelope
        // cannot come from the map.
        QTest::addColumn<QVariantMap>("arguments");
        QTest::addColumn<QString>("zeepArguments");
        QTest::newRow("rpc style, texts")
            << "ISDMCep"
            << "ConsultaCep" << QVariantMap{{"pHashAut", "h"}, {"cep", "01001000"}, {"pInfo", "i"}}
            << R"({"pHashAut": "h", "cep": "01001000", "pInfo": "i"})";
        QTest::newRow("rpc style, ISO-8859-1 service")
            << "ATMWebSvrPortType"
            << "averbaCTe"
            << QVariantMap{{"usuario", "u"}, {"senha", "s"}, {"codatm", "c"}, {"xmlCTe", "<x/>"}}
            << R"({"usuario": "u", "senha": "s", "codatm": "c", "xmlCTe": "<x/>"})";
        QTest::newRow("unqualified, unbounded inline items")
            << "WSTransacional"
            << "execute"
            << QVariantMap{{"arg0",
                            QVariantMap{{"context", "ctx"},
                                        {"fields",
                                         QVariantList{QVariantMap{{"key", "a"}, {"value", "1"}},
                                                      QVariantMap{{"key", "b"}, {"value", "2"}}}}}}}
            << R"({"arg0": {"context": "ctx", "fields": [{"key": "a", "value": "1"}, {"key": "b", "value": "2"}]}})";
        QTest::newRow("optional member left out")
            << "WSTransacional"
            << "execute" << QVariantMap{{"arg0", QVariantMap{{"context", "only"}}}}
            << R"({"arg0": {"context": "only"}})";
        // Our builder takes a plain list. zeep needs the array wrapper's item element, "int",
        // spelled out.
        QTest::newRow("array of integers")
            << "ICargas"
            << "AgruparCargas" << QVariantMap{{"ProtocoloCargas", QVariantList{10, 20}}}
            << R"({"ProtocoloCargas": {"int": [10, 20]}})";
        QTest::newRow("enumeration, decimal, integers")
            << "ICargas"
            << "AverbarCarga" << QVariantMap{{"protocoloIntegracaoCarga", 1},
                                             {"codigoBooking", 2},
                                             {"numeroBooking", "B"},
                                             {"codigoOrdemServico", 3},
                                             {"numeroOrgemServico", "OS"},
                                             {"forma", "Provisoria"},
                                             {"novoValorMercadoria", "1500.25"}}
            << R"({"protocoloIntegracaoCarga": 1, "codigoBooking": 2, "numeroBooking": "B", "codigoOrdemServico": 3,
                  "numeroOrgemServico": "OS", "forma": "Provisoria", "novoValorMercadoria": "1500.25"})";
        // QVariant() on our side and JSON null on zeep's both leave the date-time empty. Both
        // envelopes are expected to carry it as nil, which bodyLines prints as "(nil)".
        QTest::newRow("nillable date-time sent as nil")
            << "INFe"
            << "EnviarImagemCanhoto"
            << QVariantMap{{"latitude", "-23.5"}, {"longitude", "-46.6"},
                           {"usuario", 3},        {"canhoto", 4},
                           {"tokenImagem", "t"},  {"dataEntregaNotaCliente", QVariant()},
                           {"chaveNFe", "k"},     {"numeroNota", 5},
                           {"serieNota", 1},      {"cnpjCpfEmissor", "c"}}
            << R"({"latitude": "-23.5", "longitude": "-46.6", "usuario": 3, "canhoto": 4, "tokenImagem": "t",
                  "dataEntregaNotaCliente": null, "chaveNFe": "k", "numeroNota": 5, "serieNota": 1,
                  "cnpjCpfEmissor": "c"})";
        // The two empty maps make two array items with no members. zeep gets them through the
        // wrapper's item element, as in the integer array row.
        QTest::newRow("members of two namespaces, base first, array of objects")
            << "ISMP"
            << "InsereSMP"
            << QVariantMap{{"token", 7},
                           {"smp", QVariantMap{{"AnoSMP", 2024},
                                               {"CNPJEmbarcador", "123"},
                                               {"Motoristas",
                                                QVariantList{QVariantMap{}, QVariantMap{}}}}}}
            << R"({"token": 7, "smp": {"AnoSMP": 2024, "CNPJEmbarcador": "123",
                  "Motoristas": {"MotoristaModeloIntegracao": [{}, {}]}}})";
        // Only three members are given. The comparison shows whether both sides write the
        // remaining required members the same way.
        QTest::newRow("booking: required members always written, absent ones as nil")
            << "ICargas"
            << "RecebimentoBooking"
            << QVariantMap{{"booking", QVariantMap{{"Reference", "R1"},
                                                   {"ModeOfTransport", 2},
                                                   {"TypeOfTransport", 1}}}}
            << R"({"booking": {"Reference": "R1", "ModeOfTransport": 2, "TypeOfTransport": 1}})";
    }
    void zeepBuildsTheSameRequest() {
        QFETCH(QString, interfaceName);
        QFETCH(QString, operation);
        QFETCH(QVariantMap, arguments);
        QFETCH(QString, zeepArguments);
        const QByteArray ours =
            soap::EnvelopeBuilder(invokables_, types_).request(interfaceName, operation, arguments);
        const QStringList theirs =
            zeep({"request", wsdlPath(interfaceName), operation, zeepArguments});
        // Guards against a pass on two empty lists, for instance when the script printed nothing
        // and our envelope had no body.
        QVERIFY(!theirs.isEmpty());
        // Only the body is compared. Tags carry namespace URIs rather than prefixes, so prefix
        // choices and the envelope's header do not matter.
        QCOMPARE(bodyLines(ours), theirs);
    }
};

// No widgets are involved, only child processes and XML, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestWsdlZeep)
#include "tst_wsdl_zeep.moc"
