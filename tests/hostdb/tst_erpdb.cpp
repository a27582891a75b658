// erpdb query as an Oracle user runs it: parameters that read as dates are bound as dates, and an
// impossible date is refused with Oracle's error instead of passing on as text.
#include <QProcess>
#include <QTest>

#include "platform/db/sqlite/SqliteStatement.h"
#include "support/ErpFixture.h"

namespace {

// The iteration counts of the password hashes a database file stores (the logon's and the
// role's), read without a logon.
QList<int> storedHashCounts(const QString& path) {
    // Opens the file directly and read-only, so the hashes are read without going through a logon.
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Wrapped before rc is checked so that the handle is released even when the open fails, since
    // sqlite3_open_v2 can return a handle on error; a failed open yields an empty list, which
    // fails the caller's comparison.
    const db::sqlite::OwnedConnection db(raw);
    if (rc != SQLITE_OK) return {};
    db::sqlite::SqlStatement hashes(
        db.get(), "select salt, hash from sys_user union all select salt, hash from sys_role");
    QList<int> counts;
    // One iteration count per stored salt and hash pair, user rows followed by role rows.
    while (hashes.next())
        counts << db::sqlite::PasswordHash{hashes.text(0), hashes.text(1)}.iterations();
    return counts;
}

}  // namespace

// Runs the ERPDB executable as a child process against the fixture's database, checking exit codes
// and the text on stdout or stderr.
class TestErpdb : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Written once into the fixture's folder and passed with --settings to every run that
        // needs to log on.
        settingsPath_ = fixture_.folder() + "/settings.ini";
        fixture_.secrets().save(settingsPath_);
    }

    // Each row binds parameter d and expects an exit code and the last output line; 2024 is a leap
    // year so 29/02/2024 passes while 2023-02-29 fails, and a date without a time prints 00:00:00.
    void dateParameters_data() {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::newRow("day") << "d=29/02/2024" << 0 << "29/02/2024 00:00:00";
        QTest::newRow("day and time") << "d=31/12/2024 23:59:58" << 0 << "31/12/2024 23:59:58";
        QTest::newRow("iso day") << "d=2024-02-29" << 0 << "29/02/2024 00:00:00";
        QTest::newRow("impossible day")
            << "d=30/02/2024" << 1 << "erpdb: ORA-01839: date not valid for month specified";
        QTest::newRow("day 32")
            << "d=32/01/2024" << 1
            << "erpdb: ORA-01847: day of month must be between 1 and last day of month";
        QTest::newRow("impossible iso day")
            << "d=2023-02-29" << 1 << "erpdb: ORA-01839: date not valid for month specified";
        QTest::newRow("hour 24") << "d=01/01/2024 24:00:00" << 1
                                 << "erpdb: ORA-01850: hour must be between 0 and 23";
    }

    void dateParameters() {
        QFETCH(QString, parameter);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QProcess p;
        // The arguments are the command, options, database path, statement, then name=value
        // parameters; d=... binds :d.
        p.start(ERPDB, {"query", "--settings", settingsPath_, fixture_.path(),
                        "select to_char(:d, 'DD/MM/YYYY HH24:MI:SS') x from dual", parameter});
        // A run that does not finish within 30 s fails the row instead of hanging the suite.
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), exitCode);
        // Success is judged from stdout, failure from stderr; taking the last line of the trimmed
        // text skips the column header before the value.
        const QString text =
            QString::fromUtf8(exitCode == 0 ? p.readAllStandardOutput() : p.readAllStandardError());
        QCOMPARE(text.trimmed().split('\n').last(), output);
    }

    // The statement is a positional argument whatever it begins with: a leading "--" comment is
    // part of it, never an option, also with options after it.
    void statementsThatBeginWithADash_data() {
        // Each row expects the header N and the value on their own lines, with nothing on stderr.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("output");
        const QString comment = "-- linhas\nselect count(*) n from dual";
        QTest::newRow("leading comment")
            << QStringList{"--settings", settingsPath_, fixture_.path(), comment} << "N\n1\n";
        QTest::newRow("leading comment, options after")
            << QStringList{fixture_.path(), comment, "--settings", settingsPath_} << "N\n1\n";
        QTest::newRow("leading comment with a parameter")
            << QStringList{"--settings", settingsPath_, fixture_.path(),
                           "--x\nselect :a + 1 n from dual", "a=2"}
            << "N\n3\n";
        // An explicit -- ends option parsing, so the database path and the statement after it are
        // positional even though the statement starts with a dash.
        QTest::newRow("after --") << QStringList{"--settings", settingsPath_, "--", fixture_.path(),
                                                 "-- c\nselect 5 n from dual"}
                                  << "N\n5\n";
    }

    void statementsThatBeginWithADash() {
        QFETCH(QStringList, args);
        QFETCH(QString, output);
        QProcess p;
        p.start(ERPDB, QStringList{"query"} + args);
        QVERIFY(p.waitForFinished(30000));
        // Checked before the exit code so that any message erpdb printed appears in the failure.
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), output);
    }

    // Usage errors exit with 2 and help with 0; only the first line of the relevant stream is
    // compared.
    void commandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("firstLine");  // of stdout when 0, else of stderr
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "usage:";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << "usage:";
        QTest::newRow("help of a command") << QStringList{"query", "--help"} << 0 << "usage:";
        QTest::newRow("nothing") << QStringList{} << 2 << "usage:";
        QTest::newRow("unknown command")
            << QStringList{"drop", "x.db"} << 2 << "erpdb: unknown command drop";
        QTest::newRow("unknown option")
            << QStringList{"create", "--rows", "5", "x.db"} << 2 << "erpdb: Unknown option 'rows'.";
        QTest::newRow("option without its value") << QStringList{"create", "x.db", "--lots"} << 2
                                                  << "erpdb: Missing value after '--lots'.";
        QTest::newRow("lots not a number") << QStringList{"create", "--lots", "many", "x.db"} << 2
                                           << "erpdb: --lots takes a whole number of at least 1";
        QTest::newRow("create without a file")
            << QStringList{"create", "--lots", "5"} << 2
            << "erpdb: create takes one database file, or --server alone";
        QTest::newRow("unknown option of query")
            << QStringList{"query", "--lots", "5", "x.db", "select 1 from dual"} << 2
            << "erpdb: Unknown option 'lots'.";
        QTest::newRow("query without a statement")
            << QStringList{"query", "x.db"} << 2
            << "erpdb: query takes a database file (or --server URI) and a statement";
    }

    void commandLine() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, firstLine);
        QProcess p;
        p.setWorkingDirectory(fixture_.folder());  // nothing is created: every row stops before
        p.start(ERPDB, args);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), exitCode);
        const QString text =
            QString::fromUtf8(exitCode == 0 ? p.readAllStandardOutput() : p.readAllStandardError());
        QCOMPARE(text.split('\n').first(), firstLine);
        // Relies on the working directory set above: a relative x.db created by any row would
        // appear in the fixture's folder.
        QVERIFY(!QFileInfo::exists(fixture_.folder() + "/x.db"));
    }

    // A new database goes where its path leads: through a link (which stays), down standard
    // output with "-", or fails on a full device; never a file put in a device's place.
    void createOutputTargets_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("symbolic link") << "link";
        QTest::newRow("-") << "-";
        QTest::newRow("/dev/full") << "full";
    }

    // Each run creates a one-lot database into the chosen target inside a fresh temporary
    // directory.
    void createOutputTargets() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString real = dir.filePath("real.db"), link = dir.filePath("link.db");
        // A link path, /dev/full, or "-" for standard output.
        QString target = kind == "link" ? link : kind == "full" ? QString("/dev/full") : kind;
        // The link is created before real.db exists, so it dangles until erpdb writes through it.
        if (kind == "link") QVERIFY(QFile::link(real, link));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", dir.path());  // a stream's data waits here
        p.setProcessEnvironment(env);
        p.start(ERPDB, {"create", "--lots", "1", "--settings", settingsPath_, target});
        // 120 s, longer than for queries, because creation generates the data.
        QVERIFY(p.waitForFinished(120000));
        const QByteArray out = p.readAllStandardOutput();
        const QString err = QString::fromUtf8(p.readAllStandardError());
        if (kind == "full") {
            QCOMPARE(p.exitCode(), 1);
            QVERIFY2(err.contains("cannot write /dev/full: the disk is full"), qPrintable(err));
            // /dev/full must still be the device afterwards, not a regular file left in its place.
            QVERIFY(!QFileInfo("/dev/full").isFile());
        } else {
            QVERIFY2(p.exitCode() == 0, qPrintable(err));
            QByteArray database = out;
            // Through a link the database lands in the link's target, which is read back; through
            // "-" it is the captured stdout.
            if (kind == "link") {
                QVERIFY(QFileInfo(link).isSymLink());
                QFile f(real);
                QVERIFY(f.open(QIODevice::ReadOnly));
                database = f.readAll();
            } else {
                QVERIFY2(err.contains("created /dev/stdout"), qPrintable(err));
            }
            // The length 16 includes the terminating NUL of the 16-byte SQLite header.
            QVERIFY(database.startsWith(QByteArray("SQLite format 3", 16)));
            QCOMPARE(database.size() % 4096, 0);  // whole pages: the complete file
            // A real plant's passwords: only test fixtures hash them more cheaply.
            const QString copy = dir.filePath("copy.db");
            QFile written(copy);
            QVERIFY(written.open(QIODevice::WriteOnly) &&
                    written.write(database) == database.size());
            written.close();
            const int production = db::sqlite::PasswordHash::kIterations;
            // Exactly two counts, the logon's and the role's, both at the production iteration
            // count.
            QCOMPARE(storedHashCounts(copy), (QList<int>{production, production}));
        }
        // filter matches the substring, so any temporary file whose name contains .partial, hidden
        // or not, left in TMPDIR after success or failure fails the row.
        const QStringList left =
            QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".partial");
        QCOMPARE(left, QStringList());
    }

    // New settings would name the stream as the database to open next time.
    void createToAStreamNeedsItsSettings() {
        // The settings path names a file that does not exist yet, which is the case that must be
        // refused.
        QTemporaryDir dir;
        QProcess p;
        p.start(ERPDB, {"create", "--lots", "1", "--settings", dir.filePath("new.ini"), "-"});
        QVERIFY(p.waitForFinished(120000));
        // Refused as a usage error: nothing is written to stdout and the settings file is not
        // created.
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(p.readAllStandardOutput().isEmpty());
        QVERIFY(QString::fromUtf8(p.readAllStandardError())
                    .contains("a database written to a stream needs the settings"));
        QVERIFY(!QFile::exists(dir.filePath("new.ini")));
    }

private:
    // Built with the test object using default options; its folder() and path() give the directory
    // for settings and the database every run opens.
    testing::ErpFixture fixture_;
    QString settingsPath_;
};

QTEST_GUILESS_MAIN(TestErpdb)
#include "tst_erpdb.moc"
