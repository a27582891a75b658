#pragma once

#include "LineStatement.h"

namespace reports {

// The purchase statement, version 3, without its window: per the company's purchase unit,
// Funrural deducted, live and carcass weight with the yield, totals per classification, sex and
// overall.
class PurchaseStatementV3 : public LineStatement {
public:
    PurchaseStatementV3();

    static constexpr LineStatementShape kShape{};
    static QStringList reportStatement() { return lineStatementSql(kShape); }  // Q_Relatorio
    static void bind(db::Query& query, const LineStatementFilter& filter) {
        LineStatement::bind(query, filter, kShape);
    }

private:
    // What a group's totals event reads and fills (suffix "Classificacao", "Sexo", "Geral").
    struct TotalsNames {
        CostNames cost;
        report::ComponentName live, carcass, perHead, yield;
    };
    TotalsNames totalsNames(const QString& suffix) const;
    static void totals(report::BandContext& c, const TotalsNames& names);
};

}  // namespace reports
