#pragma once

#include <QFont>
#include <vector>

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

// Height in millimetres that `text` needs when wrapped in `widthMm`.
double wrappedHeightMm(const QString& text, const FontSpec& font, double widthMm);

// How a one-line text wider than its box is made to fit. Shrinking stops at a floor; beyond it the
// text is cut, ending in "…" so the cut shows. Never drawn into its neighbour.
enum class FitRule {
    ShrinkThenCut,  // the default: down to 60 % of its size, never under 4 pt
    Shrink,         // numbers that must stay whole: down to 3 pt
    Cut,            // names: cut at their own size
};
struct FittedText {
    QString text;
    FontSpec font;
    double dropMm = 0;  // how far to move a smaller text down so it keeps its neighbours' baseline
};
FittedText fitText(const QString& text, const FontSpec& font, double widthMm,
                   FitRule rule = FitRule::ShrinkThenCut);

// While one lives, Qt's "OpenType support missing for FAMILY, script N" warnings (one for every
// family Qt tries for a script the font lacks, again for every size) pass once per script for the
// whole process; every other message goes on. Measuring and drawing texts keep one.
class QuietFontWarnings {
public:
    QuietFontWarnings();
    ~QuietFontWarnings();
    QuietFontWarnings(const QuietFontWarnings&) = delete;
    QuietFontWarnings& operator=(const QuietFontWarnings&) = delete;

private:
    bool owner_ = false;  // put the filter in place (not nested in another)
};

}  // namespace report
