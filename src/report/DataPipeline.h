#pragma once

#include <QHash>
#include <QMetaObject>
#include <QString>
#include <QVariant>

namespace db {
class Query;
}

namespace report {

// The rows a report prints. The pipeline never opens its query: the report's owner does.
class DataPipeline {
public:
    virtual ~DataPipeline() = default;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, const QString& field) const = 0;
};

class QueryPipeline : public DataPipeline {
public:
    explicit QueryPipeline(const db::Query& query);
    ~QueryPipeline() override;
    QueryPipeline(const QueryPipeline&) = delete;
    QueryPipeline& operator=(const QueryPipeline&) = delete;
    int rowCount() const override;
    QVariant value(int row, const QString& field) const override;

private:
    int columnOf(const QString& field) const;

    const db::Query& query_;
    // Field name -> column, for as long as the query stays open: found once, not on every read.
    mutable QHash<QString, int> columns_;
    QMetaObject::Connection opened_, closed_;
};

}  // namespace report
