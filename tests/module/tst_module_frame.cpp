// The module frame driven in-process: opening by itself, the hand-off, report opening and its
// clock check, the server lookups, the handler wrapper, the error window and the field maps.
#include <QBuffer>
#include <QDialog>
#include <QTest>
#include <QtEndian>

#include "errors/Erro.h"
#include "json/MapeamentoDadosPlugBoleto.h"
#include "module/ModuleLifecycle.h"
#include "module/ReportOpening.h"
#include "platform/app/ModuleApplication.h"
#include "platform/app/ModuleFormats.h"
#include "platform/app/SilentAbort.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/soap/SoapRuntime.h"
#include "session/DataModuleLibrary.h"
#include "session/ServerLookups.h"
#include "support/ErpFixture.h"
#include "support/ModalDriver.h"
#include "support/RecordingUi.h"

using session::DataModule_Library;

namespace {

QByteArray bitmapBytes() {
    QImage image(4, 3, QImage::Format_RGB888);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

QByteArray header(quint32 size) {
    QByteArray h(8, '\0');
    qToLittleEndian<quint16>(1, h.data());
    qToLittleEndian<quint16>(0x0100, h.data() + 2);
    qToLittleEndian<quint32>(size, h.data() + 4);
    return h;
}

void exec(const QString& sql, const db::ParamValues& params = {}) {
    db::Query q;
    q.editSql() << sql;
    for (const auto& [name, value] : params) q.setParam(name, value);
    q.execSql();
}

QVariant scalar(const QString& sql) {
    db::Query q;
    q.editSql() << sql;
    q.open();
    return q.field(0).value();
}

// A report window for the opening tests.
class ProbeWindow : public QWidget {
public:
    ProbeWindow() { setObjectName(QStringLiteral("ProbeWindow")); }
};

}  // namespace

class TestModuleFrame : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        app::ModuleFormats::instance().setNumberSeparators(u',', u'.');
        module::loadModule();
        useSettings(fixture_.secrets());
        DataModule_Library->Database1().setParams(
            session::TDataModule_Library::storedParameters().replaceInStrings(
                "SERVER NAME=", "SERVER NAME=" + fixture_.path()));
        exec(
            "insert into korva_fis.empresa (codigo_empresa, razao_social, codigo_pais) values (1, "
            "'Frigorífico Razão', 55)");
        exec(
            "insert into korva_fis.empresa (codigo_empresa, razao_social, codigo_pais) values (2, "
            "'açougue são joão ltda', 55)");
        exec(
            "insert into korva_ven.entidade (id_entidade, codigo_entidade, nome) values (1, 15, "
            "'Pecuarista Quinze')");
        exec(
            "insert into korva_ven.entidade (id_entidade, codigo_entidade, nome, cpf_cnpj) values "
            "(2, 16, 'Sem Documento', null)");
    }

    void cleanupTestCase() {
        module::LibExit();
        module::unloadModule();
        QVERIFY(!json::MapeamentoTitulo());
        // The SOAP run time's finalization at unload empties both registries.
        QVERIFY(soap::invRegistry().isEmpty());
        QVERIFY(soap::remTypeRegistry().isEmpty());
    }

    // --- the web-service catalog registered at load ------------------------------------------

    void serviceCatalogIsRegisteredAtLoad() {
        const soap::InvokableRegistry& invokables = soap::invRegistry();
        const soap::RemotableTypeRegistry& types = soap::remTypeRegistry();
        QCOMPARE(invokables.interfaceCount(), 15);
        QCOMPARE(invokables.operationCount(), 281);
        QCOMPARE(invokables.methodInfoCount(), 201);
        QCOMPARE(invokables.paramInfoCount(), 432);
        QCOMPARE(types.classCount(), 1101);
        QCOMPARE(types.infoCount(soap::InfoKind::Array), 223);
        QCOMPARE(types.infoCount(soap::InfoKind::Enumeration), 235);
        QCOMPARE(types.infoCount(soap::InfoKind::Text), 2);
        // The insurance unit registers after the bank-slip field maps, last of all.
        QCOMPARE(invokables.interfaces().back().type.name, QStringLiteral("ATMWebSvrPortType"));
    }

    void cleanup() {
        module::setLocalClock({});
        exec("delete from temp.sys_session where key in ('CLOCK_FIXED', 'CLOCK_OFFSET_SECONDS')");
    }

    // --- Qt's own dialogs in the module's language ---------------------------------------------

    void qtTextsFollowTheModulesLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("print");
        QTest::newRow("Portuguese") << 1 << "Salvar"
                                    << "Imprimir";
        QTest::newRow("Spanish") << 2 << "Guardar"
                                 << "Imprimir";
        QTest::newRow("English") << 3 << "Save"
                                 << "Print";
    }

    void qtTextsFollowTheModulesLanguage() {
        QFETCH(int, language);
        QFETCH(QString, save);
        QFETCH(QString, print);
        auto& dispatcher = DataModule_Library->siLangDispatcher_Main();
        dispatcher.setActiveLanguage(language);
        const auto restore = qScopeGuard([&] { dispatcher.setActiveLanguage(1); });
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Save"), save);
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), print);
    }

    // --- the connection opening by itself -----------------------------------------------------

    void openingByItselfEnablesTheRoleAndSetsTheCompany_data() {
        QTest::addColumn<QString>("defaultCompany");
        QTest::addColumn<int>("company");
        QTest::newRow("from the parameter") << "DEFAULT COMPANY=7" << 7;
        QTest::newRow("absent") << QString() << 1;
        QTest::newRow("not a number") << "DEFAULT COMPANY=sete" << 1;
    }

    void openingByItselfEnablesTheRoleAndSetsTheCompany() {
        QFETCH(QString, defaultCompany);
        QFETCH(int, company);
        db::Database& database = DataModule_Library->Database1();
        database.close();
        QStringList params{"SERVER NAME=" + fixture_.path()};
        if (!defaultCompany.isNull()) params << defaultCompany;
        database.setParams(params);
        QCOMPARE(session::GetEmpresaAtual().toInt(), company);
        QCOMPARE(scalar("select value from temp.sys_session where key = 'ROLE'").toString(),
                 QString("KORVA_USER"));
        QCOMPARE(
            scalar("select value from temp.sys_session where key = 'NLS_DATE_FORMAT'").toString(),
            QString("DD/MM/YYYY"));
        QCOMPARE(session::GetUsuarioBanco(), fixture_.secrets().userName);
    }

    void aFailingRoleLeaksNoSecret() {
        settings::DeploymentSettings wrong = fixture_.secrets();
        wrong.rolePassword = "ZZWRONGROLEPASSWORD0123456789";
        useSettings(wrong);
        QStringList logged;
        static QStringList* sink = nullptr;
        sink = &logged;
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& m) { *sink << m; });
        testing::RecordingUi ui;
        QString raised;
        db::Database& database = DataModule_Library->Database1();
        database.close();
        try {
            scalar("select 1 from dual");
        } catch (const std::exception& e) {
            raised = QString::fromUtf8(e.what());
        }
        app::runHandler(nullptr,
                        [] { scalar("select 1 from dual"); });  // as a window's handler would
        qInstallMessageHandler(previous);
        useSettings(fixture_.secrets());

        QVERIFY2(raised.startsWith("ORA-01979"), qPrintable(raised));
        QVERIFY(!database.connected());
        QStringList everything = logged + ui.messages + QStringList{raised, ui.clipboard};
        QVERIFY(ui.messages.join('\n').contains("ORA-01979"));
        for (const QString& secret :
             {wrong.rolePassword, fixture_.secrets().rolePassword, fixture_.secrets().password})
            for (const QString& text : everything)
                QVERIFY2(!text.contains(secret), "a secret was shown, logged or raised");
    }

    void settingsFileOthersCanReadIsRefused() {
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        fixture_.secrets().save(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        try {
            (void)settings::DeploymentSettings::load(path);
            QFAIL("a settings file readable by others was accepted");
        } catch (const std::runtime_error& e) {
            QVERIFY(QString(e.what()).contains("chmod 600"));
            QVERIFY(!QString(e.what()).contains(fixture_.secrets().password));
        }
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(settings::DeploymentSettings::load(path).rolePassword,
                 fixture_.secrets().rolePassword);
    }

    // --- the hand-off -------------------------------------------------------------------------

    void handOffParameters_data() {
        QTest::addColumn<QStringList>("rows");  // name|value|order; value "<null>" for NULL
        QTest::addColumn<QString>("expected");
        QTest::newRow("no rows") << QStringList{} << QString();
        QTest::newRow("n_value order, both kept")
            << QStringList{"*BDE*LANGUAGE|3|2", "*BDE*LANGUAGE|2|1"}
            << "LANGUAGE=2\r\nLANGUAGE=3\r\n";
        QTest::newRow("every prefix removed")
            << QStringList{"*BDE*ROWSET SIZE*BDE*|20|1"} << "ROWSET SIZE=20\r\n";
        QTest::newRow("null value") << QStringList{"*BDE*USER NAME|<null>|1"} << "USER NAME=\r\n";
        QTest::newRow("rows of others untouched")
            << QStringList{"HOST|x|1", "*BDE*LANGUAGE|1|2"} << "LANGUAGE=1\r\n";
    }

    void handOffParameters() {
        QFETCH(QStringList, rows);
        QFETCH(QString, expected);
        exec("delete korva.korva_session");
        for (const QString& r : rows) {
            const QStringList f = r.split('|');
            exec("insert into korva.korva_session values (:n, :v, :o)",
                 {{"n", f[0]},
                  {"v", f[1] == "<null>" ? QVariant() : QVariant(f[1])},
                  {"o", f[2].toInt()}});
        }
        QCOMPARE(DataModule_Library->GetParametrosSessao(), expected);
        QCOMPARE(
            scalar("select count(*) from korva.korva_session where name like '*BDE*%'").toInt(), 0);
        QCOMPARE(scalar("select count(*) from korva.korva_session").toInt(),
                 int(rows.filter(QRegularExpression("^HOST")).size()));
    }

    // --- opening a report ---------------------------------------------------------------------

    void modalOpeningChecksTheClock_data() {
        QTest::addColumn<int>("serverAheadSeconds");
        QTest::addColumn<bool>("opens");
        QTest::newRow("same time") << 0 << true;
        QTest::newRow("exactly 3 h ahead") << 10800 << true;
        QTest::newRow("exactly 3 h behind") << -10800 << true;
        QTest::newRow("3 h 1 s ahead") << 10801 << false;
        QTest::newRow("3 h 1 s behind") << -10801 << false;
    }

    void modalOpeningChecksTheClock() {
        QFETCH(int, serverAheadSeconds);
        QFETCH(bool, opens);
        const QDateTime local(QDate(2024, 9, 25), QTime(10, 0));
        fixClocks(local, local.addSecs(serverAheadSeconds));
        testing::RecordingUi ui;
        bool shown = false;
        QTimer closer;  // scoped: it must not fire in a later test
        closer.setSingleShot(true);
        const QDeadlineTimer deadline(testing::kModalDeadline);
        connect(&closer, &QTimer::timeout, [&] {
            if (auto* w = QApplication::activeModalWidget();
                w && w->objectName() == "ProbeWindow") {
                shown = true;
                w->close();
            } else if (!deadline.hasExpired()) {
                closer.start(5);  // not up yet, or not opening at all
            }
        });
        closer.start(0);
        QPointer<ProbeWindow> window =
            app::ModuleApplication::instance()->createWindow<ProbeWindow>();
        module::ExibeRelatorio(window, true);
        QCOMPARE(shown, opens);
        QCOMPARE(ui.messages, opens ? QStringList{} : QStringList{module::kClockMismatch});
        QVERIFY(!window);  // destroyed either way
    }

    void nonModalOpeningSkipsTheCheckButReadsTheServerClock() {
        const QDateTime local(QDate(2024, 9, 25), QTime(10, 0));
        fixClocks(local, local.addSecs(10 * 3600));
        testing::RecordingUi ui;
        QPointer<ProbeWindow> window =
            app::ModuleApplication::instance()->createWindow<ProbeWindow>();
        module::ExibeRelatorio(window, false);
        QVERIFY(window && window->isVisible());
        QVERIFY(ui.messages.isEmpty());
        delete window.data();
        // The server clock is read in either mode: without a server the opening fails.
        DataModule_Library->Database1().close();
        useSettings(
            []() -> settings::DeploymentSettings { throw std::runtime_error("no server"); });
        QPointer<ProbeWindow> second =
            app::ModuleApplication::instance()->createWindow<ProbeWindow>();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, module::ExibeRelatorio(second, false));
        delete second.data();
        useSettings(fixture_.secrets());
    }

    void twoNonModalCallsKeepTheSecondWindow() {
        QPointer<ProbeWindow> reference;
        module::openReport(reference, false);
        QPointer<ProbeWindow> first = reference;
        module::openReport(reference, false);
        QVERIFY(first && reference && first != reference);
        QVERIFY(first->isVisible() && reference->isVisible());
        QVERIFY(!first->testAttribute(Qt::WA_QuitOnClose));
        delete first.data();
        delete reference.data();
    }

    // --- lookups ------------------------------------------------------------------------------

    void companyName_data() {
        QTest::addColumn<double>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("accented letters upper-cased too") << 1.0 << QString("FRIGORÍFICO RAZÃO");
        QTest::newRow("no such company") << 99.0 << QString();
        QTest::newRow("cedilla and tildes") << 2.0 << QString("AÇOUGUE SÃO JOÃO LTDA");
    }

    void companyName() {
        QFETCH(double, code);
        QFETCH(QString, name);
        QCOMPARE(session::GetNomeEmpresa(code), name);
    }

    void allCompaniesRunNoQuery() {
        DataModule_Library->Database1().close();
        useSettings(
            []() -> settings::DeploymentSettings { throw std::runtime_error("no server"); });
        QCOMPARE(session::GetNomeEmpresa(0), QString("<Todas>"));
        QCOMPARE(session::GetNomeEmpresa(-3), QString("<Todas>"));
        QVERIFY(!DataModule_Library->Database1().connected());
        useSettings(fixture_.secrets());
    }

    void valueLookup_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("15.0 binds as 15")
            << "KORVA_VEN.ENTIDADE"
            << "NOME"
            << "CODIGO_ENTIDADE" << QVariant(15.0) << QVariant("Pecuarista Quinze");
        QTest::newRow("text key compared as text") << "KORVA_VEN.ENTIDADE"
                                                   << "NOME"
                                                   << "CPF_CNPJ" << QVariant(15.0) << QVariant();
        QTest::newRow("no row") << "KORVA_VEN.ENTIDADE"
                                << "NOME"
                                << "CODIGO_ENTIDADE" << QVariant(99.0) << QVariant();
        QTest::newRow("null field") << "KORVA_VEN.ENTIDADE"
                                    << "CPF_CNPJ"
                                    << "CODIGO_ENTIDADE" << QVariant(16.0) << QVariant();
    }

    void valueLookup() {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        exec("update korva_ven.entidade set cpf_cnpj = '15.0' where codigo_entidade = 15");
        const QVariant got = session::GetValorCampo(table, field, key, QString(), value);
        QCOMPARE(got.isNull(), expected.isNull());
        if (!expected.isNull()) QCOMPARE(got.toString(), expected.toString());
    }

    void valueLookupTakesOnlyPlainNames() {
        QVERIFY_THROWS_EXCEPTION(
            db::DatabaseError,
            session::GetValorCampo("KORVA_VEN.ENTIDADE; delete korva.korva_session", "NOME",
                                   "CODIGO_ENTIDADE", QString(), 15.0));
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError,
                                 session::GetValorCampo("KORVA_VEN.ENTIDADE", "NOME --",
                                                        "CODIGO_ENTIDADE", QString(), 15.0));
    }

    void companyLogo_data() {
        QTest::addColumn<QVariant>("blob");
        QTest::addColumn<bool>("image");
        const QByteArray bmp = bitmapBytes();
        QTest::newRow("plain bitmap") << QVariant(bmp) << true;
        QTest::newRow("valid header skipped") << QVariant(header(bmp.size()) + bmp) << true;
        QTest::newRow("wrong size field: read from byte 0")
            << QVariant(header(bmp.size() + 1) + bmp) << false;
        QTest::newRow("null logo") << QVariant() << false;
        QTest::newRow("corrupt") << QVariant(QByteArray("BM\x10\x00garbage", 11)) << false;
    }

    void companyLogo() {
        QFETCH(QVariant, blob);
        QFETCH(bool, image);
        exec("update korva_fis.empresa set logotipo = :l where codigo_empresa = 1", {{"l", blob}});
        DataModule_Library->SetEmpresa(1);
        const std::optional<QImage> logo = session::GetLogotipoEmpresa();
        QCOMPARE(logo.has_value(), image);
        if (image) QCOMPARE(logo->size(), QSize(4, 3));
    }

    void logoOfAMissingCompanyIsNone() {
        DataModule_Library->SetEmpresa(42);
        QVERIFY(!session::GetLogotipoEmpresa());
        DataModule_Library->SetEmpresa(1);
    }

    // --- handlers and the error window --------------------------------------------------------

    void silentAbortShowsNothing() {
        testing::RecordingUi ui;
        int handled = 0;
        app::ModuleApplication* a = app::ModuleApplication::instance();
        a->setExceptionHandler([&](QObject*, const std::exception&) { ++handled; });
        a->run(nullptr, [] { throw app::SilentAbort(); });
        QCOMPARE(handled, 0);
        QVERIFY(ui.messages.isEmpty());
        QObject sender;
        QObject* seen = nullptr;
        a->setExceptionHandler([&](QObject* s, const std::exception&) {
            seen = s;
            ++handled;
        });
        a->run(&sender, [] { throw std::runtime_error("boom"); });
        QCOMPARE(handled, 1);
        QCOMPARE(seen, &sender);
        a->setExceptionHandler(
            [](QObject*, const std::exception&) { throw std::runtime_error("handler failed"); });
        a->run(nullptr, [] { throw std::runtime_error("boom"); });
        QCOMPARE(ui.messages, QStringList{"handler failed"});
        a->setExceptionHandler({});
        a->run(nullptr, [] { throw std::runtime_error("before DBSync"); });
        QCOMPARE(ui.messages.last(), QString("before DBSync"));
        QCOMPARE(ui.icons.last(), ui::Icon::Critical);
    }

    void errorWindowShowsTheTranslationAndCopiesBoth() {
        testing::RecordingUi ui;
        exec("insert into korva.mensagem_erro values ('ORA-99999', :t)",
             {{"t", "Primeira linha\r\nSegunda linha"}});
        testing::whenModal<QWidget>([](QWidget& w) { w.close(); });
        errors::F_Erro->Translate(nullptr, std::runtime_error("ORA-99999: raw text"));
        QCOMPARE(errors::F_Erro->memoText(), QString("Primeira linha\nSegunda linha"));
        errors::F_Erro->Copiarinformaestcnicas1Click();
        QCOMPARE(ui.clipboard,
                 QString("****** Mensagem Exibida ******\r\nPrimeira linha\r\nSegunda linha\r\n\r\n"
                         "****** Mensagem Técnica ******\r\nORA-99999: raw text\r\n"));
        testing::whenModal<QWidget>([](QWidget& w) { w.close(); });
        errors::F_Erro->Translate(nullptr, std::runtime_error("unknown"));
        QCOMPARE(errors::F_Erro->memoText(), QString("unknown"));
        QCOMPARE(errors::F_Erro->sMensagemTecnica(), QString("unknown"));
    }

    // --- field maps ---------------------------------------------------------------------------

    void fieldMapsHoldTheirEntries() {
        QCOMPARE(json::MapeamentoTitulo()->count(), 58);
        QCOMPARE(json::MapeamentoImpressao()->count(), 1);
        QCOMPARE(json::MapeamentoCedente()->count(), 11);
        QCOMPARE(json::MapeamentoConta()->count(), 10);
        QCOMPARE(json::MapeamentoConvenio()->count(), 15);
        QCOMPARE(json::MapeamentoTitulo()->countOf(QString()), 26);
        QCOMPARE(json::MapeamentoTitulo()->find(QString())->NomeColunaAPI(),
                 QString("TituloCodDesconto"));
        const json::TDeDadosParaJSON* cep = json::MapeamentoTitulo()->find("cep");
        QVERIFY(cep);
        QCOMPARE(cep->NomeColunaDataSet(), QString("CEP"));
        QCOMPARE(cep->NomeColunaAPI(), QString("SacadoEnderecoCep"));
        QCOMPARE(json::MapeamentoTitulo()->find("VALOR")->TipoDoCampoJSON(),
                 json::TJSONTipoCampo::tpMoney);
        const json::TDeDadosParaJSON* email = json::MapeamentoCedente()->find("CedenteEmail");
        QVERIFY(email && email->NomeColunaDataSet().isEmpty() && email->NomeColunaAPI().isEmpty());
        QCOMPARE(email->TipoDoCampoJSON(), json::TJSONTipoCampo::tpString);
        QVERIFY(!json::MapeamentoTitulo()->find("TIPO_IMPRESSAO_PLUGBOLETO"));
        QCOMPARE(json::MapeamentoImpressao()->find("TIPO_IMPRESSAO_PLUGBOLETO")->TipoDoCampoJSON(),
                 json::TJSONTipoCampo::tpInteger);
        QCOMPARE(json::MapeamentoConvenio()->find("conta")->TipoDoCampoJSON(),
                 json::TJSONTipoCampo::tpInteger);
    }

private:
    void useSettings(const settings::DeploymentSettings& s) {
        DataModule_Library->setSettingsSource([s] { return s; });
    }
    void useSettings(session::TDataModule_Library::SettingsSource source) {
        DataModule_Library->setSettingsSource(std::move(source));
    }
    void fixClocks(const QDateTime& local, const QDateTime& server) {
        module::setLocalClock([local] { return local; });
        exec("insert or replace into temp.sys_session values ('CLOCK_FIXED', :t)",
             {{"t", server.toString("yyyy-MM-dd HH:mm:ss")}});
    }

    testing::ErpFixture fixture_;
};

QTEST_MAIN(TestModuleFrame)
#include "tst_module_frame.moc"
