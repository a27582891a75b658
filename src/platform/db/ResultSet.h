#pragma once

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace db {

enum class FieldType { Unknown, Integer, Float, String, DateTime, Blob };

struct ColumnInfo {
    QString name;
    FieldType type = FieldType::Unknown;
};

// Rows of one executed statement, fetched whole.
struct ResultSet {
    std::vector<ColumnInfo> columns;
    std::vector<std::vector<QVariant>> rows;
    qint64 rowsAffected = 0;
};

// Parameter values by lower-case name; QDate and QDateTime bind as dates.
using ParamValues = std::vector<std::pair<QString, QVariant>>;

}  // namespace db
