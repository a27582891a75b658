// Decimal rounding as the database rounds: the value read as its 15 significant digits, then
// halves away from zero. The arithmetic path must give the very double the decimal-text path
// gives, for every value and place count.
#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <cstring>

#include "platform/numeric/DecimalRounding.h"

class TestDecimalRounding : public QObject {
    Q_OBJECT
private slots:
    void roundsAsWritten_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<double>("rounded");
        // Ties as written, whatever their binary neighbour (0.145 is 0.14499999999999999).
        QTest::newRow("0.005") << 0.005 << 2 << 0.01;
        QTest::newRow("0.015") << 0.015 << 2 << 0.02;
        QTest::newRow("0.025") << 0.025 << 2 << 0.03;
        QTest::newRow("0.065") << 0.065 << 2 << 0.07;
        QTest::newRow("0.075") << 0.075 << 2 << 0.08;
        QTest::newRow("0.145") << 0.145 << 2 << 0.15;
        QTest::newRow("1.005") << 1.005 << 2 << 1.01;
        QTest::newRow("2.675") << 2.675 << 2 << 2.68;
        QTest::newRow("-2.675") << -2.675 << 2 << -2.68;
        QTest::newRow("0.1 + 0.2 to one place") << 0.1 + 0.2 << 1 << 0.3;
        QTest::newRow("just below a half") << 2.6749 << 2 << 2.67;
        QTest::newRow("a price per arroba") << 19.2 * 1132.2 / 15 << 2 << 1449.22;
        // Places before the point.
        QTest::newRow("1234.5 to hundreds") << 1234.5 << -2 << 1200.0;
        QTest::newRow("1250 to hundreds") << 1250.0 << -2 << 1300.0;
        QTest::newRow("-1250 to hundreds") << -1250.0 << -2 << -1300.0;
        QTest::newRow("15 to tens") << 15.0 << -1 << 20.0;
        QTest::newRow("4 to tens") << 4.0 << -1 << 0.0;
        QTest::newRow("beyond every digit") << 123.0 << -5 << 0.0;
        // Large values and counts.
        QTest::newRow("15 digits, tie at the cents") << 1234567890123.45 << 1 << 1234567890123.5;
        QTest::newRow("1e20 to cents") << 1e20 << 2 << 1e20;
        QTest::newRow("1e-20 to cents") << 1e-20 << 2 << 0.0;
        QTest::newRow("a huge place count") << 2.5 << 400 << 2.5;
        QTest::newRow("a huge negative place count") << 2.5 << -400 << 0.0;
    }

    void roundsAsWritten() {
        QFETCH(double, value);
        QFETCH(int, digits);
        QFETCH(double, rounded);
        QCOMPARE(numeric::roundHalfAwayFromZero(value, digits), rounded);
        QCOMPARE(numeric::roundHalfAwayFromZeroByText(value, digits), rounded);
    }

    void neverANegativeZero() {
        for (const double value : {-0.004, -0.0000001, -4.0})
            QVERIFY(!std::signbit(numeric::roundHalfAwayFromZero(value, value == -4.0 ? -1 : 2)));
    }

    void nonFiniteValuesPassThrough() {
        QVERIFY(std::isnan(numeric::roundHalfAwayFromZero(std::nan(""), 2)));
        QCOMPARE(numeric::roundHalfAwayFromZero(HUGE_VAL, 2), HUGE_VAL);
        QCOMPARE(numeric::roundHalfAwayFromZero(-HUGE_VAL, -2), -HUGE_VAL);
    }

    // Values of the shapes the statements round (weights times prices, shares, sums of cents)
    // and arbitrary doubles of every magnitude: both paths give the same bits.
    void arithmeticAgreesWithTheDecimalText_data() {
        QTest::addColumn<QString>("shape");
        QTest::newRow("weight times price") << "product";
        QTest::newRow("thousandths") << "thousandths";
        QTest::newRow("quotients") << "quotient";
        QTest::newRow("any magnitude") << "any";
    }

    void arithmeticAgreesWithTheDecimalText() {
        QFETCH(QString, shape);
        QRandomGenerator random(20241215);
        for (int i = 0; i < 200000; ++i) {
            double value = 0;
            if (shape == "product")
                value = random.bounded(1, 2000000) / 10.0 * (random.bounded(1, 40000) / 100.0);
            else if (shape == "thousandths")
                value = random.bounded(-10000000, 10000000) / 1000.0;
            else if (shape == "quotient")
                value = random.bounded(1, 100000000) / 100.0 / random.bounded(1, 500);
            else
                value = (random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(-20, 20));
            const int digits = random.bounded(-4, 11);
            const double fast = numeric::roundHalfAwayFromZero(value, digits);
            const double reference = numeric::roundHalfAwayFromZeroByText(value, digits);
            if (std::memcmp(&fast, &reference, sizeof fast) != 0)
                QFAIL(qPrintable(QStringLiteral("%1 at %2 places: %3, by text %4")
                                     .arg(value, 0, 'g', 17)
                                     .arg(digits)
                                     .arg(fast, 0, 'g', 17)
                                     .arg(reference, 0, 'g', 17)));
        }
    }
};

QTEST_GUILESS_MAIN(TestDecimalRounding)
#include "tst_decimalrounding.moc"
