// What the command line leaves behind: an output path that names a link, a FIFO, a device or
// standard output gets the whole file and stays what it was; the outputs of a run replace the
// older files together or not at all; a machine without the report font gets a one-line message;
// hostile text, dates and numbers in the database never reach a file mangled.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <functional>
#include <optional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

#include "PurchaseFixture.h"
#include "platform/db/sqlite/SqliteStatement.h"
#include "support/CsvReader.h"
#include "support/FifoReader.h"
#include "support/XlsxReader.h"

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void write(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

mode_t typeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// Every name in a folder, hidden temporary files too.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QString pdfText(const QString& path) {
    QProcess text;
    text.start("pdftotext", {"-raw", path, "-"});
    text.waitForFinished(60000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// A supplier's name with what a database can hold and XML cannot: NUL, U+FFFF, U+FFFE, a control
// character; a bare carriage return; and a text that reads like the format's own escape.
const QString kHostileName = QStringLiteral("AB") + QChar(0) + QStringLiteral("CD") +
                             QChar(0xFFFF) + QChar(0xFFFE) + QStringLiteral("\rEF_x0041_") +
                             QChar(1) + QStringLiteral("G");

// The hand-made plant plus rows no form of the ERP would write but its database can hold, each on
// a day of its own:
//  15/06/1850, line 1: lot 7 of supplier 1004, whose name is kHostileName;
//  30/02/2024 (stored as text), line 1: lot 8;
//  10/05/2024, line 1: lot 9 of supplier 1005, whose name is longer than a spreadsheet cell takes;
//  10/06/2024, line 1: lot 10, 1e308 kg at 300 an arroba (the statement's sums overflow);
//  10/07/2024, line 2: lots 11 and 12, 1e308 kg each at 1 a kilogram (each row is a number, the
//  report's totals of the day are not).
class HostileFixture : public testing::PurchaseFixture {
public:
    HostileFixture() {
        auto c = logon();
        sqlite3* db = c->nativeHandle();
        db::sqlite::SqlStatement supplier(
            db, "INSERT INTO korva_ven__entidade VALUES(?1, ?2, ?3, NULL)");
        supplier.run({4, 1004, kHostileName});
        supplier.run({5, 1005, QString(40000, u'N')});
        db::sqlite::exec(
            db,
            "INSERT INTO korva_pec__ordem_compra_gado VALUES"
            " (6, 1, 1, 4, NULL, 1, '1850-06-01 00:00:00', 'P', 1, 0),"
            " (7, 1, 1, 5, NULL, 1, '2024-05-01 00:00:00', 'P', 1, 0);"
            "INSERT INTO korva_pec__lote_abate VALUES"
            " (7, 6, 1, '1850-06-15 00:00:00', 1, '1850-06-16 00:00:00', 1, NULL, 100),"
            " (8, 6, 1, '2024-02-30 00:00:00', 1, '2024-03-01 00:00:00', 1, NULL, 100),"
            " (9, 7, 1, '2024-05-10 00:00:00', 1, '2024-05-11 00:00:00', 1, NULL, 100),"
            " (10, 5, 1, '2024-06-10 00:00:00', 1, '2024-06-11 00:00:00', 1, NULL, 1e308),"
            " (11, 4, 2, '2024-07-10 00:00:00', 1, '2024-07-11 00:00:00', 1, NULL, 1e308),"
            " (12, 4, 2, '2024-07-10 00:00:00', 2, '2024-07-11 00:00:00', 1, NULL, 1e308);"
            "INSERT INTO korva_pec__lote_abate_preco VALUES"
            " (11, 7, 10, 1, 1, 'M', 2, 51, 50, 300),"
            " (12, 8, 10, 1, 1, 'M', 2, 51, 50, 300),"
            " (13, 9, 10, 1, 1, 'M', 2, 51, 50, 300),"
            " (14, 10, 10, 1, 1, 'M', 1, 1e308, 1e308, 300),"
            " (15, 11, 10, 1, 1, 'M', 1, 1e308, 1e308, 1),"
            " (16, 12, 10, 1, 1, 'M', 1, 1e308, 1e308, 1);");
    }
};

const QStringList kPlantDays{"--line", "1", "--from", "10/03/2024", "--to", "12/03/2024"};

}  // namespace

class TestCliOutputs : public QObject {
    Q_OBJECT

    struct Result {
        int exitCode = -1;
        bool crashed = true;
        QByteArray out;
        QString err;
    };

    Result run(const QStringList& args, const QMap<QString, QString>& environment = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DEMONSTRATIVO_SETTINGS", settingsPath_);
        env.insert("LC_ALL", "C.UTF-8");
        env.insert("TMPDIR", spool_.path());  // where a stream's data waits
        for (auto it = environment.begin(); it != environment.end(); ++it)
            env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
        p.start(DEMONSTRATIVO_CLI, QStringList{"report", "v4", "--db", fixture_.path()} + args);
        p.waitForFinished(120000);
        return {p.exitCode(), p.exitStatus() != QProcess::NormalExit, p.readAllStandardOutput(),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // What an output of the hand-made plant's days holds, in a form two runs agree on (a PDF
    // carries the time it was made): the CSV's bytes, the PDF's text, the spreadsheet's cells.
    QString comparable(const QString& option, const QByteArray& bytes) {
        QTemporaryDir dir;
        const QString path = dir.filePath("output");
        write(path, bytes);
        if (option == "--csv") return QString::fromUtf8(bytes);
        if (option == "--pdf") {
            if (!bytes.startsWith("%PDF-") || !bytes.trimmed().endsWith("%%EOF"))
                return "not whole";
            // The issue time's minute may turn between the two runs.
            return pdfText(path).replace(
                QRegularExpression(QStringLiteral("Emissão: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d")),
                QStringLiteral("Emissão:"));
        }
        const testing::XlsxContents book = testing::readXlsx(path);
        if (!book.error.isEmpty()) return book.error;
        QString cells;
        for (const QVariantList& row : book.sheets.value(0).rows)
            for (const QVariant& v : row) cells += v.toString() + u'|';
        return cells;
    }

private slots:
    void initTestCase() {
        settingsPath_ = dir_.filePath("settings.ini");
        fixture_.secrets().save(settingsPath_);
    }

    void cleanup() { QCOMPARE(entries(spool_.path()), QStringList()); }

    // Each kind of target, with what it must hold afterwards and what it must still be.
    void outputTargets_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("failure");  // empty: the whole file arrives
        QTest::newRow("symbolic link, CSV") << "link"
                                            << "--csv"
                                            << "";
        QTest::newRow("link to no file yet, spreadsheet") << "dangling"
                                                          << "--xlsx"
                                                          << "";
        QTest::newRow("FIFO with a reader, CSV") << "fifo"
                                                 << "--csv"
                                                 << "";
        QTest::newRow("FIFO with a reader, PDF") << "fifo"
                                                 << "--pdf"
                                                 << "";
        QTest::newRow("character device in a folder, PDF") << "device"
                                                           << "--pdf"
                                                           << "";
        QTest::newRow("/dev/full, CSV") << "full"
                                        << "--csv"
                                        << "cannot write /dev/full: the disk is full";
        QTest::newRow("-, CSV") << "-"
                                << "--csv"
                                << "";
        QTest::newRow("-, spreadsheet") << "-"
                                        << "--xlsx"
                                        << "";
        QTest::newRow("/dev/stdout, PDF") << "/dev/stdout"
                                          << "--pdf"
                                          << "";
    }

    void outputTargets() {
        QFETCH(QString, kind);
        QFETCH(QString, option);
        QFETCH(QString, failure);
        QTemporaryDir dir;
        const QString reference = dir.filePath("reference");
        const Result first = run(kPlantDays + QStringList{option, reference});
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        const QString expected = comparable(option, contents(reference));

        const QString real = dir.filePath("real");
        QString target = dir.filePath("target");
        std::function<QByteArray(const Result&)> arrived;  // what the destination got
        std::function<bool()> stays;                       // it is what it was
        std::optional<testing::FifoReader> reader;
        if (kind == "link" || kind == "dangling") {
            if (kind == "link") write(real, "older");
            QVERIFY(QFile::link(real, target));
            arrived = [&](const Result&) { return contents(real); };
            stays = [&] { return QFileInfo(target).isSymLink() && typeOf(real) == S_IFREG; };
        } else if (kind == "fifo") {
            QVERIFY(::mkfifo(QFile::encodeName(target).constData(), 0600) == 0);
            reader.emplace(target);
            arrived = [&](const Result&) { return reader->get(); };
            stays = [&] { return typeOf(target) == S_IFIFO; };
        } else if (kind == "device") {
            // A node for the null device of our own, so the real one is never at stake.
            if (::mknod(QFile::encodeName(target).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("mknod is not permitted here (not root)");
            stays = [&] { return typeOf(target) == S_IFCHR; };
        } else if (kind == "full") {
            target = "/dev/full";
            stays = [&] { return typeOf(target) == S_IFCHR; };
        } else {  // standard output, by "-" or by its name
            target = kind;
            arrived = [](const Result& r) { return r.out; };
            stays = [] { return true; };
        }
        const Result r = run(kPlantDays + QStringList{option, target});
        QVERIFY(!r.crashed);
        if (failure.isEmpty()) {
            QVERIFY2(r.exitCode == 0, qPrintable(r.err));
            if (arrived) QCOMPARE(comparable(option, arrived(r)), expected);
            if (kind.startsWith('-') || kind == "/dev/stdout")
                QVERIFY2(r.err.contains("4 row(s)"), qPrintable(r.err));  // not in the data
        } else {
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains(failure), qPrintable(r.err));
        }
        QVERIFY(stays());
        QCOMPARE(entries(dir.path()).filter(".partial"), QStringList());
    }

    // The outputs of a run appear together: when the last one fails, the two before it, already
    // complete, do not replace their older files either.
    void aRunWritesAllItsOutputsOrNone_data() {
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<bool>("xlsxToFullDevice");
        QTest::addColumn<QString>("failure");
        QTest::newRow("a text longer than a spreadsheet cell takes")
            << QStringList{"--line", "1", "--from", "10/05/2024", "--to", "10/05/2024"} << false
            << "32,767 characters";
        QTest::newRow("the spreadsheet's device is full")
            << kPlantDays << true << "cannot write /dev/full: the disk is full";
    }

    void aRunWritesAllItsOutputsOrNone() {
        QFETCH(QStringList, days);
        QFETCH(bool, xlsxToFullDevice);
        QFETCH(QString, failure);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("v4.pdf"), csv = dir.filePath("v4.csv");
        const QString xlsx = xlsxToFullDevice ? QString("/dev/full") : dir.filePath("v4.xlsx");
        const QMap<QString, QByteArray> older{
            {pdf, "older pdf"}, {csv, "older csv"}, {dir.filePath("v4.xlsx"), "older xlsx"}};
        for (auto it = older.begin(); it != older.end(); ++it) write(it.key(), it.value());
        const Result r = run(days + QStringList{"--pdf", pdf, "--csv", csv, "--xlsx", xlsx});
        QVERIFY(!r.crashed);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("cannot write " + xlsx) && r.err.contains(failure),
                 qPrintable(r.err));
        for (auto it = older.begin(); it != older.end(); ++it) QCOMPARE(contents(it.key()), *it);
        QCOMPARE(entries(dir.path()), (QStringList{"v4.csv", "v4.pdf", "v4.xlsx"}));
    }

    // Without the report font (a server with no font packages, or with others only) the PDF fails
    // with one line naming what is missing and its package, instead of crashing or drawing another
    // font; the older file and no temporary file remain.
    void missingFontFailsWithAMessage_data() {
        QTest::addColumn<QString>("fontFolder");  // the only folder fontconfig is given
        QTest::addColumn<QString>("message");
        QTest::newRow("no font at all") << ""
                                        << "no font is installed";
        QTest::newRow("DejaVu only") << "/usr/share/fonts/truetype/dejavu"
                                     << "the system would draw \"DejaVu";
    }

    void missingFontFailsWithAMessage() {
        QFETCH(QString, fontFolder);
        QFETCH(QString, message);
        QTemporaryDir fonts;
        if (fontFolder.isEmpty()) {
            QVERIFY(QDir(fonts.path()).mkdir("empty"));
            fontFolder = fonts.filePath("empty");
        } else if (!QFileInfo(fontFolder + "/DejaVuSans.ttf").exists()) {
            QSKIP("fonts-dejavu-core is not installed");
        }
        const QString config = fonts.filePath("fonts.conf");
        write(config,
              "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
              "<fontconfig><dir>" +
                  fontFolder.toUtf8() + "</dir><cachedir>" + fonts.filePath("cache").toUtf8() +
                  "</cachedir></fontconfig>\n");
        QTemporaryDir dir;
        const QString pdf = dir.filePath("v4.pdf");
        write(pdf, "older pdf");
        const Result r = run(kPlantDays + QStringList{"--pdf", pdf}, {{"FONTCONFIG_FILE", config}});
        QVERIFY2(!r.crashed, "the run died of a signal");
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.startsWith("demonstrativo: cannot write " + pdf) &&
                     r.err.contains("\"Liberation Sans\"") && r.err.contains(message) &&
                     r.err.contains("apt-get install fonts-liberation2"),
                 qPrintable(r.err));
        QCOMPARE(contents(pdf), QByteArray("older pdf"));
        QCOMPARE(entries(dir.path()), QStringList{"v4.pdf"});
    }

    // The hostile rows, one day each, through the PDF, the CSV and the spreadsheet at once: texts
    // and an old date arrive as they are (what XML cannot hold visibly replaced); a date the
    // calendar lacks and numbers beyond a double fail the run, naming the fault, with no file.
    void hostileRows_data() {
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<QString>("failure");
        QTest::newRow("texts and a date before 1900")
            << QStringList{"--line", "1", "--from", "01/06/1850", "--to", "30/06/1850"} << "";
        QTest::newRow("30 February stored")
            << QStringList{"--line", "1", "--from", "01/02/2024", "--to", "05/03/2024"}
            << "invalid date stored in column DATA_ABATE, row 1 of the result: \"2024-02-30 "
               "00:00:00\"";
        QTest::newRow("sums beyond a number in the statement")
            << QStringList{"--line", "1", "--from", "10/06/2024", "--to", "10/06/2024"}
            << "ORA-01426: numeric overflow";
        QTest::newRow("totals beyond a number in the report")
            << QStringList{"--line", "2", "--from", "10/07/2024", "--to", "10/07/2024"}
            << "numeric overflow: the value of";
    }

    void hostileRows() {
        QFETCH(QStringList, days);
        QFETCH(QString, failure);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("v4.pdf"), csv = dir.filePath("v4.csv"),
                      xlsx = dir.filePath("v4.xlsx");
        const Result r = run(days + QStringList{"--pdf", pdf, "--csv", csv, "--xlsx", xlsx});
        QVERIFY(!r.crashed);
        if (!failure.isEmpty()) {
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains(failure), qPrintable(r.err));
            QCOMPARE(r.err.count('\n'), 1);
            QCOMPARE(entries(dir.path()), QStringList());
            return;
        }
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));

        const QList<QStringList> records = testing::readCsvFile(csv);
        QCOMPARE(records.size(), 2);  // the header and the one row: the CR stays inside its field
        const qsizetype name = records[0].indexOf("NOME_FORNECEDOR");
        QVERIFY(name >= 0);
        QCOMPARE(records[1][name], kHostileName);
        QCOMPARE(records[1][0], QString("1850-06-15"));

        const testing::XlsxContents book = testing::readXlsx(xlsx);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        const QList<QVariantList>& rows = book.sheets[0].rows;
        QCOMPARE(rows.size(), 2);
        // Texts are inline strings, which openpyxl shows as stored: the format's escapes of the
        // carriage return ("_x000D_") and of the underscore that starts the typed "_x0041_"
        // ("_x005F_"). Read as the format defines them, they give the name as typed.
        const QChar replaced = QChar::ReplacementCharacter;
        const QString stored = rows[1][name].toString();
        QCOMPARE(stored, QString("AB") + replaced + "CD" + replaced + replaced +
                             "_x000D_EF_x005F_x0041_" + replaced + "G");
        QCOMPARE(testing::xlsxText(stored), QString("AB") + replaced + "CD" + replaced + replaced +
                                                "\rEF_x0041_" + replaced + "G");
        QCOMPARE(rows[1][0], QVariant(QString("15/06/1850")));

        const QString text = pdfText(pdf);
        QVERIFY2(text.contains("15/06/1850") && text.contains("ABCD"), qPrintable(text));
        for (const char* unprintable : {"inf", "nan"}) QVERIFY(!text.contains(unprintable));
    }

private:
    HostileFixture fixture_;
    QTemporaryDir dir_;
    QTemporaryDir spool_;
    QString settingsPath_;
};

QTEST_GUILESS_MAIN(TestCliOutputs)
#include "tst_cli_outputs.moc"
