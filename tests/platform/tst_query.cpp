// Data access: Database by name, parameter lists, borrowed handles, Query binding and reads.
#include <sqlite3.h>
#include <QTest>

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/db/sqlite/PasswordHash.h"
#include "platform/db/sqlite/SqliteConnection.h"
#include "platform/db/sqlite/SqliteValues.h"
#include "support/ErpFixture.h"

// Exercises the data-access layer against the fixture database: a named Database and its parameter
// list, Query text, binding and typed reads, driver choice, a handle owned by someone else,
// password hashes and logon.
class TestQuery : public QObject {
    Q_OBJECT

private slots:
    // Runs once: seeds one company, one production line, three entities, one purchase order and
    // three lots on consecutive days, each lot with 100.5 in the female live weight and null in
    // the male; the counts and values checked below come from these rows.
    void initTestCase() {
        fixture_ = std::make_unique<testing::ErpFixture>();
        auto c = fixture_->logon();
        (void)c->execute(
            "insert into korva_fis.empresa (codigo_empresa, razao_social, codigo_pais) values (1, "
            "'Um', 55)",
            {});
        (void)c->execute("insert into korva_pcp.linha_producao values (1, 1, 'ABATE', 1, 'M')", {});
        // Entities get ids 1..3 and codes 1001..1003; e = 2 gives id 2, code 1002 and the name
        // Pecuarista 2.
        for (int e = 1; e <= 3; ++e)
            (void)c->execute(
                QString("insert into korva_ven.entidade (id_entidade, codigo_entidade, nome) "
                        "values (%1, %2, 'Pecuarista %1')")
                    .arg(e)
                    .arg(1000 + e),
                {});
        (void)c->execute(
            "insert into korva_pec.ordem_compra_gado values (1, 1, 1, 1, null, null, "
            "'2024-03-01 00:00:00', 'P', 0, 0)",
            {});
        // Lots on the 9th, 10th and 11th of March.
        const char* lots[] = {"'2024-03-09 00:00:00'", "'2024-03-10 00:00:00'",
                              "'2024-03-11 00:00:00'"};
        // Each lot's id and sequence are both l + 1, so id 2 is the lot of the 10th with sequence
        // 2, which the typed reads expect.
        for (int l = 0; l < 3; ++l)
            (void)c->execute(QString("insert into korva_pec.lote_abate values (%1, 1, 1, %2, %1, "
                                     "null, 1, 100.5, null)")
                                 .arg(l + 1)
                                 .arg(lots[l]),
                             {});
    }

    // Runs before each test: a fresh Database named Data_Base whose parameters point at the
    // fixture file and user; nothing is connected yet.
    void init() {
        database_ = std::make_unique<db::Database>("Data_Base");
        database_->setParams({"SERVER NAME=" + fixture_->path(),
                              "USER NAME=" + fixture_->secrets().userName,
                              "PASSWORD=" + fixture_->secrets().password});
    }
    // Destroys the Database after each test, so no connection or after-connect hook carries over
    // to the next one.
    void cleanup() { database_.reset(); }

    // Lookup by name ignores case; a name never registered gives a null pointer.
    void databaseIsFoundWithoutRegardToCase() {
        QCOMPARE(db::findDatabase("data_base"), database_.get());
        QCOMPARE(db::findDatabase("DATA_BASE"), database_.get());
        QVERIFY(!db::findDatabase("Other"));
    }

    // The first occurrence of a key wins, compared without regard to case, so LANGUAGE=2 hides
    // language=3; an empty value and a missing key both read as an empty string.
    void paramListFirstOccurrenceWinsWithoutRegardToCase() {
        database_->setParams({"LANGUAGE=2", "language=3", "ROWSET SIZE=20", "EMPTY="});
        QCOMPARE(database_->param("Language"), QString("2"));
        QCOMPARE(database_->param("rowset size"), QString("20"));
        QCOMPARE(database_->param("EMPTY"), QString());
        QCOMPARE(database_->param("MISSING"), QString());
    }

    // There is no explicit open: the first Query::open connects the Database by itself and calls
    // the hook, and the second open reuses that connection, so the hook has run once.
    void opensByItselfAndRunsAfterConnect() {
        int runs = 0;
        // The hook receives the connected Database and can run its own Query under the database's
        // name; here it sets the company to 4, which the select then reads back.
        database_->setAfterConnect([&](db::Database& d) {
            ++runs;
            db::Query q(d.databaseName());
            q.editSql() << "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;";
            q.setParamFloat("empresa", 4);
            q.execSql();
        });
        // A lower-case name still reaches Data_Base, because lookup ignores case.
        db::Query q("data_base");
        q.editSql() << "select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual";
        q.open();
        QCOMPARE(q.fieldByName("empresa").asInteger(), 4);
        q.open();
        QCOMPARE(runs, 1);
    }

    // A name used twice in the text is one parameter, and parameter names ignore case, so setting
    // CODIGO replaces the value set as codigo.
    void repeatedParameterIsOneValue() {
        db::Query q;
        q.editSql() << "select count(*) N from korva_ven.entidade e"
                    << "where e.codigo_entidade = decode(:codigo,0,e.codigo_entidade,:codigo)";
        // With 1002, decode(1002, 0, ..., 1002) gives 1002 and one row matches; with 0, decode
        // returns each row's own code, so all three rows match.
        q.setParamFloat("codigo", 1002);
        q.open();
        QCOMPARE(q.fieldByName("N").asInteger(), 1);
        q.setParamFloat("CODIGO", 0);
        q.open();
        QCOMPARE(q.fieldByName("N").asInteger(), 3);
    }

    // Lots fall on the 9th, 10th and 11th; between includes both ends, and a range whose end comes
    // before its start matches nothing.
    void dateParametersCompareInclusively_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("lots");
        QTest::newRow("one day") << QDate(2024, 3, 10) << QDate(2024, 3, 10) << 1;
        QTest::newRow("both ends included") << QDate(2024, 3, 9) << QDate(2024, 3, 11) << 3;
        QTest::newRow("day before") << QDate(2024, 3, 8) << QDate(2024, 3, 8) << 0;
        QTest::newRow("end before start") << QDate(2024, 3, 11) << QDate(2024, 3, 9) << 0;
    }

    void dateParametersCompareInclusively() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, lots);
        db::Query q;
        q.editSql() << "select count(*) N from korva_pec.lote_abate l"
                    << "where l.data between :data_abate_inicial and :data_abate_final";
        // Dates are bound as whole days and the lots are stored at midnight, so a one-day range on
        // the 10th still finds the lot of the 10th.
        q.setParamDate("data_abate_inicial", from);
        q.setParamDate("data_abate_final", to);
        q.open();
        QCOMPARE(int(q.fieldByName("N").asInteger()), lots);
    }

    // storedForm says whether the text has the shape YYYY-MM-DD HH:MM:SS; expected is the parsed
    // value, or a null QDateTime when parsing fails.
    void datesReadFromTheirStoredText_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("storedForm");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("midnight") << "2024-03-10 00:00:00" << true
                                  << QDateTime(QDate(2024, 3, 10), QTime(0, 0));
        QTest::newRow("time of day")
            << "2024-02-29 13:45:07" << true << QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7));
        // These two rows have the right shape but name no real moment, so the shape check passes
        // while parsing gives null.
        QTest::newRow("no 29 February") << "2023-02-29 00:00:00" << true << QDateTime();
        QTest::newRow("no hour 24") << "2024-03-10 24:00:00" << true << QDateTime();
        // Wrong shape: a one-digit field, a letter, or no time part.
        QTest::newRow("one-digit month") << "2024-3-10 00:00:00" << false << QDateTime();
        QTest::newRow("a letter") << "2024-03-1x 00:00:00" << false << QDateTime();
        QTest::newRow("date alone") << "2024-03-10" << false << QDateTime();
    }
    void datesReadFromTheirStoredText() {
        QFETCH(QString, stored);
        QFETCH(bool, storedForm);
        QFETCH(QDateTime, expected);
        // The shape test is only textual; whether the date exists is decided by
        // dateFromCanonicalText.
        QCOMPARE(db::sqlite::looksLikeCanonicalDate(stored), storedForm);
        QCOMPARE(db::sqlite::dateFromCanonicalText(stored), expected);
    }

    // Results of stored functions are kept while one statement runs; the next statement sees the
    // data as it is then.
    void storedFunctionsAnswerEachStatementAfresh() {
        // Runs on its own connection from the fixture, not through Query.
        auto c = fixture_->logon();
        const QString liveWeights =
            "select sum(korva_pec.pkg_lote_abate.peso_vivo_lote(1, 'F')) from korva_pec.lote_abate";
        // Every row calls peso_vivo_lote(1, 'F'), the weight of lot 1, so the sum over three lots
        // is 3 × 100.5 = 301.5.
        QCOMPARE(c->execute(liveWeights, {}).value(0, 0).toDouble(), 3 * 100.5);
        (void)c->execute(
            "update korva_pec.lote_abate set peso_vivo_femea = 200 where id_lote_abate = 1", {});
        // After lot 1 changes to 200 the same text gives 600, so nothing was kept from the
        // previous statement.
        QCOMPARE(c->execute(liveWeights, {}).value(0, 0).toDouble(), 3 * 200.0);
        (void)c->execute(
            "update korva_pec.lote_abate set peso_vivo_femea = 100.5 where id_lote_abate = 1", {});
        // Different arguments in one statement get their own results.
        const db::ResultSet perLot = c->execute(
            "select l.id_lote_abate, korva_pec.pkg_lote_abate.peso_vivo_lote(l.id_lote_abate, 'F'),"
            "       korva_pec.pkg_lote_abate.peso_vivo_lote(l.id_lote_abate, 'M')"
            "  from korva_pec.lote_abate l order by 1",
            {});
        // Lot 1 was set back to 100.5 above, so every lot shows 100.5 for 'F' and null for 'M',
        // whose column was seeded null.
        QCOMPARE(perLot.rowCount(), 3);
        for (int r = 0; r < perLot.rowCount(); ++r) {
            QCOMPARE(perLot.value(r, 1).toDouble(), 100.5);
            QVERIFY(perLot.value(r, 2).isNull());
        }
    }

    // Reads lot 2, the lot of the 10th, joined through its purchase order to its owner, entity 1.
    void typedReads() {
        db::Query q;
        q.editSql() << "select l.data, l.sequencia, l.peso_vivo_femea, l.peso_vivo_macho, e.nome,"
                    << "       l.data_liberacao_fat"
                    << "  from korva_pec.lote_abate l"
                    << "  join korva_pec.ordem_compra_gado o on o.id_ordem_compra_gado = "
                       "l.id_ordem_compra_gado"
                    << "  join korva_ven.entidade e on e.id_entidade = o.id_entidade_proprietario"
                    << " where l.id_lote_abate = :id";
        q.setParamInteger("id", 2);
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.fieldByName("DATA").dataType(), db::FieldType::DateTime);
        // Stored as midnight text, read back as a QDateTime and shown as DD/MM/YYYY.
        QCOMPARE(q.fieldByName("data").asDateTime(), QDateTime(QDate(2024, 3, 10), QTime(0, 0)));
        QCOMPARE(q.fieldByName("data").displayText(), QString("10/03/2024"));
        QCOMPARE(q.fieldByName("SEQUENCIA").dataType(), db::FieldType::Integer);
        QCOMPARE(q.fieldByName("SEQUENCIA").asInteger(), 2);
        QCOMPARE(q.fieldByName("PESO_VIVO_FEMEA").dataType(), db::FieldType::Float);
        QCOMPARE(q.fieldByName("PESO_VIVO_FEMEA").asFloat(), 100.5);
        // A null float reports isNull yet reads as 0.0; further down, a null date reads as a null
        // QDateTime.
        QVERIFY(q.fieldByName("PESO_VIVO_MACHO").isNull());
        QCOMPARE(q.fieldByName("PESO_VIVO_MACHO").asFloat(), 0.0);
        QCOMPARE(q.fieldByName("NOME").asString(), QString("Pecuarista 1"));
        QVERIFY(q.fieldByName("DATA_LIBERACAO_FAT").asDateTime().isNull());
        // field() counts from 0 in select-list order, so index 1 is SEQUENCIA.
        QCOMPARE(q.field(1).fieldName(), QString("SEQUENCIA"));
        // An unknown field name throws instead of returning an empty field.
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, q.fieldByName("NO_SUCH"));
    }

    // Walks the three entities forward with first, eof and next, then backward with last and
    // prior; recNo and moveTo count from 0.
    void navigation() {
        db::Query q;
        q.editSql() << "select codigo_entidade from korva_ven.entidade order by 1";
        q.open();
        QCOMPARE(q.recordCount(), 3);
        QVector<qint64> seen;
        for (q.first(); !q.eof(); q.next()) seen << q.fieldByName("codigo_entidade").asInteger();
        QCOMPARE(seen, (QVector<qint64>{1001, 1002, 1003}));
        q.last();
        QCOMPARE(q.fieldByName("codigo_entidade").asInteger(), 1003);
        q.prior();
        QCOMPARE(q.fieldByName("codigo_entidade").asInteger(), 1002);
        q.moveTo(0);
        QCOMPARE(q.recNo(), 0);
    }

    // The message names the missing parameter, and a failed open leaves the query inactive.
    void missingParameterFails() {
        db::Query q;
        q.editSql() << "select 1 from dual where 1 = :never_set";
        try {
            q.open();
            QFAIL("opened without a parameter value");
        } catch (const db::DatabaseError& e) {
            QCOMPARE(e.message(), QString("No value for parameter 'never_set'"));
        }
        QVERIFY(!q.active());
    }

    // The text is a list of lines; the marker comments give fixed places where clauses can be
    // inserted.
    void sqlLinesEditedByMarker() {
        db::Query q;
        q.editSql() << "select nome from korva_ven.entidade"
                    << "/* Clausula WHERE */"
                    << "/* Clausula ORDER BY */";
        // Index 2 lands between the WHERE and ORDER BY markers, which gives four lines.
        q.editSql().insert(2, "where codigo_entidade = 1003");
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.sql().size(), 4);  // reading the text leaves the rows open
        QVERIFY(q.active());
        // valueAt(0, 0) addresses row 0, column 0 directly and matches the current row's nome.
        QCOMPARE(q.fieldByName("nome").asString(), q.valueAt(0, 0).toString());
        q.editSql().append("order by 1");  // changing the text closes the query
        QVERIFY(!q.active());
        q.open();
        // Replacing the whole text closes the query, just as editing it does.
        q.setSql({"select nome from korva_ven.entidade where codigo_entidade = 1003"});
        QVERIFY(!q.active());
    }

    // The error text must match exactly; the unknown-driver message lists the known drivers, and a
    // wrong password gives the Oracle logon error.
    void connectionsComeFromTheDriverNamed_data() {
        QTest::addColumn<QString>("driver");  // null: the database's default
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");  // empty: it opens and reads the three entities
        const QString right = fixture_->secrets().password;
        QTest::newRow("default driver") << QString() << right << QString();
        QTest::newRow("driver name in any case") << "sqlite" << right << QString();
        QTest::newRow("no such driver")
            << "ORACLE" << right
            << "No database driver named \"ORACLE\" (known: SQLITE, POSTGRESQL)";
        QTest::newRow("logon through the interface refuses a wrong password")
            << QString() << "not the password"
            << "ORA-01017: invalid username/password; logon denied";
    }

    void connectionsComeFromTheDriverNamed() {
        QFETCH(QString, driver);
        QFETCH(QString, password);
        QFETCH(QString, error);
        db::Database d("ByDriver");
        // A null driver leaves the Database's default in place.
        if (!driver.isNull()) d.setDriverName(driver);
        QString failure;
        try {
            // openWith takes the file, user and password directly instead of the parameter list.
            d.openWith(fixture_->path(), fixture_->secrets().userName, password);
        } catch (const db::DatabaseError& e) {
            failure = e.message();
        }
        // failure stays empty when openWith does not throw, so an empty expected error means the
        // open succeeded.
        QCOMPARE(failure, error);
        // Connected exactly when no error was expected.
        QCOMPARE(d.connected(), error.isEmpty());
        if (!d.connected()) return;
        db::Query q("bydriver");
        q.editSql() << "select count(*) N from korva_ven.entidade";
        q.open();
        QCOMPARE(q.fieldByName("N").asInteger(), 3);
    }

    // The host opens its own handle and adopt wraps it for the Database; the checks after the
    // block show that the handle outlives the Database and keeps working.
    void borrowedHandleStaysOpenForItsOwner() {
        sqlite3* host = nullptr;
        QCOMPARE(sqlite3_open_v2(fixture_->path().toUtf8().constData(), &host,
                                 SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        {
            db::Database module("Borrowing");
            module.attach(db::sqlite::SqliteConnection::adopt(host));
            db::Query q("borrowing");
            q.editSql() << "select count(*) N from korva_ven.entidade";
            q.open();
            QCOMPARE(q.fieldByName("N").asInteger(), 3);
            // detach closes the open query and disconnects, but the host's handle stays usable: it
            // is adopted again and read through a new open.
            module.detach();
            QVERIFY(!q.active());
            QVERIFY(!module.connected());
            module.attach(db::sqlite::SqliteConnection::adopt(host));
            q.open();
            QCOMPARE(q.fieldByName("N").asInteger(), 3);
        }  // the module's database object is gone
        sqlite3_stmt* stmt = nullptr;
        // Once the Database is gone, the raw handle still reads the same three rows from
        // korva_ven__entidade.
        QCOMPARE(sqlite3_prepare_v2(host, "select count(*) from korva_ven__entidade", -1, &stmt,
                                    nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int(stmt, 0), 3);
        sqlite3_finalize(stmt);
        // Our functions left with us: the host's handle holds no pointer into the module.
        QVERIFY(sqlite3_prepare_v2(host, "select ora_round(1.5)", -1, &stmt, nullptr) != SQLITE_OK);
        sqlite3_finalize(stmt);
        // The host closes its own handle; SQLITE_OK shows that no unfinished statement keeps it
        // busy.
        QCOMPARE(sqlite3_close(host), SQLITE_OK);
    }

    // Closing the Database also closes the query that is open on it.
    void closingTheDatabaseClosesItsQueries() {
        db::Query q;
        q.editSql() << "select 1 X from dual";
        q.open();
        QVERIFY(q.active());
        database_->close();
        QVERIFY(!q.active());
        QVERIFY(!database_->connected());
    }

    // The model reads its rows from the query and takes its headers from the column aliases.
    void modelShowsRowsAndLabels() {
        db::Query q;
        q.editSql() << "select codigo_entidade \"Código\", nome \"Nome\" from korva_ven.entidade "
                       "order by 1";
        q.open();
        db::QueryModel model(&q);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("Nome"));
        QCOMPARE(model.data(model.index(2, 1)).toString(), QString("Pecuarista 3"));
        // Closing the query empties the model.
        q.close();
        QCOMPARE(model.rowCount(), 0);
    }

    // Stored hashes, checked against values computed independently (Python's hashlib.pbkdf2_hmac).
    void passwordHashesOfEveryStoredForm_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("matches");
        // Two stored forms: a bare hex digest with no prefix, and algorithm$count$digest; both are
        // paired with the salt set in the test body.
        const QByteArray legacy =
            "b26c9e717145ed2f9ead4f7dad4dc851595988ee76906c9763eebbf9eb214859";
        const QByteArray counted =
            "pbkdf2-sha256$1000$2238b772a763d6cdcc4618053a17bb1c4dfe2344811dcfdd2a397de9bd3f04a4";
        QTest::newRow("older bare form, 20000 iterations") << legacy << "Boi-Gordo-2024" << true;
        QTest::newRow("older bare form, wrong password") << legacy << "boi-gordo-2024" << false;
        QTest::newRow("form with its count") << counted << "Boi-Gordo-2024" << true;
        QTest::newRow("form with its count, wrong password")
            << counted << "Boi-Gordo-2023" << false;
        // Altering the count changes the derived digest, so the right password no longer matches.
        QTest::newRow("count changed, so the digest no longer matches")
            << QByteArray(counted).replace("$1000$", "$1001$") << "Boi-Gordo-2024" << false;
        // An unknown algorithm name is a plain mismatch, as is a count that is not a number.
        QTest::newRow("unknown algorithm")
            << QByteArray(counted).replace("sha256", "md5") << "Boi-Gordo-2024" << false;
        QTest::newRow("malformed count")
            << QByteArray("pbkdf2-sha256$many$00") << "Boi-Gordo-2024" << false;
    }

    void passwordHashesOfEveryStoredForm() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, password);
        QFETCH(bool, matches);
        // Every row uses this same salt, paired with that row's stored text.
        const db::sqlite::PasswordHash hash{"009e604a6e419cd6a010ed980eea3d8a", stored};
        QCOMPARE(hash.matches(password), matches);
    }

    // make() picks a fresh salt on each call and names pbkdf2-sha256 with 600000 iterations in the
    // stored text; iterations() reads that count back.
    void newPasswordHashesNameTheirAlgorithmAndCount() {
        const auto made = db::sqlite::PasswordHash::make("Boi-Gordo-2024");
        QVERIFY(made.hash.startsWith("pbkdf2-sha256$600000$"));
        QCOMPARE(made.iterations(), 600000);
        QVERIFY(made.matches("Boi-Gordo-2024"));
        QVERIFY(!made.matches("Boi-Gordo-2025"));
        QVERIFY(made.salt != db::sqlite::PasswordHash::make("Boi-Gordo-2024").salt);
    }

    // Uses its own fixture, because the update below rewrites every row of sys_user.
    void logonAcceptsAUserStoredInTheOlderForm() {
        testing::ErpFixture fixture;
        {
            // The inner block ends this connection before the user logs on again.
            auto c = fixture.logon();
            (void)c->execute(
                "update sys_user set salt = '009e604a6e419cd6a010ed980eea3d8a', "
                "hash = 'b26c9e717145ed2f9ead4f7dad4dc851595988ee76906c9763eebbf9eb214859'",
                {});
        }
        // Opening and logon are separate steps: the file opens first, then the user is checked
        // against the stored salt and hash.
        auto c = db::sqlite::SqliteConnection::open(fixture.path());
        c->logon(fixture.secrets().userName, "Boi-Gordo-2024");
        // The fixture's own password no longer matches, because its stored hash was replaced.
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError,
                                 c->logon(fixture.secrets().userName, fixture.secrets().password));
    }

    // Wrong credentials make open throw and leave the Database unconnected.
    void wrongLogonFailsAndLeavesNoConnection() {
        database_->setParams(
            {"SERVER NAME=" + fixture_->path(), "USER NAME=TESTE", "PASSWORD=wrong"});
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, database_->open());
        QVERIFY(!database_->connected());
    }

private:
    // Destroyed in reverse order, so database_ goes before fixture_.
    std::unique_ptr<testing::ErpFixture> fixture_;
    std::unique_ptr<db::Database> database_;
};

// Generates main() without a GUI and runs the slots; each data-driven slot runs once for every row
// of its _data function.
QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
