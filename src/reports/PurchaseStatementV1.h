#pragma once

#include "LineStatement.h"

namespace reports {

// The purchase statement, first version, without its window: per the company's purchase unit,
// the unit price rounded before it is multiplied, no Funrural, "K" commissions per head, one
// weight column and the classification, an optional currency column; totals per sex and overall,
// one line per currency when the rows have several.
class PurchaseStatementV1 : public LineStatement {
public:
    PurchaseStatementV1();

    static constexpr LineStatementShape kShape{.roundedUnitPrice = true,
                                               .funrural = false,
                                               .commissionKAsV = true,
                                               .currency = true,
                                               .classificationGroup = false,
                                               .arrobaWithoutPurchaseParameters = false};
    static QStringList reportStatement() { return lineStatementSql(kShape); }  // Q_Relatorio
    static void bind(db::Query& query, const LineStatementFilter& filter) {
        LineStatement::bind(query, filter, kShape);
    }

    // The "Moeda" heading and column, shown with the currency filter (outside country 55) and
    // whenever the rows are in several currencies.
    void setCurrencyShown(bool shown) { currencyShown_ = shown; }
    bool currencyShown() const { return currencyShown_; }

    // The sex footer's average term: sum / lines held as a whole number, halves to the even
    // neighbour; 0 without lines.
    static qlonglong averageTerm(double sum, double lines);

private:
    bool currencyShown_ = false;
};

}  // namespace reports
