#include "DataPipeline.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"

namespace report {

int QueryPipeline::rowCount() const { return query_.active() ? query_.recordCount() : 0; }

QVariant QueryPipeline::value(int row, const QString& field) const {
    const std::optional<db::Field> f = query_.findField(field);
    if (!f) throw db::DatabaseError(QStringLiteral("Field '%1' not found").arg(field));
    return query_.valueAt(row, f->index());
}

}  // namespace report
