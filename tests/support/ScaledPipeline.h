#pragma once

#include "report/DataPipeline.h"

namespace testing {

// A query's rows with every decimal number multiplied: the totals of a plant many times larger
// from a hand-made one.
class ScaledPipeline : public report::DataPipeline {
public:
    ScaledPipeline(const db::Query& q, double factor) : rows_(q), factor_(factor) {}
    int rowCount() const override { return rows_.rowCount(); }
    QVariant value(int row, const QString& field) const override {
        const QVariant v = rows_.value(row, field);
        return v.typeId() == QMetaType::Double ? QVariant(v.toDouble() * factor_) : v;
    }

private:
    report::QueryPipeline rows_;
    double factor_;
};

}  // namespace testing
