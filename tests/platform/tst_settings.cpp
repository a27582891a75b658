// Deployment settings: what is saved reads back as it was, whatever the characters of a path or a
// secret (the file is INI, where a comma makes a list, a semicolon a comment and a backslash an
// escape).
#include <QTest>

#include "platform/settings/DeploymentSettings.h"

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void valuesReadBackAsWritten_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "ABC123";
        QTest::newRow("comma") << "/srv/erp,antigo/erp.db";
        QTest::newRow("semicolon") << "senha;com;ponto";
        QTest::newRow("quotes") << "\"entre aspas\" e 'simples'";
        QTest::newRow("backslashes") << "C:\\ERP\\x41\\n";
        QTest::newRow("blanks around") << "  com espaços  ";
        QTest::newRow("equals and brackets") << "a=b [connection] #x";
        QTest::newRow("line breaks") << "um\ndois\r\ntrês\tquatro";
        QTest::newRow("control characters") << QString("a") + QChar(1) + "1" + QChar(0x1F) + "F";
        QTest::newRow("accents and beyond") << QString::fromUtf8("çãé \U0001F600 ü");
        QTest::newRow("leading at signs") << "@@senha@";
        QTest::newRow("a value's type as QSettings writes it") << "@ByteArray(x)";
        QTest::newRow("empty") << "";
    }

    void valuesReadBackAsWritten() {
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        settings::DeploymentSettings written;
        written.serverName = value;
        written.userName = "U" + value;
        written.password = value + "P";
        written.rolePassword = value;
        written.save(path);
        const settings::DeploymentSettings read = settings::DeploymentSettings::load(path);
        QCOMPARE(read.serverName, written.serverName);
        QCOMPARE(read.userName, written.userName);
        QCOMPARE(read.password, written.password);
        QCOMPARE(read.rolePassword, written.rolePassword);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
