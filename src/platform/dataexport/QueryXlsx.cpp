#include "QueryXlsx.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/db/Query.h"
#include "platform/xlsx/XlsxWorkbook.h"

namespace dataexport {

namespace {

// Integers beyond this lose digits as spreadsheet numbers (doubles); they are written as text.
constexpr qint64 kExactIntegerLimit = qint64(1) << 53;

void writeValue(xlsx::Sheet& sheet, int row, int column, const db::Field& field) {
    switch (field.dataType()) {
        case db::FieldType::Float:
            sheet.writeNumber(row, column, field.asFloat());  // refuses a non-finite number
            return;
        case db::FieldType::Integer: {
            const qint64 value = field.asInteger();
            if (value > -kExactIntegerLimit && value < kExactIntegerLimit)
                sheet.writeNumber(row, column, double(value));
            else
                sheet.writeText(row, column, field.displayText());
            return;
        }
        case db::FieldType::DateTime:
            if (field.isNull())
                sheet.writeNumber(row, column, 0);
            else
                sheet.writeDateTime(row, column, field.asDateTime());
            return;
        default:
            sheet.writeText(row, column, field.displayText());  // a null is empty text
    }
}

// Each column as wide as its caption and the widest value of the first rows, within reason: the
// sheet opens readable without reading every row twice.
void setWidths(db::Query& query, xlsx::Sheet& sheet) {
    constexpr int kRowsMeasured = 200;
    constexpr qsizetype kWidest = 60;
    const int fields = query.fieldCount();
    std::vector<qsizetype> widths(std::size_t(fields), 0);
    for (int c = 0; c < fields; ++c) widths[std::size_t(c)] = query.field(c).displayLabel().size();
    query.first();
    for (int row = 0; row < kRowsMeasured && !query.eof(); ++row, query.next())
        for (int c = 0; c < fields; ++c)
            widths[std::size_t(c)] =
                std::max(widths[std::size_t(c)], query.field(c).displayText().size());
    for (int c = 0; c < fields; ++c)
        sheet.setColumnWidth(c, double(std::min(widths[std::size_t(c)], kWidest) + 2));
}

// Fills the workbook and saves it.
void write(db::Query& query, xlsx::Workbook& book) {
    xlsx::Sheet data = book.addSheet(QString::fromUtf16(kDataSheetName));
    book.addSheet();
    setWidths(query, data);
    query.first();
    const int fields = query.fieldCount();
    for (int c = 0; c < fields; ++c) data.writeText(0, c, query.field(c).displayLabel());
    for (int row = 1; !query.eof(); ++row, query.next())
        for (int c = 0; c < fields; ++c) writeValue(data, row, c, query.field(c));
    book.save();
}

}  // namespace

void writeQueryXlsx(db::Query& query, const QString& path) {
    if (!query.active()) throw std::runtime_error("the query to export is not open");
    xlsx::Workbook book(path);
    write(query, book);
}

void writeQueryXlsx(db::Query& query, io::AtomicFile& file) {
    if (!query.active()) throw std::runtime_error("the query to export is not open");
    xlsx::Workbook book(file);
    write(query, book);
}

}  // namespace dataexport
