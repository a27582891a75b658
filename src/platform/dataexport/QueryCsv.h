#pragma once

namespace db {
class Query;
}
namespace io {
class AtomicFile;
}

namespace dataexport {

// Every field and row of the open `query` as CSV into `file`, which is left complete for the
// caller to put in place: the field names in the first record, numbers with a point and up to 15
// digits, dates as yyyy-mm-dd, texts quoted when they hold a comma, a quote or a line break.
void writeQueryCsv(const db::Query& query, io::AtomicFile& file);

}  // namespace dataexport
