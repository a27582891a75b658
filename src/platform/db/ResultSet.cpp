#include "ResultSet.h"

#include <stdexcept>

namespace db {

ResultSet::ResultSet(std::vector<ColumnInfo> columns, std::vector<ColumnValues> values)
    : columns_(std::move(columns)), values_(std::move(values)) {
    if (values_.size() != columns_.size())
        throw std::invalid_argument("a result needs the values of each of its columns");
    if (!values_.empty()) rows_ = int(values_.front().size());
    for (ColumnValues& v : values_) {
        if (v.size() != std::size_t(rows_))
            throw std::invalid_argument("the columns of a result differ in length");
        v.finish();
    }
}

ResultSet ResultSet::changed(qint64 rowsAffected) {
    ResultSet rs;
    rs.rowsAffected_ = rowsAffected;
    return rs;
}

std::vector<QVariant> ResultSet::row(int row) const {
    std::vector<QVariant> cells;
    cells.reserve(values_.size());
    for (const ColumnValues& v : values_) cells.push_back(v.value(std::size_t(row)));
    return cells;
}

}  // namespace db
