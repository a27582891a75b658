// The web-service client catalog: the units' resources read into the registries, exact in their
// counts and entries, and every fault of a resource reported with its resource and line.
#include <QTest>

#include "platform/soap/AttributeList.h"
#include "platform/soap/InvokableRegistry.h"
#include "platform/soap/RemotableTypeRegistry.h"
#include "platform/soap/XmlOptions.h"
#include "services/CatalogError.h"
#include "services/CatalogListing.h"
#include "services/CatalogReader.h"
#include "services/CatalogRegistration.h"
#include "services/NamespaceTable.h"
#include "services/ServiceCatalog.h"

using soap::InfoKind;

namespace {

// Namespace prefix that expected namespaces and attributes append a dotted path to, as in
// kContract + "SGT.WebService" for the result wrapper classes; the tiny unit's error message shows
// that the symbol NsContrato resolves to this same text.
const QString kContract = QStringLiteral("http://schemas.datacontract.org/2004/07/");
// Namespace of the integer and variant arrays (ArrayOfint, ArrayOfanyType), expected both as their
// info's uri and inside the Namespace attribute of parameters such as ProtocoloCargas.
const QString kArrays = QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays");
// Namespace expected for the StreamBody array and for the stream-body parameter "imagem" of INFe,
// which ties that info and that parameter's metadata together.
const QString kMessage = QStringLiteral("http://schemas.microsoft.com/Message");
// Namespace shared by several document-style interfaces and by the text type of
// InvoiceCareServices1, so rows for those interfaces use the constant rather than repeating the
// text.
const QString kService = QStringLiteral("http://tempuri.org/");

// An operation written as the operation tables write it: "name: Type, in-out name: Type -> Result".
QString signature(const soap::Operation& op) {
    // One piece per parameter, in declaration order, each shaped "mode name: type".
    QStringList params;
    for (const soap::Parameter& p : op.parameters) {
        // InOut gives "in-out ", Out gives "out ", and any other mode gives no prefix, so
        // OwnerData passed in-out reads "in-out OwnerData: Variant".
        const QString mode = p.mode == soap::PassingMode::InOut ? QStringLiteral("in-out ")
                             : p.mode == soap::PassingMode::Out ? QStringLiteral("out ")
                                                                : QString();
        // The mode prefix goes before the name, which matches how the operation rows spell passing
        // modes.
        params << mode + p.name + QStringLiteral(": ") + p.type;
    }
    // " -> Result" is added only when the result type is non-empty, so AS_Execute ends after its
    // last parameter; with no parameters but a result the string starts with a space, as in " ->
    // RetornoOfArrayOfCargaVQbIXuKl2", and with neither it is empty.
    return params.join(QStringLiteral(", ")) +
           (op.resultType.isEmpty() ? QString() : QStringLiteral(" -> ") + op.resultType);
}

// Registration order follows this concatenation: units before the field maps first, then the rest.
// The interfaces rows index the registry by that order, from 0 for ISDMCep to 14 for
// ATMWebSvrPortType.
QStringList allUnits() {
    // Both lists come from services; a unit left out of either would change the exact totals and
    // per-unit counts checked below.
    return services::unitsBeforeFieldMaps() + services::unitsAfterFieldMaps();
}

// A tiny unit for the reader's failure cases: the fault is put in by each row.
const char* kGoodUnit =
    "unit WSTiny\n"  // 1
    "interface ITiny guid={11111111-2222-3333-4444-555555555555} ns=NsServico encoding=utf-8 "
    "action=NsServico+ITiny/%operationName% style=document\n"                           // 2
    "operation Send result=RetornoOfboolean2\n"                                         // 3
    "parameter pedido type=Pedido2\n"                                                   // 4
    "methodinfo return=SendResult options=5\n"                                          // 5
    "paraminfo pedido ns=NsContrato+Tiny.Carga options=4\n"                             // 6
    "paraminfo SendResult ns=NsContrato+SGT.WebService options=4\n"                     // 7
    "class RetornoOfboolean2 ns=NsContrato+SGT.WebService xml=RetornoOfboolean\n"       // 8
    "member Objeto type=Boolean options=1\n"                                            // 9
    "class RetornoOfboolean ns=NsContrato+SGT.WebService alias-of=RetornoOfboolean2\n"  // 10
    "class Pedido2 ns=NsContrato+Tiny.Carga xml=Pedido\n"                               // 11
    "member Itens type=ArrayOfint options=5 item=int\n"                                 // 12
    "array ArrayOfint ns=NsArrays item=Integer\n"                                       // 13
    "enum Situacao ns=NsContrato+Tiny.Enumeradores values=Aberta,Fechada\n";            // 14

}  // namespace

// Checks the registries filled from all units against exact counts and sampled entries, checks the
// textual listings, and checks that faulty resources raise CatalogError naming the resource and
// line.
class TestServiceCatalog : public QObject {
    Q_OBJECT

    soap::InvokableRegistry invokables_;
    // Both registries are filled once in initTestCase and then only read by the tests; tests that
    // register, clear or fail use their own local registries so these totals stay fixed.
    soap::RemotableTypeRegistry types_;

    // Looks a class up by its (unit, name) key, because the same class name can exist in several
    // units, as Protocolos does in WSNFe and WSCTe.
    const soap::ClassEntry& cls(const QString& unit, const QString& name) {
        const soap::ClassEntry* c = types_.findClass({unit, name});
        // qFatal aborts the whole test run instead of failing one row, so a misspelt class name in
        // a data row stops all later tests too.
        if (!c) qFatal("no class %s.%s", qPrintable(unit), qPrintable(name));
        return *c;
    }

private slots:
    // Runs once before the first test function; every read-only test below depends on this single
    // registration of all units.
    void initTestCase() { services::registerUnits(allUnits(), invokables_, types_); }

    // --- counts

    void registriesHoldExactlyTheCatalog() {
        // 15 interfaces, one per interfaces row. The operation total is the sum of that table's
        // operation column: 9+27+11+11+1+101+34+42+11+2+9+3+12+1+7 = 281.
        QCOMPARE(invokables_.interfaceCount(), 15);
        QCOMPARE(invokables_.operationCount(), 281);
        // Method infos come only from the six interfaces with a non-zero methodInfos column:
        // 101+34+42+11+12+1 = 201.
        QCOMPARE(invokables_.methodInfoCount(), 201);
        QCOMPARE(invokables_.paramInfoCount(), 432);
        // Sum of the classes column in typesPerUnit: 1+35+468+174+238+94+1+88+2 = 1101. Element
        // aliases are counted here as classes.
        QCOMPARE(types_.classCount(), 1101);
        // Arrays sum to 1+16+89+30+49+17+1+19+1 = 223 and enumerations to 91+50+62+32 = 235. The
        // two text types both belong to InvoiceCareServices1.
        QCOMPARE(types_.infoCount(InfoKind::Array), 223);
        QCOMPARE(types_.infoCount(InfoKind::Enumeration), 235);
        QCOMPARE(types_.infoCount(InfoKind::Text), 2);
    }

    // One row per unit, in the order of the interface table. Aliases are a subset of classes:
    // WSCargas has 468 classes, 234 of them element aliases, and WSIntegracaoRavex has 4 of 35.
    void typesPerUnit_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("classes");
        QTest::addColumn<int>("aliases");
        QTest::addColumn<int>("arrays");
        QTest::addColumn<int>("enumerations");
        QTest::addColumn<int>("texts");
        QTest::newRow("WS_CEP") << "WS_CEP" << 1 << 0 << 1 << 0 << 0;
        QTest::newRow("WSIntegracaoRavex") << "WSIntegracaoRavex" << 35 << 4 << 16 << 0 << 0;
        // A unit can register interfaces and still add no type at all; this row and the other two
        // "uses only texts" rows expect zero in every column.
        QTest::newRow("WSIntegracaoSafeTrace uses only texts")
            << "WSIntegracaoSafeTrace" << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("WSCargas") << "WSCargas" << 468 << 234 << 89 << 91 << 0;
        QTest::newRow("WSNFe") << "WSNFe" << 174 << 87 << 30 << 50 << 0;
        QTest::newRow("WSCTe") << "WSCTe" << 238 << 119 << 49 << 62 << 0;
        QTest::newRow("WSMDFe") << "WSMDFe" << 94 << 47 << 17 << 32 << 0;
        QTest::newRow("InvoiceCareServices1") << "InvoiceCareServices1" << 0 << 0 << 0 << 0 << 2;
        QTest::newRow("WS_MDE") << "WS_MDE" << 1 << 0 << 1 << 0 << 0;
        QTest::newRow("U_RoterizacaoVisilogWS uses only texts")
            << "U_RoterizacaoVisilogWS" << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("ApisulLog") << "ApisulLog" << 88 << 44 << 19 << 0 << 0;
        QTest::newRow("WS_PamCard") << "WS_PamCard" << 2 << 0 << 1 << 0 << 0;
        QTest::newRow("U_AverbacaoSeguroATM uses only texts")
            << "U_AverbacaoSeguroATM" << 0 << 0 << 0 << 0 << 0;
    }
    void typesPerUnit() {
        QFETCH(QString, unit);
        // Counts are built by scanning the whole registry and keeping entries whose key has this
        // unit, so the check does not depend on any per-unit index in the registry.
        int classes = 0, aliases = 0, arrays = 0, enumerations = 0, texts = 0;
        for (const soap::ClassEntry& c : types_.classes()) {
            if (c.type.key.unit != unit) continue;
            ++classes;
            // elementAlias is a bool that adds 0 or 1, so an alias also counts once in classes
            // above.
            aliases += c.type.elementAlias;
        }
        for (const soap::InfoEntry& i : types_.infos()) {
            if (i.type.key.unit != unit) continue;
            // Each comparison adds 1 only for its own kind; an info of any other kind adds to none
            // of the three counters.
            arrays += i.type.kind == InfoKind::Array;
            enumerations += i.type.kind == InfoKind::Enumeration;
            texts += i.type.kind == InfoKind::Text;
        }
        QTEST(classes, "classes");
        QTEST(aliases, "aliases");
        QTEST(arrays, "arrays");
        QTEST(enumerations, "enumerations");
        QTEST(texts, "texts");
    }

    // Every array member of a class is registered with the element each of its items is written
    // as (the item type's XML name; the inline array of the PamCard request, its own name), except
    // the three of the Ravex unit whose items carry their type's own name.
    void arrayMembersNameTheirItems() {
        // Written as Class.Member. These three must have no external-name registration and are not
        // counted below.
        const QSet<QString> unregistered = {"Viagem.Entregas", "Entrega.NotasFiscais",
                                            "NotaFiscal.Itens"};
        // Maps a type name to the element name its items are written as: a class of the same unit
        // with that name gives its xmlName(); otherwise a small built-in table gives, for example,
        // "int" for Integer; any other name is returned unchanged.
        auto xmlNameOf = [&](const QString& unit, const QString& type) -> QString {
            // The first class in registry order that matches both unit and name wins.
            for (const soap::ClassEntry& c : types_.classes())
                if (c.type.key.unit == unit && c.name == type) return c.xmlName();
            static const QHash<QString, QString> builtIn = {
                {"Integer", "int"}, {"string", "string"}, {"WideString", "string"}};
            return builtIn.value(type, type);
        };
        int members = 0;
        // Walks every member of every registered class, across all units.
        for (const soap::ClassEntry& c : types_.classes())
            for (const soap::Member& m : c.type.members) {
                // A member counts as an array member only when an Array info of the same unit
                // carries the member's type name. Looking in another unit could match a same-named
                // array with a different item type.
                const auto array = std::ranges::find_if(types_.infos(), [&](const auto& i) {
                    return i.type.kind == InfoKind::Array && i.type.key.unit == c.type.key.unit &&
                           i.type.key.name == m.type;
                });
                // Members of class, enumeration or scalar type are skipped, so they are not
                // counted.
                if (array == types_.infos().end()) continue;
                const QString where = c.name + "." + m.name;
                // requestTO.fields is expected to carry its own member name as the item name. Any
                // other array member expects the XML name of the array's item type, e.g. Table of
                // type ArrayOfTable1 expects "Table1".
                const QString item = where == "requestTO.fields"
                                         ? m.name
                                         : xmlNameOf(c.type.key.unit, array->type.itemType);
                // Registrations are looked up by member name on the owning class, so two classes
                // with a member of the same name keep separate entries.
                const soap::ExternalPropName* e = c.externalPropName(m.name);
                if (unregistered.contains(where)) {
                    QVERIFY2(!e, qPrintable(where));
                    continue;
                }
                // Only members whose registration is required are counted.
                ++members;
                QVERIFY2(e, qPrintable(where + " has no registration"));
                // Expected text is an attribute list with one key, e.g.
                // [ArrayItemName="NotaFiscal"] for Itens of type ArrayOfNotaFiscal.
                QCOMPARE(e->externalName, "[ArrayItemName=\"" + item + "\"]");
            }
        // Keeps the test from passing without checking anything if no array member were found.
        QVERIFY(members > 0);
    }

    // --- the service table

    void interfaces_data() {
        // order is the interface's index in registration order. operations and methodInfos are
        // list sizes. operation is one operation that must exist, and soapAction is the action
        // expected for it.
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("guid");
        QTest::addColumn<QString>("nameSpace");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<bool>("document");
        QTest::addColumn<int>("operations");
        QTest::addColumn<int>("methodInfos");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("soapAction");
        // Used both as the namespace of the three interfaces of one unit and as the prefix of the
        // SOAP-style interface's action, "<namespace>/Autenticar".
        const QString ravex = QStringLiteral("http://www.ravex.com.br/sivirafull/Service.asmx");
        // For an rpc-style interface the action expected here is the namespace, "#", then the
        // operation name.
        QTest::newRow("ISDMCep") << 0 << "ISDMCep"
                                 << "WS_CEP"
                                 << "{fbc15975-7967-bac4-3087-4ad43087f34b}"
                                 << "urn:U_SDM-ISDMCep"
                                 << "utf-8" << false << 9 << 0 << "ConsultaCep"
                                 << "urn:U_SDM-ISDMCep#ConsultaCep";
        QTest::newRow("Ravex SOAP") << 1 << "SiviraFullWebServiceSoap"
                                    << "WSIntegracaoRavex"
                                    << "{e24ca0a5-92f0-51bf-1aa6-0e95e3a55d99}" << ravex << "utf-8"
                                    << true << 27 << 0 << "Autenticar" << ravex + "/Autenticar";
        // The two non-document interfaces of this unit expect an empty action even though they
        // share the namespace of the document-style one.
        QTest::newRow("Ravex GET") << 2 << "SiviraFullWebServiceHttpGet"
                                   << "WSIntegracaoRavex"
                                   << "{b967ee7d-5068-8102-a688-e873e4cf59d9}" << ravex << "utf-8"
                                   << false << 11 << 0 << "Autenticar"
                                   << "";
        QTest::newRow("Ravex POST") << 3 << "SiviraFullWebServiceHttpPost"
                                    << "WSIntegracaoRavex"
                                    << "{6c49a10c-1583-6431-6edc-3e776cc236e0}" << ravex << "utf-8"
                                    << false << 11 << 0 << "GravarLog"
                                    << "";
        // Encoding is compared exactly as stored, so "UTF-8" here and "utf-8" elsewhere are
        // different expected values. This document-style interface still has no method infos.
        QTest::newRow("LeitorCarnesWS") << 4 << "LeitorCarnesWS"
                                        << "WSIntegracaoSafeTrace"
                                        << "{a48ce8a4-a109-2c0f-7c19-6f8a7cd753cd}"
                                        << "http://www.safetrace.com.br/"
                                        << "UTF-8" << true << 1 << 0 << "xml"
                                        << "";
        // Every ICargas operation has a method info: 101 operations, 101 infos. The action is
        // namespace + interface + "/" + operation.
        QTest::newRow("ICargas") << 5 << "ICargas"
                                 << "WSCargas"
                                 << "{84ae44a1-d31a-3469-0250-07f89224bc94}" << kService << "utf-8"
                                 << true << 101 << 101 << "AdicionarCarga"
                                 << "http://tempuri.org/ICargas/AdicionarCarga";
        QTest::newRow("INFe") << 6 << "INFe"
                              << "WSNFe"
                              << "{962a44b6-80c1-3a54-84d7-09a893f36bcc}" << kService << "utf-8"
                              << true << 34 << 34 << "EnviarStreamImagemCanhoto"
                              << "http://tempuri.org/INFe/EnviarStreamImagemCanhoto";
        QTest::newRow("ICTe") << 7 << "ICTe"
                              << "WSCTe"
                              << "{34419398-8deb-8bca-3692-08abf2f5e622}" << kService << "utf-8"
                              << true << 42 << 42 << "EnviarCTe"
                              << "http://tempuri.org/ICTe/EnviarCTe";
        QTest::newRow("IMDFe") << 8 << "IMDFe"
                               << "WSMDFe"
                               << "{5c66a51f-2581-396d-29fe-2ef0ca825275}" << kService << "utf-8"
                               << true << 11 << 11 << "BuscarMDFes"
                               << "http://tempuri.org/IMDFe/BuscarMDFes";
        QTest::newRow("InvoiceCare") << 9 << "InvoiceCareServicesSoap"
                                     << "InvoiceCareServices1"
                                     << "{fd8528d2-28b5-6b58-db7b-2b480f856475}" << kService
                                     << "utf-8" << true << 2 << 0 << "ObterDadosNFe"
                                     << "http://tempuri.org/ObterDadosNFe";
        QTest::newRow("ISDM") << 10 << "ISDM"
                              << "WS_MDE"
                              << "{6607ce3b-b9f4-6f4a-23f9-a2b5f01ac181}"
                              << "urn:U_SDM-ISDM"
                              << "utf-8" << false << 9 << 0 << "XmlArmazenado"
                              << "urn:U_SDM-ISDM#XmlArmazenado";
        QTest::newRow("VisiLog") << 11 << "VisiLog_Rotas_PRO_WSSoap"
                                 << "U_RoterizacaoVisilogWS"
                                 << "{9077118e-58d1-808b-0617-66bcb229fbdb}" << kService << "utf-8"
                                 << true << 3 << 0 << "getRotas"
                                 << "http://tempuri.org/getRotas";
        QTest::newRow("ISMP") << 12 << "ISMP"
                              << "ApisulLog"
                              << "{5b2b023f-cff0-626f-907f-6461a5c8ab92}" << kService << "utf-8"
                              << true << 12 << 12 << "InsereSMP"
                              << "http://tempuri.org/ISMP/InsereSMP";
        // A document-style interface with an empty encoding and an empty action. The listing
        // prints that encoding as "(none)".
        QTest::newRow("PamCard, empty encoding") << 13 << "WSTransacional"
                                                 << "WS_PamCard"
                                                 << "{a6a849bf-5d18-b19d-674a-39b261fb9539}"
                                                 << "http://webservice.pamcard.jee.pamcary.com.br"
                                                 << "" << true << 1 << 1 << "execute"
                                                 << "";
        // Index 14 is the last interface, which makes this unit the last one registered.
        QTest::newRow("ATM, loaded last") << 14 << "ATMWebSvrPortType"
                                          << "U_AverbacaoSeguroATM"
                                          << "{7b838219-78e4-eec2-9cdb-e58c0cbe8435}"
                                          << "urn:ATMWebSvr"
                                          << "ISO-8859-1" << false << 7 << 0 << "averbaCTe"
                                          << "urn:ATMWebSvr#averbaCTe";
    }
    void interfaces() {
        QFETCH(int, order);
        QFETCH(QString, name);
        QFETCH(QString, operation);
        // Checks position and name together, so both a reordered unit list and a renamed interface
        // are caught.
        QCOMPARE(invokables_.interfaces().at(order).type.name, name);
        // Name lookup is checked separately from positional access; the remaining fields are read
        // through the lookup result.
        const soap::InterfaceEntry* e = invokables_.find(name);
        QVERIFY(e);
        QTEST(e->type.unit, "unit");
        QTEST(e->type.guid.toString(QUuid::WithBraces), "guid");
        // Every interface in the table derives from IInvokable.
        QCOMPARE(e->type.parent, QStringLiteral("IInvokable"));
        QTEST(e->nameSpace, "nameSpace");
        QTEST(e->wsdlEncoding, "encoding");
        QTEST(e->isDocumentStyle(), "document");
        // A document-style interface carries exactly one invoke option and an rpc-style one
        // carries none, so the style flag and the options must agree.
        QCOMPARE(e->invokeOptions.size(), e->isDocumentStyle() ? 1u : 0u);
        QTEST(int(e->type.operations.size()), "operations");
        QTEST(int(e->methodInfos.size()), "methodInfos");
        // The operation must exist before its action is taken, so a missing name fails here with a
        // clear cause.
        QVERIFY(e->type.operation(operation));
        QTEST(e->soapAction(operation), "soapAction");
    }

    // --- operations: first, last and odd ones of every table

    void operations_data() {
        // index is the operation's position in its interface, and signature is the text produced
        // by signature() above.
        QTest::addColumn<QString>("interfaceName");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("signature");
        // OwnerData is in-out and ErrorCount is out; the other three parameters carry no prefix.
        QTest::newRow("ISDMCep first, in-out and out")
            << "ISDMCep" << 0 << "AS_ApplyUpdates"
            << "ProviderName: WideString, Delta: Variant, MaxErrors: Integer, in-out OwnerData: "
               "Variant, "
               "out ErrorCount: Integer -> Variant";
        // No result type, so the expected text ends after the last parameter, with no " -> ".
        QTest::newRow("ISDMCep no result") << "ISDMCep" << 6 << "AS_Execute"
                                           << "ProviderName: WideString, CommandText: WideString, "
                                              "in-out Params: Variant, in-out OwnerData: Variant";
        QTest::newRow("ISDMCep last") << "ISDMCep" << 8 << "ConsultaEndereco"
                                      << "pHashAut: WideString, endereco: WideString, bairro: "
                                         "WideString, nome_munic: WideString, uf: WideString, "
                                         "limit: Integer, pInfo: WideString -> CepStructArray";
        QTest::newRow("ISDM shares the standard calls")
            << "ISDM" << 1 << "AS_GetRecords"
            << "ProviderName: WideString, Count: Integer, Options: Integer, CommandText: "
               "WideString, in-out Params: Variant, "
               "in-out OwnerData: Variant, out RecsOut: Integer -> Variant";
        QTest::newRow("ISDM byte result") << "ISDM" << 7 << "XmlArmazenado"
                                          << "grupo: WideString, chave: WideString -> Byte";
        QTest::newRow("ISDM last") << "ISDM" << 8 << "ConsultaNotasDestinadas"
                                   << "grupo: WideString, cnpj: WideString, datainicial: "
                                      "WideString, datafinal: WideString, limit: Integer, "
                                      "customwhere: WideString -> NFeStructArray";
        // A parameter whose type is a class of the same name is written "programacao:
        // programacao".
        QTest::newRow("Ravex SOAP first")
            << "SiviraFullWebServiceSoap" << 0 << "sgrImportarProgramacao"
            << "Login: string, Senha: string, CNPJUnidade: string, IdUnidade: Integer, "
               "programacao: programacao -> "
               "sgrAdicionarProgramacaoResult";
        QTest::newRow("Ravex SOAP no result")
            << "SiviraFullWebServiceSoap" << 12 << "GravarLog"
            << "Login: string, Senha: string, Texto: string, Arquivo: string";
        QTest::newRow("Ravex SOAP last")
            << "SiviraFullWebServiceSoap" << 26 << "CancelarViagemPlanejada"
            << "Login: string, Senha: string, IdViagem: Integer, Identificador: string, Anomalia: "
               "string -> Retorno2";
        // The same call as on the SOAP interface, but every parameter is a string, IdUnidade
        // included, where the SOAP interface declares IdUnidade as Integer.
        QTest::newRow("Ravex GET first, all texts")
            << "SiviraFullWebServiceHttpGet" << 0 << "sgrCancelaProgramacao"
            << "Login: string, Senha: string, CNPJUnidade: string, IdUnidade: string, "
               "cdProgramacao: string, "
               "cdMotivoCancelaProg: string, dsDetalhamentoCancela: string, dsEmail: string -> "
               "sgrCancelaProgramacaoResult";
        QTest::newRow("Ravex POST last")
            << "SiviraFullWebServiceHttpPost" << 10 << "CancelarViagemPlanejada"
            << "Login: string, Senha: string, IdViagem: string, Identificador: string, Anomalia: "
               "string -> Retorno";
        QTest::newRow("SafeTrace")
            << "LeitorCarnesWS" << 0 << "xml"
            << "xml: WideString, codigoEmpresa: WideString, senha: WideString -> WideString";
        QTest::newRow("InvoiceCare last") << "InvoiceCareServicesSoap" << 1 << "ObterListagemNFe"
                                          << "userName: WideString, Password: WideString, tipoNfe: "
                                             "Integer, PeriodoMesAno: WideString -> "
                                             "ObterListagemNFeResult";
        QTest::newRow("VisiLog last") << "VisiLog_Rotas_PRO_WSSoap" << 2 << "getRotasPer"
                                      << "SeacAut: string, Lote: string, status: string, codRota: "
                                         "string, dateI: string, dateF: string -> string";
        // Checks an array type and an Int64 in one signature.
        QTest::newRow("ISMP array and Int64")
            << "ISMP" << 4 << "InserePontoSMP"
            << "token: Integer, listPontoSMP: ArrayOfSMPPontoModeloIntegracao, idSMP: Int64 -> "
               "RetornoInserePontoSMP2";
        QTest::newRow("ISMP last")
            << "ISMP" << 11 << "InserePreSMP"
            << "token: Integer, preSMP: PreSMPModeloIntegracao2 -> RetornoInserePreSMP2";
        QTest::newRow("PamCard") << "WSTransacional" << 0 << "execute"
                                 << "arg0: requestTO -> responseTO";
        QTest::newRow("ATM first") << "ATMWebSvrPortType" << 0 << "averbaCTe"
                                   << "usuario: WideString, senha: WideString, codatm: WideString, "
                                      "xmlCTe: WideString -> WideString";
        QTest::newRow("ATM no further parameter")
            << "ATMWebSvrPortType" << 5 << "listaErros"
            << "usuario: WideString, senha: WideString, codatm: WideString -> WideString";
        QTest::newRow("ICargas first")
            << "ICargas" << 0 << "GerarEncaixeRetira"
            << "carregamentoIntegracao: Carregamento4 -> RetornoOfArrayOfProtocolosVQbIXuKl2";
        // No parameters but a result: the expected text starts with a space before "->".
        QTest::newRow("ICargas no parameter") << "ICargas" << 19 << "BuscarCargasPorTransportador"
                                              << " -> RetornoOfArrayOfCargaVQbIXuKl2";
        // Mixes an enumeration (FormaAverbacaoCTE) and TXSDecimal with plain texts and integers.
        // AverbarCarga's metadata rows below refer to these same parameters.
        QTest::newRow("ICargas enumeration and decimal")
            << "ICargas" << 48 << "AverbarCarga"
            << "protocoloIntegracaoCarga: Integer, codigoBooking: Integer, numeroBooking: string, "
               "codigoOrdemServico: Integer, "
               "numeroOrgemServico: string, forma: FormaAverbacaoCTE, novoValorMercadoria: "
               "TXSDecimal -> RetornoOfboolean2";
        QTest::newRow("ICargas last")
            << "ICargas" << 100 << "AtualizarPrevisaoEntrega"
            << "chaveCTe: string, dataPrevisaoEntrega: string -> RetornoOfboolean2";
        QTest::newRow("INFe first") << "INFe" << 0 << "BuscarNotasFiscaisVinculadas"
                                    << "protocoloCarga: Integer, protocoloPedido: Integer, "
                                       "chaveCTe: string, inicio: Integer, limite: Integer -> "
                                       "RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU2";
        QTest::newRow("INFe last") << "INFe" << 33 << "VincularNotaFiscal"
                                   << "protocolo: Protocolos4, listaNotasFiscaisChaves: "
                                      "ArrayOfNotaFiscalChave -> RetornoOfboolean2";
        QTest::newRow("ICTe first") << "ICTe" << 0 << "BuscarAverbacaoCTes"
                                    << "protocolo: Protocolos2, tipoDocumentoRetorno: "
                                       "TipoDocumentoRetorno, inicio: Integer, limite: Integer -> "
                                       "RetornoOfPaginacaoOfCTeAverbacaopIzbOyUQ51p1vPsU2";
        QTest::newRow("ICTe last") << "ICTe" << 41 << "EnviarCTe"
                                   << "cte: CTe3, protocoloCarga: Integer -> RetornoOfboolean2";
        QTest::newRow("IMDFe last")
            << "IMDFe" << 10 << "AtualizarSituacaoMDFeAquaviario"
            << "chaveMDFe: string, statusMDFe: StatusMDFe, protocolo: string, dataEvento: "
               "TXSDateTime, "
               "mensagemRetornoSefaz: string, motivo: string -> RetornoOfboolean2";
    }
    // The name is checked before the signature, so a row that points at the wrong index reports
    // the name mismatch first.
    void operations() {
        QFETCH(QString, interfaceName);
        QFETCH(int, index);
        const soap::InterfaceEntry* e = invokables_.find(interfaceName);
        QVERIFY(e);
        const soap::Operation& op = e->type.operations.at(index);
        QTEST(op.name, "operation");
        QTEST(signature(op), "signature");
    }

    // Checks one long operation by count, by two named positions and by the type of each
    // parameter, rather than through a full signature row.
    void averbaAtmTakesFortyNineTexts() {
        const soap::Operation* op = invokables_.find(QStringLiteral("ATMWebSvrPortType"))
                                        ->type.operation(QStringLiteral("averbaATM"));
        QVERIFY(op);
        // 49 parameters: positions 0 to 48, with Serie at 3 and TipoDeViagem last.
        QCOMPARE(op->parameters.size(), 49u);
        QCOMPARE(op->parameters.at(3).name, QStringLiteral("Serie"));
        QCOMPARE(op->parameters.at(48).name, QStringLiteral("TipoDeViagem"));
        // Each of the 49 parameters must be WideString.
        QVERIFY(std::ranges::all_of(
            op->parameters, [](const soap::Parameter& p) { return p.type == u"WideString"; }));
    }

    // --- operation metadata

    void methodInfos_data() {
        // registered says whether the operation must have a method info at all. returnName is the
        // expected attribute-list text and options the stored option value.
        QTest::addColumn<QString>("interfaceName");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("returnName");
        QTest::addColumn<int>("options");
        QTest::newRow("ICargas first")
            << "ICargas"
            << "GerarEncaixeRetira" << true << "[ReturnName=\"GerarEncaixeRetiraResult\"]" << 5;
        QTest::newRow("ICargas AdicionarCarga")
            << "ICargas"
            << "AdicionarCarga" << true << "[ReturnName=\"AdicionarCargaResult\"]" << 5;
        QTest::newRow("IMDFe last")
            << "IMDFe"
            << "AtualizarSituacaoMDFeAquaviario" << true
            << "[ReturnName=\"AtualizarSituacaoMDFeAquaviarioResult\"]" << 5;
        QTest::newRow("ISMP last")
            << "ISMP"
            << "InserePreSMP" << true << "[ReturnName=\"InserePreSMPResult\"]" << 5;
        // The PamCard result is registered as "return" with options 9, unlike the ICargas-style
        // operations, which expect 5.
        QTest::newRow("PamCard") << "WSTransacional"
                                 << "execute" << true << "[ReturnName=\"return\"]" << 9;
        // Interfaces whose methodInfos column is 0 must yield no method info for any operation;
        // one sample operation is checked for each such interface here.
        QTest::newRow("ISDMCep registers none") << "ISDMCep"
                                                << "ConsultaCep" << false << "" << 0;
        QTest::newRow("Ravex registers none") << "SiviraFullWebServiceSoap"
                                              << "Autenticar" << false << "" << 0;
    }
    void methodInfos() {
        QFETCH(QString, interfaceName);
        QFETCH(QString, operation);
        QFETCH(bool, registered);
        const soap::MethodInfo* m = invokables_.methodInfo(interfaceName, operation);
        // Presence is compared first, so an unexpected registration fails with a clear mismatch
        // instead of reaching the field checks.
        QCOMPARE(m != nullptr, registered);
        // Rows without a registration stop here; their returnName and options columns are
        // placeholders.
        if (!m) return;
        // A registered method info never carries an external name in these rows; only the return
        // name is set.
        QCOMPARE(m->externalName, QString());
        QTEST(m->returnName, "returnName");
        QTEST(m->xmlOptions, "options");
    }

    // element is either a parameter name or the operation's result element, e.g.
    // GerarEncaixeRetiraResult. registered says whether it must have metadata at all.
    void paramInfos_data() {
        QTest::addColumn<QString>("interfaceName");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("element");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<int>("options");
        const QString carga = kContract + "Dominio.ObjetosDeValor.WebService.Carga";
        // Attribute text shared by the result elements of several operations, whose result
        // wrappers live in the SGT.WebService namespace.
        const QString sgt = "[Namespace=\"" + kContract + "SGT.WebService\"]";
        QTest::newRow("ICargas first class parameter")
            << "ICargas"
            << "GerarEncaixeRetira"
            << "carregamentoIntegracao" << true
            << "[Namespace=\"" + kContract +
                   "Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira\"]"
            << 4;
        QTest::newRow("ICargas first result element")
            << "ICargas"
            << "GerarEncaixeRetira"
            << "GerarEncaixeRetiraResult" << true << sgt << 4;
        // Two attributes in one list, namespace first and item name second; the order matters
        // because the comparison is plain text.
        QTest::newRow("namespace and item name")
            << "ICargas"
            << "AtualizarPLPeObejtoPostalCorreios"
            << "postagensCorreios" << true
            << "[Namespace=\"" + carga + "\", ArrayItemName=\"PostagemCorreios\"]" << 4;
        QTest::newRow("array of integers")
            << "ICargas"
            << "AgruparCargas"
            << "ProtocoloCargas" << true << "[Namespace=\"" + kArrays + "\", ArrayItemName=\"int\"]"
            << 4;
        // An enumeration parameter is registered with its namespace but options 0, while the text
        // parameter of the same operation has empty attributes and options 4.
        QTest::newRow("enumeration")
            << "ICargas"
            << "AverbarCarga"
            << "forma" << true << "[Namespace=\"" + kContract + "Dominio.Enumeradores\"]" << 0;
        QTest::newRow("text") << "ICargas"
                              << "AverbarCarga"
                              << "numeroOrgemServico" << true << "" << 4;
        // Plain integer, decimal and boolean parameters have no metadata unless the operation
        // declares them nillable, as the next rows show.
        QTest::newRow("plain integer not registered") << "ICargas"
                                                      << "AverbarCarga"
                                                      << "codigoBooking" << false << "" << 0;
        QTest::newRow("plain decimal not registered") << "ICargas"
                                                      << "AverbarCarga"
                                                      << "novoValorMercadoria" << false << "" << 0;
        QTest::newRow("boolean not registered")
            << "ICargas"
            << "InformarSeparacaoMercadoria"
            << "separacaoMercadoriaConfirmada" << false << "" << 0;
        QTest::newRow("nillable boolean") << "ICargas"
                                          << "BuscarCargasPorTransportadorV2"
                                          << "naoRetornarCargasComplementares" << true << "" << 4;
        // The same decimal kind of parameter is unregistered in CriarFaixaTemperatura but
        // registered with options 4 in AtualizarFaixaTemperatura, so metadata is checked per
        // operation rather than per type.
        QTest::newRow("decimal, create") << "ICargas"
                                         << "CriarFaixaTemperatura"
                                         << "faixaInicial" << false << "" << 0;
        QTest::newRow("decimal, update") << "ICargas"
                                         << "AtualizarFaixaTemperatura"
                                         << "faixaFinal" << true << "" << 4;
        QTest::newRow("ICargas last") << "ICargas"
                                      << "AtualizarPrevisaoEntrega"
                                      << "dataPrevisaoEntrega" << true << "" << 4;
        // Matches the StreamBody array info in kMessage's namespace; options 0 here.
        QTest::newRow("stream body") << "INFe"
                                     << "EnviarStreamImagemCanhoto"
                                     << "imagem" << true << "[Namespace=\"" + kMessage + "\"]" << 0;
        QTest::newRow("nillable date-time") << "INFe"
                                            << "EnviarImagemCanhoto"
                                            << "dataEntregaNotaCliente" << true << "" << 4;
        // Two classes share the XML name Carregamento in different namespaces (Carregamento3 and
        // Carregamento4). This parameter carries the Embarcador.Carga one.
        QTest::newRow("two classes of one XML name")
            << "ICargas"
            << "GerarCarregamento"
            << "carregamento" << true
            << "[Namespace=\"" + kContract + "Dominio.ObjetosDeValor.Embarcador.Carga\"]" << 4;
        QTest::newRow("ICTe array of CTe")
            << "ICTe"
            << "IntegrarDadosCTesAnteriores"
            << "Ctes" << true
            << "[Namespace=\"" + kContract +
                   "Dominio.ObjetosDeValor.Embarcador.CTe\", ArrayItemName=\"CTe\"]"
            << 4;
        QTest::newRow("IMDFe last result")
            << "IMDFe"
            << "AtualizarSituacaoMDFeAquaviario"
            << "AtualizarSituacaoMDFeAquaviarioResult" << true << sgt << 4;
        QTest::newRow("ISMP token not registered") << "ISMP"
                                                   << "InsereSMP"
                                                   << "token" << false << "" << 0;
        QTest::newRow("ISMP array")
            << "ISMP"
            << "InserePontoSMP"
            << "listPontoSMP" << true
            << "[Namespace=\"" + kContract +
                   "ApisulLog.Integracao.Modelo\", ArrayItemName=\"SMPPontoModeloIntegracao\"]"
            << 4;
        QTest::newRow("ISMP last result")
            << "ISMP"
            << "InserePreSMP"
            << "InserePreSMPResult" << true
            << "[Namespace=\"" + kContract + "ApisulLog.Negocio.Integracao.Modelo.Retorno\"]" << 4;
        // The PamCard request has empty attributes, and its result carries the item name "fields"
        // with options 8.
        QTest::newRow("PamCard request") << "WSTransacional"
                                         << "execute"
                                         << "arg0" << true << "" << 8;
        QTest::newRow("PamCard result items")
            << "WSTransacional"
            << "execute"
            << "return" << true << "[ArrayItemName=\"fields\"]" << 8;
    }
    void paramInfos() {
        QFETCH(QString, interfaceName);
        QFETCH(QString, operation);
        QFETCH(QString, element);
        QFETCH(bool, registered);
        // Looked up by interface, operation and element, so the same element name under different
        // operations stays separate.
        const soap::ParamInfo* p = invokables_.paramInfo(interfaceName, operation, element);
        QCOMPARE(p != nullptr, registered);
        if (!p) return;
        // No registered parameter info carries an external parameter name in these rows.
        QCOMPARE(p->externalParamName, QString());
        QTEST(p->namespaceAttributes, "attributes");
        QTEST(p->xmlOptions, "options");
    }

    // count is how many parameter infos an operation owns, including the one for its result
    // element.
    void paramInfosPerOperation_data() {
        QTest::addColumn<QString>("interfaceName");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("count");
        QTest::newRow("result only, two integers and a boolean")
            << "ICargas"
            << "InformarSeparacaoMercadoria" << 1;
        QTest::newRow("result only, no parameter") << "ICargas"
                                                   << "BuscarCargaPedidoDestinado" << 1;
        // EnviarImagemCanhoto has ten parameters, six of them registered, plus the result: 6 + 1 =
        // 7.
        QTest::newRow("six of ten parameters and the result") << "INFe"
                                                              << "EnviarImagemCanhoto" << 7;
        // AverbarCarga keeps forma, numeroBooking and numeroOrgemServico, drops its three integers
        // and its decimal, and adds the result: 3 + 1 = 4.
        QTest::newRow("enumeration, two texts and the result") << "ICargas"
                                                               << "AverbarCarga" << 4;
    }
    void paramInfosPerOperation() {
        QFETCH(QString, interfaceName);
        QFETCH(QString, operation);
        const auto& infos = invokables_.find(interfaceName)->paramInfos;
        // Counts the interface's parameter infos whose methodName projection equals the operation
        // name.
        QTEST(int(std::ranges::count(infos, operation, &soap::ParamInfo::methodName)), "count");
    }

    // --- classes

    void classes_data() {
        // base is TRemotable for a root class, and for an element alias it is the class aliased.
        // members is the member count, 0 for every alias row.
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("xmlName");
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("alias");
        QTest::addColumn<int>("members");
        const QString ravex = QStringLiteral("http://www.ravex.com.br/sivirafull/Service.asmx");
        const QString pam = QStringLiteral("http://webservice.pamcard.jee.pamcary.com.br");
        QTest::newRow("postal code") << "WS_CEP"
                                     << "CepStruct"
                                     << "urn:ActionWebService"
                                     << "CepStruct"
                                     << "TRemotable" << false << 6;
        QTest::newRow("received invoice") << "WS_MDE"
                                          << "NFeStruct"
                                          << "urn:U_SDM"
                                          << "NFeStruct"
                                          << "TRemotable" << false << 14;
        QTest::newRow("PamCard request") << "WS_PamCard"
                                         << "requestTO" << pam << "requestTO"
                                         << "TRemotable" << false << 2;
        // Name and XML name differ, so extName must hold the XML name.
        QTest::newRow("Ravex first")
            << "WSIntegracaoRavex"
            << "sgrRetornaReservasClienteResult2" << ravex << "sgrRetornaReservasClienteResult"
            << "TRemotable" << false << 1;
        // The alias carries the XML name as its own name, so its extName stays empty and its base
        // names the real class.
        QTest::newRow("Ravex alias of the first")
            << "WSIntegracaoRavex"
            << "sgrRetornaReservasClienteResult" << ravex << "sgrRetornaReservasClienteResult"
            << "sgrRetornaReservasClienteResult2" << true << 0;
        QTest::newRow("Ravex second ReturnDataset") << "WSIntegracaoRavex"
                                                    << "ReturnDataset2" << ravex << "ReturnDataset"
                                                    << "TRemotable" << false << 1;
        QTest::newRow("Ravex scheduling request") << "WSIntegracaoRavex"
                                                  << "programacao" << ravex << "programacao"
                                                  << "TRemotable" << false << 9;
        QTest::newRow("Apisul root without members")
            << "ApisulLog"
            << "BaseModeloIntegracao2" << kContract + "ApisulLog.Integracao.Modelo"
            << "BaseModeloIntegracao"
            << "TRemotable" << false << 0;
        // An extension that adds nothing: its base is another class and it has no member of its
        // own.
        QTest::newRow("Apisul extension adding nothing")
            << "ApisulLog"
            << "RetornoInserePontoSMP2" << kContract + "ApisulLog.Integracao.Modelo.Retorno"
            << "RetornoInserePontoSMP"
            << "RetornoMensagemModelo2" << false << 0;
        QTest::newRow("Apisul request")
            << "ApisulLog"
            << "SMPModeloIntegracao2" << kContract + "ApisulLog.Integracao.Modelo"
            << "SMPModeloIntegracao"
            << "BaseModeloIntegracao2" << false << 20;
        QTest::newRow("Apisul alias")
            << "ApisulLog"
            << "RetornoInserePreSMP" << kContract + "ApisulLog.Negocio.Integracao.Modelo.Retorno"
            << "RetornoInserePreSMP"
            << "RetornoInserePreSMP2" << true << 0;
        QTest::newRow("booking") << "WSCargas"
                                 << "Booking2"
                                 << kContract + "Dominio.ObjetosDeValor.WebService.Carga"
                                 << "Booking"
                                 << "TRemotable" << false << 8;
        QTest::newRow("booking freight")
            << "WSCargas"
            << "BookingPortageFreight2" << kContract + "Dominio.ObjetosDeValor.WebService.Carga"
            << "BookingPortageFreight"
            << "TRemotable" << false << 18;
        // Carregamento3 and its alias Carregamento2 share one namespace, while Carregamento4 and
        // its alias Carregamento share another; all four have the XML name Carregamento.
        QTest::newRow("Carregamento of Embarcador.Carga")
            << "WSCargas"
            << "Carregamento3" << kContract + "Dominio.ObjetosDeValor.Embarcador.Carga"
            << "Carregamento"
            << "TRemotable" << false << 0;
        QTest::newRow("its alias")
            << "WSCargas"
            << "Carregamento2" << kContract + "Dominio.ObjetosDeValor.Embarcador.Carga"
            << "Carregamento"
            << "Carregamento3" << true << 0;
        QTest::newRow("Carregamento of EncaixeRetira")
            << "WSCargas"
            << "Carregamento4"
            << kContract + "Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira"
            << "Carregamento"
            << "TRemotable" << false << 0;
        QTest::newRow("its alias, plain name")
            << "WSCargas"
            << "Carregamento"
            << kContract + "Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira"
            << "Carregamento"
            << "Carregamento4" << true << 0;
        QTest::newRow("protocol object")
            << "WSCargas"
            << "Protocolos4" << kContract + "Dominio.ObjetosDeValor.WebService.Carga"
            << "Protocolos"
            << "TRemotable" << false << 6;
        QTest::newRow("protocol of Documentos")
            << "WSCargas"
            << "Protocolos3" << kContract + "Dominio.ObjetosDeValor.Embarcador.Documentos"
            << "Protocolos"
            << "TRemotable" << false << 1;
        // Same alias name in two units with different targets: WSNFe's Protocolos points at
        // Protocolos4, WSCTe's at Protocolos2. The registry key includes the unit, so both
        // coexist.
        QTest::newRow("INFe's protocol alias")
            << "WSNFe"
            << "Protocolos" << kContract + "Dominio.ObjetosDeValor.WebService.Carga"
            << "Protocolos"
            << "Protocolos4" << true << 0;
        QTest::newRow("ICTe's default protocol pair")
            << "WSCTe"
            << "Protocolos" << kContract + "Dominio.ObjetosDeValor.WebService.Carga"
            << "Protocolos"
            << "Protocolos2" << true << 0;
        // This class shares its XML name with the enumeration UnidadeMedida2 of the same unit,
        // checked in the infos rows.
        QTest::newRow("class beside an enumeration")
            << "WSCTe"
            << "UnidadeMedida3" << kContract + "Dominio.ObjetosDeValor.Embarcador.CTe"
            << "UnidadeMedida"
            << "TRemotable" << false << 0;
        QTest::newRow("result wrapper") << "WSMDFe"
                                        << "RetornoOfstring2" << kContract + "SGT.WebService"
                                        << "RetornoOfstring"
                                        << "TRemotable" << false << 5;
        QTest::newRow("page") << "WSCTe"
                              << "PaginacaoOfint2" << kContract + "SGT.WebService"
                              << "PaginacaoOfint"
                              << "TRemotable" << false << 2;
    }
    void classes() {
        QFETCH(QString, unit);
        QFETCH(QString, name);
        QFETCH(QString, xmlName);
        // Lookup failure aborts the run via cls(), so a row must name an existing class.
        const soap::ClassEntry& c = cls(unit, name);
        QCOMPARE(c.name, name);
        // extName is set only when the XML name differs from the name. Booking2 expects "Booking";
        // CepStruct expects an empty extName.
        QCOMPARE(c.extName, xmlName == name ? QString() : xmlName);
        // xmlName() must give the XML name in both cases, so for CepStruct with an empty extName
        // it yields the name itself.
        QCOMPARE(c.xmlName(), xmlName);
        QTEST(c.uri, "uri");
        QTEST(c.type.base, "base");
        QTEST(c.type.elementAlias, "alias");
        QTEST(int(c.type.members.size()), "members");
        // None of the sampled classes is scalar, and each keeps the default multi-reference
        // option.
        QCOMPARE(c.isScalar, false);
        QCOMPARE(c.multiRef, soap::MultiRefOption::ocDefault);
    }

    // index is the member's position in the class. options is the stored value. externalName is
    // the expected registration text, or empty when the member must have none.
    void members_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("externalName");
        QTest::newRow("postal code first") << "WS_CEP"
                                           << "CepStruct" << 0 << "cod_munic"
                                           << "WideString" << 0 << "";
        QTest::newRow("postal code last") << "WS_CEP"
                                          << "CepStruct" << 5 << "bairro"
                                          << "WideString" << 0 << "";
        QTest::newRow("received invoice integer") << "WS_MDE"
                                                  << "NFeStruct" << 9 << "nnf"
                                                  << "Integer" << 0 << "";
        // An inline array member whose type is the array info responseTO; it is registered with
        // its own member name as the item name.
        QTest::newRow("inline array with options")
            << "WS_PamCard"
            << "requestTO" << 1 << "fields"
            << "responseTO" << 15 << "[ArrayItemName=\"fields\"]";
        QTest::newRow("optional unqualified") << "WS_PamCard"
                                              << "fieldTO" << 1 << "value"
                                              << "string" << 9 << "";
        // The options value is compared as stored; 128 appears only on this member among the rows.
        QTest::newRow("reference to a global element") << "WSIntegracaoRavex"
                                                       << "ReturnDataset2" << 0 << "schema"
                                                       << "IXMLDocument" << 128 << "";
        QTest::newRow("array member") << "WSIntegracaoRavex"
                                      << "sgrRetornaReservasCliente" << 0 << "Table"
                                      << "ArrayOfTable1" << 1 << "[ArrayItemName=\"Table1\"]";
        QTest::newRow("nillable decimal") << "WSIntegracaoRavex"
                                          << "programacao" << 2 << "vlPeso"
                                          << "TXSDecimal" << 4 << "";
        QTest::newRow("required date") << "WSIntegracaoRavex"
                                       << "DestinatarioProgramacao" << 3 << "dtPrevChegada"
                                       << "TXSDateTime" << 0 << "";
        QTest::newRow("Apisul answer array")
            << "ApisulLog"
            << "RetornoModelo2" << 0 << "MensagensErro"
            << "ArrayOfRetornoMensagem" << 5 << "[ArrayItemName=\"RetornoMensagem\"]";
        QTest::newRow("Apisul request last") << "ApisulLog"
                                             << "SMPModeloIntegracao2" << 19 << "Veiculos"
                                             << "ArrayOfVeiculoModeloIntegracao" << 5
                                             << "[ArrayItemName=\"VeiculoModeloIntegracao\"]";
        QTest::newRow("booking required number") << "WSCargas"
                                                 << "Booking2" << 3 << "ModeOfTransport"
                                                 << "Integer" << 0 << "";
        QTest::newRow("booking member as declared")
            << "WSCargas"
            << "BookingPortageRoutingInformation2" << 3 << "PortOfoadingLocation"
            << "string" << 4 << "";
        QTest::newRow("booking last") << "WSCargas"
                                      << "BookingContainerDetails2" << 5 << "EmptyGateInDestination"
                                      << "TXSDateTime" << 0 << "";
        // The payload member Objeto sits at index 3 of each result wrapper; options 1 for Boolean
        // and enumeration payloads, 5 for a class payload.
        QTest::newRow("wrapper payload, boolean") << "WSCargas"
                                                  << "RetornoOfboolean2" << 3 << "Objeto"
                                                  << "Boolean" << 1 << "";
        QTest::newRow("wrapper payload, class") << "WSCargas"
                                                << "RetornoOfCargaVQbIXuKl2" << 3 << "Objeto"
                                                << "Carga3" << 5 << "";
        QTest::newRow("wrapper payload, enumeration")
            << "WSMDFe"
            << "RetornoOfStatusMDFeCgwIm_SdB2" << 3 << "Objeto"
            << "StatusMDFe" << 1 << "";
        QTest::newRow("page items") << "WSNFe"
                                    << "PaginacaoOfNotaFiscal6G1AQy_Sx2" << 0 << "Itens"
                                    << "ArrayOfNotaFiscal" << 5 << "[ArrayItemName=\"NotaFiscal\"]";
        QTest::newRow("protocol of Documentos") << "WSCargas"
                                                << "Protocolos3" << 0 << "Protocolo"
                                                << "Int64" << 1 << "";
        QTest::newRow("protocol last") << "WSCTe"
                                       << "Protocolos2" << 5 << "protocoloIntegracaoPedido"
                                       << "Integer" << 1 << "";
    }
    void members() {
        QFETCH(QString, unit);
        QFETCH(QString, className);
        QFETCH(int, index);
        QFETCH(QString, externalName);
        const soap::ClassEntry& c = cls(unit, className);
        // at() with the row's index; member order must follow the resource exactly for these rows
        // to hold.
        const soap::Member& m = c.type.members.at(index);
        QTEST(m.name, "member");
        QTEST(m.type, "type");
        QTEST(m.options, "options");
        // The registration is looked up by member name, the same way arrayMembersNameTheirItems
        // looks it up.
        const soap::ExternalPropName* e = c.externalPropName(m.name);
        // A missing registration compares as an empty string, matching rows that expect none.
        QCOMPARE(e ? e->externalName : QString(), externalName);
    }

    // --- arrays, enumerations, text types

    void infos_data() {
        // kind is an int column, so rows store int(InfoKind::…) and the test compares the int
        // form. itemType is empty for enumerations and text types.
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("xmlName");
        QTest::addColumn<QString>("itemType");
        QTest::newRow("postal codes")
            << "WS_CEP"
            << "CepStructArray" << int(InfoKind::Array) << "urn:ActionWebService"
            << "CepStructArray"
            << "CepStruct";
        QTest::newRow("PamCard answer") << "WS_PamCard"
                                        << "responseTO" << int(InfoKind::Array)
                                        << "http://webservice.pamcard.jee.pamcary.com.br"
                                        << "responseTO"
                                        << "fieldTO";
        QTest::newRow("Ravex first") << "WSIntegracaoRavex"
                                     << "ArrayOfEntrega" << int(InfoKind::Array)
                                     << "http://www.ravex.com.br/sivirafull/Service.asmx"
                                     << "ArrayOfEntrega"
                                     << "Entrega";
        // A suffixed name whose XML name drops the suffix, ArrayOfAnomalia2 → ArrayOfAnomalia, so
        // extName must be set.
        QTest::newRow("Ravex twin") << "WSIntegracaoRavex"
                                    << "ArrayOfAnomalia2" << int(InfoKind::Array)
                                    << "http://www.ravex.com.br/sivirafull/Service.asmx"
                                    << "ArrayOfAnomalia"
                                    << "Anomalia";
        QTest::newRow("Ravex last") << "WSIntegracaoRavex"
                                    << "ArrayOfRetornoDevolucao" << int(InfoKind::Array)
                                    << "http://www.ravex.com.br/sivirafull/Service.asmx"
                                    << "ArrayOfRetornoDevolucao"
                                    << "RetornoDevolucao";
        QTest::newRow("integers") << "WSCargas"
                                  << "ArrayOfint" << int(InfoKind::Array) << kArrays << "ArrayOfint"
                                  << "Integer";
        QTest::newRow("variants") << "WSCargas"
                                  << "ArrayOfanyType" << int(InfoKind::Array) << kArrays
                                  << "ArrayOfanyType"
                                  << "Variant";
        // The item type is the suffixed class Protocolos4, not its alias Protocolos.
        QTest::newRow("protocols, suffixed")
            << "WSCargas"
            << "ArrayOfProtocolos2" << int(InfoKind::Array)
            << kContract + "Dominio.ObjetosDeValor.WebService.Carga"
            << "ArrayOfProtocolos"
            << "Protocolos4";
        // Array of Byte in kMessage's namespace; INFe's stream-body parameter carries this
        // namespace.
        QTest::newRow("stream body")
            << "WSNFe"
            << "StreamBody" << int(InfoKind::Array) << kMessage << "StreamBody"
            << "Byte";
        QTest::newRow("CTe array, suffixed") << "WSCTe"
                                             << "ArrayOfCTe2" << int(InfoKind::Array)
                                             << kContract + "Dominio.ObjetosDeValor.Embarcador.CTe"
                                             << "ArrayOfCTe"
                                             << "CTe3";
        QTest::newRow("Apisul last") << "ApisulLog"
                                     << "ArrayOfRetornoMensagem" << int(InfoKind::Array)
                                     << kContract + "ApisulLog.Modelo.Retorno"
                                     << "ArrayOfRetornoMensagem"
                                     << "RetornoMensagem2";
        // An enumeration with the same XML name as the class UnidadeMedida3 in the same unit and
        // namespace path root.
        QTest::newRow("enumeration beside a class")
            << "WSCTe"
            << "UnidadeMedida2" << int(InfoKind::Enumeration) << kContract + "Dominio.Enumeradores"
            << "UnidadeMedida"
            << "";
        QTest::newRow("text type") << "InvoiceCareServices1"
                                   << "ObterListagemNFeResult" << int(InfoKind::Text) << kService
                                   << "ObterListagemNFeResult"
                                   << "";
    }
    void infos() {
        QFETCH(QString, unit);
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, xmlName);
        // Infos are keyed by (unit, name) like classes; a missing one fails this row through
        // QVERIFY instead of aborting.
        const soap::InfoEntry* i = types_.findInfo({unit, name});
        QVERIFY(i);
        QCOMPARE(int(i->type.kind), kind);
        QCOMPARE(i->name, name);
        // Same rule as for classes: extName is empty exactly when the XML name equals the name.
        QCOMPARE(i->extName, xmlName == name ? QString() : xmlName);
        QTEST(i->uri, "uri");
        QTEST(i->type.itemType, "itemType");
    }

    // count is the number of values, ordinal a zero-based position, and value the identifier
    // expected at that position.
    void enumerations_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("ordinal");
        QTest::addColumn<QString>("value");
        QTest::newRow("first") << "WSCargas"
                               << "FormaAverbacaoCTE" << 2 << 0 << "Definitiva";
        QTest::newRow("last of WSCargas") << "WSCargas"
                                          << "Vazio" << 3 << 2 << "Volta";
        QTest::newRow("document kinds") << "WSMDFe"
                                        << "TipoDocumentoRetorno" << 4 << 3 << "Todos";
        QTest::newRow("last of WSMDFe") << "WSMDFe"
                                        << "TipoVeiculo" << 2 << 1 << "Reboque";
        // Values with non-ASCII letters must survive reading the resource unchanged, both as names
        // and as wire names.
        QTest::newRow("non-ASCII value") << "WSNFe"
                                         << "TipoContaBanco" << 4 << 2 << "Poupança";
        // 56 values, so ordinal 50 checks a position deep in the list.
        QTest::newRow("non-ASCII value in a long list")
            << "WSCTe"
            << "TipoEmbarcacao" << 56 << 50 << "LançamentoDeLinhas";
        QTest::newRow("value with an underscore") << "WSCTe"
                                                  << "TipoSeguro" << 6 << 4 << "Emitente_CTE";
        // UnidadeMedida2 of WSCargas has 7 values; the last, at ordinal 6, is M3_ST.
        QTest::newRow("renamed XML name") << "WSCargas"
                                          << "UnidadeMedida2" << 7 << 6 << "M3_ST";
    }
    void enumerations() {
        QFETCH(QString, unit);
        QFETCH(QString, name);
        QFETCH(int, ordinal);
        QFETCH(QString, value);
        const soap::InfoEntry* i = types_.findInfo({unit, name});
        QVERIFY(i);
        QCOMPARE(i->type.kind, InfoKind::Enumeration);
        // The count is checked before indexing, so a short list fails here instead of at the
        // positional access.
        QTEST(int(i->type.values.size()), "count");
        QCOMPARE(i->type.values.at(ordinal).name, value);
        // Identifiers are the values on the wire.
        QCOMPARE(i->type.values.at(ordinal).wireName(), value);
    }

    // For each unit, the first and last class and the last info in registry order, which must
    // follow the order of the unit's resource.
    void registrationOrderFollowsTheResources_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("firstClass");
        QTest::addColumn<QString>("lastClass");
        QTest::addColumn<QString>("lastInfo");
        QTest::newRow("PamCard") << "WS_PamCard"
                                 << "requestTO"
                                 << "fieldTO"
                                 << "responseTO";
        QTest::newRow("Ravex") << "WSIntegracaoRavex"
                               << "sgrRetornaReservasClienteResult2"
                               << "Produto"
                               << "ArrayOfRetornoDevolucao";
        QTest::newRow("WSCargas") << "WSCargas"
                                  << "RetornoOfboolean2"
                                  << "PerfilAcesso"
                                  << "Vazio";
        QTest::newRow("WSMDFe") << "WSMDFe"
                                << "RetornoOfboolean2"
                                << "CentroResultado"
                                << "TipoVeiculo";
    }
    // Each row's unit must register at least one class and one info, since first() and last() are
    // taken without a check for an empty list.
    void registrationOrderFollowsTheResources() {
        QFETCH(QString, unit);
        QStringList classes, infos;
        // Registry iteration order is assumed to be insertion order; this test checks exactly
        // that.
        for (const soap::ClassEntry& c : types_.classes())
            if (c.type.key.unit == unit) classes << c.name;
        for (const soap::InfoEntry& i : types_.infos())
            if (i.type.key.unit == unit) infos << i.name;
        QTEST(classes.first(), "firstClass");
        QTEST(classes.last(), "lastClass");
        QTEST(infos.last(), "lastInfo");
    }

    // --- listings

    void interfaceListing() {
        // SkipEmptyParts drops a trailing empty line, so the count is one line per interface: 15.
        const QStringList lines =
            services::CatalogListing::interfaces(invokables_).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 15);
        // simplified() collapses the listing's column padding, so only the field order is checked:
        // name, unit, style, operation count, namespace.
        QCOMPARE(lines.first().simplified(),
                 QStringLiteral("ISDMCep WS_CEP rpc 9 urn:U_SDM-ISDMCep"));
        QCOMPARE(lines.at(5).simplified(),
                 QStringLiteral("ICargas WSCargas document 101 http://tempuri.org/"));
        QCOMPARE(lines.last().simplified(),
                 QStringLiteral("ATMWebSvrPortType U_AverbacaoSeguroATM rpc 7 urn:ATMWebSvr"));
    }

    void operationListing_data() {
        QTest::addColumn<QString>("interfaceName");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::newRow("heading") << "ISMP" << 0
                                 << "ISMP (unit ApisulLog, document style, 12 operations)";
        // Detail lines start with two spaces and pad the label, so these rows compare the exact
        // spacing, unlike interfaceListing.
        QTest::newRow("namespace") << "ISMP" << 1 << "  namespace   http://tempuri.org/";
        QTest::newRow("empty encoding") << "WSTransacional" << 2 << "  encoding    (none)";
        QTest::newRow("SOAP action")
            << "ISMP" << 3 << "  SOAP action http://tempuri.org/ISMP/%operationName%";
        // The listing writes "name(params): Result", unlike signature(), which writes "params ->
        // Result".
        QTest::newRow("first operation")
            << "ISMP" << 4
            << "  InsereSMP(token: Integer, smp: SMPModeloIntegracao2): RetornoInsereSMP2";
        QTest::newRow("in-out and out") << "ISDMCep" << 4
                                        << "  AS_ApplyUpdates(ProviderName: WideString, Delta: "
                                           "Variant, MaxErrors: Integer, in-out "
                                           "OwnerData: Variant, out ErrorCount: Integer): Variant";
        QTest::newRow("no result")
            << "ISDMCep" << 10
            << "  AS_Execute(ProviderName: WideString, CommandText: WideString, in-out "
               "Params: Variant, in-out OwnerData: Variant)";
        // With no parameters the listing keeps empty parentheses.
        QTest::newRow("no parameter")
            << "ICargas" << 23
            << "  BuscarCargasPorTransportador(): RetornoOfArrayOfCargaVQbIXuKl2";
    }
    void operationListing() {
        QFETCH(QString, interfaceName);
        QFETCH(int, line);
        const QStringList lines =
            services::CatalogListing::operations(*invokables_.find(interfaceName)).split(u'\n');
        QTEST(lines.at(line), "text");
    }

    // --- attribute lists

    void attributeListReadsBack() {
        // Format keeps the given key order, quotes each value and joins pairs with ", " inside
        // brackets.
        const QString text =
            soap::AttributeList::format({{"Namespace", kArrays}, {"ArrayItemName", "int"}});
        QCOMPARE(text, "[Namespace=\"" + kArrays + "\", ArrayItemName=\"int\"]");
        // value() reads a key back out of formatted text and returns an empty string for a key
        // that is absent.
        QCOMPARE(soap::AttributeList::value(text, "Namespace"), kArrays);
        QCOMPARE(soap::AttributeList::value(text, "ArrayItemName"), QStringLiteral("int"));
        QCOMPARE(soap::AttributeList::value(text, "ReturnName"), QString());
        // An empty list formats to an empty string, not "[]"; that is how the empty attribute
        // columns in paramInfos_data arise.
        QCOMPARE(soap::AttributeList::format({}), QString());
    }

    // --- unloading

    void clearingEmptiesBothRegistries() {
        // Local registries, so clearing them leaves the shared ones that the other tests read
        // untouched.
        soap::InvokableRegistry invokables;
        soap::RemotableTypeRegistry types;
        services::registerUnits({QStringLiteral("WS_CEP"), QStringLiteral("WS_PamCard")},
                                invokables, types);
        QCOMPARE(invokables.interfaceCount(), 2);
        // WS_CEP adds 1 class and WS_PamCard adds 2 (typesPerUnit), so 3.
        QCOMPARE(types.classCount(), 3);
        invokables.clear();
        types.clear();
        QVERIFY(invokables.isEmpty());
        QVERIFY(types.isEmpty());
        // Clearing also empties the derived counts, operations and external property names, not
        // only the interface and class lists.
        QCOMPARE(invokables.operationCount(), 0);
        QCOMPARE(types.externalPropNameCount(), 0);
        // Lookup by name must fail after clearing, so no stale index survives.
        QVERIFY(!invokables.find(QStringLiteral("ISDMCep")));
        // Emptied registries take the same units again.
        services::registerUnits({QStringLiteral("WS_CEP")}, invokables, types);
        // One interface, so WS_PamCard's interface did not survive the clear and come back.
        QCOMPARE(invokables.interfaceCount(), 1);
    }

    // --- faults of a resource

    void goodTinyUnitReads() {
        // The namespace table resolves symbols such as NsContrato and NsArrays used in the unit
        // text.
        const auto ns = services::NamespaceTable::fromResource(services::namespaceResource());
        // read() takes the resource name to report, the text, and the unit name the text must
        // begin with.
        const services::UnitCatalog unit =
            services::CatalogReader(ns).read("tiny", kGoodUnit, "WSTiny");
        QCOMPARE(unit.interfaces.size(), 1u);
        // Five types: the classes RetornoOfboolean2 and Pedido2, the alias RetornoOfboolean, the
        // array ArrayOfint and the enumeration Situacao.
        QCOMPARE(unit.types.size(), 5u);
    }

    // from is an exact substring of kGoodUnit that is replaced by to. line is the 1-based line the
    // reader must report, matching the numbers marked beside kGoodUnit.
    void faultyResourceNamesTheLine_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown member type")
            << "member Objeto type=Boolean"
            << "member Objeto type=Bool" << 9 << "unknown type name 'Bool'";
        QTest::newRow("unknown parameter type")
            << "parameter pedido type=Pedido2"
            << "parameter pedido type=Pedido" << 4 << "unknown type name 'Pedido'";
        QTest::newRow("unknown array item") << "item=Integer"
                                            << "item=Int32" << 13 << "unknown type name 'Int32'";
        QTest::newRow("unknown alias target")
            << "alias-of=RetornoOfboolean2"
            << "alias-of=RetornoOfBoolean2" << 10 << "unknown class 'RetornoOfBoolean2'";
        QTest::newRow("duplicate type")
            << "class Pedido2 "
            << "class RetornoOfboolean " << 11 << "duplicate type 'RetornoOfboolean'";
        QTest::newRow("duplicate enumeration value")
            << "values=Aberta,Fechada"
            << "values=Aberta,Aberta" << 14 << "duplicate value 'Aberta' in Situacao";
        QTest::newRow("duplicate operation")
            << "methodinfo return=SendResult options=5\n"
            << "operation Send\nmethodinfo return=SendResult options=5\n"
            << 5 << "duplicate operation 'Send'";
        QTest::newRow("unknown record") << "member Itens"
                                        << "field Itens" << 12 << "unknown record 'field'";
        QTest::newRow("record without a name") << "operation Send "
                                               << "operation " << 3 << "operation needs a name";
        QTest::newRow("token without =") << "type=Pedido2"
                                         << "Pedido2" << 4 << "'Pedido2' is not key=value";
        QTest::newRow("key the record does not take")
            << "member Objeto type=Boolean options=1"
            << "member Objeto type=Boolean mode=out" << 9 << "member takes no mode=";
        QTest::newRow("options not a number") << "options=5\n"
                                              << "options=five\n"
                                              << 5 << "'five' is not a set of XML option bits";
        // Options 15 is accepted elsewhere in the catalog; 16 must be rejected with the same
        // message as a non-number.
        QTest::newRow("options outside the bits") << "member Objeto type=Boolean options=1"
                                                  << "member Objeto type=Boolean options=16" << 9
                                                  << "'16' is not a set of XML option bits";
        QTest::newRow("bad GUID") << "guid={11111111-2222-3333-4444-555555555555}"
                                  << "guid=11111111" << 2 << "'11111111' is not a GUID in braces";
        QTest::newRow("bad passing mode")
            << "type=Pedido2"
            << "type=Pedido2 mode=inout" << 4 << "mode 'inout' is neither in-out nor out";
        // Only the symbol before "+" is resolved, and the message names that symbol alone.
        QTest::newRow("unknown namespace symbol")
            << "ns=NsContrato+Tiny.Carga xml"
            << "ns=NsContract+Tiny.Carga xml" << 11 << "unknown namespace symbol 'NsContract'";
        QTest::newRow("metadata for an undeclared parameter")
            << "paraminfo pedido"
            << "paraminfo pedidos" << 6 << "Send declares no parameter or result element 'pedidos'";
        // Shows the resolution: NsContrato+Tiny.Pedido becomes kContract followed by
        // "Tiny.Pedido", which must equal the namespace of the parameter's type Pedido2.
        QTest::newRow("metadata namespace not the type's")
            << "paraminfo pedido ns=NsContrato+Tiny.Carga"
            << "paraminfo pedido ns=NsContrato+Tiny.Pedido" << 6
            << "namespace http://schemas.datacontract.org/2004/07/Tiny.Pedido differs from "
               "Pedido2's namespace "
               "http://schemas.datacontract.org/2004/07/Tiny.Carga";
        QTest::newRow("paraminfo before methodinfo")
            << "methodinfo return=SendResult options=5\n"
            << "" << 5 << "paraminfo before the operation's methodinfo";
        QTest::newRow("member of an element alias")
            << "class Pedido2 ns=NsContrato+Tiny.Carga xml=Pedido\n"
            << "" << 11 << "an element alias adds no member";
        QTest::newRow("wrong unit")
            << "unit WSTiny"
            << "unit WSSmall" << 1 << "unit WSSmall where WSTiny was expected";
        QTest::newRow("missing unit") << "unit WSTiny\n"
                                      << "" << 1 << "the resource must begin with 'unit WSTiny'";
    }
    // Each row applies one textual change to the good unit and expects read() to throw
    // CatalogError with that row's line and message.
    void faultyResourceNamesTheLine() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QString text = QString::fromUtf8(kGoodUnit);
        // If from did not occur, the text would stay good and the row would fail later with a
        // misleading QFAIL; this check names the missing text instead.
        QVERIFY2(text.contains(from), qPrintable(from));
        // replace() changes every occurrence; each from string occurs where the row intends.
        text.replace(from, to);
        const auto ns = services::NamespaceTable::fromResource(services::namespaceResource());
        try {
            // The resource name given here is the name the error must carry back.
            services::CatalogReader(ns).read(QStringLiteral(":/services/catalog/WSTiny.cat"), text,
                                             QStringLiteral("WSTiny"));
            QFAIL("the faulty resource was read");
        } catch (const services::CatalogError& e) {
            QCOMPARE(e.resource(), QStringLiteral(":/services/catalog/WSTiny.cat"));
            QTEST(e.line(), "line");
            QTEST(e.message(), "message");
            // what() combines the parts as "resource:line: message", e.g.
            // ":/services/catalog/WSTiny.cat:9: unknown type name 'Bool'".
            QCOMPARE(QString::fromStdString(e.what()),
                     QStringLiteral(":/services/catalog/WSTiny.cat:%1: %2")
                         .arg(e.line())
                         .arg(e.message()));
        }
    }

    void malformedResourceFailsWithResourceAndLine() {
        // Registers the Qt resource named malformed so that its ":/tests/malformed/" paths can be
        // opened.
        Q_INIT_RESOURCE(malformed);
        const auto ns = services::NamespaceTable::fromResource(services::namespaceResource());
        try {
            // readResource loads the text from the resource path itself, so the error carries that
            // path.
            services::CatalogReader(ns).readResource(
                QStringLiteral(":/tests/malformed/WSBroken.cat"), QStringLiteral("WSBroken"));
            QFAIL("the malformed resource was read");
        } catch (const services::CatalogError& e) {
            QCOMPARE(
                QString::fromStdString(e.what()),
                QStringLiteral(":/tests/malformed/WSBroken.cat:8: unknown type name 'PingResult'"));
        }
    }

    // A unit with no resource fails with CatalogError rather than registering nothing silently.
    void missingResourceFails() {
        soap::InvokableRegistry invokables;
        soap::RemotableTypeRegistry types;
        QVERIFY_THROWS_EXCEPTION(
            services::CatalogError,
            services::registerUnits({QStringLiteral("WS_Nowhere")}, invokables, types));
        // The failure leaves the local registry without any interface.
        QVERIFY(invokables.isEmpty());
    }

    void unitRegisteredTwiceFailsAndRegistersNothing() {
        soap::InvokableRegistry invokables;
        soap::RemotableTypeRegistry types;
        services::registerUnits({QStringLiteral("WS_CEP")}, invokables, types);
        try {
            services::registerUnits({QStringLiteral("WS_CEP")}, invokables, types);
            QFAIL("a unit registered twice");
        } catch (const services::CatalogError& e) {
            QCOMPARE(e.resource(), QStringLiteral(":/services/catalog/WS_CEP.cat"));
            QCOMPARE(e.message(), QStringLiteral("interface ISDMCep is already registered"));
            QCOMPARE(e.line(), 4);
        }
        // Still one interface and one class, CepStruct, so the second attempt left no partial
        // entry behind.
        QCOMPARE(invokables.interfaceCount(), 1);
        QCOMPARE(types.classCount(), 1);
    }
};

// Generates main() with a non-GUI application object. The moc include after it is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestServiceCatalog)
#include "tst_service_catalog.moc"
