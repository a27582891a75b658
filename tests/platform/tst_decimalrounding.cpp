// Decimal rounding as the database rounds: the value read as its 15 significant digits, then
// halves away from zero. The arithmetic path must give the very double the decimal-text path
// gives, for every value and place count.
#include <QRandomGenerator>
#include <QTest>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/numeric/DecimalRounding.h"

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kSmallest = std::numeric_limits<double>::denorm_min();

// The very double: QCOMPARE's relative 1e-12 would pass a wrong last cent of a 15-digit value.
bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

QString mismatch(double value, int digits, const char* path, double got, double wanted) {
    return QStringLiteral("%1 at %2 places: %3 %4, not %5")
        .arg(value, 0, 'g', 17)
        .arg(digits)
        .arg(QLatin1String(path))
        .arg(got, 0, 'g', 17)
        .arg(wanted, 0, 'g', 17);
}

}  // namespace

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
        QTest::newRow("the most places an int holds") << 2.675 << INT_MAX << 2.675;
        QTest::newRow("the fewest places an int holds") << 2.675 << INT_MIN << 0.0;
        // Ties exact in binary, and halves at whole numbers: away from zero, never to even.
        QTest::newRow("0.125") << 0.125 << 2 << 0.13;
        QTest::newRow("-0.125") << -0.125 << 2 << -0.13;
        QTest::newRow("-1.005") << -1.005 << 2 << -1.01;
        QTest::newRow("0.285") << 0.285 << 2 << 0.29;
        QTest::newRow("0.5 to a whole") << 0.5 << 0 << 1.0;
        QTest::newRow("-0.5 to a whole") << -0.5 << 0 << -1.0;
        QTest::newRow("2.5 to a whole") << 2.5 << 0 << 3.0;
        // The ends of the range.
        QTest::newRow("1e15 to cents") << 1e15 << 2 << 1e15;
        QTest::newRow("a half past the 15th digit") << 1e15 + 0.5 << 0 << 1e15;
        QTest::newRow("1e300 to cents") << 1e300 << 2 << 1e300;
        QTest::newRow("-1e300 to hundreds") << -1e300 << -2 << -1e300;
        QTest::newRow("5e300 to 1e301") << 5e300 << -301 << 1e301;
        QTest::newRow("1e300 to 1e301") << 1e300 << -301 << 0.0;
        QTest::newRow("the largest double to cents") << kLargest << 2 << kLargest;
        QTest::newRow("the largest negative double") << -kLargest << 3 << -kLargest;
        QTest::newRow("rounding past the largest double") << kLargest << -308 << HUGE_VAL;
        QTest::newRow("the smallest double to cents") << kSmallest << 2 << 0.0;
        QTest::newRow("the smallest double at every place") << kSmallest << 400 << kSmallest;
        // 1.48e-323 to 1e-323, whose nearest double is twice the smallest.
        QTest::newRow("a subnormal rounded") << 3 * kSmallest << 323 << 2 * kSmallest;
    }

    void roundsAsWritten() {
        QFETCH(double, value);
        QFETCH(int, digits);
        QFETCH(double, rounded);
        const double fast = numeric::roundHalfAwayFromZero(value, digits);
        const double byText = numeric::roundHalfAwayFromZeroByText(value, digits);
        QVERIFY2(sameBits(fast, rounded),
                 qPrintable(mismatch(value, digits, "gives", fast, rounded)));
        QVERIFY2(sameBits(byText, rounded),
                 qPrintable(mismatch(value, digits, "by text gives", byText, rounded)));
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

    // Values of the shapes the statements round (weights times prices, shares, sums of cents),
    // values a hair either side of a half (where the arithmetic must hand over to the text), and
    // arbitrary doubles of every magnitude: both paths give the same bits.
    void arithmeticAgreesWithTheDecimalText_data() {
        QTest::addColumn<QString>("shape");
        QTest::newRow("weight times price") << "product";
        QTest::newRow("thousandths") << "thousandths";
        QTest::newRow("quotients") << "quotient";
        QTest::newRow("any magnitude") << "any";
        QTest::newRow("near a half") << "near half";
        QTest::newRow("any bit pattern") << "bits";
    }

    void arithmeticAgreesWithTheDecimalText() {
        QFETCH(QString, shape);
        QRandomGenerator random(20241215);
        for (int i = 0; i < 200000; ++i) {
            double value = 0;
            int digits = 0;
            if (shape == "near half") {
                // (k + 1/2) / 10^digits as its nearest double, or moved by 1e-9 to 1e-16 of
                // itself: across the margin the arithmetic keeps from a half.
                digits = random.bounded(0, 11);
                const double k = double(random.bounded(quint64(1), quint64(1) << 40));
                const double tie = (k + 0.5) / std::pow(10.0, digits);
                const double nudge = std::pow(10.0, -random.bounded(9, 18));
                value = tie * (1 + (random.bounded(2) ? nudge : -nudge));
                if (random.bounded(2)) value = -value;
            } else if (shape == "bits") {
                const quint64 bits = random.generate64();  // NaNs and infinities too
                std::memcpy(&value, &bits, sizeof value);
                digits = random.bounded(-20, 21);
            } else {
                if (shape == "product")
                    value = random.bounded(1, 2000000) / 10.0 * (random.bounded(1, 40000) / 100.0);
                else if (shape == "thousandths")
                    value = random.bounded(-10000000, 10000000) / 1000.0;
                else if (shape == "quotient")
                    value = random.bounded(1, 100000000) / 100.0 / random.bounded(1, 500);
                else
                    value =
                        (random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(-20, 20));
                digits = random.bounded(-4, 11);
            }
            const double fast = numeric::roundHalfAwayFromZero(value, digits);
            const double reference = numeric::roundHalfAwayFromZeroByText(value, digits);
            if (!sameBits(fast, reference))
                QFAIL(qPrintable(mismatch(value, digits, "gives", fast, reference)));
        }
    }
};

QTEST_GUILESS_MAIN(TestDecimalRounding)
#include "tst_decimalrounding.moc"
