#pragma once

#include <QStringList>

namespace reports {

// What sets the per-line statements apart (version 3 and the first version share the rest of
// their report statement: the levels, joins, the company's purchase unit, weights, freight,
// commission and ICMS).
struct LineStatementShape {
    // The unit price rounded to cents before it is multiplied into the gross value.
    bool roundedUnitPrice = false;
    // Funrural deducted from the gross value of dead-weight orders and from the carcass value.
    bool funrural = true;
    // Commission method "K" counted as "V" (per head).
    bool commissionKAsV = false;
    // The order's currency index (the installation's for an order without one): filtered by
    // :MOEDA, shown by its description, and the sums of each group taken per currency.
    bool currency = false;
    // Live and carcass weight, yield, and the averages of each classification.
    bool classificationGroup = true;
    // A company without purchase parameters still has its lines, bought by the arroba (the unit
    // every line was valued in before the company's unit was read); otherwise such a company has
    // no lines, as the order parameters are required.
    bool arrobaWithoutPurchaseParameters = true;
};

// Q_Relatorio of a per-line statement: one row per priced weighing line of the lots of
// non-cancelled settlements.
QStringList lineStatementSql(const LineStatementShape& shape);

}  // namespace reports
