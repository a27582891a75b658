#pragma once

#include <QDate>
#include <QString>
#include <memory>
#include <variant>

namespace reportframe {

// What the automation export needs of a spreadsheet application: one new workbook of a single
// worksheet, cells and column widths of that worksheet (rows and columns count from 1, as in the
// office applications), saving under a path, and quitting. Each export starts its own instance.
class SpreadsheetApplication {
public:
    using Cell = std::variant<QString, double, QDate>;

    virtual ~SpreadsheetApplication() = default;
    virtual void newWorkbook() = 0;
    // Width in characters; a column never set has the application's default width.
    virtual double columnWidth(int column) const = 0;
    virtual void setColumnWidth(int column, double width) = 0;
    virtual void setCell(int row, int column, const Cell& value) = 0;
    // Throws when the file cannot be written; the file is then left as it was.
    virtual void saveAs(const QString& path) = 0;
    virtual void quit() = 0;
};

// The default application: builds the workbook in memory and saves it as an xlsx file.
std::unique_ptr<SpreadsheetApplication> makeInProcessSpreadsheet();

}  // namespace reportframe
