#pragma once

#include <QString>

namespace db {
class Query;
}
namespace io {
class AtomicFile;
}
namespace xlsx {
class Workbook;
}

namespace dataexport {

// The name of the data sheet of the spreadsheet export.
inline constexpr char16_t kDataSheetName[] = u"Relatório";

// Writes every field and row of the open `query` to an xlsx file at `path`, replacing any file of
// that name: the sheet "Relatório" with the fields' display labels in its first row and one row per
// query row below, followed by one empty sheet of the writer's default name. Floating-point fields
// are numbers, integer fields integers, date-time fields dates; every other field is its display
// text (a date before 1900 the text of its date format; a non-finite number fails the file). A null
// number or date is 0, any other null an empty cell. The query is left after its last
// row. Throws on any failure; the target is then left as it was.
void writeQueryXlsx(db::Query& query, const QString& path);
// The same into a file the caller puts in place (io::commitTogether); it is left complete.
void writeQueryXlsx(db::Query& query, io::AtomicFile& file);

}  // namespace dataexport
