// erpdb query as an Oracle user runs it: parameters that read as dates are bound as dates, and an
// impossible date is refused with Oracle's error instead of passing on as text.
#include <QProcess>
#include <QtTest>

#include "support/ErpFixture.h"

class TestErpdb : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        settingsPath_ = fixture_.folder() + "/settings.ini";
        fixture_.secrets().save(settingsPath_);
    }

    void dateParameters_data() {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::newRow("day") << "d=29/02/2024" << 0 << "29/02/2024 00:00:00";
        QTest::newRow("day and time") << "d=31/12/2024 23:59:58" << 0 << "31/12/2024 23:59:58";
        QTest::newRow("iso day") << "d=2024-02-29" << 0 << "29/02/2024 00:00:00";
        QTest::newRow("impossible day") << "d=30/02/2024" << 1 << "erpdb: ORA-01839: date not valid for month specified";
        QTest::newRow("day 32") << "d=32/01/2024" << 1
                                << "erpdb: ORA-01847: day of month must be between 1 and last day of month";
        QTest::newRow("impossible iso day") << "d=2023-02-29" << 1 << "erpdb: ORA-01839: date not valid for month specified";
        QTest::newRow("hour 24") << "d=01/01/2024 24:00:00" << 1 << "erpdb: ORA-01850: hour must be between 0 and 23";
    }

    void dateParameters() {
        QFETCH(QString, parameter);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QProcess p;
        p.start(ERPDB, {"query", "--settings", settingsPath_, fixture_.path(),
                        "select to_char(:d, 'DD/MM/YYYY HH24:MI:SS') x from dual", parameter});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), exitCode);
        const QString text = QString::fromUtf8(exitCode == 0 ? p.readAllStandardOutput() : p.readAllStandardError());
        QCOMPARE(text.trimmed().split('\n').last(), output);
    }

private:
    testing::ErpFixture fixture_;
    QString settingsPath_;
};

QTEST_GUILESS_MAIN(TestErpdb)
#include "tst_erpdb.moc"
