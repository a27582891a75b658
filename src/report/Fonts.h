#pragma once

#include <QFont>

#include "ReportModel.h"

namespace report {

// The font a report's font spec stands for: Arial resolves to the metric-compatible
// Liberation Sans, so texts measure the same everywhere.
QFont toQFont(const FontSpec& spec);

// Height in millimetres that `text` needs when wrapped in `widthMm`.
double wrappedHeightMm(const QString& text, const FontSpec& font, double widthMm);

}  // namespace report
