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

int QueryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !query_ || !query_->active() ? 0 : query_->recordCount();
}

int QueryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !query_ || !query_->active() ? 0 : query_->fieldCount();
}

QVariant QueryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !query_ || !query_->active()) return {};
    if (role == Qt::DisplayRole) {
        const QVariant v = query_->valueAt(index.row(), index.column());
        if (v.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                            : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        }
        return v;
    }
    if (role == Qt::TextAlignmentRole) {
        const FieldType t = query_->column(index.column()).type;
        if (t == FieldType::Integer || t == FieldType::Float)
            return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !query_) return {};
    return query_->displayLabel(section);
}

}  // namespace db
