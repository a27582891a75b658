// The three statements on the server database: the same plant made on both backends from one seed
// gives the same rows and figures from the command line. Unrounded figures agree to 12 significant
// digits: the server computes in exact decimals where the embedded database uses doubles.
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>
#include <cmath>

#include "platform/settings/DeploymentSettings.h"
#include "support/CsvReader.h"
#include "support/ServerDatabases.h"

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

Run run(const QString& program, const QStringList& args, const QString& settings) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DEMONSTRATIVO_SETTINGS", settings);
    env.insert("LC_ALL", "C.UTF-8");
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(180000)) return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
}

enum class Agreement { Same, OneCent, Different };

// Unrounded figures agree to 12 significant digits. A figure rounded to cents may differ by one
// cent where the quotient lies within a hair of a half cent: the server rounds the exact decimal
// (as Oracle does), the embedded database rounds its 15-digit reading of a double.
Agreement agreement(const QString& a, const QString& b) {
    if (a == b) return Agreement::Same;
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    if (!okA || !okB) return Agreement::Different;
    if (std::abs(x - y) <= 1e-12 * std::max(std::abs(x), std::abs(y))) return Agreement::Same;
    const auto cents = [](const QString& t) { return t.section(u'.', 1).size() <= 2; };
    if (cents(a) && cents(b) && std::abs(std::abs(x - y) - 0.01) < 1e-9) return Agreement::OneCent;
    return Agreement::Different;
}

}  // namespace

class TestCliServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(!testing::ServerDatabases::server().isEmpty(),
                 "DEMONSTRATIVO_TEST_SERVER is not set");
        settings_ = dir_.filePath("settings.ini");
        settings::DeploymentSettings::generate(
            "server", "C" + QUuid::createUuid().toString(QUuid::Id128).left(8).toUpper())
            .save(settings_);
        server_ = databases_.create();
        file_ = dir_.filePath("plant.db");
        for (const QStringList& target : {QStringList{"--server", server_}, QStringList{file_}}) {
            const Run r = run(
                ERPDB, QStringList{"create", "--lots", "400", "--seed", "11"} + target, settings_);
            QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        }
    }

    void sameRowsAndFiguresOnBothBackends_data() {
        QTest::addColumn<QStringList>("args");
        const QStringList quarter{"--line", "1", "--from", "01/01/2024", "--to", "31/03/2024"};
        const QStringList year4{"--line", "4", "--from", "01/01/2024", "--to", "31/12/2024"};
        const QStringList year6{"--line", "6", "--from", "01/01/2024", "--to", "31/12/2024"};
        QTest::newRow("v4, line 1, a quarter") << QStringList{"v4"} + quarter;
        QTest::newRow("v4, kilogram plant, one supplier and species")
            << QStringList{"v4"} + year4 + QStringList{"--species", "1"};
        QTest::newRow("v3, line 1, a quarter") << QStringList{"v3"} + quarter;
        QTest::newRow("v3, kilogram plant, one state")
            << QStringList{"v3"} + year4 + QStringList{"--state", "MS"};
        QTest::newRow("v1, two currencies") << QStringList{"v1"} + year6;
        QTest::newRow("v1, one currency, ICMS kept")
            << QStringList{"v1"} + year6 + QStringList{"--currency", "2", "--keep-icms"};
    }

    void sameRowsAndFiguresOnBothBackends() {
        QFETCH(QStringList, args);
        QList<QList<QStringList>> results;
        for (const QStringList& target :
             {QStringList{"--server", server_}, QStringList{"--db", file_}}) {
            const Run r =
                run(DEMONSTRATIVO_CLI,
                    QStringList{"report"} + args + target + QStringList{"--csv", "-"}, settings_);
            QVERIFY2(r.exitCode == 0, qPrintable(r.err));
            results << testing::readCsv(r.out);
        }
        const auto& server = results[0];
        const auto& file = results[1];
        QVERIFY(file.size() > 5);  // a header and rows
        QCOMPARE(server.size(), file.size());
        QCOMPARE(server.first(), file.first());
        QStringList oneCent;
        for (qsizetype r = 1; r < file.size(); ++r)
            for (qsizetype c = 0; c < file[r].size(); ++c) {
                const QString where =
                    QStringLiteral("row %1, %2: %3 on the server, %4 in the file")
                        .arg(r)
                        .arg(file.first().value(c), server[r].value(c), file[r][c]);
                const Agreement a = agreement(server[r].value(c), file[r][c]);
                QVERIFY2(a != Agreement::Different, qPrintable(where));
                if (a == Agreement::OneCent) oneCent << where;
            }
        // Rare: a handful in hundreds of rows.
        QVERIFY2(oneCent.size() <= 5, qPrintable(oneCent.join(u'\n')));
    }

    void aPasswordInTheUriIsRefused() {
        const Run r =
            run(DEMONSTRATIVO_CLI,
                {"report", "v4", "--server", "postgresql://u:Segredo42@localhost/plant", "--line",
                 "1", "--from", "01/01/2024", "--to", "31/01/2024", "--csv", "-"},
                settings_);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("PGPASSFILE"), qPrintable(r.err));
        QVERIFY(!r.err.contains("Segredo42"));
    }

private:
    QTemporaryDir dir_;
    testing::ServerDatabases databases_;
    QString settings_, server_, file_;
};

QTEST_MAIN(TestCliServer)
#include "tst_cli_server.moc"
