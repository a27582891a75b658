/*
 * Reads a report's rows from a db::Query that its owner opens, caching each field name's column
 * index. The cache is emptied whenever the query opens or closes, since its columns may change.
 */
#include "DataPipeline.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"

namespace report {

QueryPipeline::QueryPipeline(const db::Query& query) : query_(query) {
    // A query reopened may have other columns.
    opened_ = QObject::connect(&query, &db::Query::opened, [this] { columns_.clear(); });
    closed_ = QObject::connect(&query, &db::Query::closed, [this] { columns_.clear(); });
}

QueryPipeline::~QueryPipeline() {
    // The lambdas capture this, so they must not fire after the pipeline is gone.
    QObject::disconnect(opened_);
    QObject::disconnect(closed_);
}

int QueryPipeline::rowCount() const {
    // A query that is not open reports no rows rather than failing.
    return query_.active() ? query_.recordCount() : 0;
}

// Called for every field of every row the layout pass reads.
int QueryPipeline::columnOf(const QString& field) const {
    const auto cached = columns_.constFind(field);
    if (cached != columns_.constEnd()) return *cached;
    const std::optional<db::Field> f = query_.findField(field);
    // An unknown field throws and is not cached, so every later read of it throws again.
    if (!f) throw db::DatabaseError(QStringLiteral("Field '%1' not found").arg(field));
    columns_.insert(field, f->index());
    return f->index();
}

QVariant QueryPipeline::value(int row, const QString& field) const {
    return query_.valueAt(row, columnOf(field));
}

}  // namespace report
