#pragma once

#include <QString>

namespace db {
class Query;
}

namespace reportframe {

// The name of the data sheet of the spreadsheet export.
inline constexpr char16_t kDataSheetName[] = u"Relatório";

// Writes every field and row of the open `query` to an xlsx file at `path`, replacing any file of
// that name: the sheet "Relatório" with the fields' display labels in its first row and one row per
// query row below, followed by one empty sheet of the writer's default name. Floating-point fields
// are numbers, integer fields integers, date-time fields dates; every other field is its display
// text. A null number or date is 0, any other null an empty cell. The query is left after its last
// row. Throws on any failure; the target is then left as it was.
void writeQueryXlsx(db::Query& query, const QString& path);

}  // namespace reportframe
