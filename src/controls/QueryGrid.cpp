#include "QueryGrid.h"

#include <QHeaderView>

#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"

namespace controls {

QueryGrid::QueryGrid(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("DBGrid1"));
    query_ = new db::Query(QStringLiteral("Data_Base"), this);
    query_->setObjectName(QStringLiteral("Query"));
    model_ = new db::QueryModel(query_, this);
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    horizontalHeader()->setSectionsClickable(true);
}

int QueryGrid::currentRowIndex() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : 0;
}

QVariant QueryGrid::currentValue(int field) const {
    if (!query_->active() || query_->isEmpty() || field < 1 || field > query_->fieldCount()) return {};
    return query_->valueAt(currentRowIndex(), field - 1);
}

std::vector<QVariant> QueryGrid::currentRow() const {
    std::vector<QVariant> row;
    if (!query_->active() || query_->isEmpty()) return row;
    for (int c = 0; c < query_->fieldCount(); ++c) row.push_back(query_->valueAt(currentRowIndex(), c));
    return row;
}

}  // namespace controls
