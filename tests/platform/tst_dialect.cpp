// The Oracle subset on the embedded database: each row is an Oracle statement and what Oracle
// gives for it (or that it is rejected), run through the translator on a real SQLite connection.
#include <QtTest>

#include "platform/db/DatabaseError.h"
#include "platform/dialect/Translator.h"
#include "platform/numeric/DecimalRounding.h"
#include "session/HostStatements.h"
#include "support/ErpFixture.h"

using db::sqlite::SqliteConnection;

class TestDialect : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        fixture_ = std::make_unique<testing::ErpFixture>();
        conn_ = fixture_->logon();
        (void)conn_->execute(
            "insert into korva_fis.empresa (codigo_empresa, razao_social, codigo_pais) "
            "values (1, 'Frigorífico Razão', 55)", {});
        (void)conn_->execute("insert into korva.usuario_empresa values (user, 1)", {});
    }

    void value_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("expected");

        // ROUND is decimal, halves away from zero, also for negative places.
        QTest::newRow("round 0.145 to 2") << "select round(0.145, 2) from dual" << QVariant(0.15);
        QTest::newRow("round 2.675 to 2") << "select round(2.675, 2) from dual" << QVariant(2.68);
        QTest::newRow("round 1.005 to 2") << "select round(1.005, 2) from dual" << QVariant(1.01);
        QTest::newRow("round -2.5") << "select round(-2.5) from dual" << QVariant(-3.0);
        QTest::newRow("round -0.145 to 2") << "select round(-0.145, 2) from dual" << QVariant(-0.15);
        QTest::newRow("round 1234.5 to -2") << "select round(1234.5, -2) from dual" << QVariant(1200.0);
        QTest::newRow("round 12.125 to 2 (row values)") << "select round(48.5 / 4, 2) from dual" << QVariant(12.13);
        QTest::newRow("round of a product with binary noise")
            << "select round(1.15 * 3, 1) from dual" << QVariant(3.5);
        QTest::newRow("round null") << "select round(null, 2) from dual" << QVariant();

        // Concatenation: NULL is empty text, precedence is that of + and -.
        QTest::newRow("A||NULL||B") << "select 'A'||NULL||'B' from dual" << QVariant("AB");
        QTest::newRow("all empty gives null") << "select NULL || '' from dual" << QVariant();
        QTest::newRow("|| after *") << "select 'a' || 2 * 3 from dual" << QVariant("a6");
        QTest::newRow("+ then || left to right") << "select 1 + 2 || 'x' from dual" << QVariant("3x");
        QTest::newRow("number text as Oracle writes it") << "select 0.5 || '|' || 2.50 || '|' || 10 from dual"
                                                       << QVariant(".5|2.5|10");
        QTest::newRow("concat inside function")
            << "select upper('x' || 'y') from dual" << QVariant("XY");

        // DECODE: NULL matches NULL, only the chosen branch runs.
        QTest::newRow("decode null null") << "select decode(null, null, 1, 2) from dual" << QVariant(1);
        QTest::newRow("decode lazy branch") << "select decode(0, 0, 0, 1/0) from dual" << QVariant(0);
        QTest::newRow("decode default") << "select decode(1, 0, 'a', 'b') from dual" << QVariant("b");
        QTest::newRow("decode no match, no default") << "select decode(3, 1, 'a', 2, 'b') from dual" << QVariant();
        QTest::newRow("decode second pair") << "select decode(2, 1, 'a', 2, 'b', 'c') from dual" << QVariant("b");
        QTest::newRow("decode on a column")
            << "select decode(e.codigo_empresa, KORVA.PKG_KORVA.Get_Empresa, 1, 2) from korva_fis.empresa e"
            << QVariant(2);

        // Division in decimals.
        QTest::newRow("5/2") << "select 5/2 from dual" << QVariant(2.5);
        QTest::newRow("7/2*2") << "select 7/2*2 from dual" << QVariant(7.0);
        QTest::newRow("divisor with unary minus") << "select 3 / -2 from dual" << QVariant(-1.5);
        QTest::newRow("null divisor") << "select 1 / null from dual" << QVariant();

        // Empty text is NULL; TRIM and SUBSTR as Oracle.
        QTest::newRow("trim blanks is null") << "select nvl(trim('  '), 'null') from dual" << QVariant("null");
        QTest::newRow("'' is null") << "select case when '' is null then 1 else 0 end from dual" << QVariant(1);
        QTest::newRow("substr from 0") << "select substr('abcdef', 0, 3) from dual" << QVariant("abc");
        QTest::newRow("substr negative") << "select substr('abcdef', -2) from dual" << QVariant("ef");
        QTest::newRow("upper with accents") << "select upper('razão') from dual" << QVariant("RAZÃO");
        QTest::newRow("nvl") << "select nvl(null, 3) from dual" << QVariant(3);

        // Oracle's own names.
        QTest::newRow("user") << "select user \"USER\" from dual" << QVariant("TESTE");
        QTest::newRow("trim(user) named by its text") << "select trim(user) from dual" << QVariant("TESTE");

        // Stored routines with two and three name parts, with and without arguments.
        QTest::newRow("two-part function") << "select KORVA.PERMISSAO_EMPRESA( 1) from dual" << QVariant(1);
        QTest::newRow("two-part function, no permission")
            << "select korva.permissao_empresa(2) from dual" << QVariant(0);
        QTest::newRow("three-part function, unknown message passes")
            << "select korva.pkg_erro.mensagem_erro('boom') mensagem from dual" << QVariant("boom");
        QTest::newRow("three-part function, known code")
            << "select korva.pkg_erro.mensagem_erro('ORA-01476: divisor is equal to zero') from dual"
            << QVariant("Divisão por zero em um cálculo. Verifique os pesos e quantidades lançados.");

        // Analytic sums.
        QTest::newRow("sum over partition")
            << "select max(s) from (select sum(x) over (partition by g) s from "
               "(select 1 g, 2 x from dual union all select 1, 3 from dual union all select 2, 10 from dual))"
            << QVariant(10);
        QTest::newRow("minus") << "select count(*) from (select 1 from dual minus select 2 from dual)" << QVariant(1);
    }

    void value() {
        QFETCH(QString, sql);
        QFETCH(QVariant, expected);
        const db::ResultSet rs = conn_->execute(sql, {});
        QCOMPARE(rs.rows.size(), std::size_t(1));
        const QVariant got = rs.rows[0][0];
        if (!expected.isValid()) {
            QVERIFY2(got.isNull(), qPrintable(got.toString()));
        } else if (expected.typeId() == QMetaType::Double) {
            QCOMPARE(got.toDouble(), expected.toDouble());
        } else {
            QCOMPARE(got.toString(), expected.toString());
        }
    }

    void columnNames_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("unquoted alias") << "select razao_social nome from korva_fis.empresa"
                                       << QStringList{"NOME"};
        QTest::newRow("quoted alias kept") << "select 1 \"Código\", 2 as \"Nome\" from dual"
                                          << QStringList{"Código", "Nome"};
        QTest::newRow("bare columns") << "select e.codigo_empresa, razao_social from korva_fis.empresa e"
                                     << QStringList{"CODIGO_EMPRESA", "RAZAO_SOCIAL"};
        QTest::newRow("expression") << "select trim(user), count( * ) from dual"
                                   << QStringList{"TRIM(USER)", "COUNT(*)"};
        QTest::newRow("doubled quote in a quoted name") << "select 1 \"Say \"\"Hi\"\"\" from dual"
                                                        << QStringList{"Say \"Hi\""};
        QTest::newRow("star") << "select * from (select 1 a, 2 b from dual)" << QStringList{"A", "B"};
    }

    void columnNames() {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        const db::ResultSet rs = conn_->execute(sql, {});
        QStringList got;
        for (const auto& c : rs.columns) got << c.name;
        QCOMPARE(got, names);
    }

    void sysdateIsADateTime() {
        const db::ResultSet rs = conn_->execute("SELECT SYSDATE \"Data\" FROM DUAL", {});
        QCOMPARE(rs.columns[0].name, QString("Data"));
        QCOMPARE(rs.columns[0].type, db::FieldType::DateTime);
        const QDateTime server = rs.rows[0][0].toDateTime();
        QVERIFY(qAbs(server.secsTo(QDateTime::currentDateTime())) < 5);
    }

    void rejected_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("construct");
        QTest::newRow("outer-join marker") << "select 1 from korva_fis.empresa e, korva_ven.entidade a "
                                              "where e.codigo_empresa = a.id_entidade(+)"
                                           << "outer-join marker (+)";
        QTest::newRow("rownum") << "select 1 from dual where rownum = 1" << "ROWNUM";
        QTest::newRow("connect by") << "select 1 from dual connect by 1 = 1" << "CONNECT";
        QTest::newRow("unknown function") << "select trunc(sysdate) from dual" << "function TRUNC";
        QTest::newRow("unknown routine") << "select korva.pkg_x.y(1) from dual" << "unknown stored routine KORVA.PKG_X.Y";
        QTest::newRow("wrong arity") << "select korva.permissao_empresa(1, 2) from dual" << "takes 1 argument";
        QTest::newRow("two statements") << "select 1 from dual; select 2 from dual" << "several statements";
        QTest::newRow("procedure as function") << "select korva.pkg_korva.set_empresa(1) from dual"
                                               << "procedure KORVA.PKG_KORVA.SET_EMPRESA used as a function";
        QTest::newRow("to_char with format") << "select to_char(sysdate, 'dd/mm/yyyy') from dual" << "TO_CHAR with 2";
    }

    void rejected() {
        QFETCH(QString, sql);
        QFETCH(QString, construct);
        try {
            (void)conn_->execute(sql, {});
            QFAIL("statement was not rejected");
        } catch (const db::DatabaseError& e) {
            QVERIFY2(e.message().contains(construct), qPrintable(e.message()));
            QVERIFY2(e.message().contains("not supported"), qPrintable(e.message()));
        }
    }

    void unknownQuotedNameIsNoText() {
        // SQLite would read "NO_SUCH" as text; Oracle says the column does not exist.
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, (void)conn_->execute("select \"NO_SUCH\" from dual", {}));
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError,
                                 (void)conn_->execute("select 1 from korva_fis.empresa order by \"NO_SUCH\"", {}));
    }

    void divisionByZeroFailsLikeOracle() {
        try {
            (void)conn_->execute("select 1/0 from dual", {});
            QFAIL("division by zero gave a result");
        } catch (const db::DatabaseError& e) {
            QVERIFY(e.message().startsWith("ORA-01476"));
        }
    }

    // The ERP's accounting inconsistencies: pending per session until recorded and cleared, and
    // while some are pending the company check fails with the accounting error.
    void accountingInconsistenciesOfTheSession() {
        const auto permission = [this] {
            return conn_->execute("select KORVA.PERMISSAO_EMPRESA(1) from dual", {}).rows[0][0].toInt();
        };
        const QString pending =
            "insert into korva_fis.inconsistencia_pendente (sessao, codigo_empresa, chave, descricao_erro) "
            "select :sessao, 1, 9, 'sem conta' from dual";
        (void)conn_->execute(pending, {{"sessao", "outra sessão"}});
        QCOMPARE(permission(), 1);  // another session's are not ours
        (void)conn_->execute(
            "insert into korva_fis.inconsistencia_pendente (sessao, codigo_empresa, chave, descricao_erro) "
            "select value, 1, 10, 'sem conta' from temp.sys_session where key = 'SESSION_ID'", {});
        try {
            (void)permission();
            QFAIL("the company check passed with inconsistencies pending");
        } catch (const db::DatabaseError& e) {
            QVERIFY2(e.message().startsWith("ORA-20100: CTB_ONLINE"), qPrintable(e.message()));
        }
        (void)conn_->execute(session::host::kRecordInconsistencies, {});
        const db::ResultSet recorded = conn_->execute("select chave from korva_fis.inconsistencia_contabilizacao", {});
        QCOMPARE(recorded.rows.size(), std::size_t(1));
        QCOMPARE(recorded.rows[0][0].toInt(), 10);
        (void)conn_->execute(session::host::kClearInconsistencies, {});
        QCOMPARE(conn_->execute("select count(*) from korva_fis.inconsistencia_contabilizacao", {}).rows[0][0].toInt(), 0);
        const db::ResultSet left = conn_->execute("select sessao from korva_fis.inconsistencia_pendente", {});
        QCOMPARE(left.rows.size(), std::size_t(1));
        QCOMPARE(left.rows[0][0].toString(), QString("outra sessão"));
        QCOMPARE(permission(), 1);
        (void)conn_->execute("delete korva_fis.inconsistencia_pendente", {});
    }

    void applicationErrorsOfStoredRoutines_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("-20000") << -20000 << "ORA-20000: texto";
        QTest::newRow("-20999") << -20999 << "ORA-20999: texto";
        QTest::newRow("-19999 is out of range") << -19999 << "ORA-21000: error number argument to raise_application_error is out of range";
        QTest::newRow("-21000 is out of range") << -21000 << "ORA-21000: error number argument to raise_application_error is out of range";
    }

    void applicationErrorsOfStoredRoutines() {
        QFETCH(int, code);
        QFETCH(QString, message);
        sqlite3* db = conn_->nativeHandle();
        const QByteArray sql = QString("select ora_raise_application_error(%1, 'texto')").arg(code).toUtf8();
        QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_ERROR);
        QCOMPARE(QString::fromUtf8(sqlite3_errmsg(db)), message);
    }

    void deleteWithoutFromConsumesOnlyPrefixedRows() {
        (void)conn_->execute("insert into korva.korva_session values ('*BDE*LANGUAGE', '2', 1)", {});
        (void)conn_->execute("insert into korva.korva_session values ('*BDE*USER NAME', 'X', 2)", {});
        (void)conn_->execute("insert into korva.korva_session values ('OTHER', 'keep', 3)", {});
        const db::ResultSet del =
            conn_->execute("delete korva.korva_session where name like '*BDE*%'", {});
        QCOMPARE(del.rowsAffected, 2);
        const db::ResultSet left = conn_->execute("select name from korva.korva_session", {});
        QCOMPARE(left.rows.size(), std::size_t(1));
        QCOMPARE(left.rows[0][0].toString(), QString("OTHER"));
        (void)conn_->execute("delete korva.korva_session", {});
    }

    void anonymousBlockOfCallsAndDelete() {
        (void)conn_->execute("insert into korva.korva_session values ('gone', null, 1)", {});
        (void)conn_->execute(
            "BEGIN KORVA.SET_NLS_PARAMETERS; KORVA.PKG_KORVA.SET_EMPRESA(:empresa); "
            "DELETE korva.korva_session WHERE name = 'gone'; END;",
            {{"empresa", 7.0}});
        QCOMPARE(conn_->execute("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual", {}).rows[0][0].toInt(), 7);
        QCOMPARE(conn_->execute("select count(*) from korva.korva_session", {}).rows[0][0].toInt(), 0);
    }

    void failingBlockChangesNothing() {
        (void)conn_->execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(3); END;", {});
        (void)conn_->execute("insert into korva.korva_session values ('kept', null, 1)", {});
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError,
                                 (void)conn_->execute("BEGIN DELETE korva.korva_session; "
                                                      "KORVA.PKG_KORVA.SET_EMPRESA(1/0); END;", {}));
        QCOMPARE(conn_->execute("select count(*) from korva.korva_session", {}).rows[0][0].toInt(), 1);
        QCOMPARE(conn_->execute("select KORVA.PKG_KORVA.Get_Empresa from dual", {}).rows[0][0].toInt(), 3);
        (void)conn_->execute("delete korva.korva_session", {});
    }

    void setRole() {
        const QString right = fixture_->secrets().rolePassword;
        (void)conn_->execute("SET ROLE KORVA_USER IDENTIFIED BY " + right, {});
        const QString wrong = right.left(28) + (right.endsWith('A') ? "B" : "A");
        try {
            (void)conn_->execute("SET ROLE KORVA_USER IDENTIFIED BY " + wrong, {});
            QFAIL("a wrong role password was accepted");
        } catch (const db::DatabaseError& e) {
            QVERIFY2(e.message().startsWith("ORA-01979"), qPrintable(e.message()));
            QVERIFY(!e.message().contains(wrong));
            QVERIFY(!e.message().contains(right));
        }
    }

    void logonChecksThePassword() {
        auto c = SqliteConnection::open(fixture_->path());
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, c->logon("TESTE", "not the password"));
        c->logon("teste", fixture_->secrets().password);
        QCOMPARE(c->execute("select user from dual", {}).rows[0][0].toString(), QString("TESTE"));
    }

    void sessionStateIsPerConnection() {
        auto a = fixture_->logon();
        auto b = fixture_->logon();
        (void)a->execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(5); END;", {});
        (void)b->execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(6); END;", {});
        QCOMPARE(a->execute("select KORVA.PKG_KORVA.Get_Empresa from dual", {}).rows[0][0].toInt(), 5);
        QCOMPARE(b->execute("select KORVA.PKG_KORVA.Get_Empresa from dual", {}).rows[0][0].toInt(), 6);
    }

    void numberText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integral") << 15.0 << "15";
        QTest::newRow("fraction below one") << 0.5 << ".5";
        QTest::newRow("negative fraction") << -0.25 << "-.25";
        QTest::newRow("binary noise") << 0.1 + 0.2 << ".3";
        QTest::newRow("trailing zeros") << 2.50 << "2.5";
        QTest::newRow("large") << 1234567.89 << "1234567.89";
    }

    void numberText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(numeric::oracleNumberText(value), text);
    }

    void translationIsCachedPerText() {
        // A cached translation must not keep the values of the first run.
        const QString sql = "select decode(:x, 0, 'zero', 'other') from dual";
        QCOMPARE(conn_->execute(sql, {{"x", 0}}).rows[0][0].toString(), QString("zero"));
        QCOMPARE(conn_->execute(sql, {{"x", 4}}).rows[0][0].toString(), QString("other"));
    }

private:
    std::unique_ptr<testing::ErpFixture> fixture_;
    std::unique_ptr<SqliteConnection> conn_;
};

QTEST_GUILESS_MAIN(TestDialect)
#include "tst_dialect.moc"
