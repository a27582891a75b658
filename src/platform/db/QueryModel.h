#pragma once

#include <QAbstractTableModel>
#include <QPointer>

#include "Query.h"

namespace db {

// Read-only table model over an open query, for grids; follows the query's open and close.
class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryModel(Query* query, QObject* parent = nullptr);

    // Shows only these fields, in this order, under these captions (all of the query's columns
    // under their display labels when none are set).
    struct Column {
        QString caption;
        QString field;
    };
    void setColumns(QList<Column> columns);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    int queryColumn(int section) const;  // -1 when the query has no such field

    QPointer<Query> query_;
    QList<Column> columns_;
};

}  // namespace db
