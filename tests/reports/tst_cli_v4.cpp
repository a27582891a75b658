// The command line on the hand-made plant: the PDF carries the whole statement, the CSV every
// column in plain numbers, and bad input is refused without leaving a file behind.
#include <pty.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <QProcess>
#include <QTest>

#include "PurchaseFixture.h"
#include "support/ErpFixture.h"
#include "support/XlsxReader.h"

// Each slot starts the demonstrativo program as a child process and checks its exit code, its
// standard output and error, and the files left behind. The slots share fixture_, dir_ and
// settingsPath_, and initTestCase must run first so that settingsPath_ names a saved settings
// file.
class TestCliV4 : public QObject {
    Q_OBJECT

    struct Result {
        // The code QProcess reports once the child has ended; out and err hold all of standard
        // output and standard error, converted to QString.
        int exitCode;
        QString out, err;
    };

    // Runs "report v4 --db <fixture>" with args appended and waits up to 60 seconds. When
    // fileSizeLimit is positive, it caps in bytes the size of any file the child writes; zero
    // leaves the inherited limit alone.
    Result run(const QStringList& args, qint64 fileSizeLimit = 0) {
        QProcess p;
        if (fileSizeLimit > 0)  // a disk that fills up part-way through the run
            p.setChildProcessModifier([fileSizeLimit] {
                // The modifier runs in the child after fork and before exec, so only the child's
                // limit changes. The hard limit read by getrlimit is kept, and only the soft limit
                // drops, so a write past it fails partway as on a full disk.
                rlimit limit{};
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = rlim_t(fileSizeLimit);
                setrlimit(RLIMIT_FSIZE, &limit);
            });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the program at the settings file saved in initTestCase, so every run connects
        // through the fixture's secrets.
        env.insert("DEMONSTRATIVO_SETTINGS", settingsPath_);
        // With pt_BR the PDF figures use a decimal comma, such as "57,5" and "12,13", while the
        // CSV row below still expects "1.46" with a dot.
        env.insert("LC_ALL", "pt_BR.UTF-8");  // the module follows the system's number format
        p.setProcessEnvironment(env);
        // The fixed arguments come first, so each test's args follow --db and can add options.
        p.start(DEMONSTRATIVO_CLI, QStringList{"report", "v4", "--db", fixture_.path()} + args);
        p.waitForFinished(60000);
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }

private slots:
    // Saves the fixture's secrets to settings.ini in dir_ once, before any test slot. run() and
    // outputNamingAnInputIsRefused both rely on settingsPath_.
    void initTestCase() {
        settingsPath_ = dir_.filePath("settings.ini");
        fixture_.secrets().save(settingsPath_);
    }

    void pdfCarriesTheStatement() {
        const QString pdf = dir_.filePath("v4.pdf");
        const Result r =
            run({"--line", "1", "--from", "10/03/2024", "--to", "12/03/2024", "--pdf", pdf});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // Standard error is a pipe here, so the page-count line printed to a terminal must not
        // appear.
        QCOMPARE(r.err, QString());  // no page count on a pipe
        QProcess info;
        info.start("pdfinfo", {pdf});
        info.waitForFinished();
        // 842 by 595 points is A4 in landscape, as pdfinfo reports it.
        QVERIFY(QString(info.readAllStandardOutput()).contains("842 x 595 pts (A4)"));
        QProcess text;
        // "-raw" keeps the text in content-stream order, and "-" sends it to standard output to be
        // read back.
        text.start("pdftotext", {"-raw", pdf, "-"});
        text.waitForFinished();
        const QString content = QString::fromUtf8(text.readAllStandardOutput());
        // Labels, header values, footer words and a few comma-decimal figures. Each is checked on
        // its own with contains, so their order on the page is not tested.
        for (const char* expected : {"Demonstrativo de Compra de Matéria-Prima",
                                     "Empresa:",
                                     "1 - Frigorífico Bom Boi",
                                     "Linha de Produção:",
                                     "ABATE BOVINOS",
                                     "Periodo:",
                                     "10/03/2024 a 12/03/2024",
                                     "Fornecedor:",
                                     "0 - <Todos>",
                                     "Espécie:",
                                     "0 - <Todas>",
                                     "ABT042",
                                     "Data Abate",
                                     "Lote.",
                                     "O.C.",
                                     "Assessor Pecuário",
                                     "Cabeças",
                                     "Peso Vivo",
                                     "Peso Carcaça",
                                     "Rendimento",
                                     "Valor Total",
                                     "Fundesa",
                                     "Funrural",
                                     "Valor Líquido",
                                     "Comissão",
                                     "Frete",
                                     "Custo Total",
                                     "Custo (Kg)",
                                     "Total Espécie",
                                     "Total Data Abate",
                                     "Total Geral",
                                     "QUIVANTA Software",
                                     "Emissão:",
                                     "Pag.:",
                                     "57,5",
                                     "12,13",
                                     "12,12"})
            QVERIFY2(content.contains(QString::fromUtf8(expected)), expected);
    }

    // Ctrl+C in a terminal while the PDF of a large plant is being written: the run ends with
    // neither the PDF nor the CSV asked for, and no temporary file. The terminal saw the pages
    // counted; a pipe (every other test here) sees no such line.
    void interruptedRunLeavesNothing() {
        // A plant separate from fixture_, with its own settings file inside out, so the
        // interrupted run cannot touch the files the other tests share.
        testing::ErpFixture plant(hostdb::DemoOptions{3000, 5});
        QTemporaryDir out;
        const QString settings = out.filePath("settings.ini");
        plant.secrets().save(settings);
        const QString outputs = out.filePath("saida");
        QVERIFY(QDir().mkpath(outputs));
        int master = -1, terminal = -1;
        // The child's standard error becomes the terminal side of this pseudo-terminal, so the
        // program sees a terminal and prints its page count. The test reads that text from the
        // master side.
        QVERIFY(::openpty(&master, &terminal, nullptr, nullptr, nullptr) == 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, stderr is made a copy of the terminal side, and both original descriptors
        // are then closed there, so only stderr refers to the pty.
        posix_spawn_file_actions_adddup2(&actions, terminal, STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, master);
        posix_spawn_file_actions_addclose(&actions, terminal);
        // posix_spawn gives a terminal on stderr and a raw pid for SIGINT. It does not search
        // PATH, so cli must be a path to the program.
        const QByteArray cli = DEMONSTRATIVO_CLI;
        QList<QByteArray> args{cli,
                               "report",
                               "v4",
                               "--db",
                               plant.path().toLocal8Bit(),
                               "--line",
                               "1",
                               "--from",
                               "01/01/2024",
                               "--to",
                               "31/12/2024",
                               "--pdf",
                               (outputs + "/v4.pdf").toLocal8Bit(),
                               "--csv",
                               (outputs + "/v4.csv").toLocal8Bit()};
        // argv points into the buffers of args, which must stay alive and unchanged until
        // posix_spawn returns. The closing nullptr ends the list as exec requires.
        std::vector<char*> argv;
        for (QByteArray& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Only these three variables reach the child, so nothing else from the test's environment
        // affects the run.
        QList<QByteArray> env{"DEMONSTRATIVO_SETTINGS=" + settings.toLocal8Bit(), "LC_ALL=C.UTF-8",
                              "PATH=" + qgetenv("PATH")};
        std::vector<char*> envp;
        for (QByteArray& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        const int spawned =
            posix_spawn(&pid, cli.constData(), &actions, nullptr, argv.data(), envp.data());
        // The parent closes its copy of the terminal side, so once the child is gone, reads on
        // master return zero or an error instead of blocking.
        posix_spawn_file_actions_destroy(&actions);
        ::close(terminal);
        // Checked only after the cleanup above, because a failing QCOMPARE returns from the slot
        // at once.
        QCOMPARE(spawned, 0);

        QByteArray seen;  // the terminal's text up to the first page counted
        char buffer[256];
        // Reads until the first "PDF: " arrives. A read of zero or an error, such as after the
        // child has closed the terminal, ends the loop.
        while (!seen.contains("PDF: ")) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            seen.append(buffer, n);
        }
        ::kill(pid, SIGINT);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(master);
        QVERIFY2(seen.contains("PDF: 1 page(s)"), seen.constData());
        // The program must end by the signal itself, not by a normal exit after catching it.
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
        // Hidden and System are included so that dot-named temporary files also count; the output
        // directory must be empty.
        QCOMPARE(QDir(outputs).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    }

    // Writes only the CSV for the same period and checks its shape and one row in full.
    void csvHasEveryColumnInPlainNumbers() {
        const QString csv = dir_.filePath("v4.csv");
        const Result r =
            run({"--line", "1", "--from", "10/03/2024", "--to", "12/03/2024", "--csv", csv});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // SkipEmptyParts drops the empty piece after the final newline, so 5 means a header and
        // four data rows.
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0].split(',').size(), 21);
        QVERIFY(lines[0].startsWith("DATA_ABATE,ID_ORDEM_COMPRA_GADO,ID_ESPECIE_GADO_NOTA"));
        // Numbers are plain, with a dot and no thousands separator even under pt_BR. The date is
        // yyyy-MM-dd, and the two empty fields after the name stay empty.
        QCOMPARE(lines[4], QString("2024-03-11,5,1,BOI,1,1001,Pecuarista "
                                   "Um,,,1,16,8,97,1.46,0.92,0,0,50,94.62,97,12.13"));
    }

    // Same period written as XLSX: stdout reports 4 rows and the path. The workbook holds the
    // report sheet and a second, empty sheet.
    void xlsxHasTheRowsAsTheSpreadsheetExportWritesThem() {
        const QString xlsx = dir_.filePath("v4.xlsx");
        const Result r =
            run({"--line", "1", "--from", "10/03/2024", "--to", "12/03/2024", "--xlsx", xlsx});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains("4 row(s), XLSX " + xlsx), qPrintable(r.out));
        const testing::XlsxContents book = testing::readXlsx(xlsx);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.sheets.size(), 2);
        QCOMPARE(book.sheets[0].name, QString("Relatório"));
        QCOMPARE(book.sheets[1].rows.size(), 0);
        const QList<QVariantList>& rows = book.sheets[0].rows;
        QCOMPARE(rows.size(), 5);  // the header and the four rows of the CSV above
        QCOMPARE(rows[0].size(), 21);
        // Columns under a caption in the report take it; the others keep their field's name.
        QCOMPARE(rows[0].mid(0, 3), (QVariantList{QString("Data Abate"), QString("O.C."),
                                                  QString("ID_ESPECIE_GADO_NOTA")}));
        // The date column is a real date-time cell at midnight, not text.
        QCOMPARE(rows[4][0], QVariant(QDateTime(QDate(2024, 3, 11), QTime(0, 0))));
        QCOMPARE(rows[4][3], QVariant(QString("BOI")));
        QCOMPARE(rows[4][6], QVariant(QString("Pecuarista Um")));
        // Compared as doubles; these are the 1.46 and 12.13 of the CSV row's fourteenth and last
        // columns.
        QCOMPARE(rows[4][13].toDouble(), 1.46);
        QCOMPARE(rows[4][20].toDouble(), 12.13);
    }

    // Help asked alone, after a report version, and as -h after other options, including a --db
    // file that need not exist.
    void helpIsUsageOnStandardOutput_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("alone") << QStringList{"--help"};
        QTest::newRow("of a report") << QStringList{"report", "v4", "--help"};
        QTest::newRow("among options") << QStringList{"report", "v3", "--db", "x.db", "-h"};
    }
    // No settings file and no fixture path: help must exit 0 with the v4 usage on stdout and
    // nothing on stderr.
    void helpIsUsageOnStandardOutput() {
        QFETCH(QStringList, args);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The empty-stderr check below then also covers any warning about the missing variable.
        env.remove("XDG_RUNTIME_DIR");  // as in a batch job: no warning about it either
        p.setProcessEnvironment(env);
        p.start(DEMONSTRATIVO_CLI, args);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        // Even when help is asked under v3, the text starts with the v4 usage line.
        QVERIFY(QString(p.readAllStandardOutput()).startsWith("usage: demonstrativo report v4"));
        QCOMPARE(QString(p.readAllStandardError()), QString());
    }

    // Usage errors end with exit code 2 and the usage on standard error, before any work.
    void usageErrorsExitWithTwo_data() {
        QTest::addColumn<QStringList>("args");
        // message is a part looked for in stderr, not its whole text.
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown version")
            << QStringList{"report", "v9"} << "report needs a version: v4, v3 or v1";
        QTest::newRow("no version") << QStringList{"report"} << "report needs a version";
        QTest::newRow("unknown option")
            << QStringList{"report", "v4", "--bogus"} << "unknown argument --bogus";
        QTest::newRow("option of another version")
            << QStringList{"report", "v4", "--municipality", "1"}
            << "unknown argument --municipality";
        QTest::newRow("option without its value")
            << QStringList{"report", "v4", "--line"} << "Missing value after '--line'";
        // --line is given but no --db, so the missing database is reported.
        QTest::newRow("missing option")
            << QStringList{"report", "v4", "--line", "1"} << "missing --db (or --server)";
        QTest::newRow("a file and a server")
            << QStringList{"report", "v4", "--db", "erp.db", "--server", "postgresql:///plant",
                           "--line", "1"}
            << "give --db FILE or --server URI, not both";
        QTest::newRow("stray argument")
            << QStringList{"report", "v1", "extra"} << "unknown argument extra";
    }

    // No environment changes and no database: each case must fail while the arguments are read,
    // before any database or settings file is needed.
    void usageErrorsExitWithTwo() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QProcess p;
        p.start(DEMONSTRATIVO_CLI, args);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 2);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(message) && err.contains("usage: demonstrativo report v4"),
                 qPrintable(err));
        // Usage errors write nothing to standard output; the usage goes to stderr with the
        // message.
        QVERIFY(p.readAllStandardOutput().isEmpty());
    }

    // Arguments that parse but whose values are refused. run() adds the database, and
    // badInputIsRefused adds --pdf.
    void badInputIsRefused_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // There is no 31 February, so the start date fails to parse even though its form is right.
        QTest::newRow("date that does not parse")
            << QStringList{"--line", "1", "--from", "31/02/2024", "--to", "12/03/2024"}
            << "--from is not a date";
        QTest::newRow("end before start")
            << QStringList{"--line", "1", "--from", "12/03/2024", "--to", "10/03/2024"}
            << "end date is before the start date";
        QTest::newRow("code that is not a number")
            << QStringList{"--line", "1",          "--from",     "10/03/2024",
                           "--to",   "12/03/2024", "--supplier", "abc"}
            << "--supplier is not a code";
    }

    // Every case also asks for a PDF, and neither it nor a .partial file may remain. Any nonzero
    // exit is accepted.
    void badInputIsRefused() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString pdf = dir_.filePath("refused.pdf");
        const Result r = run(args + QStringList{"--pdf", pdf});
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(leftovers(), QStringList());
    }

    // The lines the windows list and no other: active slaughter lines of the companies the user
    // may see. Any other is refused with the reason and exit 2, and nothing is written.
    void onlyTheWindowsLinesAreOffered_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");  // empty: offered
        QTest::newRow("offered") << "2"
                                 << "";
        QTest::newRow("unknown") << "42"
                                 << "unknown production line 42";
        QTest::newRow("inactive") << "4"
                                  << "production line 4 (ABATE PARADO) is inactive";
        QTest::newRow("deboning")
            << "3"
            << "production line 3 (DESOSSA) is not a slaughter line (process type D)";
        QTest::newRow("a company the user may not see")
            << "5"
            << "production line 5 (ABATE NORTE) belongs to a company this user may not see";
    }

    // Adds a company and two lines to the fixture's database, then asks for a CSV of the given
    // line over all of 2024.
    void onlyTheWindowsLinesAreOffered() {
        QFETCH(QString, line);
        QFETCH(QString, message);
        {
            auto c = fixture_.logon();
            // Each insert is guarded by "where not exists", so running it once per data row causes
            // no duplicate keys. The results of execute are ignored.
            for (const char* sql :
                 {"insert into korva_fis.empresa (codigo_empresa, razao_social, codigo_pais) "
                  "select 3, 'Frigorífico Norte', 55 from dual where not exists "
                  "(select 1 from korva_fis.empresa where codigo_empresa = 3)",
                  "insert into korva_pcp.linha_producao select 4, 1, 'ABATE PARADO', 0, 'M' "
                  "from dual where not exists (select 1 from korva_pcp.linha_producao "
                  "where id_linha_producao = 4)",
                  "insert into korva_pcp.linha_producao select 5, 3, 'ABATE NORTE', 1, 'M' "
                  "from dual where not exists (select 1 from korva_pcp.linha_producao "
                  "where id_linha_producao = 5)"})
                (void)c->execute(QString::fromUtf8(sql), {});
        }
        const QString csv = dir_.filePath("line.csv");
        // The data rows share line.csv, so one left by an earlier row is removed; otherwise the
        // exists checks would see an old file.
        QFile::remove(csv);
        const Result r =
            run({"--line", line, "--from", "01/01/2024", "--to", "31/12/2024", "--csv", csv});
        if (message.isEmpty()) {
            QVERIFY2(r.exitCode == 0, qPrintable(r.err));
            QVERIFY(QFile::exists(csv));
            return;
        }
        QCOMPARE(r.exitCode, 2);
        // Trimmed, stderr must be exactly the "demonstrativo: " prefix and the message, with no
        // usage text after it.
        QCOMPARE(r.err.trimmed(), "demonstrativo: " + message);
        QVERIFY(!QFile::exists(csv));
        QCOMPARE(leftovers(), QStringList());
    }

    void fullDiskFailsAndKeepsTheOlderFiles_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("name");
        QTest::newRow("pdf") << "--pdf"
                             << "full.pdf";
        QTest::newRow("csv") << "--csv"
                             << "full.csv";
        QTest::newRow("xlsx") << "--xlsx"
                              << "full.xlsx";
    }

    // Starts from an existing file holding "older output", then runs with the file size capped.
    // Exit 1 is required, the old file must be unchanged byte for byte, and no partial file may be
    // left.
    void fullDiskFailsAndKeepsTheOlderFiles() {
        QFETCH(QString, option);
        QFETCH(QString, name);
        const QString out = dir_.filePath(name);
        {
            QFile older(out);
            QVERIFY(older.open(QIODevice::WriteOnly));
            older.write("older output");
        }
        const Result r =
            run({"--line", "1", "--from", "10/03/2024", "--to", "12/03/2024", option, out}, 300);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("cannot write " + out), qPrintable(r.err));
        // No success summary may be printed when the write failed.
        QVERIFY(!r.out.contains("row(s)"));
        QFile older(out);
        QVERIFY(older.open(QIODevice::ReadOnly));
        QCOMPARE(older.readAll(), QByteArray("older output"));
        QCOMPARE(leftovers(), QStringList());
    }

    void outputNamingAnInputIsRefused_data() {
        QTest::addColumn<QStringList>("outputs");
        QTest::newRow("--pdf is the database") << QStringList{"--pdf", fixture_.path()};
        QTest::newRow("--csv is the database") << QStringList{"--csv", fixture_.path()};
        QTest::newRow("--csv is the settings file") << QStringList{"--csv", settingsPath_};
        // The "/./" spelling names the same file, so the check must compare resolved paths, not
        // strings.
        QTest::newRow("--pdf is the database by another name")
            << QStringList{"--pdf", QFileInfo(fixture_.path()).absolutePath() + "/./" +
                                        QFileInfo(fixture_.path()).fileName()};
        QTest::newRow("--pdf and --csv are one file")
            << QStringList{"--pdf", dir_.filePath("x.out"), "--csv", dir_.filePath("x.out")};
        QTest::newRow("--xlsx is the database") << QStringList{"--xlsx", fixture_.path()};
        // A link is written through, so one that leads to the database names the database.
        const QString link = dir_.filePath("erp-link.db");
        // Data functions can run more than once, and QFile::link fails if the link already exists,
        // so it is created only the first time.
        if (!QFileInfo(link).isSymLink()) QVERIFY(QFile::link(fixture_.path(), link));
        QTest::newRow("--csv is a link to the database") << QStringList{"--csv", link};
        // "-" and /dev/stdout both name standard output, so this asks for one file twice.
        QTest::newRow("--pdf is standard output, as is --csv")
            << QStringList{"--pdf", "-", "--csv", "/dev/stdout"};
        QTest::newRow("--csv and --xlsx are one file")
            << QStringList{"--csv", dir_.filePath("x.out"), "--xlsx", dir_.filePath("x.out")};
    }

    // The database and settings file are read before and after. A refused run must leave both
    // unchanged and must not create the x.out that two rows share.
    void outputNamingAnInputIsRefused() {
        QFETCH(QStringList, outputs);
        const QByteArray database = contents(fixture_.path());
        const QByteArray settings = contents(settingsPath_);
        const Result r =
            run(QStringList{"--line", "1", "--from", "10/03/2024", "--to", "12/03/2024"} + outputs);
        QCOMPARE(r.exitCode, 2);
        // Either message passes: one for two outputs on one file, one for an output that is also
        // an input.
        QVERIFY2(r.err.contains("same file") || r.err.contains("is an input of this run"),
                 qPrintable(r.err));
        QCOMPARE(contents(fixture_.path()), database);
        QCOMPARE(contents(settingsPath_), settings);
        QVERIFY(!QFile::exists(dir_.filePath("x.out")));
    }

    // No directory can be created under /proc, so the PDF path cannot be written; any nonzero exit
    // is accepted.
    void unwritableFileIsRefused() {
        const Result r = run({"--line", "1", "--from", "10/03/2024", "--to", "12/03/2024", "--pdf",
                              "/proc/no/such/dir/x.pdf"});
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.err.contains("cannot write"), qPrintable(r.err));
    }

private:
    static QByteArray contents(const QString& path) {
        QFile f(path);
        // Returns an empty array when the file cannot be opened, so a missing file and an empty
        // one compare equal.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Temporary files of a write that did not complete.
    QStringList leftovers() const {
        // Looks only directly in dir_, for names ending in .partial, with or without a leading
        // dot.
        return QDir(dir_.path()).entryList({"*.partial", ".*.partial"}, QDir::Files | QDir::Hidden);
    }

    testing::PurchaseFixture fixture_;
    // Holds every output of the shared runs, plus settings.ini and the link to the database.
    QTemporaryDir dir_;
    QString settingsPath_;
};

// Builds main on QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestCliV4)
#include "tst_cli_v4.moc"
