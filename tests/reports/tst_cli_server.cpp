// The three statements on the server database: the same plant made on both backends from one seed
// gives the same rows and figures from the command line. Unrounded figures agree to 12 significant
// digits: the server computes in exact decimals where the embedded database uses doubles.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <cmath>
#include <csignal>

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

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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

    // Eight runs at once while another session posts a quarter's worth of lots again in one
    // transaction: each run reads one snapshot, so its file is the report of the plant before the
    // posting or after it, never a mix.
    void concurrentRunsReadOneSnapshotEach() {
        const QString server = databases_.create();
        Run made =
            run(ERPDB, {"create", "--lots", "400", "--seed", "11", "--server", server}, settings_);
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        const QStringList args{"report", "v4",     "--server",   server, "--line",
                               "1",      "--from", "01/01/2024", "--to", "31/03/2024"};
        const auto report = [&](const QString& csv) {
            return run(DEMONSTRATIVO_CLI, args + QStringList{"--csv", csv}, settings_);
        };
        const QString beforePath = dir_.filePath("before.csv");
        QCOMPARE(report(beforePath).exitCode, 0);

        const QByteArray uri = server.toUtf8();
        std::unique_ptr<PGconn, db::postgres::PgConnDeleter> poster(PQconnectdb(uri.constData()));
        QCOMPARE(PQstatus(poster.get()), CONNECTION_OK);
        const auto exec = [&](const char* sql) { return testing::command(poster.get(), sql); };
        QVERIFY(exec("BEGIN"));
        QVERIFY(
            exec("CREATE TEMP TABLE novo_lote ON COMMIT DROP AS SELECT * FROM "
                 "korva_pec.lote_abate WHERE data BETWEEN '2024-01-01' AND '2024-03-31'"));
        QVERIFY(
            exec("CREATE TEMP TABLE novo_preco ON COMMIT DROP AS SELECT p.* FROM "
                 "korva_pec.lote_abate_preco p JOIN novo_lote USING (id_lote_abate)"));
        QVERIFY(exec("UPDATE novo_lote SET id_lote_abate = id_lote_abate + 1000000"));
        QVERIFY(
            exec("UPDATE novo_preco SET id_lote_abate = id_lote_abate + 1000000, "
                 "id_lote_abate_preco = id_lote_abate_preco + 10000000"));
        QVERIFY(exec("INSERT INTO korva_pec.lote_abate SELECT * FROM novo_lote"));
        QVERIFY(exec("INSERT INTO korva_pec.lote_abate_preco SELECT * FROM novo_preco"));

        std::vector<std::unique_ptr<QProcess>> runs;
        QStringList paths;
        for (int i = 0; i < 8; ++i) {
            paths << dir_.filePath(QStringLiteral("run%1.csv").arg(i));
            auto& p = runs.emplace_back(std::make_unique<QProcess>());
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("DEMONSTRATIVO_SETTINGS", settings_);
            env.insert("LC_ALL", "C.UTF-8");
            p->setProcessEnvironment(env);
            p->start(DEMONSTRATIVO_CLI, args + QStringList{"--csv", paths.last()});
            QVERIFY(p->waitForStarted());
        }
        // The posting lands once some of the runs are reading their rows.
        const QByteArray reading =
            "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
            "AND state = 'active' AND query LIKE '%lote_abate_preco%' AND query NOT LIKE "
            "'%pg_stat%'";
        std::unique_ptr<PGconn, db::postgres::PgConnDeleter> watcher(PQconnectdb(uri.constData()));
        QTRY_VERIFY_WITH_TIMEOUT(testing::scalar(watcher.get(), reading) > 0, 120000);
        QVERIFY(exec("COMMIT"));
        for (auto& p : runs) {
            QVERIFY(p->waitForFinished(180000));
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                     p->readAllStandardError().constData());
        }
        const QString afterPath = dir_.filePath("after.csv");
        QCOMPARE(report(afterPath).exitCode, 0);
        const QByteArray before = contents(beforePath), after = contents(afterPath);
        QVERIFY(testing::readCsv(after).size() > testing::readCsv(before).size());
        int sawBefore = 0;
        for (const QString& path : paths) {
            const QByteArray got = contents(path);
            QVERIFY2(got == before || got == after, qPrintable(path));
            sawBefore += got == before;
        }
        qInfo("%d run(s) read the plant before the posting, %d after it", sawBefore,
              int(paths.size()) - sawBefore);
    }

    // A statement that would run for hours on the server (a 5-fold product of the weighing lines):
    // Ctrl+C ends the command and the server's statement with it. (A server finds out that its
    // client went only when it has something to send; until then the statement would go on.)
    void ctrlCCancelsTheStatementOnTheServer() {
        QStringList tables;
        for (int i = 1; i <= 5; ++i)
            tables << QStringLiteral("korva_pec.lote_abate_preco t%1").arg(i);
        const QByteArray uri = server_.toUtf8();
        std::unique_ptr<PGconn, db::postgres::PgConnDeleter> watcher(PQconnectdb(uri.constData()));
        const QByteArray running =
            "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
            "AND state = 'active' AND query LIKE '%lote_abate_preco%' "
            "AND query NOT LIKE '%pg_stat%'";
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DEMONSTRATIVO_SETTINGS", settings_);
        p.setProcessEnvironment(env);
        p.start(ERPDB, {"query", "--server", server_, "select count(*) from " + tables.join(", ")});
        QVERIFY(p.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(testing::scalar(watcher.get(), running), 1, 60000);
        ::kill(pid_t(p.processId()), SIGINT);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);  // ended by the signal
        QTRY_COMPARE_WITH_TIMEOUT(testing::scalar(watcher.get(), running), 0, 1000);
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
