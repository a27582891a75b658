// The real library, loaded with dlopen and driven through its exports as a host would.
#include <dlfcn.h>
#include <QLoggingCategory>
#include <QTest>
#include <cstdint>
#include <utility>

#include "support/ErpFixture.h"

namespace {

QStringList g_lifecycle;

void captureLifecycle(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (context.category && QByteArray(context.category) == "demonstrativo.lifecycle")
        g_lifecycle << message;
}

qint64 scalar(db::sqlite::SqliteConnection& c, const QString& sql) {
    return c.execute(sql, {}).value(0, 0).toLongLong();
}

}  // namespace

class TestModuleExports : public QObject {
    Q_OBJECT

    using DBSyncFn = void (*)(std::uint32_t, void*, std::uint32_t);  // the handle: a sqlite3*
    using ExportFn = void (*)(std::uint32_t, std::uint8_t);

private slots:
    void initTestCase() {
        QLoggingCategory::setFilterRules(QStringLiteral("demonstrativo.lifecycle.info=true"));
        previousHandler_ = qInstallMessageHandler(captureLifecycle);
        host_ = fixture_.logon();
    }

    void cleanupTestCase() { qInstallMessageHandler(previousHandler_); }

    // Every function starts from a freshly loaded library and an empty hand-off table, so each
    // one also passes when run alone.
    void init() {
        (void)host_->execute("delete from korva.korva_session", {});
        g_lifecycle.clear();
        library_ = dlopen(DEMONSTRATIVO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(library_, dlerror());
        loadLog_ = std::exchange(g_lifecycle, {});
        dbSync_ = reinterpret_cast<DBSyncFn>(dlsym(library_, "DBSync"));
        libExit_ = reinterpret_cast<void (*)()>(dlsym(library_, "LibExit"));
        QVERIFY(dbSync_ && libExit_);
    }

    void cleanup() {
        if (!library_) return;
        libExit_();
        QCOMPARE(dlclose(std::exchange(library_, nullptr)), 0);
    }

    void loadRunsTheLoadSequenceInOrder() {
        for (const char* name : {"Ex_F_RDemonstrativo_Compra", "Ex_F_RDemonstrativo_CompraV3",
                                 "Ex_F_RDemonstrativo_CompraV4"})
            QVERIFY2(dlsym(library_, name), name);
        QVERIFY2(!dlsym(library_, "_ZN6module10loadModuleEv"),
                 "internal symbols must not be exported");
        QCOMPARE(
            loadLog_,
            (QStringList{"load: service units WS_CEP, WSIntegracaoRavex, WSIntegracaoSafeTrace, "
                         "WSCargas, WSNFe, WSCTe, WSMDFe, InvoiceCareServices1, WS_MDE, "
                         "U_RoterizacaoVisilogWS, ApisulLog, WS_PamCard registered",
                         "load: bank-slip field maps built",
                         "load: service units U_AverbacaoSeguroATM registered",
                         "load: web-service catalog: 15 interfaces, 281 operations, 201 method "
                         "infos, 432 parameter infos, 1101 classes, 223 arrays, 235 "
                         "enumerations, 2 text types",
                         "load: application object created", "load: F_PesquisaGlobal created",
                         "load: F_PesquisaGlobal2 created", "load: F_PesquisaGlobal5 created",
                         "load: F_Erro created", "load: DataModule_Library created",
                         "load: short date format dd/mm/yyyy"}));
    }

    void dbSyncConsumesTheHandOffRows() {
        insertRow("*BDE*LANGUAGE", "3", 2);
        insertRow("*BDE*LANGUAGE", "2", 1);
        insertRow("*BDE*ROWSET SIZE*BDE*", "20", 3);
        insertRow("OTHER *BDE*", "kept", 4);
        dbSync_(0, host_->nativeHandle(), 0);
        QCOMPARE(g_lifecycle.last(), QString("DBSync: handle attached, language 2"));
        const db::ResultSet left =
            host_->execute("select name, c_value from korva.korva_session", {});
        QCOMPARE(left.rowCount(), 1);
        QCOMPARE(left.value(0, 0).toString(), QString("OTHER *BDE*"));
    }

    void languageFallsBackToPortuguese_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("not a number") << "Spanish";
        QTest::newRow("missing") << QString();
    }

    void languageFallsBackToPortuguese() {
        QFETCH(QString, value);
        insertRow("*BDE*LANGUAGE", "3", 1);
        dbSync_(0, host_->nativeHandle(), 0);
        QCOMPARE(g_lifecycle.last(), QString("DBSync: handle attached, language 3"));
        if (!value.isNull()) insertRow("*BDE*LANGUAGE", value, 1);
        dbSync_(0, host_->nativeHandle(), 0);
        QCOMPARE(g_lifecycle.last(), QString("DBSync: handle attached, language 1"));
    }

    void missingSessionTableFailsAndKeepsTheRows() {
        insertRow("*BDE*LANGUAGE", "2", 1);
        insertRow("OTHER *BDE*", "kept", 2);
        sqlite3_exec(host_->nativeHandle(),
                     "ALTER TABLE korva__korva_session RENAME TO korva__korva_session_hidden",
                     nullptr, nullptr, nullptr);
        bool failed = false;
        try {
            dbSync_(0, host_->nativeHandle(), 0);
        } catch (const std::exception& e) {
            failed = QString::fromUtf8(e.what()).contains("korva__korva_session");
        }
        sqlite3_exec(host_->nativeHandle(),
                     "ALTER TABLE korva__korva_session_hidden RENAME TO korva__korva_session",
                     nullptr, nullptr, nullptr);
        QVERIFY(failed);
        QCOMPARE(
            scalar(*host_, "select count(*) from korva.korva_session where name = '*BDE*LANGUAGE'"),
            1);
        dbSync_(0, host_->nativeHandle(), 0);  // and a later DBSync works again
        QCOMPARE(g_lifecycle.last(), QString("DBSync: handle attached, language 2"));
        QCOMPARE(scalar(*host_, "select count(*) from korva.korva_session"), 1);
    }

    void firstVersionOpensNonModal() {
        dbSync_(0, host_->nativeHandle(), 0);
        auto v1 = reinterpret_cast<ExportFn>(dlsym(library_, "Ex_F_RDemonstrativo_Compra"));
        v1(0, 0);
        int windows = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            windows += w->objectName() == "F_RDemonstrativo_Compra" && w->isVisible();
        QCOMPARE(windows, 1);
    }

    void versionFourOpensNonModal() {
        dbSync_(0, host_->nativeHandle(), 0);
        auto v4 = reinterpret_cast<ExportFn>(dlsym(library_, "Ex_F_RDemonstrativo_CompraV4"));
        v4(0, 0);
        v4(0, 0);
        int windows = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            windows += w->objectName() == "F_RDemonstrativo_CompraV4" && w->isVisible();
        QCOMPARE(windows, 2);
    }

    void libExitFreesInOrderAndLeavesTheHandleOpen() {
        insertRow("OTHER *BDE*", "kept", 1);
        dbSync_(0, host_->nativeHandle(), 0);
        g_lifecycle.clear();
        libExit_();
        QCOMPARE(g_lifecycle,
                 (QStringList{"LibExit: F_PesquisaGlobal freed", "LibExit: F_PesquisaGlobal2 freed",
                              "LibExit: F_PesquisaGlobal5 freed", "LibExit: F_Erro freed",
                              "LibExit: DataModule_Library freed"}));
        g_lifecycle.clear();
        QCOMPARE(dlclose(std::exchange(library_, nullptr)), 0);
        QCOMPARE(g_lifecycle, (QStringList{"unload: application object destroyed",
                                           "unload: bank-slip field maps freed",
                                           "unload: SOAP run time finalized, registries emptied"}));
        // The host's connection is still its own and whole.
        QCOMPARE(scalar(*host_, "select count(*) from korva.korva_session"), 1);
        QCOMPARE(scalar(*host_, "select round(2.675, 2) * 100 from dual"), 268);
    }

private:
    void insertRow(const char* name, const QString& value, int order) {
        (void)host_->execute(
            "insert into korva.korva_session (name, c_value, n_value) values (:n, :v, :o)",
            {{"n", QString::fromLatin1(name)}, {"v", value}, {"o", order}});
    }

    testing::ErpFixture fixture_;
    std::unique_ptr<db::sqlite::SqliteConnection> host_;
    void* library_ = nullptr;
    QStringList loadLog_;
    DBSyncFn dbSync_ = nullptr;
    void (*libExit_)() = nullptr;
    QtMessageHandler previousHandler_ = nullptr;
};

QTEST_MAIN(TestModuleExports)
#include "tst_module_exports.moc"
