#include "QueryModel.h"

namespace db {

QueryModel::QueryModel(Query* query, QObject* parent) : QAbstractTableModel(parent), query_(query) {
    connect(query, &Query::opened, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(query, &Query::closed, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

void QueryModel::setColumns(QList<Column> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

int QueryModel::queryColumn(int section) const {
    if (columns_.isEmpty()) return section;
    if (section < 0 || section >= columns_.size()) return -1;
    const std::optional<Field> f = query_->findField(columns_[section].field);
    return f ? f->index() : -1;
}

int QueryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !query_ || !query_->active() ? 0 : query_->recordCount();
}

int QueryModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !query_ || !query_->active()) return 0;
    return columns_.isEmpty() ? query_->fieldCount() : int(columns_.size());
}

QVariant QueryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !query_ || !query_->active()) return {};
    const int column = queryColumn(index.column());
    if (column < 0) return {};
    if (role == Qt::DisplayRole) {
        const QVariant v = query_->valueAt(index.row(), column);
        if (v.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                            : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        }
        return v;
    }
    if (role == Qt::TextAlignmentRole) {
        const FieldType t = query_->column(column).type;
        if (t == FieldType::Integer || t == FieldType::Float)
            return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !query_) return {};
    if (!columns_.isEmpty())
        return section >= 0 && section < columns_.size() ? columns_[section].caption : QVariant();
    return query_->displayLabel(section);
}

}  // namespace db
