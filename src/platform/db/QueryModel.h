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

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QPointer<Query> query_;
};

}  // namespace db
