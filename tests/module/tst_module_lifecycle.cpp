// Every order in which a host may call the exports ends in a clear error or works, never in a
// crash: each row runs a bare host (no QApplication of its own) in a process of its own and reads
// what each step did.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "support/ErpFixture.h"

class TestModuleLifecycle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // A second copy of the library, loaded from another file, as a host with two module folders
        // would.
        secondCopy_ = copies_.filePath("libdemonstrativo-copy.so");
        QVERIFY(QFile::copy(DEMONSTRATIVO_LIBRARY, secondCopy_));
    }

    void hostOrders_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>(
            "expected");  // per step: "ok", or text its error must contain
        const QString exited = "já foi encerrado (LibExit)";
        QTest::newRow("DBSync after LibExit")
            << QStringList{"load:1", "sync:1", "exit:1", "sync:1", "unload:1", "query"}
            << QStringList{"ok", "ok", "ok", exited, "ok", "ok"};
        QTest::newRow("exports after LibExit")
            << QStringList{"load:1", "sync:1", "exit:1", "v4:1",
                           "v3:1",   "v1:1",   "exit:1", "unload:1"}
            << QStringList{"ok", "ok", "ok", exited, exited, exited, "ok", "ok"};
        QTest::newRow("host closes its connection after a report window opened, before LibExit")
            << QStringList{"load:1", "sync:1", "v4:1", "close", "exit:1", "unload:1"}
            << QStringList{"ok", "ok", "ok", "ok", "ok", "ok"};
        QTest::newRow("host closes its connection between LibExit and unload")
            << QStringList{"load:1", "sync:1", "v4:1", "exit:1", "close", "unload:1"}
            << QStringList{"ok", "ok", "ok", "ok", "ok", "ok"};
        QTest::newRow("a report after the host closed its connection fails, a new DBSync mends it")
            << QStringList{"load:1", "sync:1", "close",  "v4:1",     "open",
                           "sync:1", "v4:1",   "exit:1", "unload:1", "query"}
            << QStringList{"ok", "ok", "ok", "ORA-03114", "ok", "ok", "ok", "ok", "ok", "ok"};
        QTest::newRow("DBSync twice")
            << QStringList{"load:1", "sync:1", "sync:1", "v4:1", "exit:1", "unload:1", "query"}
            << QStringList{"ok", "ok", "ok", "ok", "ok", "ok", "ok"};
        QTest::newRow("unloaded without LibExit")
            << QStringList{"load:1", "sync:1", "v4:1", "unload:1", "query"}
            << QStringList{"ok", "ok", "ok", "ok", "ok"};
        // Most hosts never unload the library: the process simply exits with it loaded.
        QTest::newRow("process exits: loaded only") << QStringList{"load:1"} << QStringList{"ok"};
        QTest::newRow("process exits: after DBSync")
            << QStringList{"load:1", "sync:1"} << QStringList{"ok", "ok"};
        QTest::newRow("process exits: after LibExit")
            << QStringList{"load:1", "sync:1", "exit:1"} << QStringList{"ok", "ok", "ok"};
        QTest::newRow("process exits: connection closed, then LibExit")
            << QStringList{"load:1", "sync:1", "close", "exit:1"}
            << QStringList{"ok", "ok", "ok", "ok"};
        QTest::newRow("process exits: a report window still open")
            << QStringList{"load:1", "sync:1", "v4:1", "v3:1"}
            << QStringList{"ok", "ok", "ok", "ok"};
        QTest::newRow("process exits: a report window open, connection closed")
            << QStringList{"load:1", "sync:1", "v1:1", "close"}
            << QStringList{"ok", "ok", "ok", "ok"};
        QTest::newRow("process exits: two copies, one unloaded before")
            << QStringList{"load:1", "load:2", "sync:1", "sync:2", "v4:2", "unload:2", "v4:1"}
            << QStringList{"ok", "ok", "ok", "ok", "ok", "ok", "ok"};
        QTest::newRow("process exits: the only copy unloaded and loaded again")
            << QStringList{"load:1", "sync:1", "unload:1", "load:1", "sync:1", "v4:1"}
            << QStringList{"ok", "ok", "ok", "ok", "ok", "ok"};
        QTest::newRow("two copies, the first unloaded first")
            << QStringList{"load:1", "load:2",   "sync:1", "sync:2", "v4:1",     "v4:2",
                           "exit:1", "unload:1", "v4:2",   "exit:2", "unload:2", "query"}
            << QStringList{"ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok"};
        QTest::newRow("two copies, the second unloaded first")
            << QStringList{"load:1", "load:2",   "sync:1", "sync:2", "v4:2",     "v4:1",
                           "exit:2", "unload:2", "v4:1",   "exit:1", "unload:1", "query"}
            << QStringList{"ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok"};
    }

    void hostOrders() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        testing::ErpFixture fixture;
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("DEMONSTRATIVO_SETTINGS", fixture.folder() + "/no-settings.ini");
        env.insert("QT_LOGGING_RULES", "demonstrativo.lifecycle.info=true");  // the steps it counts
        // A process that exits with the library loaded leaves the module's objects to its end, and
        // with them the font configuration Qt's font database would release on the application
        // object's destruction: under LeakSanitizer that one allocation is expected, nothing else.
        if (exitsWithTheLibraryLoaded(steps)) {
            const QString suppressions = fixture.folder() + "/lsan.supp";
            QFile file(suppressions);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("leak:libfontconfig.so\n");
            file.close();
            env.insert("LSAN_OPTIONS", "suppressions=" + suppressions);
        }
        host.setProcessEnvironment(env);
        host.start(LIFECYCLE_HOST,
                   QStringList{fixture.path(), DEMONSTRATIVO_LIBRARY, secondCopy_, "--"} + steps);
        QVERIFY(host.waitForFinished(120000));
        const QString err = QString::fromUtf8(host.readAllStandardError());
        QVERIFY2(host.exitStatus() == QProcess::NormalExit && host.exitCode() == 0,
                 qPrintable(err));
        const QStringList lines =
            QString::fromUtf8(host.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), steps.size());
        // The unload sequence runs once per dlclose and never at process exit.
        const auto unloads = std::count_if(steps.cbegin(), steps.cend(), [](const QString& step) {
            return step.startsWith("unload:");
        });
        QCOMPARE(err.count("unload: application object destroyed"), unloads);
        for (int i = 0; i < steps.size(); ++i) {
            const QString line = lines[i];
            QVERIFY2(line.startsWith(steps[i] + ' '), qPrintable(line));
            const QString result = line.mid(steps[i].size() + 1);
            if (expected[i] == "ok")
                QVERIFY2(result == "ok", qPrintable(line));
            else
                QVERIFY2(result.startsWith("error: ") && result.contains(expected[i]),
                         qPrintable(line));
        }
    }

private:
    static bool exitsWithTheLibraryLoaded(const QStringList& steps) {
        QMap<QString, int> loaded;  // per copy
        for (const QString& step : steps) {
            const QString copy = step.section(':', 1);
            if (step.startsWith("load:")) ++loaded[copy];
            if (step.startsWith("unload:")) --loaded[copy];
        }
        return std::any_of(loaded.cbegin(), loaded.cend(), [](int n) { return n > 0; });
    }

    QTemporaryDir copies_;
    QString secondCopy_;
};

QTEST_GUILESS_MAIN(TestModuleLifecycle)
#include "tst_module_lifecycle.moc"
