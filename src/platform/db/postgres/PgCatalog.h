#pragma once

#include <libpq-fe.h>
#include <QHash>
#include <QSet>

#include "../../dialect/Catalog.h"

namespace db::postgres {

// What the translator learns from the server's catalog: the ERP's schemas (korva*), its routines
// (schema.package__name) and the Oracle type of each column name when every table agrees.
class PgCatalog : public dialect::Catalog {
public:
    static PgCatalog load(PGconn* conn);

    bool isSchema(const QString& upperName) const override { return schemas_.contains(upperName); }
    std::optional<dialect::RoutineSignature> routine(const QString& upperDottedName) const override;
    dialect::ValueType columnType(const QString& upperColumn) const override {
        return columnTypes_.value(upperColumn, dialect::ValueType::Unknown);
    }
    dialect::ValueType routineResultType(const QString& targetName) const override {
        return resultTypes_.value(targetName, dialect::ValueType::Unknown);
    }

private:
    QSet<QString> schemas_;
    QHash<QString, dialect::RoutineSignature> routines_;
    QHash<QString, dialect::ValueType> columnTypes_;
    QHash<QString, dialect::ValueType> resultTypes_;  // by the function's name on the server
};

}  // namespace db::postgres
