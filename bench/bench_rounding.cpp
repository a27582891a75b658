// Decimal rounding: the module's function, its decimal-text path and plain arithmetic (the floor:
// scale, round, divide, with no regard to decimal ties), interleaved over the same values.
//   bench_rounding [--values N] [--runs R]
#include <QCoreApplication>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "platform/numeric/DecimalRounding.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int count = bench::argument(args, "--values", "2000000").toInt();
    const int runs = bench::argument(args, "--runs", "3").toInt();
    // Values of the statements' shapes: weights times prices per arroba, per-head shares.
    QRandomGenerator random(7);
    std::vector<double> values(static_cast<std::size_t>(count));
    for (double& v : values)
        v = random.bounded(1, 2000000) / 10.0 * (random.bounded(1, 40000) / 100.0) /
            random.bounded(1, 16);
    volatile double sink = 0;
    auto time = [&](const char* name, auto&& round) {
        const double start = bench::cpuSeconds();
        double sum = 0;
        for (const double v : values) sum += round(v);
        sink = sum;
        const double seconds = bench::cpuSeconds() - start;
        std::printf("%-10s %8.3f s  %7.1f ns a call\n", name, seconds, seconds / count * 1e9);
    };
    for (int run = 1; run <= runs; ++run) {
        std::printf("run %d, %d values\n", run, count);
        time("module", [](double v) { return numeric::roundHalfAwayFromZero(v, 2); });
        time("text", [](double v) { return numeric::roundHalfAwayFromZeroByText(v, 2); });
        time("floor", [](double v) { return std::round(v * 100.0) / 100.0; });
    }
    return sink == 0 ? 1 : 0;
}
