// Rows kept column by column: each value reads back as the QVariant it was appended as, repeated
// texts are kept once, and a statement's columns get their types from what SQLite gives.
#include <QTest>
#include <limits>
#include <stdexcept>

#include "platform/db/ColumnValues.h"
#include "platform/db/ResultSet.h"
#include "support/ErpFixture.h"

using db::ColumnValues;
using db::FieldType;

namespace {

// Builds a column only through the generic append, one call per value in list order, so row r of
// the result is values[r]; every test below fills its columns this way, apart from the later
// appendText calls.
ColumnValues columnOf(const QVariantList& values) {
    ColumnValues c;
    for (const QVariant& v : values) c.append(v);
    return c;
}

// Reads rows 0 to size() - 1 back through value(r), so the list has one entry per row and can be
// compared entry by entry with the list the column was built from.
QVariantList valuesOf(const ColumnValues& c) {
    QVariantList got;
    for (std::size_t r = 0; r < c.size(); ++r) got << c.value(r);
    return got;
}

// Same type and same value, a null only as a null.
void compareValues(const QVariantList& got, const QVariantList& expected) {
    // A size mismatch ends this helper here, so the loop below never indexes past the shorter
    // list.
    QCOMPARE(got.size(), expected.size());
    for (qsizetype r = 0; r < got.size(); ++r) {
        const QByteArray where = "row " + QByteArray::number(r);
        // The type id is checked on its own, so a value that equals the expected one only after a
        // conversion still fails: an integer 3 where a double 3.0 was appended does not pass.
        QVERIFY2(got[r].typeId() == expected[r].typeId(), where.constData());
        // Nullness is checked apart from equality, so a null must stay null and an empty but
        // present value, such as the empty text in the accented-texts row, must not read back as
        // null.
        QVERIFY2(got[r].isNull() == expected[r].isNull(), where.constData());
        QVERIFY2(got[r] == expected[r], where.constData());
    }
}

// Time parts default to zero, so at(2024, 3, 9) is 2024-03-09 00:00:00; the date-time conversions
// below expect values built the same way.
QDateTime at(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, mi, s));
}

}  // namespace

class TestResultSet : public QObject {
    Q_OBJECT

private slots:
    // Each row is one column's values in append order, and every value must come back with the
    // same type, value and nullness.
    void valuesReadBackAsAppended_data() {
        QTest::addColumn<QVariantList>("values");
        // (1 << 53) + 1 is 9007199254740993; the nearest double is 9007199254740992, so a column
        // that passed this through a double would read back one less.
        const qlonglong big = (qlonglong(1) << 53) + 1;  // no double holds it
        QTest::newRow("mixed kinds in one column")
            << QVariantList{QVariant(qlonglong(7)),
                            QVariant(2.5),
                            QVariant(QString("Boi")),
                            QVariant(at(2024, 2, 29, 23, 59, 59)),
                            QVariant(),
                            QVariant(QByteArray("\0\xff", 2))};
        QTest::newRow("large integers") << QVariantList{
            QVariant(std::numeric_limits<qlonglong>::max()),
            QVariant(std::numeric_limits<qlonglong>::min()), QVariant(big), QVariant(-big)};
        // 1 << 40 is 1099511627776, above the 32-bit range, and it comes after smaller values and
        // a null; the values before and after it must still read back unchanged.
        QTest::newRow("small integers, then one that needs eight bytes")
            << QVariantList{QVariant(qlonglong(1)), QVariant(qlonglong(-2)), QVariant(),
                            QVariant(qlonglong(1) << 40), QVariant(qlonglong(3))};
        // The column starts with nulls, before any kind of value is known, and only then mixes
        // integers, a text and a double.
        QTest::newRow("nulls, then kinds that mix") << QVariantList{QVariant(),
                                                                    QVariant(qlonglong(5)),
                                                                    QVariant(),
                                                                    QVariant(QString("x")),
                                                                    QVariant(qlonglong(6)),
                                                                    QVariant(0.0)};
        // 0.1 has no exact binary form, 1e308 lies near the largest double and 5e-324 is the
        // smallest positive one; each must come back as the same double.
        QTest::newRow("doubles to the last bit")
            << QVariantList{QVariant(0.1), QVariant(-0.0), QVariant(1e308), QVariant(5e-324)};
        QTest::newRow("nulls only") << QVariantList{QVariant(), QVariant(), QVariant()};
        // QDateTime() is an invalid date-time; it must read back with the same type and value as
        // the valid ones around it.
        QTest::newRow("dates and an impossible one") << QVariantList{
            QVariant(at(2024, 1, 1)), QVariant(QDateTime()), QVariant(at(1900, 12, 31, 12))};
        QTest::newRow("empty and accented texts")
            << QVariantList{QVariant(QString("")), QVariant(QString("Boi")),
                            QVariant(QString("Frigorífico Razão"))};
        // A date, a bool, an int and a QMetaType must each keep their own type id; the int, for
        // one, may not come back as qlonglong.
        QTest::newRow("other types as given")
            << QVariantList{QVariant(QDate(2024, 3, 9)), QVariant(true), QVariant(int(3)),
                            QVariant(QMetaType::fromType<QString>())};
    }

    // The same values are checked before and after finish(), so finish() may not change what any
    // row reads back as.
    void valuesReadBackAsAppended() {
        QFETCH(QVariantList, values);
        ColumnValues c = columnOf(values);
        compareValues(valuesOf(c), values);
        c.finish();
        compareValues(valuesOf(c), values);
    }

    // Seven rows hold three distinct texts; texts() must list each once, in order of first use,
    // with the null adding nothing and the empty string counted as a text of its own.
    void repeatedTextsAreKeptOnce() {
        const QVariantList values{QString("Boi"), QString("Vaca"), QVariant(), QString("Boi"),
                                  QString("Boi"), QString("Vaca"), QString("")};
        ColumnValues c = columnOf(values);
        QCOMPARE(c.texts(), (std::vector<QString>{"Boi", "Vaca", ""}));
        compareValues(valuesOf(c), values);
        c.finish();  // appending after the lookup went still finds the texts kept
        // "Vaca" is already the second kept text, so it must not be added again; "Novilha" is new
        // and becomes the fourth.
        c.appendText("Vaca");
        c.appendText("Novilha");
        QCOMPARE(c.texts(), (std::vector<QString>{"Boi", "Vaca", "", "Novilha"}));
        // The seven original rows are 0 to 6, so the two texts appended after finish() are rows 7
        // and 8.
        QCOMPARE(c.value(7), QVariant(QString("Vaca")));
        QCOMPARE(c.value(8), QVariant(QString("Novilha")));
    }

    // Only qlonglong values change: 3 becomes 3.0, nulls stay null, and doubles and texts are left
    // as they are, including the text "3", which is not read as a number.
    void integersBecomeDoubles_data() {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QVariantList>("expected");
        QTest::newRow("integers and nulls") << QVariantList{qlonglong(3), QVariant(), qlonglong(-1)}
                                            << QVariantList{3.0, QVariant(), -1.0};
        QTest::newRow("among other kinds")
            << QVariantList{qlonglong(3), QVariant(), 2.5, QString("3"), qlonglong(-1)}
            << QVariantList{3.0, QVariant(), 2.5, QString("3"), -1.0};
        QTest::newRow("no integers")
            << QVariantList{QString("3"), QVariant()} << QVariantList{QString("3"), QVariant()};
    }

    // As compareValues checks type ids, an integer left as qlonglong after integersToDoubles()
    // fails even though its value matches.
    void integersBecomeDoubles() {
        QFETCH(QVariantList, values);
        QFETCH(QVariantList, expected);
        ColumnValues c = columnOf(values);
        c.integersToDoubles();
        compareValues(valuesOf(c), expected);
    }

    // textsLeft is what texts() must hold afterwards: texts that became dates are gone, texts the
    // parser refused stay.
    void textsBecomeDates_data() {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QVariantList>("expected");
        QTest::addColumn<QStringList>("textsLeft");
        QTest::newRow("all texts dates")
            << QVariantList{QString("2024-03-09"), QVariant(), QString("2024-03-10"),
                            QString("2024-03-09")}
            << QVariantList{at(2024, 3, 9), QVariant(), at(2024, 3, 10), at(2024, 3, 9)}
            << QStringList{};
        QTest::newRow("a text no date")
            << QVariantList{QString("2024-03-09"), QString("n/d"), QString("2024-03-09"),
                            QString("2024-03-10")}
            << QVariantList{at(2024, 3, 9), QString("n/d"), at(2024, 3, 9), at(2024, 3, 10)}
            << QStringList{"n/d"};
        QTest::newRow("among other kinds")
            << QVariantList{QString("2024-03-09"), QString("n/d"), qlonglong(7),
                            QString("2024-03-09"), QVariant()}
            << QVariantList{at(2024, 3, 9), QString("n/d"), qlonglong(7), at(2024, 3, 9),
                            QVariant()}
            << QStringList{"n/d"};
        QTest::newRow("no texts") << QVariantList{qlonglong(7), QVariant()}
                                  << QVariantList{qlonglong(7), QVariant()} << QStringList{};
    }

    void textsBecomeDates() {
        QFETCH(QVariantList, values);
        QFETCH(QVariantList, expected);
        QFETCH(QStringList, textsLeft);
        ColumnValues c = columnOf(values);
        QStringList asked;
        // The parser records every text it is asked about and refuses any text not starting with
        // "2024", so "n/d" stays a text; the others become that date at midnight.
        c.textsToDates([&](const QString& t) -> std::optional<QDateTime> {
            asked << t;
            if (!t.startsWith("2024")) return std::nullopt;
            return QDateTime(QDate::fromString(t, Qt::ISODate), QTime(0, 0));
        });
        // In the first row "2024-03-09" sits in two rows but may appear in asked only once, so the
        // parser runs once per distinct kept text, not once per row.
        QCOMPARE(asked.size(), QSet<QString>(asked.begin(), asked.end()).size());  // once each
        compareValues(valuesOf(c), expected);
        QCOMPARE(QStringList(c.texts().begin(), c.texts().end()), textsLeft);
        // Where every text became a date, texts() was empty and "n/d" becomes its only entry;
        // where "n/d" was kept, it is found and not added twice; either way texts() ends with one
        // entry.
        c.appendText("n/d");  // kept texts are still found
        QCOMPARE(c.texts().size(), std::size_t(1));
        QCOMPARE(c.value(c.size() - 1), QVariant(QString("n/d")));
    }

    // Two columns of three rows each; value takes the row first and the column second, so value(2,
    // 0) is the third integer, 3.
    void resultSetRows() {
        std::vector<ColumnValues> values;
        values.push_back(columnOf({qlonglong(1), qlonglong(2), qlonglong(3)}));
        values.push_back(columnOf({QString("a"), QVariant(), QString("a")}));
        const db::ResultSet rs({{"K", FieldType::Integer}, {"V", FieldType::String}},
                               std::move(values));
        QCOMPARE(rs.rowCount(), 3);
        QCOMPARE(rs.columnCount(), 2);
        QVERIFY(!rs.isEmpty());
        QCOMPARE(rs.columns()[1].name, QString("V"));
        QCOMPARE(rs.value(2, 0), QVariant(qlonglong(3)));
        // Row 1 of the text column was appended as a null and must read back as one.
        QVERIFY(rs.value(1, 1).isNull());
        // row(2) gathers row 2 across the columns in column order: the integer 3, then "a".
        QCOMPARE(rs.row(2), (std::vector<QVariant>{qlonglong(3), QString("a")}));
    }

    // Two default-constructed columns of no rows give a result with two columns but zero rows.
    void emptyResults() {
        std::vector<ColumnValues> values(2);
        const db::ResultSet noRows({{"K", FieldType::Integer}, {"V", FieldType::String}},
                                   std::move(values));
        QCOMPARE(noRows.rowCount(), 0);
        QVERIFY(noRows.isEmpty());
        QCOMPARE(noRows.columnCount(), 2);

        // changed(5) carries only a count of affected rows: no columns and no rows.
        const db::ResultSet changed = db::ResultSet::changed(5);
        QCOMPARE(changed.columnCount(), 0);
        QCOMPARE(changed.rowCount(), 0);
        QCOMPARE(changed.rowsAffected(), 5);
    }

    // Columns of 2 and 1 rows must be refused with std::invalid_argument, as must one declared
    // column given no column of values at all.
    void columnsOfUnequalLengthAreRefused() {
        std::vector<ColumnValues> values;
        values.push_back(columnOf({qlonglong(1), qlonglong(2)}));
        values.push_back(columnOf({QString("a")}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, db::ResultSet({{"K", FieldType::Integer},
                                                                       {"V", FieldType::String}},
                                                                      std::move(values)));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 db::ResultSet({{"K", FieldType::Integer}}, {}));
    }

    // A column of a statement that declares no type takes it from its values.
    void statementColumnTypes_data() {
        // Each row text is wrapped below as a subquery, and ordering by k fixes the row order,
        // which union all alone does not.
        QTest::addColumn<QString>("rows");  // "select k, v from dual" joined by union all
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariantList>("expected");
        // One double among integers makes the whole column Float, so 1 reads back as 1.0 and the
        // null stays null.
        QTest::newRow("integers and a double: all doubles")
            << "select 1 k, 1 v from dual union all select 2, 2.5 from dual union all "
               "select 3, null from dual"
            << int(FieldType::Float) << QVariantList{1.0, 2.5, QVariant()};
        // 9007199254740993 is 2^53 + 1, so the Integer column must return it exactly, never
        // through a double.
        QTest::newRow("integers only")
            << "select 1 k, 9007199254740993 v from dual union all select 2, -4 from dual"
            << int(FieldType::Integer)
            << QVariantList{qlonglong(9007199254740993LL), qlonglong(-4)};
        // Texts of the form 'YYYY-MM-DD HH:MM:SS' make the column DateTime; the repeated date must
        // read back as the same value both times.
        QTest::newRow("stored dates: dates")
            << "select 1 k, '2024-03-09 00:00:00' v from dual union all "
               "select 2, null from dual union all select 3, '2024-02-29 13:05:09' from dual "
               "union all select 4, '2024-03-09 00:00:00' from dual"
            << int(FieldType::DateTime)
            << QVariantList{at(2024, 3, 9), QVariant(), at(2024, 2, 29, 13, 5, 9), at(2024, 3, 9)};
        // One text that is no date keeps the whole column String, and the date-shaped text stays
        // an unparsed text.
        QTest::newRow("a stored date among texts: texts")
            << "select 1 k, '2024-03-09 00:00:00' v from dual union all select 2, 'x' from dual"
            << int(FieldType::String) << QVariantList{QString("2024-03-09 00:00:00"), QString("x")};
        QTest::newRow("repeated texts")
            << "select 1 k, 'Boi' v from dual union all select 2, 'Vaca' from dual union all "
               "select 3, 'Boi' from dual"
            << int(FieldType::String)
            << QVariantList{QString("Boi"), QString("Vaca"), QString("Boi")};
        // With no value to go by, a column of nulls, like a column with no rows below, is typed
        // String.
        QTest::newRow("nulls only: text")
            << "select 1 k, null v from dual" << int(FieldType::String) << QVariantList{QVariant()};
        QTest::newRow("no rows") << "select 1 k, 'x' v from dual where 1 = 0"
                                 << int(FieldType::String) << QVariantList{};
    }

    void statementColumnTypes() {
        QFETCH(QString, rows);
        QFETCH(int, type);
        QFETCH(QVariantList, expected);
        const db::ResultSet rs =
            connection_->execute("select v from (" + rows + ") order by k", {});
        QCOMPARE(rs.columnCount(), 1);
        // The expected type is stored in the data table as an int, so both sides are compared as
        // ints.
        QCOMPARE(int(rs.columns()[0].type), type);
        QVariantList got;
        for (int r = 0; r < rs.rowCount(); ++r) got << rs.value(r, 0);
        compareValues(got, expected);
    }

    // initTestCase runs once before every test slot, so all the statement tests share one
    // connection; cleanupTestCase resets it while fixture_ still exists.
    void initTestCase() { connection_ = fixture_.logon(); }
    void cleanupTestCase() { connection_.reset(); }

private:
    testing::ErpFixture fixture_;
    std::unique_ptr<db::sqlite::SqliteConnection> connection_;
};

QTEST_GUILESS_MAIN(TestResultSet)
#include "tst_resultset.moc"
