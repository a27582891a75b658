#pragma once

#include <QString>

namespace numeric {

// Rounds as a decimal database does: the value is first read as its 15 significant decimal digits
// (so 0.145, 2.675 and 1.005 are what they look like, not their binary neighbours), then rounded
// at `digits` places after the point (negative: before it), halves away from zero. A rounding up
// past the largest double is an infinity, as any arithmetic past it is.
// Arithmetic where the value is far from a half, the decimal digits themselves near one.
double roundHalfAwayFromZero(double value, int digits);
// The same through the value's decimal text on every call (the reference the fast path is held
// to).
double roundHalfAwayFromZeroByText(double value, int digits);

// Text of a number as Oracle converts it implicitly: no exponent, no trailing zeros, no leading
// zero before the point (".5"), 15 significant digits at most.
QString oracleNumberText(double value);

}  // namespace numeric
