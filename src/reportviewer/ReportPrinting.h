#pragma once

class QPrinter;
class QWidget;

namespace report {

class Report;

// Prints `report` on `printer` (every page, one copy, whatever an earlier print chose), after the
// print dialog (printer, page range, copies) when its layout asks for one; false when the dialog
// was cancelled and nothing was printed. Throws what Report::print throws.
bool printAfterDialog(const Report& report, QPrinter& printer, QWidget* dialogParent = nullptr);

}  // namespace report
