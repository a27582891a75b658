// The catalog from the command line: the interface list, one interface's operations, and an
// unknown interface refused.
#include <QProcess>
#include <QtTest>

class TestCliCatalog : public QObject {
    Q_OBJECT

    struct Result {
        int exitCode;
        QString out, err;
    };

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
        QCOMPARE(lines.size(), 15);
        QVERIFY(lines.at(1).startsWith("SiviraFullWebServiceSoap "));
        QCOMPARE(lines.at(13).simplified(),
                 QStringLiteral("WSTransacional WS_PamCard document 1 "
                                "http://webservice.pamcard.jee.pamcary.com.br"));
    }

    void listsTheOperationsOfOneInterface() {
        const Result r = run({"IMDFe"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4 + 11);
        QCOMPARE(lines.first(),
                 QStringLiteral("IMDFe (unit WSMDFe, document style, 11 operations)"));
        QCOMPARE(lines.at(9),
                 QStringLiteral("  EnviarArquivoXMLMDFe(arquivo: StreamBody): RetornoOfstring2"));
    }

    void refusesAnUnknownInterface() {
        const Result r = run({"IFrete"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.endsWith("demonstrativo: unknown interface IFrete\n"), qPrintable(r.err));
    }

    void refusesASecondArgument() {
        const Result r = run({"ICTe", "ICargas"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("demonstrativo: unknown argument ICargas\nusage:"),
                 qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestCliCatalog)
#include "tst_cli_catalog.moc"
