// The catalog from the command line: the interface list, one interface's operations, an
// interface's WSDL document, and an unknown interface refused.
#include <QProcess>
#include <QTest>
#include <QXmlStreamReader>

// Each test runs the program named by DEMONSTRATIVO_CLI as a child process and checks its exit
// code, its output and the files it writes.
class TestCliCatalog : public QObject {
    Q_OBJECT

    struct Result {
        int exitCode;
        QString out, err;
    };

    // Puts the "catalog" argument before the given ones, waits up to 60 seconds for the program to
    // finish, and decodes both output streams as UTF-8.
    static Result run(const QStringList& args) {
        QProcess p;
        p.start(DEMONSTRATIVO_CLI, QStringList{"catalog"} + args);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

private slots:
    void listsTheInterfaces() {
        const Result r = run({});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        // The output has one line for each interface plus whatever lines come before them, 15
        // lines in all.
        QCOMPARE(lines.size(), 15);
        QVERIFY(lines.at(1).startsWith("SiviraFullWebServiceSoap "));
        // simplified() collapses the padding between columns to single spaces, so column widths do
        // not affect the comparison.
        QCOMPARE(lines.at(13).simplified(),
                 QStringLiteral("WSTransacional WS_PamCard document 1 "
                                "http://webservice.pamcard.jee.pamcary.com.br"));
    }

    void listsTheOperationsOfOneInterface() {
        const Result r = run({"IMDFe"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        // There are 4 lines before the operations, then one line per operation: 11 in this case.
        QCOMPARE(lines.size(), 4 + 11);
        QCOMPARE(lines.first(),
                 QStringLiteral("IMDFe (unit WSMDFe, document style, 11 operations)"));
        // Each operation line is indented two spaces and shows its parameters and return type.
        QCOMPARE(lines.at(9),
                 QStringLiteral("  EnviarArquivoXMLMDFe(arquivo: StreamBody): RetornoOfstring2"));
    }

    void writesTheWsdlOfAnInterface() {
        QTemporaryDir dir;
        const QString path = dir.filePath("ICTe.wsdl");
        const Result r = run({"--wsdl", "ICTe", path});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The root names the interface's namespace; the port type holds its 42 operations.
        QXmlStreamReader x(&f);
        QString targetNamespace;
        int operations = 0;
        bool inPortType = false;
        const QString wsdlNs = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
        while (!x.atEnd()) {
            x.readNext();
            // Only the root definitions element in the WSDL namespace supplies targetNamespace.
            if (x.isStartElement() && x.name() == u"definitions" && x.namespaceUri() == wsdlNs)
                targetNamespace = x.attributes().value("targetNamespace").toString();
            // The flag is set on the start tag of portType and cleared on its end tag, since both
            // tokens carry the name.
            if (x.name() == u"portType") inPortType = x.isStartElement();
            // Operations are counted only inside portType, because the binding repeats an
            // operation element for each one.
            if (inPortType && x.isStartElement() && x.name() == u"operation") ++operations;
        }
        QVERIFY(!x.hasError());
        QCOMPARE(targetNamespace, QStringLiteral("http://tempuri.org/"));
        QCOMPARE(operations, 42);
    }

    // The WSDL goes where its path leads: through a link (which stays), down standard output
    // with "-" (the note then on standard error), or fails on a full device.
    void wsdlOutputTargets_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("symbolic link") << "link";
        QTest::newRow("-") << "-";
        QTest::newRow("/dev/full") << "full";
    }

    void wsdlOutputTargets() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString reference = dir.filePath("reference.wsdl");
        // A plain file written first gives the reference contents for each kind of target.
        QCOMPARE(run({"--wsdl", "ICTe", reference}).exitCode, 0);
        QFile f(reference);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString expected = QString::fromUtf8(f.readAll());
        QVERIFY(expected.contains("<wsdl:definitions") || expected.contains("definitions"));
        if (kind == "link") {
            const QString real = dir.filePath("real.wsdl"), link = dir.filePath("link.wsdl");
            // The link points at a file that does not exist yet, so the program has to write
            // through the link to create it.
            QVERIFY(QFile::link(real, link));
            QCOMPARE(run({"--wsdl", "ICTe", link}).exitCode, 0);
            // The link is still a link afterwards, so the program wrote through it and did not
            // replace it.
            QVERIFY(QFileInfo(link).isSymLink());
            QFile written(real);
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(written.readAll()), expected);
        } else if (kind == "-") {
            const Result r = run({"--wsdl", "ICTe", "-"});
            QVERIFY2(r.exitCode == 0, qPrintable(r.err));
            // With "-", standard output carries exactly the document, and the note about where it
            // went goes to standard error.
            QCOMPARE(r.out, expected);
            QVERIFY(r.err.contains("WSDL of ICTe written to -"));
        } else {
            // Every write to /dev/full fails for lack of space, so the program must report the
            // failure and exit with 1.
            const Result r = run({"--wsdl", "ICTe", "/dev/full"});
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains("cannot write /dev/full: the disk is full"), qPrintable(r.err));
            // The device is still there and is not a regular file, so the program did not replace
            // it.
            QVERIFY(QFileInfo("/dev/full").exists() && !QFileInfo("/dev/full").isFile());
        }
    }

    void wsdlOfAnUnknownInterfaceWritesNothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath("IFrete.wsdl");
        const Result r = run({"--wsdl", "IFrete", path});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.endsWith("demonstrativo: unknown interface IFrete\n"), qPrintable(r.err));
        // An unknown interface is refused before any file is created.
        QVERIFY(!QFile::exists(path));
    }

    void refusesAnUnknownInterface() {
        const Result r = run({"IFrete"});
        QCOMPARE(r.exitCode, 1);
        // Standard output stays empty, and the error goes to standard error only.
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.endsWith("demonstrativo: unknown interface IFrete\n"), qPrintable(r.err));
    }

    void refusesASecondArgument() {
        const Result r = run({"ICTe", "ICargas"});
        // A second interface name is a usage error, which gives exit code 2 rather than the 1 of
        // an unknown interface.
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("demonstrativo: unknown argument ICargas\nusage:"),
                 qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestCliCatalog)
#include "tst_cli_catalog.moc"
