#include "DataPipeline.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"

namespace report {

int QueryPipeline::rowCount() const { return query_.active() ? query_.recordCount() : 0; }

// Called for every field of every row the layout pass reads: the column is found once and
// only checked afterwards (the query may have been reopened with other columns).
int QueryPipeline::columnOf(const QString& field) const {
    const auto cached = columns_.constFind(field);
    if (cached != columns_.constEnd() && *cached < query_.fieldCount() &&
        query_.column(*cached).name.compare(field, Qt::CaseInsensitive) == 0)
        return *cached;
    const std::optional<db::Field> f = query_.findField(field);
    if (!f) throw db::DatabaseError(QStringLiteral("Field '%1' not found").arg(field));
    columns_.insert(field, f->index());
    return f->index();
}

QVariant QueryPipeline::value(int row, const QString& field) const { return query_.valueAt(row, columnOf(field)); }

}  // namespace report
