#include "ModuleLifecycle.h"

#include <QApplication>
#include <memory>
#include <utility>

#include "controls/PesquisaGlobal.h"
#include "controls/PesquisaGlobal2.h"
#include "controls/PesquisaGlobal5.h"
#include "errors/Erro.h"
#include "json/MapeamentoDadosPlugBoleto.h"
#include "platform/app/ModuleApplication.h"
#include "platform/app/ModuleFormats.h"
#include "platform/soap/SoapRuntime.h"
#include "services/CatalogError.h"
#include "services/ServiceCatalog.h"
#include "session/DataModuleLibrary.h"

namespace module {

// Quiet unless asked: QT_LOGGING_RULES="demonstrativo.lifecycle.info=true".
Q_LOGGING_CATEGORY(lcLifecycle, "demonstrativo.lifecycle", QtWarningMsg)

namespace {

// Deleted by unloadModule only: a static destructor would run at process exit, after Qt's own
// globals are gone.
app::ModuleApplication* g_application = nullptr;
bool g_exited = false;

// Copies of this library loaded from different files share one QApplication: the first creates
// it when the host has none, and the last to unload destroys it. The count lives on the
// application object itself, the only thing the copies share.
constexpr const char* kModuleCopies = "demonstrativo.moduleCopies";
constexpr const char* kCreatedByModule = "demonstrativo.createdByModule";

int g_argc = 1;
char g_arg0[] = "demonstrativo";
char* g_argv[] = {g_arg0, nullptr};

// A catalog resource that does not read is a build fault; the module still loads, without the
// failing unit and those after it, and says where the fault is.
void registerServiceUnits(const QStringList& units) {
    try {
        services::registerUnits(units, soap::invRegistry(), soap::remTypeRegistry());
        qCInfo(lcLifecycle).noquote()
            << "load: service units" << units.join(QStringLiteral(", ")) << "registered";
    } catch (const services::CatalogError& e) {
        qCCritical(lcLifecycle).noquote() << "load: web-service catalog failed:" << e.what();
    }
}

}  // namespace

void loadModule() {
    // Unit initializations, in link order.
    registerServiceUnits(services::unitsBeforeFieldMaps());
    json::buildPlugBoletoMaps();
    qCInfo(lcLifecycle) << "load: bank-slip field maps built";
    registerServiceUnits(services::unitsAfterFieldMaps());
    qCInfo(lcLifecycle).noquote() << "load: web-service catalog:"
                                  << services::describeRegistries(soap::invRegistry(),
                                                                  soap::remTypeRegistry());

    // Main block.
    if (!QApplication::instance()) {
        auto* created = new QApplication(g_argc, g_argv);  // destroyed by the last copy to unload
        created->setProperty(kCreatedByModule, true);
    }
    qApp->setProperty(kModuleCopies, qApp->property(kModuleCopies).toInt() + 1);
    g_exited = false;
    g_application = new app::ModuleApplication;  // deleted by unloadModule
    qCInfo(lcLifecycle) << "load: application object created";
    controls::F_PesquisaGlobal = g_application->createWindow<controls::TF_PesquisaGlobal>();
    qCInfo(lcLifecycle) << "load: F_PesquisaGlobal created";
    controls::F_PesquisaGlobal2 = g_application->createWindow<controls::TF_PesquisaGlobal2>();
    qCInfo(lcLifecycle) << "load: F_PesquisaGlobal2 created";
    controls::F_PesquisaGlobal5 = g_application->createWindow<controls::TF_PesquisaGlobal5>();
    qCInfo(lcLifecycle) << "load: F_PesquisaGlobal5 created";
    errors::F_Erro = g_application->createWindow<errors::TF_Erro>();
    qCInfo(lcLifecycle) << "load: F_Erro created";
    session::DataModule_Library = new session::TDataModule_Library(g_application);
    qCInfo(lcLifecycle) << "load: DataModule_Library created";
    app::ModuleFormats::instance().setShortDateFormat(QStringLiteral("dd/MM/yyyy"));
    qCInfo(lcLifecycle) << "load: short date format dd/mm/yyyy";
}

void requireRunning(const char* exportName) {
    if (g_exited || !session::DataModule_Library)
        throw std::runtime_error(
            std::string("O módulo Demonstrativo de Compras já foi encerrado (LibExit): ") +
            exportName + " não pode mais ser chamada.");
}

void DBSync(const std::function<std::unique_ptr<db::Connection>()>& borrowHost) {
    requireRunning("DBSync");
    app::ModuleApplication& application = *app::ModuleApplication::instance();
    application.applicationWindow();
    application.setExceptionHandler(
        [](QObject* sender, const std::exception& e) { errors::F_Erro->Translate(sender, e); });
    session::TDataModule_Library& dm = *session::DataModule_Library;
    db::Database& database = dm.Database1();
    database.close();
    database.attach(borrowHost());
    const QString handOff = dm.GetParametrosSessao();
    database.detach();
    database.setParams(handOff.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    database.attach(borrowHost());
    bool ok = false;
    const int language = database.param(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    dm.siLangDispatcher_Main().setActiveLanguage(ok ? language : 1);
    qCInfo(lcLifecycle) << "DBSync: handle attached, language"
                        << dm.siLangDispatcher_Main().activeLanguage();
}

void LibExit() {
    g_exited = true;
    if (app::ModuleApplication* a = app::ModuleApplication::instance()) a->setExceptionHandler({});
    delete std::exchange(controls::F_PesquisaGlobal, nullptr);
    qCInfo(lcLifecycle) << "LibExit: F_PesquisaGlobal freed";
    delete std::exchange(controls::F_PesquisaGlobal2, nullptr);
    qCInfo(lcLifecycle) << "LibExit: F_PesquisaGlobal2 freed";
    delete std::exchange(controls::F_PesquisaGlobal5, nullptr);
    qCInfo(lcLifecycle) << "LibExit: F_PesquisaGlobal5 freed";
    delete std::exchange(errors::F_Erro, nullptr);
    qCInfo(lcLifecycle) << "LibExit: F_Erro freed";
    delete std::exchange(session::DataModule_Library, nullptr);
    qCInfo(lcLifecycle) << "LibExit: DataModule_Library freed";
}

void unloadModule() {
    delete std::exchange(g_application, nullptr);  // report windows left open go with it
    qCInfo(lcLifecycle) << "unload: application object destroyed";
    json::freePlugBoletoMaps();
    qCInfo(lcLifecycle) << "unload: bank-slip field maps freed";
    soap::finalizeRuntime();  // the service units leave their registrations to the run time
    qCInfo(lcLifecycle) << "unload: SOAP run time finalized, registries emptied";
    if (QCoreApplication* application = QCoreApplication::instance()) {
        const int copies = application->property(kModuleCopies).toInt() - 1;
        application->setProperty(kModuleCopies, copies);
        if (copies <= 0 && application->property(kCreatedByModule).toBool()) delete application;
    }
}

}  // namespace module
