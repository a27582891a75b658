#pragma once

#include <QTableView>
#include <QVariant>
#include <vector>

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
    // Sizes the shown columns to their titles and values, one line per row; what is left of the
    // grid's width goes to the widest column (the names), so no column is cut while others leave
    // the grid empty.
    void fitColumns();
    // Makes the first row current, on the first shown column, and selects it.
    void selectFirstRow();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void spreadSpareWidth();

    int currentRowIndex() const;

    db::Query* query_;
    db::QueryModel* model_;
    std::vector<int> natural_;  // each column's width before the spare width was given out
};

}  // namespace controls
