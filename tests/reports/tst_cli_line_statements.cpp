// The command line's per-line statements (version 3 and the first version) on the hand-made
// plant: the PDF carries the statement, the CSV every row, their own options reach the query, and
// bad input is refused without a file.
#include <QProcess>
#include <QTest>

#include "PurchaseFixtureV1.h"

// Each test starts the command-line tool as a separate process against the database of the one
// fixture_ built for the whole class, so data written by one slot is seen by every later one;
// QtTest runs these slots in declaration order, and after firstVersionPdf the installation is left
// as Uruguay with no currency index of its own.
class TestCliLineStatements : public QObject {
    Q_OBJECT

    struct Result {
        int exitCode;
        QString out, err;
    };

    // The command is always "report <version> --db <path> --line <line>" followed by args, so
    // callers pass only the report's own options. The settings path must already have been saved
    // by initTestCase, since the tool reads it from DEMONSTRATIVO_SETTINGS.
    Result run(const QStringList& args, const QString& version = "v3", const QString& line = "1") {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DEMONSTRATIVO_SETTINGS", settingsPath_);
        env.insert("LC_ALL", "pt_BR.UTF-8");  // the module follows the system's number format
        p.setProcessEnvironment(env);
        p.start(DEMONSTRATIVO_CLI,
                QStringList{"report", version, "--db", fixture_.path(), "--line", line} + args);
        p.waitForFinished(60000);
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }

    // The CSV of a run: its header and the rows, each a map of column to text.
    QList<QMap<QString, QString>> csvRows(const QStringList& args, const QString& version = "v3",
                                          const QString& line = "1") {
        // One CSV path serves every call, so it is removed first: a run that writes no file then
        // yields an empty list instead of an earlier run's rows.
        const QString csv = dir_.filePath("rows.csv");
        QFile::remove(csv);
        const Result r = run(args + QStringList{"--csv", csv}, version, line);
        // A failing run only warns here; the caller notices through its own comparison of the rows
        // returned.
        if (r.exitCode != 0) qWarning("%s", qPrintable(r.err));
        QFile f(csv);
        if (!f.open(QIODevice::ReadOnly)) return {};
        // SkipEmptyParts drops the empty piece after the final newline. For "A,B\n1,2\n" the
        // header is {A, B} and the one row maps A to "1" and B to "2".
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        const QStringList header = lines.value(0).split(',');
        QList<QMap<QString, QString>> rows;
        for (const QString& line : lines.mid(1)) {
            const QStringList cells = line.split(',');  // the plant's texts hold no commas
            QMap<QString, QString> row;
            // value(c) gives an empty string where a row has fewer cells than the header, so a
            // short row never reads past its end.
            for (int c = 0; c < header.size(); ++c) row[header[c]] = cells.value(c);
            rows << row;
        }
        return rows;
    }

    // The -raw output keeps text in the order it was drawn, so a total row stays on one line of
    // text for the contains checks; "-" sends that text to standard output.
    QString pdfText(const QString& pdf) {
        QProcess text;
        text.start("pdftotext", {"-raw", pdf, "-"});
        text.waitForFinished();
        return QString::fromUtf8(text.readAllStandardOutput());
    }

private slots:
    // The settings file sits in the temporary directory and holds the fixture's connection
    // secrets.
    void initTestCase() {
        settingsPath_ = dir_.filePath("settings.ini");
        fixture_.secrets().save(settingsPath_);
    }

    void pdfCarriesTheStatement() {
        const QString pdf = dir_.filePath("v3.pdf");
        const Result r = run({"--from", "10/03/2024", "--to", "11/03/2024", "--pdf", pdf});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains("7 row(s)"), qPrintable(r.out));
        QProcess info;
        info.start("pdfinfo", {pdf});
        info.waitForFinished();
        QVERIFY(QString(info.readAllStandardOutput()).contains("842 x 595 pts (A4)"));
        const QString content = pdfText(pdf);
        for (const char* expected :
             {"Demonstrativo de Compras", "Empresa: 1 - Frigorífico Bom Boi",
              "Linha de Produção: ABATE BOVINOS", "Periodo: 10/03/2024 a 11/03/2024",
              "Espécie: 0 - <Todas>", "UF: <Todos>", "Deduzir ICMS dos valores de custo",
              "Imprimir Média KG por Peso Vivo", "Sexo FÊMEA", "Sexo MACHO",
              "Classificação: BOI (CASTRADO)", "Peso Frete Comissão Custo", "Vlr Frete",
              "Custo Total", "QUIVANTA Software", "Usuário:", "Página:",
              "Total 13 2.880,0 3.000,0 43,75 18 62.157,47 4.058,50 570,00 220,00 58.888,97 "
              "4.529,92 191,20 12,75"})
            QVERIFY2(content.contains(QString::fromUtf8(expected)), expected);
    }

    // A period without slaughters still makes a whole report, which names the company and the
    // user although no row carries them.
    void anEmptyPeriodStillNamesCompanyAndUser_data() {
        QTest::addColumn<QString>("version");
        QTest::newRow("version 3") << "v3";
        QTest::newRow("first version") << "v1";
    }

    // January 2030 lies after every date in the plant, so no row exists; the footer shows the
    // user's name in upper case.
    void anEmptyPeriodStillNamesCompanyAndUser() {
        QFETCH(QString, version);
        const QString pdf = dir_.filePath("empty.pdf");
        const Result r = run({"--from", "01/01/2030", "--to", "31/01/2030", "--pdf", pdf}, version);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains("0 row(s)"), qPrintable(r.out));
        const QString content = pdfText(pdf);
        QVERIFY2(content.contains(QString::fromUtf8("Empresa: 1 - Frigorífico Bom Boi")),
                 qPrintable(content));
        QVERIFY2(content.contains("Usuário: " + fixture_.secrets().userName.toUpper()),
                 qPrintable(content));
    }

    void ownOptionsReachTheQuery_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("firstTotal");
        QTest::addColumn<QString>("line5PerArroba");
        QTest::newRow("defaults") << QStringList{}
                                  << QStringList{"2", "9", "5", "8", "4", "1", "10"} << "3999.65"
                                  << "132.53";
        QTest::newRow("--keep-icms --live-weight-averages")
            << QStringList{"--keep-icms", "--live-weight-averages"}
            << QStringList{"2", "9", "5", "8", "4", "1", "10"} << "4529.19"
            << "271.11";  // 8540 / (472,5 / 15): the line's share of its lot's carcass
        QTest::newRow("--state in lower case")
            << QStringList{"--state", "ms"} << QStringList{"2", "9", "8", "1"} << "3999.65"
            << "";
        QTest::newRow("--municipality")
            << QStringList{"--municipality", "2"} << QStringList{"5", "4", "10"} << "7952"
            << "132.53";
    }

    void ownOptionsReachTheQuery() {
        QFETCH(QStringList, options);
        QFETCH(QStringList, lines);
        QFETCH(QString, firstTotal);
        QFETCH(QString, line5PerArroba);
        const auto rows =
            csvRows(QStringList{"--from", "10/03/2024", "--to", "11/03/2024"} + options);
        QStringList got;
        for (const auto& row : rows) {
            got << row["ID_LOTE_ABATE_PRECO"];
            if (row["ID_LOTE_ABATE_PRECO"] == "5") QCOMPARE(row["VALOR_ARROBA"], line5PerArroba);
        }
        QCOMPARE(got, lines);
        QCOMPARE(rows.value(0)["TOTAL"], firstTotal);
    }

    // The currency option exists only for the first version, as firstVersionPdf uses it; on
    // version 3 it is rejected as an unknown argument.
    void badInputIsRefused_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("state E") << QStringList{"--from",     "10/03/2024", "--to",
                                                "11/03/2024", "--state",    "E"}
                                 << "--state E";
        QTest::newRow("municipality that is not a number")
            << QStringList{"--from", "10/03/2024", "--to", "11/03/2024", "--municipality", "x"}
            << "--municipality is not a code";
        QTest::newRow("end before start")
            << QStringList{"--from", "11/03/2024", "--to", "10/03/2024"}
            << "end date is before the start date";
        QTest::newRow("currency on version 3")
            << QStringList{"--from", "10/03/2024", "--to", "11/03/2024", "--currency", "1"}
            << "unknown argument --currency";
    }

    // A refusal must exit nonzero, name its cause on standard error and leave no PDF behind.
    void badInputIsRefused() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString pdf = dir_.filePath("refused.pdf");
        const Result r = run(args + QStringList{"--pdf", pdf});
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(pdf));
    }

    // The first version on line 3 in dollars (kilograms): the currency column where the
    // installation is outside Brazil, the same totals as the window's statement.
    void firstVersionPdf_data() {
        QTest::addColumn<QVariant>("country");
        QTest::addColumn<bool>("currencyColumn");
        QTest::newRow("Brazil") << QVariant(55) << false;
        QTest::newRow("Uruguay") << QVariant(598) << true;
    }

    void firstVersionPdf() {
        QFETCH(QVariant, country);
        QFETCH(bool, currencyColumn);
        fixture_.setCountry(country);
        const QString pdf = dir_.filePath("v1.pdf");
        const Result r =
            run({"--from", "10/03/2024", "--to", "11/03/2024", "--currency", "2", "--pdf", pdf},
                "v1", "3");
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains("3 row(s)"), qPrintable(r.out));
        const QString content = pdfText(pdf);
        for (const char* expected :
             {"Empresa: 2 - Frigorífico Pampa", "Linha de Produção: ABATE POR QUILO", "Sexo MACHO",
              "Total 4 1.230,500 35 20.042,53 1.523,77 63,00 31,00 18.612,76 4.653,19 15,13 15,13"})
            QVERIFY2(content.contains(QString::fromUtf8(expected)),
                     qPrintable(QString::fromUtf8(expected) + " in " + content));
        QCOMPARE(content.contains("Moeda"), currencyColumn);
    }

    void currencyOption_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("lines");
        // Order 7 (line 15) has no currency index and the installation keeps none: it counts under
        // every currency only.
        QTest::newRow("every currency") << QStringList{} << QStringList{"12", "11", "15", "13"};
        QTest::newRow("--currency 2")
            << QStringList{"--currency", "2"} << QStringList{"12", "11", "13"};
        QTest::newRow("--currency 3") << QStringList{"--currency", "3"} << QStringList{};
        QTest::newRow("--keep-icms --state ms")
            << QStringList{"--keep-icms", "--state", "ms"} << QStringList{"12", "11", "15"};
    }

    // This slot runs after firstVersionPdf, so it sees that slot's last setting, country 598 with
    // a null currency index.
    void currencyOption() {
        QFETCH(QStringList, options);
        QFETCH(QStringList, lines);
        QStringList got;
        for (const auto& row : csvRows(
                 QStringList{"--from", "10/03/2024", "--to", "11/03/2024"} + options, "v1", "3"))
            got << row["ID_LOTE_ABATE_PRECO"];
        QCOMPARE(got, lines);
    }

private:
    // Destroying dir_ removes the settings file, the CSV and the PDFs together.
    testing::PurchaseFixtureV1 fixture_;
    QTemporaryDir dir_;
    QString settingsPath_;
};

QTEST_GUILESS_MAIN(TestCliLineStatements)
#include "tst_cli_line_statements.moc"
