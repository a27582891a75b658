#pragma once

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

#include "ColumnValues.h"

namespace db {

enum class FieldType { Unknown, Integer, Float, String, DateTime, Blob };

struct ColumnInfo {
    QString name;
    FieldType type = FieldType::Unknown;
};

// Rows of one executed statement, fetched whole and kept column by column. A statement that
// returns no rows has no columns, and may tell how many rows it changed.
class ResultSet {
public:
    ResultSet() = default;
    // Every column holds the same number of rows (std::invalid_argument otherwise).
    ResultSet(std::vector<ColumnInfo> columns, std::vector<ColumnValues> values);
    static ResultSet changed(qint64 rowsAffected);

    const std::vector<ColumnInfo>& columns() const { return columns_; }
    int columnCount() const { return int(columns_.size()); }
    int rowCount() const { return rows_; }
    bool isEmpty() const { return rows_ == 0; }
    // Null for NULL; the value as the connection read it otherwise (qlonglong, double, QString,
    // QDateTime, QByteArray).
    QVariant value(int row, int column) const { return values_[std::size_t(column)].value(row); }
    std::vector<QVariant> row(int row) const;
    qint64 rowsAffected() const { return rowsAffected_; }

private:
    std::vector<ColumnInfo> columns_;
    std::vector<ColumnValues> values_;
    int rows_ = 0;
    qint64 rowsAffected_ = 0;
};

// Parameter values by lower-case name; QDate and QDateTime bind as dates.
using ParamValues = std::vector<std::pair<QString, QVariant>>;

}  // namespace db
