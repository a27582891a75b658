// The Oracle subset on both backends: each row is an Oracle statement and what Oracle gives for
// it (or that it is rejected), run through the translator on a real SQLite connection or, built as
// tst_dialect_server, on a PostgreSQL server. One table, two targets; the few rows one backend
// answers differently are marked with the reason.
#include <QTest>
#include <atomic>
#include <thread>

#include "platform/db/DatabaseError.h"
#include "platform/dialect/Translator.h"
#include "platform/numeric/DecimalRounding.h"
#include "session/HostStatements.h"
#include "support/ErpFixture.h"
#include "support/ServerFixture.h"

using db::sqlite::SqliteConnection;

#ifdef DIALECT_ON_SERVER
// This is true only in the build defined with DIALECT_ON_SERVER. Data functions test it when they
// build their rows, so rows for one backend never exist in the other build.
constexpr bool kOnServer = true;
#else
constexpr bool kOnServer = false;
#endif

// Every slot shares conn_, the session that initTestCase opens, and the rows that fill() writes.
// Tests that add rows delete them again before they end, because later slots count rows and expect
// only fill's rows. QtTest runs the slots in the order they are declared. A row that needs a
// particular backend is chosen either when the data is built, through kOnServer, or at run time,
// through server() and embedded().
class TestDialect : public QObject {
    Q_OBJECT

private slots:
    // Exactly one fixture is created, and conn_ comes from that fixture. In both branches the test
    // table must exist before conn_ logs on. On the server it is made through an admin connection;
    // on the embedded side it is made through a separate short-lived connection.
    void initTestCase() {
        if (kOnServer) {
            // The server fixture supplies the admin connection, the suite's credentials and later
            // logons. It is kept in server_ for logonChecksThePassword and setRole.
            server_ = std::make_unique<testing::ServerFixture>();
            const auto admin = server_->openAsAdmin();
            // timestamp(0) stores whole seconds only, so the to_char rows that show HH24:MI:SS see
            // no fractions. VALOR is numeric, which is why fieldTypes expects a whole computed
            // value on the server to come back as Integer.
            db::postgres::exec(
                admin.get(),
                "CREATE TABLE korva_fis.datas_teste(CODIGO_EMPRESA bigint, DATA timestamp(0), "
                "CHAVE bigint, ESPECIE varchar, DOCUMENTO varchar, DESCRICAO_ERRO varchar, "
                "VALOR numeric)");
            // conn_ logs on as the suite's own user, not as admin. Without this grant every
            // statement on datas_teste would fail. The user name is appended unquoted to the GRANT
            // text.
            db::postgres::exec(admin.get(), ("GRANT ALL ON korva_fis.datas_teste TO " +
                                             server_->secrets().userName.toLower().toUtf8())
                                                .constData());
            // The logon happens only after the CREATE and the GRANT, so the session under test
            // sees the new table.
            conn_ = server_->logon();
        } else {
            fixture_ = std::make_unique<testing::ErpFixture>();
            // The table is created first, so the catalog read by fixture_->logon() includes it.
            makeEmbeddedTestTable();
            conn_ = fixture_->logon();
        }
        // fill() goes through conn_ and so through the translator, as any other statement does.
        // All the counts in the data tables assume exactly its rows: one company, four dated rows
        // with chave 1 to 4, and entities 1, 2, 3 and 5.
        fill();
    }

    // Each row must give one row with one column. As value() compares: an invalid QVariant expects
    // NULL, a double expects a number compared with QCOMPARE's fuzzy double comparison, and
    // anything else is compared as text. So QVariant(1) also accepts a numeric 1 whose text is
    // "1".
    void value_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("expected");

        // ROUND is decimal, halves away from zero, also for negative places.
        QTest::newRow("round 0.145 to 2") << "select round(0.145, 2) from dual" << QVariant(0.15);
        // In binary, 2.675 lies just below the tie. The expected 2.68 therefore shows that the
        // value is first read as its decimal digits and only then rounded.
        QTest::newRow("round 2.675 to 2") << "select round(2.675, 2) from dual" << QVariant(2.68);
        QTest::newRow("round 1.005 to 2") << "select round(1.005, 2) from dual" << QVariant(1.01);
        // With no place count, the rounding is to a whole number. Halving away from zero gives -3;
        // rounding to even would give -2.
        QTest::newRow("round -2.5") << "select round(-2.5) from dual" << QVariant(-3.0);
        QTest::newRow("round -0.145 to 2")
            << "select round(-0.145, 2) from dual" << QVariant(-0.15);
        QTest::newRow("round 1234.5 to -2")
            << "select round(1234.5, -2) from dual" << QVariant(1200.0);
        // 48.5 / 4 is exactly 12.125. The third decimal is a 5, so it goes up to 12.13.
        QTest::newRow("round 12.125 to 2 (row values)")
            << "select round(48.5 / 4, 2) from dual" << QVariant(12.13);
        // In doubles, 1.15 * 3 lands a little below 3.45. Read to 15 significant digits it is
        // 3.45, which rounds to one place as 3.5; rounding the raw double would give 3.4.
        QTest::newRow("round of a product with binary noise")
            << "select round(1.15 * 3, 1) from dual" << QVariant(3.5);
        // A NULL value gives NULL, not zero and not an error.
        QTest::newRow("round null") << "select round(null, 2) from dual" << QVariant();

        // Concatenation: NULL is empty text, precedence is that of + and -.
        QTest::newRow("A||NULL||B") << "select 'A'||NULL||'B' from dual" << QVariant("AB");
        // Both operands are empty text, and empty text is NULL. So the whole concatenation is
        // NULL, unlike 'A'||NULL||'B', which keeps its non-empty parts.
        QTest::newRow("all empty gives null") << "select NULL || '' from dual" << QVariant();
        // * binds tighter than ||, so 2 * 3 becomes 6 before it is joined to 'a'.
        QTest::newRow("|| after *") << "select 'a' || 2 * 3 from dual" << QVariant("a6");
        // + and || share one precedence and group from the left: (1 + 2) gives 3, then 3 || 'x'
        // gives "3x".
        QTest::newRow("+ then || left to right")
            << "select 1 + 2 || 'x' from dual" << QVariant("3x");
        // When a number is written as text, the leading zero before the point and the trailing
        // fractional zeros are dropped: 0.5 becomes ".5" and 2.50 becomes "2.5".
        QTest::newRow("number text as Oracle writes it")
            << "select 0.5 || '|' || 2.50 || '|' || 10 from dual" << QVariant(".5|2.5|10");
        QTest::newRow("concat inside function")
            << "select upper('x' || 'y') from dual" << QVariant("XY");

        // DECODE: NULL matches NULL, only the chosen branch runs.
        QTest::newRow("decode null null")
            << "select decode(null, null, 1, 2) from dual" << QVariant(1);
        // 1/0 raises ORA-01476 when it is evaluated, as divisionByZeroFailsLikeOracle checks. The
        // answer 0 therefore proves the branch that was not chosen never ran.
        QTest::newRow("decode lazy branch")
            << "select decode(0, 0, 0, 1/0) from dual" << QVariant(0);
        QTest::newRow("decode default")
            << "select decode(1, 0, 'a', 'b') from dual" << QVariant("b");
        // No search matches and there is no default, so DECODE gives NULL.
        QTest::newRow("decode no match, no default")
            << "select decode(3, 1, 'a', 2, 'b') from dual" << QVariant();
        QTest::newRow("decode second pair")
            << "select decode(2, 1, 'a', 2, 'b', 'c') from dual" << QVariant("b");
        // The company table holds one row, with code 1, so the result has one row. The expected 2
        // says the session's company, at the moment value() runs, does not match that row's code.
        QTest::newRow("decode on a column")
            << "select decode(e.codigo_empresa, KORVA.PKG_KORVA.Get_Empresa, 1, 2) from "
               "korva_fis.empresa e"
            << QVariant(2);

        // Division in decimals.
        QTest::newRow("5/2") << "select 5/2 from dual" << QVariant(2.5);
        // 7/2 is 3.5 in decimals, and times 2 it gives 7. Integer division, as SQLite does for two
        // integers, would give 3 * 2 = 6.
        QTest::newRow("7/2*2") << "select 7/2*2 from dual" << QVariant(7.0);
        // A unary minus is accepted right after the division operator.
        QTest::newRow("divisor with unary minus") << "select 3 / -2 from dual" << QVariant(-1.5);
        // A NULL divisor gives NULL rather than a division error.
        QTest::newRow("null divisor") << "select 1 / null from dual" << QVariant();

        // Empty text is NULL; TRIM and SUBSTR as Oracle.
        QTest::newRow("trim blanks is null")
            << "select nvl(trim('  '), 'null') from dual" << QVariant("null");
        // In this dialect an empty literal is NULL. A plain SQLite comparison would see a non-null
        // empty string.
        QTest::newRow("'' is null")
            << "select case when '' is null then 1 else 0 end from dual" << QVariant(1);
        // Start position 0 is taken as position 1, so three characters from the start give "abc".
        QTest::newRow("substr from 0")
            << "select substr('abcdef', 0, 3) from dual" << QVariant("abc");
        // A negative start counts from the end: -2 gives the last two characters.
        QTest::newRow("substr negative")
            << "select substr('abcdef', -2) from dual" << QVariant("ef");
        // The accented letter is upper-cased too. SQLite's built-in upper() changes ASCII letters
        // only.
        QTest::newRow("upper with accents")
            << "select upper('razão') from dual" << QVariant("RAZÃO");
        // NVL gives its second argument when the first is NULL.
        QTest::newRow("nvl") << "select nvl(null, 3) from dual" << QVariant(3);

        // Oracle's own names.
        if (!kOnServer) {  // the server's user is the suite's own (roles are per cluster)
            // The quoted alias fixes the column name, and the value is the fixture's logon name in
            // upper case.
            QTest::newRow("user") << "select user \"USER\" from dual" << QVariant("TESTE");
            // With no alias the column is named by its expression text. This row checks only the
            // value.
            QTest::newRow("trim(user) named by its text")
                << "select trim(user) from dual" << QVariant("TESTE");
        }

        // Stored routines with two and three name parts, with and without arguments.
        QTest::newRow("two-part function")
            << "select KORVA.PERMISSAO_EMPRESA( 1) from dual" << QVariant(1);
        // fill() links the current user to company 1 in usuario_empresa. So permission for company
        // 1 gives 1 and for company 2 gives 0.
        QTest::newRow("two-part function, no permission")
            << "select korva.permissao_empresa(2) from dual" << QVariant(0);
        // A message the routine does not know comes back unchanged.
        QTest::newRow("three-part function, unknown message passes")
            << "select korva.pkg_erro.mensagem_erro('boom') mensagem from dual" << QVariant("boom");
        // A known error text is replaced by the routine's own message for that code.
        QTest::newRow("three-part function, known code")
            << "select korva.pkg_erro.mensagem_erro('ORA-01476: divisor is equal to zero') from "
               "dual"
            << QVariant(
                   "Divisão por zero em um cálculo. Verifique os pesos e quantidades lançados.");

        // Analytic sums.
        QTest::newRow("sum over partition")
            << "select max(s) from (select sum(x) over (partition by g) s from "
               "(select 1 g, 2 x from dual union all select 1, 3 from dual union all select 2, 10 "
               "from dual))"
            << QVariant(10);
        // Group 1 sums to 4, so its shares are 1/4 and 3/4; group 2's single row is 10/10. The
        // smallest share is 0.25, so each row is divided by its own partition's sum.
        QTest::newRow("share of a partition's sum: a window sum divides with its window")
            << "select min(s) from (select x / sum(x) over (partition by g) s from "
               "(select 1 g, 1 x from dual union all select 1, 3 from dual union all select 2, 10 "
               "from dual))"
            << QVariant(0.25);
        // MINUS is translated: the set {1} minus {2} leaves one row.
        QTest::newRow("minus")
            << "select count(*) from (select 1 from dual minus select 2 from dual)" << QVariant(1);

        // Implicit conversion: text meeting a number becomes a number.
        QTest::newRow("'1' = 1") << "select case when '1' = 1 then 'y' else 'n' end from dual"
                                 << QVariant("y");
        // The text '9' meets a number and is converted to 9, and 9 > 10 is false. Compared as
        // text, '9' would sort after '10' and give 'y'.
        QTest::newRow("'9' > 10 compares numbers")
            << "select case when '9' > 10 then 'y' else 'n' end from dual" << QVariant("n");
        // The text '1' becomes the number 1, so the sum is 2.
        QTest::newRow("'1' + 1") << "select '1' + 1 from dual" << QVariant(2);
        // DOCUMENTO holds '10', '9', '010' and '3'. Numerically, both '10' and '010' equal 10, so
        // the count is 2.
        QTest::newRow("text column = number") << "select count(*) from korva_fis.datas_teste "
                                                 "where documento = 10"
                                              << QVariant(2);
        // Numerically, only '10' and '010' exceed 9. Compared as text, '9' > '9' would be false,
        // but '3' > '9' would also be false, so only a numeric comparison gives 2 here by the
        // right rows.
        QTest::newRow("text column > number") << "select count(*) from korva_fis.datas_teste "
                                                 "where documento > 9"
                                              << QVariant(2);
        // The texts convert to 1, 2 and 4, and ' 4 ' loses its blanks. CHAVE values 1, 2 and 4
        // match, giving 3.
        QTest::newRow("number column in text list") << "select count(*) from korva_fis.datas_teste "
                                                       "where chave in ('1', '2', ' 4 ')"
                                                    << QVariant(3);
        // The bounds convert to the numbers 2 and 3, which match chave 2 and 3.
        QTest::newRow("number column between texts")
            << "select count(*) from korva_fis.datas_teste "
               "where chave between '2' and '3'"
            << QVariant(2);
        // The search '1' takes the key's number type and matches 1.
        QTest::newRow("decode number against text")
            << "select decode(1, '1', 'y', 'n') from dual" << QVariant("y");
        // The number search turns the key '01' into 1, which matches. A text comparison of '01'
        // and '1' would not.
        QTest::newRow("decode text against number")
            << "select decode('01', 1, 'y', 'n') from dual" << QVariant("y");
        // Row 3's DOCUMENTO is '010'. Compared with the number search 10, it matches.
        QTest::newRow("decode number text column")
            << "select decode(documento, 10, 'ten', 'other') from korva_fis.datas_teste where "
               "chave = 3"
            << QVariant("ten");
        // Row 3's ESPECIE is 'C', so the second pair is chosen.
        QTest::newRow("decode text column, text searches")
            << "select decode(especie, 'B', 'bê', 'C', 'cê', 'outro') from korva_fis.datas_teste "
               "where chave = 3"
            << QVariant("cê");
        // Row 4's ESPECIE is NULL. With no null search, the default is chosen.
        QTest::newRow("decode null column, no null search")
            << "select decode(especie, 'A', 'a', 'outro') from korva_fis.datas_teste where chave = "
               "4"
            << QVariant("outro");
        // A NULL key matches a NULL search, so 'nulo' is given rather than the default.
        QTest::newRow("decode null column, null search")
            << "select decode(especie, 'A', 'a', null, 'nulo', 'outro') from korva_fis.datas_teste "
               "where chave = 4"
            << QVariant("nulo");
        // A number column searched with numbers: row 3 matches the second pair.
        QTest::newRow("decode number column, number searches")
            << "select decode(chave, 2, 'dois', 3, 'três') from korva_fis.datas_teste where chave "
               "= 3"
            << QVariant("três");
        // The inner DECODE gives 2, which the outer DECODE matches.
        QTest::newRow("nested decode")
            << "select decode(decode(1, 1, 2, 3), 2, 'ok', 'no') from dual" << QVariant("ok");
        // The three parts are "42", "-7" and "2.5", written without a trailing zero, then joined
        // into "42-72.5".
        QTest::newRow("to_char of a number")
            << "select to_char(42) || to_char(-7) || to_char(2.50) from dual"
            << QVariant("42-72.5");
        // The first argument is a number, so '10' becomes 10 and the greatest value is 10.
        QTest::newRow("greatest typed by a number")
            << "select greatest(2, '10') from dual" << QVariant(10);
        // The first argument is text, so 10 becomes '10'. As text, '9' sorts after '10' and is the
        // greatest.
        QTest::newRow("greatest typed by text")
            << "select greatest('9', 10) from dual" << QVariant("9");
        // Compared as text, '10' sorts before '9', so LEAST gives '10'.
        QTest::newRow("least typed by text") << "select least('9', 10) from dual" << QVariant("10");
        // to_date(null) is a NULL date. NVL then reads the day-first session text as a date, and
        // to_char writes it year first.
        QTest::newRow("nvl of a date with session text")
            << "select to_char(nvl(to_date(null), '02/01/2024'), 'YYYY-MM-DD') from dual"
            << QVariant("2024-01-02");
        // The server declares a stored function's result type; the embedded database's
        // routines have none, so there a text column meets one as text (as a bind parameter).
        QTest::newRow("text column against a stored function's number")
            << "select count(*) from korva_fis.datas_teste "
               "where documento > korva.permissao_empresa(1)"
            << QVariant(kOnServer ? 4 : 3);
        // Surrounding blanks are ignored when text is read as a number.
        QTest::newRow("to_number with blanks")
            << "select to_number(' 12.50 ') from dual" << QVariant(12.5);

        // Dates: text in the session's format meeting a date becomes a date.
        QTest::newRow("date between session texts")
            << "select count(*) from korva_fis.datas_teste "
               "where data between '01/02/2024' and '29/02/2024'"
            << QVariant(1);
        // A session text without a time means midnight. Row 3 is at 13:00 on the last day of the
        // range, so it falls outside a bare upper bound but inside one that carries 23:59:59,
        // which raises the count from 1 to 2.
        QTest::newRow("date between with a time")
            << "select count(*) from korva_fis.datas_teste "
               "where data between '01/02/2024' and '29/02/2024 23:59:59'"
            << QVariant(2);
        // Equality with a bare session text matches only a row at midnight on that day: row 4.
        QTest::newRow("date equal to a session text")
            << "select chave from korva_fis.datas_teste where data = '01/03/2024'" << QVariant(4);
        // Each list text is converted to a date. Rows 1 and 4 match.
        QTest::newRow("date in a list of texts") << "select count(*) from korva_fis.datas_teste "
                                                    "where data in ('31/01/2024', '01/03/2024')"
                                                 << QVariant(2);
        // Rows 2, 3 and 4 fall after row 1's day, giving 3.
        QTest::newRow("date after to_date") << "select count(*) from korva_fis.datas_teste "
                                               "where data > to_date('31/01/2024', 'DD/MM/YYYY')"
                                            << QVariant(3);
        // Row 3's time of day, 13:00:00, survives storage and is written back.
        QTest::newRow("to_char date and time") << "select to_char(data, 'DD/MM/YYYY HH24:MI:SS') "
                                                  "from korva_fis.datas_teste where chave = 3"
                                               << QVariant("29/02/2024 13:00:00");
        QTest::newRow("to_char MM/YYYY")
            << "select to_char(to_date('29/02/2024', 'DD/MM/YYYY'), 'MM/YYYY') from dual"
            << QVariant("02/2024");
        QTest::newRow("to_char YYYY")
            << "select to_char(to_date('29/02/2024', 'DD/MM/YYYY'), 'YYYY') from dual"
            << QVariant("2024");
        // HH24:MI gives two-digit hours and minutes and drops the seconds.
        QTest::newRow("to_char HH24:MI") << "select to_char(to_date('05/03/2024 08:09:10', "
                                            "'DD/MM/YYYY HH24:MI:SS'), 'HH24:MI') from dual"
                                         << QVariant("08:09");
        // Without a format, to_char uses the session's day-first format and leaves out the time.
        QTest::newRow("to_char of a date, session format")
            << "select to_char(data) from korva_fis.datas_teste where chave = 3"
            << QVariant("29/02/2024");
        // Joined to text, a date is written in the session's format.
        QTest::newRow("date joined to text") << "select 'em ' || data from korva_fis.datas_teste "
                                                "where chave = 4"
                                             << QVariant("em 01/03/2024");
        // TRUNC without a unit keeps the day and sets the time to midnight.
        QTest::newRow("trunc date") << "select to_char(trunc(data), 'DD/MM/YYYY HH24:MI:SS') from "
                                       "korva_fis.datas_teste where chave = 3"
                                    << QVariant("29/02/2024 00:00:00");
        // With 'MM', TRUNC goes back to the first day of the month.
        QTest::newRow("trunc date to month") << "select to_char(trunc(data, 'MM')) from "
                                                "korva_fis.datas_teste where chave = 3"
                                             << QVariant("01/02/2024");
        // With 'YYYY', TRUNC goes back to the first day of the year.
        QTest::newRow("trunc date to year") << "select to_char(trunc(data, 'YYYY')) from "
                                               "korva_fis.datas_teste where chave = 3"
                                            << QVariant("01/01/2024");
        // Adding 1 to row 3's leap day moves it into the next month.
        QTest::newRow("date + 1")
            << "select to_char(data + 1) from korva_fis.datas_teste where chave = 3"
            << QVariant("01/03/2024");
        // 0.5 of a day is twelve hours: 13:00 plus 12 hours is 01:00 on the next day.
        QTest::newRow("date + fraction is time of day")
            << "select to_char(data + 0.5, 'DD/MM/YYYY HH24:MI:SS') from korva_fis.datas_teste "
               "where chave = 3"
            << QVariant("01/03/2024 01:00:00");
        // Row 4 is the first of a month. One day before it is the leap day.
        QTest::newRow("date - 1 over a leap day")
            << "select to_char(data - 1) from korva_fis.datas_teste where chave = 4"
            << QVariant("29/02/2024");
        // The latest row (4) and the earliest row (1) are both at midnight. The difference is a
        // whole 30 days, because that February has 29 days.
        QTest::newRow("date - date in days")
            << "select max(data) - min(data) from korva_fis.datas_teste" << QVariant(30);
        // A day and twelve hours is 1.5 days.
        QTest::newRow("date - date with time")
            << "select to_date('02/01/2024 12:00:00', 'DD/MM/YYYY HH24:MI:SS') - "
               "to_date('01/01/2024', 'DD/MM/YYYY') from dual"
            << QVariant(1.5);
        // A date used as text is written in the session's format, as TO_CHAR writes it.
        QTest::newRow("length of a date")
            << "select length(data) from korva_fis.datas_teste where chave = 3" << QVariant(10);
        // As text, the date is DD/MM/YYYY, so its first two characters are the day.
        QTest::newRow("substr of a date")
            << "select substr(data, 1, 2) from korva_fis.datas_teste where chave = 3"
            << QVariant("29");
        // In the ten-character DD/MM/YYYY text, the slash before the year is the sixth character.
        QTest::newRow("instr in a date")
            << "select instr(data, '/2024') from korva_fis.datas_teste where chave = 2"
            << QVariant(6);
        // upper() of a date works on its session text, so the result equals to_char without a
        // format.
        QTest::newRow("upper of sysdate")
            << "select case when upper(sysdate) = to_char(sysdate) then 'y' else 'n' end from dual"
            << QVariant("y");
        // trim() of a date gives its session text.
        QTest::newRow("trim of a date")
            << "select trim(data) from korva_fis.datas_teste where chave = 4"
            << QVariant("01/03/2024");
        // The session text is converted to a date and compared with row 2's date, which is at
        // midnight.
        QTest::newRow("decode of a date against session text")
            << "select decode(data, '01/02/2024', 'yes', 'no') from korva_fis.datas_teste "
               "where chave = 2"
            << QVariant("yes");
        // A date search converts the text key, so the order of the operands does not matter.
        QTest::newRow("decode of session text against a date")
            << "select decode('01/02/2024', data, 'yes', 'no') from korva_fis.datas_teste "
               "where chave = 2"
            << QVariant("yes");
        // Both searches are dates; row 2 matches the second one.
        QTest::newRow("decode of a date against dates")
            << "select decode(data, to_date('31/01/2024', 'DD/MM/YYYY'), 'jan', "
               "to_date('01/02/2024', 'DD/MM/YYYY'), 'feb', 'no') from korva_fis.datas_teste "
               "where chave = 2"
            << QVariant("feb");
        // LIKE reads the date as its session text, so the pattern matches the two rows in the
        // second month (2 and 3).
        QTest::newRow("date like a session pattern")
            << "select count(*) from korva_fis.datas_teste where data like '%/02/2024'"
            << QVariant(2);
        // The 30-day span times 24 is 720 hours.
        QTest::newRow("days between dates in hours")
            << "select (max(data) - min(data)) * 24 from korva_fis.datas_teste" << QVariant(720);
        // One day before each date: row 1 falls below the bound and rows 2 to 4 stay, giving 3.
        QTest::newRow("date minus days compared with session text")
            << "select count(*) from korva_fis.datas_teste where data - 1 >= '31/01/2024'"
            << QVariant(3);
        // TRUNC cuts and does not round: 2.75 to one place is 2.7.
        QTest::newRow("trunc number to places")
            << "select trunc(2.75, 1) from dual" << QVariant(2.7);
        // TRUNC goes toward zero, so -2.7 becomes -2 rather than -3.
        QTest::newRow("trunc negative number") << "select trunc(-2.7) from dual" << QVariant(-2.0);

        // Decimal numbers to 15 significant digits.
        QTest::newRow("0.1 + 0.2 = 0.3")
            << "select case when 0.1 + 0.2 = 0.3 then 'y' else 'n' end from dual" << QVariant("y");
        // In doubles, 3 * 1.1 is a hair above 3.3. Read to 15 significant digits, it equals 3.3.
        QTest::newRow("3 * 1.1 = 3.3")
            << "select case when 3 * 1.1 = 3.3 then 'y' else 'n' end from dual" << QVariant("y");
        // Ten doubles of 0.1 add up to just under 1. Read to 15 digits, the sum is 1.
        QTest::newRow("ten times 0.1 sum to 1")
            << "select case when sum(x) = 1 then 'y' else 'n' end from (select 0.1 x from dual "
               "union all "
               "select 0.1 from dual union all select 0.1 from dual union all select 0.1 from dual "
               "union all "
               "select 0.1 from dual union all select 0.1 from dual union all select 0.1 from dual "
               "union all "
               "select 0.1 from dual union all select 0.1 from dual union all select 0.1 from dual)"
            << QVariant("y");
        // Magnitudes this far from 1 are written in scientific form with four decimals.
        QTest::newRow("1e70 as text") << "select 1e70 || '' from dual" << QVariant("1.0000E+70");
        QTest::newRow("1e-70 as text") << "select 1e-70 || '' from dual" << QVariant("1.0000E-70");
        // A place count far past any digit leaves the value as it is, without overflow or an
        // error.
        QTest::newRow("round with a huge place count")
            << "select round(1.5, 1e12) from dual" << QVariant(1.5);

        // Characters, also beyond the Basic Multilingual Plane.
        QTest::newRow("length counts characters")
            << QString::fromUtf8("select length('a\U0001F600b') from dual") << QVariant(3);
        // ã counts as one character.
        QTest::newRow("length with accents") << "select length('razão') from dual" << QVariant(5);
        // The emoji takes two UTF-16 units but counts as one character, so position 2 is the whole
        // emoji.
        QTest::newRow("substr of an astral character")
            << QString::fromUtf8("select substr('a\U0001F600b', 2, 1) from dual")
            << QVariant(QString::fromUtf8("\U0001F600"));
        // Counted from the end, the last two characters are "bc", whatever the width of the first
        // character.
        QTest::newRow("substr after an astral character")
            << QString::fromUtf8("select substr('\U0001F600bc', -2) from dual") << QVariant("bc");
        // The emoji counts as one character, so b is the third character.
        QTest::newRow("instr counts characters")
            << QString::fromUtf8("select instr('a\U0001F600b', 'b') from dual") << QVariant(3);
        // The fourth argument asks for the second occurrence: the b at position 5.
        QTest::newRow("instr second occurrence")
            << "select instr('abcabc', 'b', 1, 2) from dual" << QVariant(5);
        // A start of -1 searches backwards from the end and finds the last b, at 5.
        QTest::newRow("instr backwards")
            << "select instr('abcabc', 'b', -1) from dual" << QVariant(5);
        // When the text is absent, INSTR gives 0.
        QTest::newRow("instr absent") << "select instr('abc', 'z') from dual" << QVariant(0);

        // Outer joins written with (+): rows of the entity table always, inconsistencies when
        // found.
        const QString entities =
            "select count(*) || '/' || count(i.chave) from korva_ven.entidade e, "
            "korva_fis.datas_teste i where ";
        // There are entities 1, 2, 3 and 5, and dated rows 1 to 4. All four entities stay, and
        // three find a row, giving "4/3".
        QTest::newRow("(+) one column")
            << entities + "i.chave(+) = e.id_entidade" << QVariant("4/3");
        // The marker on the right-hand operand joins the same way as on the left.
        QTest::newRow("(+) on the left side")
            << entities + "e.id_entidade = i.chave(+)" << QVariant("4/3");
        // A constant condition with (+) is part of the join. Only row 1 has 'A', so every entity
        // stays but only one is matched.
        QTest::newRow("(+) with a constant")
            << entities + "i.chave(+) = e.id_entidade and i.especie(+) = 'A'" << QVariant("4/1");
        // Without (+), the constant condition filters the joined rows. Only entity 1 with its 'A'
        // row survives.
        QTest::newRow("constant without (+) filters after the join")
            << entities + "i.chave(+) = e.id_entidade and i.especie = 'A'" << QVariant("1/1");
        // Every dated row has company 1, so both columns match only for entity 1.
        QTest::newRow("(+) on two columns")
            << entities + "i.chave(+) = e.id_entidade and i.codigo_empresa(+) = e.id_entidade"
            << QVariant("4/1");
        // Entity 1 fails the condition on the id, and entity 3 fails the one on the name. Entities
        // 2 and 5 remain, and only 2 finds a row.
        QTest::newRow("(+) mixed with ordinary predicates")
            << entities + "e.id_entidade > 1 and i.chave(+) = e.id_entidade and e.nome <> 'Três'"
            << QVariant("2/1");
        // Row 1 lies before the range, so it no longer joins entity 1. Rows 2 and 3 join entities
        // 2 and 3; row 4 is in range but has no entity 4.
        QTest::newRow("(+) with between on the outer table")
            << entities +
                   "i.chave(+) = e.id_entidade and i.data(+) between '01/02/2024' and '31/03/2024'"
            << QVariant("4/2");
        // The three rows joined to entities 1 to 3 each carry company 1, which exists. All three
        // reach the company table.
        QTest::newRow("(+) chained over three tables")
            << "select count(*) || '/' || count(f.codigo_empresa) from korva_ven.entidade e, "
               "korva_fis.datas_teste i, korva_fis.empresa f "
               "where f.codigo_empresa(+) = i.codigo_empresa and i.chave(+) = e.id_entidade"
            << QVariant("4/3");
        // The outer join works inside a subquery too: all four entities remain.
        QTest::newRow("(+) in a subquery") << "select count(*) from (select e.nome from "
                                              "korva_ven.entidade e, korva_fis.datas_teste i "
                                              "where i.chave(+) = e.id_entidade)"
                                           << QVariant(4);

        // Keywords SQLite spells another way.
        QTest::newRow("minus")
            << "select count(*) from (select 1 from dual union all select 2 from dual "
               "minus select 2 from dual)"
            << QVariant(1);

        // Beyond 15 significant digits only the server keeps Oracle's 38 (the embedded database
        // reads computed numbers as doubles, on purpose).
        if (kOnServer) {
            // Both operands have 38 digits. As doubles they would be equal and the difference
            // would be 0.
            QTest::newRow("38-digit arithmetic")
                << "select to_char(12345678901234567890123456789012345678 - "
                   "12345678901234567890123456789012345677) from dual"
                << QVariant("1");
            // At 20 digits the .5 still rounds up. A double could not hold the value's units at
            // all.
            QTest::newRow("round of a 20-digit value")
                << "select to_char(round(12345678901234567890.5)) from dual"
                << QVariant("12345678901234567891");
            // In doubles, adding 1 to 1e20 is lost, and the result would be 0.
            QTest::newRow("1e20 + 1 - 1e20") << "select 1e20 + 1 - 1e20 from dual" << QVariant(1);
            // 9.99e125 still lies inside the NUMBER range, while the oracleError rows put 1e126
            // outside it.
            QTest::newRow("largest NUMBER magnitude compared")
                << "select case when 9.99e125 * 1 > 0 then 'y' else 'n' end from dual"
                << QVariant("y");
            // The two values differ only at the 16th significant digit. Read to 15 digits they
            // would be equal and the answer would be 'y'.
            QTest::newRow("16 digits compared exactly")
                << "select case when 0.1234567890123456 * 1 = 0.1234567890123457 * 1 then 'y' "
                   "else 'n' end from dual"
                << QVariant("n");
        }

        // A bare column of a subquery keeps the name an enclosing query finds unquoted.
        QTest::newRow("subquery column referenced unquoted")
            << "select chave from (select i.chave from korva_fis.datas_teste i where i.chave = 3)"
            << QVariant(3);
        // The qualified name x.especie finds the subquery's column. Rows 1 and 2 pass the filter,
        // so the maximum chave is 2.
        QTest::newRow("subquery column filtered and ordered outside")
            << "select max(x.chave) from (select i.chave, i.especie from korva_fis.datas_teste i) "
               "x where x.especie in ('A', 'B')"
            << QVariant(2);

        // Freight per head times heads: 4067.37 / 108 = 37.660833..., times 30 is 1129.8249...
        // with Oracle's 38 digits, so 1129.82. The embedded database reads 15 digits first
        // (1129.825) and rounds up, on purpose (see the decisions on numbers).
        QTest::newRow("round of a quotient times heads")
            << "select round(4067.37 / 108 * 30, 2) from dual"
            << QVariant(kOnServer ? 1129.82 : 1129.83);

        // Long chains stay one flat call.
        QTest::newRow("4000 terms of ||")
            << "select length(" + QStringList(4000, "'a'").join(" || ") + ") from dual"
            << QVariant(4000);
    }

    // Each statement must fail, and its message must begin with the given code.
    void oracleError_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("code");
        QTest::newRow("text that is no number in arithmetic") << "select 'abc' + 1 from dual"
                                                              << "ORA-01722";
        QTest::newRow("text that is no number compared") << "select 1 from dual where 'x' = 1"
                                                         << "ORA-01722";
        // NVL's first argument is a number, so the text 'x' must convert to one and fails.
        QTest::newRow("nvl of a number with text that is no number")
            << "select nvl(null + 1, 'x') from dual"
            << "ORA-01722";
        // The number search forces the key 'a' to become a number, which it cannot.
        QTest::newRow("decode of text against a number")
            << "select decode('a', 1, 'y', 'n') from dual"
            << "ORA-01722";
        // The session text names a day the month does not have, so the comparison fails instead of
        // matching nothing.
        QTest::newRow("impossible date compared")
            << "select count(*) from korva_fis.datas_teste where data = '30/02/2024'"
            << "ORA-01839";
        // Each of these to_date rows breaks a different part of the day-first model: the day, the
        // month, the hour, an unknown format element, and text left over after the model is used
        // up.
        QTest::newRow("day 32") << "select to_date('32/01/2024', 'DD/MM/YYYY') from dual"
                                << "ORA-01847";
        QTest::newRow("month 13") << "select to_date('01/13/2024', 'DD/MM/YYYY') from dual"
                                  << "ORA-01843";
        QTest::newRow("hour 25")
            << "select to_date('01/01/2024 25:00:00', 'DD/MM/YYYY HH24:MI:SS') from dual"
            << "ORA-01850";
        QTest::newRow("unknown date model") << "select to_char(sysdate, 'Q') from dual"
                                            << "ORA-01821";
        // The model ends after the year, so the trailing ' 10' is left unread.
        QTest::newRow("text left over") << "select to_date('01/01/2024 10', 'DD/MM/YYYY') from dual"
                                        << "ORA-01830";
        // A date is no number: only date +/- number and date - date are arithmetic.
        QTest::newRow("date times a number") << "select data * 1 from korva_fis.datas_teste"
                                             << "ORA-00932";
        // Dividing a date, or dividing by it, multiplying it, subtracting it from a number, or
        // negating it, is not date arithmetic, so it is refused.
        QTest::newRow("date divided") << "select data / 2 from korva_fis.datas_teste"
                                      << "ORA-00932";
        QTest::newRow("number divided by a date") << "select 2 / data from korva_fis.datas_teste"
                                                  << "ORA-00932";
        QTest::newRow("number minus a date") << "select 1 - data from korva_fis.datas_teste"
                                             << "ORA-00932";
        QTest::newRow("negated date") << "select - data from korva_fis.datas_teste"
                                      << "ORA-00932";
        // Adding two dates has its own code, different from the general type error.
        QTest::newRow("date plus a date") << "select data + data from korva_fis.datas_teste"
                                          << "ORA-00975";
        // A date is never compared with a number, whether by a relation, BETWEEN or IN.
        QTest::newRow("date compared with a number")
            << "select count(*) from korva_fis.datas_teste where data > 45000"
            << "ORA-00932";
        QTest::newRow("date between numbers")
            << "select count(*) from korva_fis.datas_teste where data between 1 and 2"
            << "ORA-00932";
        QTest::newRow("date in a list of numbers")
            << "select count(*) from korva_fis.datas_teste where data in (1, 2)"
            << "ORA-00932";
        // Aggregates and ABS that need numbers refuse dates.
        QTest::newRow("sum of dates") << "select sum(data) from korva_fis.datas_teste"
                                      << "ORA-00932";
        QTest::newRow("avg of sysdate") << "select avg(sysdate) from dual"
                                        << "ORA-00932";
        QTest::newRow("abs of a date") << "select abs(data) from korva_fis.datas_teste"
                                       << "ORA-00932";
        QTest::newRow("decode of a date against a number")
            << "select decode(data, 1, 'y', 'n') from korva_fis.datas_teste"
            << "ORA-00932";
        // The product exceeds the largest double. It is reported as an overflow rather than
        // carried on as infinity.
        QTest::newRow("product beyond a number") << "select 1e300 * 1e300 from dual"
                                                 << "ORA-01426";
        // 1e308 + 1e308 exceeds the largest double, about 1.8e308, so the sum overflows.
        QTest::newRow("sum beyond a number")
            << "select sum(v) from (select 1e308 v from dual union all select 1e308 from dual)"
            << "ORA-01426";
        // The overflow is reported wherever the value goes: into a comparison, as a divisor, or
        // into ROUND.
        QTest::newRow("overflow compared") << "select 1 from dual where 1e300 * 1e300 > 0"
                                           << "ORA-01426";
        QTest::newRow("overflow as a divisor") << "select 1 / (1e300 * 1e300) from dual"
                                               << "ORA-01426";
        QTest::newRow("overflow rounded") << "select round(-1e300 * 1e300, 2) from dual"
                                          << "ORA-01426";
        // On the server, both branches of a CASE must have one type, so a number next to a text is
        // refused.
        if (kOnServer)  // the embedded database's CASE takes any mix of types
            QTest::newRow("CASE of a number and a text")
                << "select case when chave = 1 then chave else especie end from "
                   "korva_fis.datas_teste"
                << "ORA-00932";
        // NUMBER stops below 1e126. The embedded database's doubles hold these values, so the rows
        // are built only for the server.
        if (kOnServer) {  // the embedded database's doubles reach 1.8e308
            QTest::newRow("1e126 compared: beyond NUMBER")
                << "select 1 from dual where 1e126 * 1 > 0"
                << "ORA-01426";
            QTest::newRow("-1e126 as a divisor") << "select 1 / (-1e126 * 1) from dual"
                                                 << "ORA-01426";
            // A value that overflows must fail when it is fetched, not only when it is computed.
            QTest::newRow("1e126 fetched") << "select 1e125 * 10 from dual"
                                           << "ORA-01426";
            QTest::newRow("text beyond NUMBER") << "select to_number('1e126') from dual"
                                                << "ORA-01426";
        }
    }

    // If execute returns, QFAIL ends the row. Only a DatabaseError whose message starts with the
    // code passes.
    void oracleError() {
        QFETCH(QString, sql);
        QFETCH(QString, code);
        try {
            (void)conn_->execute(sql, {});
            QFAIL("statement gave an answer");
        } catch (const db::DatabaseError& e) {
            QVERIFY2(e.message().startsWith(code), qPrintable(e.message()));
        }
    }

    // A date column holding what is no date (written past the dialect, as another program might)
    // fails the statement naming the column and the row, instead of a blank or another day.
    void storedValuesThatAreNoDateAreDataErrors_data() {
        // The value is raw SQL text, placed unchanged into the VALUES list, so quoted texts and a
        // bare number can be tried.
        QTest::addColumn<QString>("stored");
        QTest::newRow("30 February") << "'2024-02-30 00:00:00'";
        QTest::newRow("hour 24") << "'2024-03-10 24:00:00'";
        QTest::newRow("without its time") << "'2024-03-10'";
        QTest::newRow("a number") << "45000";
    }
    // The rows are written straight through sqlite3 to the table makeEmbeddedTestTable created, so
    // the dialect's date checks on insert are bypassed. Row 1 is valid and row 2 is not, so the
    // error must name row 2. Company 90 keeps these rows apart from fill's rows.
    void storedValuesThatAreNoDateAreDataErrors() {
        // On the server, embedded() is null, so the row is skipped before any SQLite call.
        if (!embedded())
            QSKIP(
                "the server's timestamp column holds timestamps only: text is converted, or "
                "refused, when it is stored");
        QFETCH(QString, stored);
        // This handle belongs to conn_'s own session. What it writes is seen by the next select
        // without reopening anything.
        sqlite3* raw = embedded()->nativeHandle();
        const QByteArray insert =
            "INSERT INTO korva_fis__datas_teste (codigo_empresa, data, chave) "
            "VALUES (90, '2024-03-09 10:00:00', 1), (90, " +
            stored.toUtf8() + ", 2)";
        // If the insert fails, QCOMPARE returns at once, and there is nothing to clean up.
        QCOMPARE(sqlite3_exec(raw, insert.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        QString error;
        // If the select does not throw, error stays empty and the final check fails.
        try {
            (void)conn_->execute(
                "select data from korva_fis.datas_teste where codigo_empresa = 90 order by chave",
                {});
        } catch (const db::DatabaseError& e) {
            error = e.message();
        }
        // The cleanup runs before the message check. A failing check returns from the slot, and
        // leftover company 90 rows would change the counts of the value() rows that run later.
        QCOMPARE(sqlite3_exec(raw, "DELETE FROM korva_fis__datas_teste WHERE codigo_empresa = 90",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        // The stored text appears in quotes, without its SQL quotes. The row number counts from 1
        // within the result.
        QVERIFY2(error.startsWith("invalid date stored in column DATA, row 2 of the result: \"" +
                                  QString(stored).remove(u'\'') + "\""),
                 qPrintable(error));
    }

    // Literal texts inserted into typed columns take the column's type: a day-first session text
    // becomes a date, and '7' becomes a number, so chave + 1 gives 8. A 31st day of a 30-day month
    // is refused at insert. The final delete keeps the table empty for
    // accountingInconsistenciesOfTheSession, which counts what is left there.
    void insertedValuesTakeTheColumnType() {
        (void)conn_->execute(
            "insert into korva_fis.inconsistencia_pendente (sessao, data, chave) "
            "values ('s1', '15/03/2024', '7')",
            {});
        // Reading the values back shows how they were stored: to_char gives the same day back, and
        // arithmetic on chave works.
        const db::ResultSet rs = conn_->execute(
            "select to_char(data, 'DD/MM/YYYY'), chave + 1 from korva_fis.inconsistencia_pendente "
            "where sessao = 's1'",
            {});
        QCOMPARE(rs.value(0, 0).toString(), QString("15/03/2024"));
        QCOMPARE(rs.value(0, 1).toInt(), 8);
        // A bad date fails the whole insert, not only the date column.
        QVERIFY_THROWS_EXCEPTION(
            db::DatabaseError,
            (void)conn_->execute("insert into korva_fis.inconsistencia_pendente (sessao, data) "
                                 "values ('s2', '31/04/2024')",
                                 {}));
        (void)conn_->execute("delete korva_fis.inconsistencia_pendente", {});
    }

    // Bound values must convert just as literals do: a text meeting a number or a date, and Qt
    // date types meeting a date column.
    void boundValuesConvert_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("param");
        QTest::addColumn<int>("count");
        const QString base = "select count(*) from korva_fis.datas_teste where ";
        // The bound text '3' meets a number column and matches only row 3.
        QTest::newRow("text bound against a number column")
            << base + "chave = :p" << QVariant("3") << 1;
        // Rows 2, 3 and 4 lie on or after the bound session text.
        QTest::newRow("session text bound against a date")
            << base + "data >= :p" << QVariant("01/02/2024") << 3;
        // A QDate is midnight, so it matches row 2 only.
        QTest::newRow("date bound against a date")
            << base + "data = :p" << QVariant(QDate(2024, 2, 1)) << 1;
        // One name bound twice takes the same value both times. For 3, DECODE gives 3, and only
        // row 3 matches.
        QTest::newRow("number bound into a DECODE's result")
            << base + "chave = decode(:p, 0, chave, :p)" << QVariant(3.0) << 1;
        // For 0, DECODE gives the column itself, so every one of the four rows passes.
        QTest::newRow("number bound into a DECODE's key, all")
            << base + "chave = decode(:p, 0, chave, :p)" << QVariant(0.0) << 4;
        // Date and time together match row 3's 13:00 exactly.
        QTest::newRow("date-time bound against a date")
            << base + "data = :p" << QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 0))) << 1;
    }

    // Every statement binds its value under the name "p".
    void boundValuesConvert() {
        QFETCH(QString, sql);
        QFETCH(QVariant, param);
        QFETCH(int, count);
        QCOMPARE(conn_->execute(sql, {{"p", param}}).value(0, 0).toInt(), count);
    }

    // Oracle sorts NULL as the largest value: last when ascending and first when descending.
    // SQLite treats NULL as the smallest, so without translation both orders would flip. An
    // explicit NULLS FIRST or NULLS LAST must be kept as written.
    void nullsSortAsInOracle_data() {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascending: nulls last") << "order by x"
                                               << "1,2,-";
        QTest::newRow("descending: nulls first") << "order by x desc"
                                                 << "-,2,1";
        QTest::newRow("nulls first kept") << "order by x nulls first"
                                          << "-,1,2";
        QTest::newRow("desc nulls last kept") << "order by x desc nulls last"
                                              << "2,1,-";
    }

    void nullsSortAsInOracle() {
        QFETCH(QString, order);
        QFETCH(QString, expected);
        const db::ResultSet rs = conn_->execute(
            "select x from (select 2 x from dual union all select null from dual union all select "
            "1 from dual) " +
                order,
            {});
        // A NULL is shown as "-" so that the order can be compared as one joined string.
        QStringList got;
        for (int r = 0; r < rs.rowCount(); ++r)
            got << (rs.value(r, 0).isNull() ? QString("-") : rs.value(r, 0).toString());
        QCOMPARE(got.join(','), expected);
    }

    // Each statement must fail with a short, one-line message that does not echo the huge input.
    void hostileStatementsFailInOneLine_data() {
        QTest::addColumn<QString>("sql");
        // 3000 characters is far beyond the 200-character limit the messages must keep.
        const QString literal(3000, QChar('q'));
        // A query tail inside a procedure's argument list must not reach the database as part of
        // the call.
        QTest::newRow("query as a procedure argument")
            << "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1 from korva_fis.empresa where 1=0); END;";
        QTest::newRow("select in a procedure argument")
            << "BEGIN KORVA.PKG_KORVA.SET_EMPRESA((select codigo_empresa from korva_fis.empresa)); "
               "END;";
        // 16000 levels is far past the 100-level limit the rejected rows check. The statement must
        // still end with an ordinary error.
        QTest::newRow("16000 nested parentheses")
            << "select " + QString(16000, '(') + "1" + QString(16000, ')') + " from dual";
        // 4000 parenthesised concatenations nest as deeply as their parentheses.
        QTest::newRow("4000 nested ||") << "select " + QString(4000, '(') + "'a'" +
                                               QString("||'b')").repeated(4000) + " from dual";
        // A syntax error next to the long literal must not quote it back.
        QTest::newRow("long literal in a syntax error") << "select '" + literal + "' 'y' from dual";
        QTest::newRow("long literal beside an unknown column")
            << "select '" + literal + "' from dual where nada = 1";
        QTest::newRow("long literal as a date")
            << "select 1 from korva_fis.datas_teste where data = '" + literal + "'";
        QTest::newRow("long quoted name") << "select \"" + literal + "\" from dual";
        QTest::newRow("long function name") << "select " + literal + "(1) from dual";
    }

    // Any run of ten q's in the message means the literal leaked. The message must also stay on
    // one line and within 200 characters.
    void hostileStatementsFailInOneLine() {
        QFETCH(QString, sql);
        try {
            (void)conn_->execute(sql, {});
            QFAIL("statement gave an answer");
        } catch (const db::DatabaseError& e) {
            QVERIFY2(!e.message().contains('\n'), qPrintable(e.message()));
            QVERIFY2(e.message().size() <= 200, qPrintable(e.message()));
            QVERIFY2(!e.message().contains("qqqqqqqqqq"), qPrintable(e.message()));
        }
    }

    // answer() has already failed the row when the statement throws, so a null result just
    // returns. Exactly one row is expected, and the kind of comparison depends on the type of the
    // expected value.
    void value() {
        QFETCH(QString, sql);
        QFETCH(QVariant, expected);
        const std::optional<db::ResultSet> rs = answer(sql);
        if (!rs) return;
        QCOMPARE(rs->rowCount(), 1);
        const QVariant got = rs->value(0, 0);
        // An invalid expected value stands for SQL NULL.
        if (!expected.isValid()) {
            QVERIFY2(got.isNull(), qPrintable(got.toString()));
        } else if (expected.typeId() == QMetaType::Double) {
            // Doubles use QCOMPARE's fuzzy comparison, so 12.13 and 0.25 match what the computed
            // value rounds to.
            QCOMPARE(got.toDouble(), expected.toDouble());
        } else {
            QCOMPARE(got.toString(), expected.toString());
        }
    }

    // Unquoted names come back in upper case, and quoted names as written. An expression is named
    // by its upper-case text with the blanks inside its parentheses dropped. A doubled quote
    // inside a quoted name becomes one quote.
    void columnNames_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("unquoted alias")
            << "select razao_social nome from korva_fis.empresa" << QStringList{"NOME"};
        QTest::newRow("quoted alias kept")
            << "select 1 \"Código\", 2 as \"Nome\" from dual" << QStringList{"Código", "Nome"};
        QTest::newRow("bare columns")
            << "select e.codigo_empresa, razao_social from korva_fis.empresa e"
            << QStringList{"CODIGO_EMPRESA", "RAZAO_SOCIAL"};
        QTest::newRow("expression")
            << "select trim(user), count( * ) from dual" << QStringList{"TRIM(USER)", "COUNT(*)"};
        QTest::newRow("doubled quote in a quoted name")
            << "select 1 \"Say \"\"Hi\"\"\" from dual" << QStringList{"Say \"Hi\""};
        QTest::newRow("star") << "select * from (select 1 a, 2 b from dual)"
                              << QStringList{"A", "B"};
    }

    // The columns' names must match, in order.
    void columnNames() {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        const std::optional<db::ResultSet> rs = answer(sql);
        if (!rs) return;
        QStringList got;
        for (const auto& c : rs->columns()) got << c.name;
        QCOMPARE(got, names);
    }

    // The type reported is the type of the column's first value. It is checked against the row
    // whose chave is 1.
    void fieldTypes_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("type");
        const QString from = " from korva_fis.datas_teste where chave = 1";
        // Row 1's VALOR is 10, a whole number, yet the column is still Float because of its
        // declared type.
        QTest::newRow("real column with a whole value")
            << "select valor" + from << int(db::FieldType::Float);
        QTest::newRow("real column through a subquery")
            << "select v from (select valor v" + from + ")" << int(db::FieldType::Float);
        QTest::newRow("integer column") << "select chave" + from << int(db::FieldType::Integer);
        QTest::newRow("count") << "select count(*)" + from << int(db::FieldType::Integer);
        // 10 / 4 is 2.5, a fraction.
        QTest::newRow("a fraction") << "select valor / 4" + from << int(db::FieldType::Float);
        QTest::newRow("text column") << "select especie" + from << int(db::FieldType::String);
        QTest::newRow("date column") << "select data" + from << int(db::FieldType::DateTime);
        // A computed number whose values are all whole: the embedded database keeps a real's
        // double, the server's numeric does not tell a real from an integer.
        QTest::newRow("whole real computed")
            << "select valor + 1" + from
            << int(kOnServer ? db::FieldType::Integer : db::FieldType::Float);
    }

    // Only the first column's reported type is compared.
    void fieldTypes() {
        QFETCH(QString, sql);
        QFETCH(int, type);
        const std::optional<db::ResultSet> rs = answer(sql);
        if (!rs) return;
        QCOMPARE(int(rs->columns().at(0).type), type);
    }

    // The clock is fixed on the session: through a temp table row in the embedded database, and
    // through a custom setting on the server. It is unfixed before any check, so a failing
    // QCOMPARE cannot leave later slots with a frozen SYSDATE.
    void sysdateIsADateTime() {
        // The server's clock set by hand, so the value is known to the second.
        const auto setClock = [this](const char* embeddedSql, const char* serverSql) {
            // On the server the setting goes through the native handle, past the translator.
            // set_config's false makes it last for the whole session, not just one transaction.
            if (server())
                db::postgres::exec(server()->nativeHandle(), serverSql);
            else
                (void)conn_->execute(embeddedSql, {});
        };
        setClock(
            "insert or replace into temp.sys_session values ('CLOCK_FIXED', '2024-09-25 14:03:07')",
            "SELECT set_config('korva.clock_fixed', '2024-09-25 14:03:07', false)");
        // The quoted alias "Data" must keep its mixed case, and the value must be a date-time
        // equal to the fixed moment.
        const db::ResultSet rs = conn_->execute("SELECT SYSDATE \"Data\" FROM DUAL", {});
        setClock("delete from temp.sys_session where key = 'CLOCK_FIXED'",
                 "SELECT set_config('korva.clock_fixed', '', false)");
        QCOMPARE(rs.columns()[0].name, QString("Data"));
        QCOMPARE(rs.columns()[0].type, db::FieldType::DateTime);
        QCOMPARE(rs.value(0, 0).toDateTime(), QDateTime(QDate(2024, 9, 25), QTime(14, 3, 7)));
    }

    // Each statement uses a construct outside the subset. The message must name that construct and
    // say it is not supported, instead of running something different.
    void rejected_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("construct");
        const QString joined = "select 1 from korva_fis.empresa e, korva_ven.entidade a where ";
        // An OR in the WHERE clause makes the join conditions unclear, so (+) is refused there.
        QTest::newRow("(+) beside OR") << joined + "e.codigo_empresa = a.id_entidade(+) or 1 = 1"
                                       << "outer-join marker (+) in a WHERE with OR";
        QTest::newRow("(+) with IN") << joined + "a.id_entidade(+) in (1, 2)"
                                     << "outer-join marker (+) beside IN";
        // Without a qualifier, the marker cannot tell which table is the outer one.
        QTest::newRow("(+) on an unqualified column")
            << joined + "e.codigo_empresa = id_entidade(+)"
            << "outer-join marker (+) after something other";
        QTest::newRow("(+) beside an ANSI join")
            << "select 1 from korva_fis.empresa e join korva_ven.entidade a on 1 = 1, "
               "korva_fis.empresa f "
               "where f.codigo_empresa(+) = e.codigo_empresa"
            << "outer-join marker (+) beside an ANSI join";
        // When every table carries the marker, no table stays whole.
        QTest::newRow("(+) in a circle")
            << joined +
                   "e.codigo_empresa(+) = a.id_entidade and a.id_entidade(+) = e.codigo_empresa"
            << "outer-join marker (+) on every table";
        QTest::newRow("(+) in the select list")
            << "select a.id_entidade(+) from korva_ven.entidade a where 1 = 1"
            << "outer-join marker (+) outside the WHERE";
        // Hierarchical and row-number features of Oracle are refused, as is MERGE.
        QTest::newRow("rownum") << "select 1 from dual where rownum = 1"
                                << "ROWNUM";
        QTest::newRow("connect by") << "select 1 from dual connect by 1 = 1"
                                    << "CONNECT";
        QTest::newRow("level") << "select level from dual"
                               << "LEVEL";
        QTest::newRow("merge") << "merge into korva_fis.empresa e using dual on (1 = 1)"
                               << "MERGE";
        // A function outside the subset is refused by name.
        QTest::newRow("unknown function") << "select add_months(sysdate, 1) from dual"
                                          << "function ADD_MONTHS";
        QTest::newRow("unknown routine") << "select korva.pkg_x.y(1) from dual"
                                         << "unknown stored routine KORVA.PKG_X.Y";
        // The routine's arity is checked before the call.
        QTest::newRow("wrong arity") << "select korva.permissao_empresa(1, 2) from dual"
                                     << "takes 1 argument";
        // Only one statement is run per execute.
        QTest::newRow("two statements") << "select 1 from dual; select 2 from dual"
                                        << "several statements";
        QTest::newRow("procedure as function")
            << "select korva.pkg_korva.set_empresa(1) from dual"
            << "procedure KORVA.PKG_KORVA.SET_EMPRESA used as a function";
        QTest::newRow("to_char with three arguments")
            << "select to_char(sysdate, 'dd', 'x') from dual"
            << "TO_CHAR with 3";
        // 101 levels is one past the limit.
        QTest::newRow("nesting beyond the limit")
            << "select " + QString(101, '(') + "1" + QString(101, ')') + " from dual"
            << "nesting deeper than 100 levels";
    }

    // Both parts of the message are required: the construct, and the words "not supported".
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
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError,
                                 (void)conn_->execute("select \"NO_SUCH\" from dual", {}));
        // ORDER BY with a quoted unknown name must fail too, instead of sorting by a constant
        // text.
        QVERIFY_THROWS_EXCEPTION(
            db::DatabaseError,
            (void)conn_->execute("select 1 from korva_fis.empresa order by \"NO_SUCH\"", {}));
    }

    // SQLite gives NULL for a division by zero, but the dialect must raise ORA-01476.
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
        // Asking about company 1 runs the company check, which also looks at the inconsistencies
        // this session has pending.
        const auto permission = [this] {
            return conn_->execute("select KORVA.PERMISSAO_EMPRESA(1) from dual", {})
                .value(0, 0)
                .toInt();
        };
        // Each pending row is tagged with a session id bound as :sessao. Rows of another session
        // must be ignored by the check, the recording and the clearing.
        const QString pending =
            "insert into korva_fis.inconsistencia_pendente (sessao, codigo_empresa, chave, "
            "descricao_erro) "
            "select :sessao, 1, :chave, 'sem conta' from dual";
        (void)conn_->execute(pending, {{"sessao", "outra sessão"}, {"chave", 9}});
        QCOMPARE(permission(), 1);  // another session's are not ours
        (void)conn_->execute(pending, {{"sessao", sessionId()}, {"chave", 10}});
        // With a row of this session pending, the check must throw with the accounting error, not
        // return 0.
        try {
            (void)permission();
            QFAIL("the company check passed with inconsistencies pending");
        } catch (const db::DatabaseError& e) {
            QVERIFY2(e.message().startsWith("ORA-20100: CTB_ONLINE"), qPrintable(e.message()));
        }
        (void)conn_->execute(session::host::kRecordInconsistencies, {});
        // Recording takes only this session's pending row, so exactly one row, chave 10, reaches
        // the recorded table.
        const db::ResultSet recorded =
            conn_->execute("select chave from korva_fis.inconsistencia_contabilizacao", {});
        QCOMPARE(recorded.rowCount(), 1);
        QCOMPARE(recorded.value(0, 0).toInt(), 10);
        (void)conn_->execute(session::host::kClearInconsistencies, {});
        // After clearing, the recorded table is empty.
        QCOMPARE(conn_->execute("select count(*) from korva_fis.inconsistencia_contabilizacao", {})
                     .value(0, 0)
                     .toInt(),
                 0);
        // Only the other session's row is still pending, so this session's row left the pending
        // table along the way.
        const db::ResultSet left =
            conn_->execute("select sessao from korva_fis.inconsistencia_pendente", {});
        QCOMPARE(left.rowCount(), 1);
        QCOMPARE(left.value(0, 0).toString(), QString("outra sessão"));
        // Once this session has nothing pending, the check passes again.
        QCOMPARE(permission(), 1);
        (void)conn_->execute("delete korva_fis.inconsistencia_pendente", {});
    }

    // Codes from -20000 to -20999 are turned into ORA- followed by the code's digits. Any code
    // outside that range gives ORA-21000 instead.
    void applicationErrorsOfStoredRoutines_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("-20000") << -20000 << "ORA-20000: texto";
        QTest::newRow("-20999") << -20999 << "ORA-20999: texto";
        QTest::newRow("-19999 is out of range")
            << -19999
            << "ORA-21000: error number argument to raise_application_error is out of range";
        QTest::newRow("-21000 is out of range")
            << -21000
            << "ORA-21000: error number argument to raise_application_error is out of range";
    }

    // The routine is called directly on each backend's native handle, not through the translator,
    // so the exact text comes from the registered function itself.
    void applicationErrorsOfStoredRoutines() {
        QFETCH(int, code);
        QFETCH(QString, message);
        // What a stored routine calls: the embedded database's registered function, the
        // server's ora.raise_application_error.
        if (embedded()) {
            sqlite3* db = embedded()->nativeHandle();
            const QByteArray sql =
                QString("select ora_raise_application_error(%1, 'texto')").arg(code).toUtf8();
            // sqlite3_exec fails with SQLITE_ERROR, and the connection's last error message is the
            // full Oracle-style text.
            QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_ERROR);
            QCOMPARE(QString::fromUtf8(sqlite3_errmsg(db)), message);
            return;
        }
        QString error;
        // If the call does not throw, error stays empty and does not equal the expected message.
        try {
            (void)db::postgres::execParams(server()->nativeHandle(),
                                           "SELECT ora.raise_application_error($1, 'texto')",
                                           {code});
        } catch (const db::DatabaseError& e) {
            error = e.message();
        }
        QCOMPARE(error, message);
    }

    // DELETE without FROM is accepted. In LIKE, '*' is an ordinary character and only '%' is a
    // wildcard, so exactly the two rows starting with *BDE* go.
    void deleteWithoutFromConsumesOnlyPrefixedRows() {
        (void)conn_->execute("insert into korva.korva_session values ('*BDE*LANGUAGE', '2', 1)",
                             {});
        (void)conn_->execute("insert into korva.korva_session values ('*BDE*USER NAME', 'X', 2)",
                             {});
        (void)conn_->execute("insert into korva.korva_session values ('OTHER', 'keep', 3)", {});
        const db::ResultSet del =
            conn_->execute("delete korva.korva_session where name like '*BDE*%'", {});
        // rowsAffected counts the two deleted rows; the third row is kept.
        QCOMPARE(del.rowsAffected(), 2);
        const db::ResultSet left = conn_->execute("select name from korva.korva_session", {});
        QCOMPARE(left.rowCount(), 1);
        QCOMPARE(left.value(0, 0).toString(), QString("OTHER"));
        (void)conn_->execute("delete korva.korva_session", {});
    }

    // One anonymous block runs two procedure calls and a DELETE. A bound value used inside the
    // block reaches the call, and the double 7.0 gives company 7.
    void anonymousBlockOfCallsAndDelete() {
        (void)conn_->execute("insert into korva.korva_session values ('gone', null, 1)", {});
        (void)conn_->execute(
            "BEGIN KORVA.SET_NLS_PARAMETERS; KORVA.PKG_KORVA.SET_EMPRESA(:empresa); "
            "DELETE korva.korva_session WHERE name = 'gone'; END;",
            {{"empresa", 7.0}});
        // The block's call set the session's company.
        QCOMPARE(conn_->execute("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual", {})
                     .value(0, 0)
                     .toInt(),
                 7);
        // The DELETE inside the block removed the only row.
        QCOMPARE(conn_->execute("select count(*) from korva.korva_session", {}).value(0, 0).toInt(),
                 0);
    }

    // The company is set to 3 and one row is kept before the block. Inside the block, the DELETE
    // runs and then the call fails on 1/0. Afterwards both the row and company 3 are intact, so
    // the whole block was undone.
    void failingBlockChangesNothing() {
        (void)conn_->execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(3); END;", {});
        (void)conn_->execute("insert into korva.korva_session values ('kept', null, 1)", {});
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError,
                                 (void)conn_->execute("BEGIN DELETE korva.korva_session; "
                                                      "KORVA.PKG_KORVA.SET_EMPRESA(1/0); END;",
                                                      {}));
        QCOMPARE(conn_->execute("select count(*) from korva.korva_session", {}).value(0, 0).toInt(),
                 1);
        QCOMPARE(
            conn_->execute("select KORVA.PKG_KORVA.Get_Empresa from dual", {}).value(0, 0).toInt(),
            3);
        (void)conn_->execute("delete korva.korva_session", {});
    }

    // The right password comes from whichever fixture was created, and it must be accepted.
    void setRole() {
        const QString right =
            server_ ? server_->secrets().rolePassword : fixture_->secrets().rolePassword;
        (void)conn_->execute("SET ROLE KORVA_USER IDENTIFIED BY " + right, {});
        // This text always differs from the right password: either its 29th and last character is
        // different, or its length is.
        const QString wrong = right.left(28) + (right.endsWith('A') ? "B" : "A");
        try {
            (void)conn_->execute("SET ROLE KORVA_USER IDENTIFIED BY " + wrong, {});
            QFAIL("a wrong role password was accepted");
        } catch (const db::DatabaseError& e) {
            // The refusal must not repeat either password in its message.
            QVERIFY2(e.message().startsWith("ORA-01979"), qPrintable(e.message()));
            QVERIFY(!e.message().contains(wrong));
            QVERIFY(!e.message().contains(right));
        }
    }

    // On the server, both a fresh open and a new logon on an open connection must refuse a wrong
    // password with the exact ORA-01017 text, and must not echo it. The embedded check accepts the
    // user name in lower case and reports it in upper case.
    void logonChecksThePassword() {
        if (server_) {
            const QString wrong = "not the password";
            try {
                (void)db::postgres::PgConnection::open(server_->uri(), server_->secrets().userName,
                                                       wrong);
                QFAIL("the server accepted a wrong password");
            } catch (const db::DatabaseError& e) {
                QCOMPARE(e.message(),
                         QString("ORA-01017: invalid username/password; logon denied"));
                QVERIFY(!e.message().contains(wrong));
            }
            // This connection is already logged on. Its later logon must still check the password.
            auto c = server_->logon();
            try {
                c->logon(server_->secrets().userName, wrong);
                QFAIL("a new logon with a wrong password was accepted");
            } catch (const db::DatabaseError& e) {
                QCOMPARE(e.message(),
                         QString("ORA-01017: invalid username/password; logon denied"));
            }
            // After a failed logon, a correct one works on the same connection.
            c->logon(server_->secrets().userName, server_->secrets().password);
            QCOMPARE(c->execute("select user from dual", {}).value(0, 0).toString(),
                     server_->secrets().userName.toUpper());
            return;
        }
        auto c = SqliteConnection::open(fixture_->path());
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, c->logon("TESTE", "not the password"));
        c->logon("teste", fixture_->secrets().password);
        QCOMPARE(c->execute("select user from dual", {}).value(0, 0).toString(), QString("TESTE"));
    }

    // Another thread interrupts a statement that would run for minutes (4^16 rows to count): it
    // ends at once with Oracle's cancel error, and the session goes on working.
    void aRunningStatementIsInterrupted() {
        // Sixteen copies of the four-row entity table make a cross join of 4^16, about 4.3 billion
        // rows.
        QStringList tables;
        for (int i = 1; i <= 16; ++i) tables << QStringLiteral("korva_ven.entidade t%1").arg(i);
        const QString sql = "select count(*) from " + tables.join(", ");
        // Only the worker writes error, and it is read only after join. done lets the main thread
        // stop interrupting.
        std::atomic<bool> done{false};
        QString error;
        std::thread worker([&] {
            try {
                (void)conn_->execute(sql, {});
            } catch (const db::DatabaseError& e) {
                error = e.message();
            }
            done = true;
        });
        // Time enough for the statement to reach the database even in a sanitized build on a
        // busy machine, so that the clock measures the interrupt, not the statement's start.
        QThread::msleep(1000);
        // Timing starts only after the one-second wait, so it measures from the first interrupt
        // onward.
        QElapsedTimer sinceFirstInterrupt;
        sinceFirstInterrupt.start();
        // Again until it ends: an interrupt that comes before the statement starts is lost.
        while (!done && sinceFirstInterrupt.elapsed() < 5000) {
            conn_->interrupt();
            QThread::msleep(20);
        }
        // The time is taken before join, so waiting for the thread to exit is not counted.
        const qint64 took = sinceFirstInterrupt.elapsed();
        worker.join();
        QVERIFY2(error.startsWith("ORA-01013"), qPrintable(error));
        QVERIFY2(took < 1000, qPrintable(QString::number(took)));
        // The same connection still answers after being interrupted: four entities.
        QCOMPARE(conn_->execute("select count(*) from korva_ven.entidade", {}).value(0, 0).toInt(),
                 4);
    }

    // Two extra sessions set different companies. Each must read back its own company, not the
    // last one set.
    void sessionStateIsPerConnection() {
        const auto newSession = [this]() -> std::unique_ptr<db::Connection> {
            if (server_) return server_->logon();
            return fixture_->logon();
        };
        auto a = newSession();
        auto b = newSession();
        (void)a->execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(5); END;", {});
        (void)b->execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(6); END;", {});
        QCOMPARE(a->execute("select KORVA.PKG_KORVA.Get_Empresa from dual", {}).value(0, 0).toInt(),
                 5);
        QCOMPARE(b->execute("select KORVA.PKG_KORVA.Get_Empresa from dual", {}).value(0, 0).toInt(),
                 6);
    }

    // Numbers are written without a leading zero before the point and without trailing fractional
    // zeros. Binary noise is removed by reading the double to 15 digits.
    void numberText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integral") << 15.0 << "15";
        QTest::newRow("fraction below one") << 0.5 << ".5";
        QTest::newRow("negative fraction") << -0.25 << "-.25";
        // 0.1 + 0.2 is 0.30000000000000004 as a double. Read to 15 digits it is 0.3, written ".3".
        QTest::newRow("binary noise") << 0.1 + 0.2 << ".3";
        QTest::newRow("trailing zeros") << 2.50 << "2.5";
        QTest::newRow("large") << 1234567.89 << "1234567.89";
    }

    void numberText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(numeric::oracleNumberText(value), text);
    }

    // pg_sleep(30) runs through libpq directly. Another thread waits until started is set, gives
    // the statement 200 ms to reach the server, then sends a cancel. The statement must end within
    // a second with the exact ORA-01013 text, and conn_ must still answer.
    void cancelFromAnotherThread() {
        if (!server()) QSKIP("the embedded database runs no statement long enough to cancel");
        db::postgres::PgConnection* pg = server();
        std::atomic<bool> started = false;
        std::thread canceller([&] {
            while (!started) std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            pg->cancel();
        });
        QElapsedTimer timer;
        timer.start();
        QString error;
        started = true;
        try {
            // pg_sleep is no Oracle function: the statement goes to the server as it is.
            (void)db::postgres::execParams(pg->nativeHandle(), "SELECT pg_sleep(30)", {});
        } catch (const db::DatabaseError& e) {
            error = e.message();
        }
        canceller.join();
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(error, QString("ORA-01013: user requested cancel of current operation"));
        QCOMPARE(conn_->execute("select 1 from dual", {}).value(0, 0).toInt(), 1);
    }

    // A report's read in a session inside a transaction of the host's: a failing read leaves the
    // host's transaction and its work whole. Outside one, the read is a read-only transaction.
    void aReadSnapshotKeepsTheHostsTransaction() {
        // BEGIN and ROLLBACK on the native handle stand for the host's transaction in the same
        // session as conn_. A failing read inside a ReadSnapshot must not abort that transaction:
        // the inserted row is still counted. Without an open transaction, the snapshot makes the
        // session read-only, so the insert is refused.
        if (!server()) QSKIP("only the server's sessions keep transactions of the host's open");
        const auto count = [this] {
            return conn_->execute("select count(*) from korva_ven.entidade", {})
                .value(0, 0)
                .toInt();
        };
        // Entity 9 makes five entities while the transaction holds it.
        const char* insert = "insert into korva_ven.entidade values (9, 90, 'Nove', null)";
        db::postgres::exec(server()->nativeHandle(), "BEGIN");
        (void)conn_->execute(insert, {});
        {
            // The snapshot ends with its scope, before count() runs in the host's transaction.
            const db::ReadSnapshot snapshot(*conn_);
            QVERIFY_THROWS_EXCEPTION(db::DatabaseError,
                                     (void)conn_->execute("select 1 / 0 from dual", {}));
        }
        QCOMPARE(count(), 5);  // the host's transaction goes on, with its row
        db::postgres::exec(server()->nativeHandle(), "ROLLBACK");
        QCOMPARE(count(), 4);
        {
            const db::ReadSnapshot snapshot(*conn_);
            QVERIFY_THROWS_EXCEPTION(db::DatabaseError, (void)conn_->execute(insert, {}));
        }
        QCOMPARE(count(), 4);
    }

    // The same text is run twice with different bound values. The second answer must follow its
    // own value, not one kept from the first run.
    void translationIsCachedPerText() {
        // A cached translation must not keep the values of the first run.
        const QString sql = "select decode(:x, 0, 'zero', 'other') from dual";
        QCOMPARE(conn_->execute(sql, {{"x", 0}}).value(0, 0).toString(), QString("zero"));
        QCOMPARE(conn_->execute(sql, {{"x", 4}}).value(0, 0).toString(), QString("other"));
    }

private:
    // The rows of a statement that must give an answer; an error fails the current row with its
    // message (the other rows still run).
    std::optional<db::ResultSet> answer(const QString& sql) {
        // QTest::qFail records the failure but does not return from here, so a null result is
        // returned. Callers see it and skip their checks, and the failure stays on the current
        // row.
        try {
            return conn_->execute(sql, {});
        } catch (const db::DatabaseError& e) {
            QTest::qFail(qPrintable(e.message()), __FILE__, __LINE__);
            return std::nullopt;
        }
    }

    // The table's embedded name joins schema and table with a double underscore; conn_ finds it as
    // korva_fis.datas_teste. VALOR is declared REAL and DATA is declared DATE, which fieldTypes
    // relies on. The inner scope closes the setup connection before fixture_->logon opens conn_.
    void makeEmbeddedTestTable() {
        {
            // Dated rows with numbers kept as text live in a table of their own, made before the
            // connection under test reads the catalog.
            auto setup = SqliteConnection::open(fixture_->path());
            QCOMPARE(sqlite3_exec(
                         setup->nativeHandle(),
                         "CREATE TABLE korva_fis__datas_teste(CODIGO_EMPRESA INTEGER, DATA DATE, "
                         "CHAVE INTEGER, ESPECIE TEXT, DOCUMENTO TEXT, DESCRICAO_ERRO TEXT, "
                         "VALOR REAL)",
                         nullptr, nullptr, nullptr),
                     SQLITE_OK);
        }
    }

    // The company row and the link of the current user to company 1 let the permission checks pass
    // for company 1.
    void fill() {
        (void)conn_->execute(
            "insert into korva_fis.empresa (codigo_empresa, razao_social, codigo_pais) "
            "values (1, 'Frigorífico Razão', 55)",
            {});
        (void)conn_->execute("insert into korva.usuario_empresa values (user, 1)", {});
        // DOCUMENTO holds numbers as text, and '010' equals 10 only when compared numerically. Row
        // 3 carries a time of day, and row 4 has a NULL ESPECIE.
        const char* rows[] = {
            "insert into korva_fis.datas_teste values "
            "(1, to_date('31/01/2024', 'DD/MM/YYYY'), 1, 'A', '10', 'x', 10)",
            "insert into korva_fis.datas_teste values "
            "(1, to_date('01/02/2024', 'DD/MM/YYYY'), 2, 'B', '9', null, 2.5)",
            "insert into korva_fis.datas_teste values "
            "(1, to_date('29/02/2024 13:00:00', 'DD/MM/YYYY HH24:MI:SS'), 3, 'C', '010', 'y', "
            "null)",
            "insert into korva_fis.datas_teste values "
            "(1, to_date('01/03/2024', 'DD/MM/YYYY'), 4, null, '3', null, 7)",
        };
        // Each insert goes through conn_, so the dates are read with to_date and stored as the
        // dialect stores them.
        for (const char* r : rows) (void)conn_->execute(r, {});
        // There is no entity 4, and row 4 has no entity, so outer joins always leave one entity
        // (5) unmatched and one dated row unused.
        for (const char* r : {"insert into korva_ven.entidade values (1, 10, 'Um', null)",
                              "insert into korva_ven.entidade values (2, 20, 'Dois', null)",
                              "insert into korva_ven.entidade values (3, 30, 'Três', null)",
                              "insert into korva_ven.entidade values (5, 50, 'Cinco', null)"})
            (void)conn_->execute(r, {});
    }

    // This session's id, which names its pending inconsistencies: a row of the embedded
    // database's session table, a custom setting on the server.
    QString sessionId() const {
        // The server keeps the session id in a custom setting, read through the native handle past
        // the translator.
        if (server()) {
            const db::postgres::Result r = db::postgres::execParams(
                server()->nativeHandle(), "SELECT current_setting('korva.session_id')", {});
            return QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
        }
        // The embedded database keeps the session id as a row of its session table.
        return conn_->execute("select value from temp.sys_session where key = 'SESSION_ID'", {})
            .value(0, 0)
            .toString();
    }

    // The embedded database's own session, for the few checks that read its internals.
    SqliteConnection* embedded() const { return dynamic_cast<SqliteConnection*>(conn_.get()); }
    // This is null on the embedded database. Slots branch on it at run time to reach the server's
    // own handle.
    db::postgres::PgConnection* server() const {
        return dynamic_cast<db::postgres::PgConnection*>(conn_.get());
    }

    // initTestCase creates only one of fixture_ and server_. Members are destroyed in reverse
    // order, so conn_ goes before either fixture.
    std::unique_ptr<testing::ErpFixture> fixture_;
    std::unique_ptr<testing::ServerFixture> server_;
    // This is the session under test, shared by every slot and by the lambdas that capture this.
    std::unique_ptr<db::Connection> conn_;
};

// The test runs with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestDialect)
#include "tst_dialect.moc"
