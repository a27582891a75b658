#pragma once

#include <vector>
#include <QFont>

#include "ReportModel.h"

namespace report {

// The font a report's font spec stands for: Arial resolves to the metric-compatible
// Liberation Sans, so texts measure the same everywhere.
QFont toQFont(const FontSpec& spec);

// One line of a wrapped text, in millimetres from the top of the text.
struct WrappedLine {
    QString text;
    double topMm = 0;
    double heightMm = 0;
};

// `text` broken into the lines it takes in `widthMm`: at word boundaries, inside a word only when
// the word alone is wider; line breaks of the text are kept, empty lines too.
std::vector<WrappedLine> wrapLines(const QString& text, const FontSpec& font, double widthMm);

// `text` as it fits in one line of `widthMm`: whole when it fits, else cut and ending in "…".
QString fitToWidth(const QString& text, const FontSpec& font, double widthMm);

// `font` made smaller, in half points down to `minimumPointSize`, until `text` fits in one line
// of `widthMm`.
FontSpec fontToFit(const QString& text, FontSpec font, double widthMm,
                   double minimumPointSize = 3.0);

// Height in millimetres that `text` needs when wrapped in `widthMm`.
double wrappedHeightMm(const QString& text, const FontSpec& font, double widthMm);

}  // namespace report
