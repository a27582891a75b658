#pragma once

class QPrinter;
class QWidget;

namespace report {

class Report;

// Prints `report` on `printer` (every page, one copy, whatever an earlier print chose), after the
// print dialog (printer, page range, copies) when its layout asks for one; false when the dialog
// was cancelled and nothing was printed. Throws what print throws.
bool printAfterDialog(const Report& report, QPrinter& printer, QWidget* dialogParent = nullptr);

// Prints `report` on the printer as it is set up (page range, copies), on the layout's paper and
// orientation; a printer set to a PDF file writes it with the PDF file writer. Asking the user
// first (model().printDialogBeforePrinting) is the caller's part. Throws std::runtime_error when
// the printer or the file fails.
void print(const Report& report, QPrinter& printer);
// Runs `report` on the device it is set to: Printer prints on the default printer without asking,
// PdfFile writes the file.
void print(const Report& report);

}  // namespace report
