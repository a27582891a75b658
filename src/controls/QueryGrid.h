#pragma once

#include <QTableView>
#include <QVariant>

namespace db {
class Query;
class QueryModel;
}  // namespace db

namespace controls {

// A read-only grid over its own query on "Data_Base", as the search dialogs show their list.
class QueryGrid : public QTableView {
    Q_OBJECT
public:
    explicit QueryGrid(QWidget* parent);

    db::Query& query() const { return *query_; }
    // The value of 1-based column `field` in the current row (the first row when none is current).
    QVariant currentValue(int field) const;
    // All values of the current row, in column order.
    std::vector<QVariant> currentRow() const;

private:
    int currentRowIndex() const;

    db::Query* query_;
    db::QueryModel* model_;
};

}  // namespace controls
