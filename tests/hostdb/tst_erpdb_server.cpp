// erpdb on the server: the same seed makes the same plant as in the embedded database, a create
// that fails leaves the world that was there, and a password never travels on the command line.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include "platform/settings/DeploymentSettings.h"
#include "support/ServerDatabases.h"

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run erpdb(const QStringList& args) {
    QProcess p;
    p.start(ERPDB, args);
    if (!p.waitForFinished(120000)) return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

class TestErpdbServer : public QObject {
    Q_OBJECT

    QString query(const QString& where, const QString& statement) {
        const QStringList target =
            where.startsWith("postgresql:") ? QStringList{"--server", where} : QStringList{where};
        const Run r =
            erpdb(QStringList{"query", "--settings", settings_} + target + QStringList{statement});
        if (r.exitCode != 0) return "failed: " + r.err;
        return r.out;
    }

private slots:
    void initTestCase() {
        QVERIFY2(!testing::ServerDatabases::server().isEmpty(),
                 "DEMONSTRATIVO_TEST_SERVER is not set");
        settings_ = dir_.filePath("settings.ini");
        // A user of this suite's own: roles are shared by the cluster's databases.
        settings::DeploymentSettings::generate(
            "server", "P" + QUuid::createUuid().toString(QUuid::Id128).left(8).toUpper())
            .save(settings_);
    }

    void theSameSeedMakesTheSamePlant_data() {
        QTest::addColumn<QString>("statement");
        QTest::newRow("companies") << "select * from korva_fis.empresa order by 1";
        QTest::newRow("who sees them") << "select * from korva.usuario_empresa order by 1, 2";
        QTest::newRow("people") << "select * from korva_ven.entidade order by 1";
        QTest::newRow("orders") << "select * from korva_pec.ordem_compra_gado order by 1";
        QTest::newRow("lots") << "select * from korva_pec.lote_abate order by 1";
        QTest::newRow("priced lines") << "select * from korva_pec.lote_abate_preco order by 1";
        QTest::newRow("settlements") << "select * from korva_pec.acerto order by 1";
        QTest::newRow("invoices") << "select * from korva_mat.nota_entrada order by 1";
        QTest::newRow("current account")
            << "select * from korva_ven.conta_corrente_entidade order by 1";
        QTest::newRow("commission types") << "select * from korva_pec.tipo_comissao order by 1";
        QTest::newRow("a day's weights")
            << "select l.data, count(*), sum(p.peso), max(p.valor_unitario) "
               "from korva_pec.lote_abate l join korva_pec.lote_abate_preco p "
               "on p.id_lote_abate = l.id_lote_abate group by l.data order by 1";
    }

    void theSameSeedMakesTheSamePlant() {
        QFETCH(QString, statement);
        if (file_.isEmpty()) {
            server_ = databases_.create();
            file_ = dir_.filePath("plant.db");
            for (const QStringList& target :
                 {QStringList{"--server", server_}, QStringList{file_}}) {
                const Run r = erpdb(
                    QStringList{"create", "--lots", "300", "--seed", "9", "--settings", settings_} +
                    target);
                QVERIFY2(r.exitCode == 0, qPrintable(r.err));
            }
        }
        const QString onServer = query(server_, statement);
        QVERIFY2(onServer.count('\n') > 2, qPrintable(onServer));
        QCOMPARE(onServer, query(file_, statement));
    }

    // The world is made in one transaction: a create that fails (here, a user name the server
    // reserves for itself) leaves the plant that was there before, whole.
    void aFailedCreateLeavesTheWorldThatWasThere() {
        const QString server = databases_.create();
        Run r = erpdb(
            {"create", "--lots", "40", "--seed", "3", "--settings", settings_, "--server", server});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QString lots = "select count(*) n from korva_pec.lote_abate";
        QCOMPARE(query(server, lots), QString("N\n40\n"));

        const QString reserved = dir_.filePath("reserved.ini");
        settings::DeploymentSettings::generate(server, "PG_RESERVED").save(reserved);
        r = erpdb(
            {"create", "--lots", "90", "--seed", "3", "--settings", reserved, "--server", server});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("reserved"), qPrintable(r.err));
        QCOMPARE(query(server, lots), QString("N\n40\n"));
    }

    void aPasswordOnTheCommandLineIsRefused_data() {
        QTest::addColumn<QString>("server");
        QTest::newRow("in the URI") << "postgresql://planta:Segredo42@localhost/plant";
        QTest::newRow("as a parameter") << "postgresql:///plant?password=Segredo42";
        QTest::newRow("key=value") << "dbname=plant password=Segredo42";
    }

    void aPasswordOnTheCommandLineIsRefused() {
        QFETCH(QString, server);
        for (const char* command : {"create", "query"}) {
            QStringList args{command, "--settings", settings_, "--server", server};
            if (qstrcmp(command, "query") == 0) args << "select 1 from dual";
            const Run r = erpdb(args);
            QCOMPARE(r.exitCode, 2);
            QVERIFY2(r.err.contains("PGPASSFILE"), qPrintable(r.err));
            QVERIFY(!r.err.contains("Segredo42") && !r.out.contains("Segredo42"));
        }
    }

private:
    QTemporaryDir dir_;
    QString settings_;
    QString server_;
    QString file_;
    testing::ServerDatabases databases_;
};

QTEST_MAIN(TestErpdbServer)
#include "tst_erpdb_server.moc"
