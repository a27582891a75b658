// The version-4 window on a host's session on the server database: the rows come from the
// server, and "Cancelar" stops a reading that waits on the server, at once and without a message.
#include <QDateEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUuid>

#include "hostdb/ErpDatabase.h"
#include "module/ModuleLifecycle.h"
#include "platform/app/ModuleApplication.h"
#include "platform/app/ModuleFormats.h"
#include "platform/db/postgres/PgConnection.h"
#include "reportframe/Preview.h"
#include "reportframe/QueryProgress.h"
#include "reportframe/ReportProgress.h"
#include "reports/RDemonstrativoCompraV4.h"
#include "reportviewer/ReportViewer.h"
#include "support/FixturePasswords.h"
#include "support/ModalDriver.h"
#include "support/ModuleSession.h"
#include "support/RecordingUi.h"
#include "support/ServerDatabases.h"

using reports::TF_RDemonstrativo_CompraV4;

namespace {

using Session = std::unique_ptr<PGconn, db::postgres::PgConnDeleter>;

// Opens a libpq session of its own, apart from the module's connection; the Session's deleter
// closes it when it goes out of scope.
Session openSession(const QString& uri) {
    const QByteArray u = uri.toUtf8();
    return Session(PQconnectdb(u.constData()));
}

// Statements of this database waiting for a lock.
int waitingStatements(PGconn* c) {
    // Counts every session of this database that is blocked on a lock; the asking session is not
    // blocked, so while only the module's reading waits the count is 1.
    return testing::scalar(c,
                           "SELECT count(*) FROM pg_stat_activity WHERE datname = "
                           "current_database() AND wait_event_type = 'Lock'");
}

}  // namespace

class TestWindowServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(!testing::ServerDatabases::server().isEmpty(),
                 "DEMONSTRATIVO_TEST_SERVER is not set");
        // A new server database for this run, with deployment settings whose name ends in eight
        // characters of a fresh UUID.
        uri_ = databases_.create();
        secrets_ = settings::DeploymentSettings::generate(
            uri_, "W" + QUuid::createUuid().toString(QUuid::Id128).left(8).toUpper());
        hostdb::createServerDatabase(uri_, secrets_, {60, 9},
                                     testing::kFixturePasswordHashIterations);
        host_ = db::postgres::PgConnection::open(uri_);
        host_->logon(secrets_.userName, secrets_.password);
        (void)host_->execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;", {});
        app::ModuleFormats::instance().setNumberSeparators(u',', u'.');
        module::loadModule();
        // The module's connections adopt host_'s native handle, so its queries run on the session
        // host_ logged on; host_ must outlive the module session.
        module::DBSync([this]() -> std::unique_ptr<db::Connection> {
            return db::postgres::PgConnection::adopt(host_->nativeHandle());
        });
        // Both waits are zero, so the progress dialog shows at once and the cancel test can catch
        // it as a modal.
        reportframe::setQueryProgressShowAfter(std::chrono::milliseconds(0));
        reportframe::ReportProgress::setShowAfter(std::chrono::milliseconds(0));
    }

    void cleanupTestCase() { testing::endModuleSession(); }

    void init() {
        ui_ = std::make_unique<testing::RecordingUi>();
        window_ = testing::openWindow<TF_RDemonstrativo_CompraV4>();
        window_->cxDateEdit1()->setDate(QDate(2024, 1, 1));
        window_->cxDateEdit2()->setDate(QDate(2024, 12, 31));
    }

    void cleanup() {
        // The QPointer gives null if the window is already gone, and deleting null does nothing.
        delete window_.data();
        ui_.reset();
    }

    void thePreviewShowsTheServersRows() {
        int pages = 0;
        // The handler is registered before the click, because the click returns only after the
        // modal preview closes.
        testing::whileModal<reportframe::TF_Preview>([&](reportframe::TF_Preview& p) {
            QTRY_VERIFY(p.ppViewer1()->pageCount() > 0);
            pages = p.ppViewer1()->pageCount();
        });
        window_->B_Visualiza()->click();
        QVERIFY(pages > 0);
        QVERIFY2(ui_->messages.isEmpty(), qPrintable(ui_->messages.join(u'\n')));
    }

    // Another session holds the lots' table: the reading waits on the server until "Cancelar"
    // (or Escape, or closing the dialog). The dialog stays up until the reading has ended.
    void cancelStopsAReadingThatWaitsOnTheServer_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancelar") << "button";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("closing the dialog") << "close";
    }
    void cancelStopsAReadingThatWaitsOnTheServer() {
        QFETCH(QString, how);
        const Session locker = openSession(uri_), watcher = openSession(uri_);
        QVERIFY(testing::command(locker.get(), "BEGIN"));
        // ACCESS EXCLUSIVE blocks even plain reads, so the module's reading of
        // korva_pec.lote_abate waits on the server until the locker ends its transaction.
        QVERIFY(testing::command(locker.get(),
                                 "LOCK TABLE korva_pec.lote_abate IN ACCESS EXCLUSIVE MODE"));
        QElapsedTimer sinceCancel;
        bool waitedOnTheServer = false, stayedUp = false;
        // Runs while the progress dialog is modal: it waits up to 60 s for exactly one blocked
        // statement, starts the clock, cancels in the row's way and records whether the dialog is
        // still up.
        testing::whenModal<QProgressDialog>([&](QProgressDialog& dialog) {
            QTRY_VERIFY_WITH_TIMEOUT(waitingStatements(watcher.get()) == 1, 60000);
            waitedOnTheServer = true;
            sinceCancel.start();
            QPushButton* cancel = dialog.findChild<QPushButton*>();
            QVERIFY(cancel && cancel->text() == "&Cancelar");
            if (how == "button") cancel->click();
            if (how == "escape") QTest::keyClick(&dialog, Qt::Key_Escape);
            if (how == "close") dialog.close();
            stayedUp = dialog.isVisible();
        });
        const testing::ModalWatch<reportframe::TF_Preview> preview;
        window_->B_Visualiza()->click();
        // From the cancel to the click's return; it must stay under 1000 ms.
        const qint64 took = sinceCancel.elapsed();
        QVERIFY(waitedOnTheServer);
        QVERIFY(stayedUp);
        QVERIFY2(took < 1000, qPrintable(QString::number(took)));
        // No statement is still blocked, so the reading was stopped on the server, not merely left
        // behind.
        QCOMPARE(waitingStatements(watcher.get()), 0);
        QVERIFY(!preview.seen());
        QVERIFY2(ui_->messages.isEmpty(), qPrintable(ui_->messages.join(u'\n')));
        // The rollback releases the lock, so the following reading can run.
        QVERIFY(testing::command(locker.get(), "ROLLBACK"));
        // The session goes on: the next reading shows the report.
        thePreviewShowsTheServersRows();
    }

private:
    testing::ServerDatabases databases_;
    QString uri_;
    settings::DeploymentSettings secrets_;
    std::unique_ptr<db::postgres::PgConnection> host_;
    std::unique_ptr<testing::RecordingUi> ui_;
    QPointer<TF_RDemonstrativo_CompraV4> window_;
};

QTEST_MAIN(TestWindowServer)
#include "tst_window_server.moc"
