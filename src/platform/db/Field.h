#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include "ResultSet.h"

namespace db {

class Query;

// A column of an open query, read at the query's current row.
class Field {
public:
    Field(const Query& query, int index) : query_(&query), index_(index) {}

    int index() const { return index_; }
    QString fieldName() const;
    FieldType dataType() const;
    QString displayLabel() const;
    void setDisplayLabel(const QString& label);

    bool isNull() const;
    QVariant value() const;  // null QVariant for NULL
    double asFloat() const;  // NULL reads as 0; text that is no number fails
    qint64 asInteger() const;
    QString asString() const;  // NULL reads as empty text
    QDateTime asDateTime() const;
    QString displayText() const;

private:
    const Query* query_;
    int index_;
};

}  // namespace db
