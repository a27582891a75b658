// The real library, loaded with dlopen, on a host's session on the server database: the host
// hands over its PostgreSQL session through DBSync and the module works in it, never opening a
// session of its own and never closing the host's.
#include <dlfcn.h>
#include <QComboBox>
#include <QLoggingCategory>
#include <QTest>
#include <QUuid>
#include <cstdint>
#include <utility>

#include "hostdb/ErpDatabase.h"
#include "module/HostHandle.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/settings/DeploymentSettings.h"
#include "support/FixturePasswords.h"
#include "support/ServerDatabases.h"

namespace {

// Messages from the demonstrativo.lifecycle category, in the order they arrived; the test reads
// the last one right after DBSync to see what the module reported.
QStringList g_lifecycle;

// Installed in place of Qt's handler for the whole run: it keeps only messages whose category is
// exactly demonstrativo.lifecycle, and it drops every other message instead of passing it to the
// previous handler.
void captureLifecycle(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (context.category && QByteArray(context.category) == "demonstrativo.lifecycle")
        g_lifecycle << message;
}

}  // namespace

// Plays a host: it logs on to a fresh server database, hands its session to the dlopen'ed library,
// opens one report window, then calls LibExit and dlclose, and checks that the server never saw a
// second client session.
class TestModuleServer : public QObject {
    Q_OBJECT

    using DBSyncFn = void (*)(std::uint32_t, void*, std::uint32_t);
    using ExportFn = void (*)(std::uint32_t, std::uint8_t);

private slots:
    void initTestCase() {
        QVERIFY2(!testing::ServerDatabases::server().isEmpty(),
                 "DEMONSTRATIVO_TEST_SERVER is not set");
        // The filter rules and the handler must be in place before any module code runs, or the
        // message DBSync logs is missed.
        QLoggingCategory::setFilterRules(QStringLiteral("demonstrativo.lifecycle.info=true"));
        previousHandler_ = qInstallMessageHandler(captureLifecycle);
        uri_ = databases_.create();
        // Each run gets a user name of its own: H followed by eight upper-case characters of a
        // fresh UUID.
        secrets_ = settings::DeploymentSettings::generate(
            uri_, "H" + QUuid::createUuid().toString(QUuid::Id128).left(8).toUpper());
        hostdb::createServerDatabase(uri_, secrets_, {40, 5},
                                     testing::kFixturePasswordHashIterations);
        host_ = db::postgres::PgConnection::open(uri_);
        host_->logon(secrets_.userName, secrets_.password);
        (void)host_->execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;", {});
    }

    // Puts back the handler that was active before initTestCase, so messages logged after the test
    // are no longer swallowed.
    void cleanupTestCase() { qInstallMessageHandler(previousHandler_); }

    void theModuleWorksInTheHostsSession() {
        // After DBSync, the two rows whose names begin with *BDE* must be gone, and the first one
        // supplies language 2; the row that only contains *BDE* must stay, which tells a prefix
        // match from a substring match.
        insert("*BDE*LANGUAGE", "2", 1);
        insert("*BDE*DEFAULT COMPANY", "1", 2);
        insert("OTHER *BDE*", "kept", 3);
        // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here and not
        // inside an export; RTLD_LOCAL keeps the library's symbols out of the global namespace.
        void* library = dlopen(DEMONSTRATIVO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(library, dlerror());
        auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(library, "DBSync"));
        auto libExit = reinterpret_cast<void (*)()>(dlsym(library, "LibExit"));
        auto v4 = reinterpret_cast<ExportFn>(dlsym(library, "Ex_F_RDemonstrativo_CompraV4"));
        QVERIFY(dbSync && libExit && v4);

        dbSync(0, module::serverSessionHandle(host_->nativeHandle()), 0);
        QCOMPARE(g_lifecycle.last(), QString("DBSync: handle attached, language 2"));
        const db::ResultSet left = host_->execute("select name from korva.korva_session", {});
        QCOMPARE(left.rowCount(), 1);
        QCOMPARE(left.value(0, 0).toString(), QString("OTHER *BDE*"));

        // The window reads the plant's production lines through the host's session.
        v4(0, 0);
        QComboBox* lines = nullptr;
        // Only a visible window counts, so a hidden window left behind by something else cannot
        // pass the check.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "F_RDemonstrativo_CompraV4" && w->isVisible())
                lines = w->findChild<QComboBox*>("DBLookupComboBox1");
        QVERIFY(lines);
        QVERIFY(lines->count() > 0);
        QCOMPARE(sessionsOnTheDatabase(), 1);

        libExit();
        QCOMPARE(dlclose(library), 0);
        // The host's session is still open, its own, and answers.
        QCOMPARE(PQstatus(host_->nativeHandle()), CONNECTION_OK);
        // With exact decimal rounding, round(2.675, 2) is 2.68, so the result is 268; binary
        // floating point would give 267.
        QCOMPARE(host_->execute("select round(2.675, 2) * 100 from dual", {}).value(0, 0).toInt(),
                 268);
        QCOMPARE(sessionsOnTheDatabase(), 1);
    }

private:
    void insert(const char* name, const QString& value, int order) {
        (void)host_->execute(
            "insert into korva.korva_session (name, c_value, n_value) values (:n, :v, :o)",
            {{"n", QString::fromLatin1(name)}, {"v", value}, {"o", order}});
    }

    // Client sessions on the test's database, as the server counts them (this one left out).
    int sessionsOnTheDatabase() {
        // Opens a connection of its own from the URI. The PgConnDeleter closes it on return, and
        // the query leaves it out of the count, so 1 means the host's session alone.
        const QByteArray u = uri_.toUtf8();
        std::unique_ptr<PGconn, db::postgres::PgConnDeleter> admin(PQconnectdb(u.constData()));
        return testing::scalar(admin.get(),
                               "SELECT count(*) FROM pg_stat_activity WHERE datname = "
                               "current_database() AND backend_type = 'client backend' "
                               "AND pid <> pg_backend_pid()");
    }

    testing::ServerDatabases databases_;
    QString uri_;
    settings::DeploymentSettings secrets_;
    std::unique_ptr<db::postgres::PgConnection> host_;
    QtMessageHandler previousHandler_ = nullptr;
};

QTEST_MAIN(TestModuleServer)
#include "tst_module_server.moc"
