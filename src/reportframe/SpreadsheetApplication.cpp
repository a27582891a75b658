#include "SpreadsheetApplication.h"

#include <map>
#include <stdexcept>

#include "platform/xlsx/XlsxWorkbook.h"

namespace reportframe {

namespace {

// Excel's default column width (8.43 characters of the default font).
constexpr double kDefaultColumnWidth = 8.43;

class InProcessSpreadsheet : public SpreadsheetApplication {
public:
    void newWorkbook() override {
        cells_.clear();
        widths_.clear();
        open_ = true;
    }
    double columnWidth(int column) const override {
        requireWorkbook();
        const auto it = widths_.find(column);
        return it == widths_.end() ? kDefaultColumnWidth : it->second;
    }
    void setColumnWidth(int column, double width) override {
        requireWorkbook();
        widths_[column] = width;
    }
    void setCell(int row, int column, const Cell& value) override {
        requireWorkbook();
        cells_[{row, column}] = value;
    }
    void saveAs(const QString& path) override {
        requireWorkbook();
        xlsx::Workbook book(path);
        xlsx::Sheet sheet = book.addSheet();
        for (const auto& [column, width] : widths_) sheet.setColumnWidth(column - 1, width);
        for (const auto& [at, value] : cells_) {
            const int row = at.first - 1;
            const int column = at.second - 1;
            if (const auto* text = std::get_if<QString>(&value))
                sheet.writeText(row, column, *text);
            else if (const auto* number = std::get_if<double>(&value))
                sheet.writeNumber(row, column, *number);
            else
                sheet.writeDate(row, column, std::get<QDate>(value));
        }
        book.save();
    }
    void quit() override { open_ = false; }

private:
    void requireWorkbook() const {
        if (!open_) throw std::logic_error("the spreadsheet application has no open workbook");
    }

    bool open_ = false;
    std::map<std::pair<int, int>, Cell> cells_;
    std::map<int, double> widths_;
};

}  // namespace

std::unique_ptr<SpreadsheetApplication> makeInProcessSpreadsheet() {
    return std::make_unique<InProcessSpreadsheet>();
}

}  // namespace reportframe
