#include "PurchaseStatementV3.h"

namespace reports {

PurchaseStatementV3::PurchaseStatementV3()
    : LineStatement(kShape, QStringLiteral("demonstrativo_compra_v3.json")) {
    events()["ppGroupFooterBand3BeforePrint"] = [this](report::BandContext& c) {
        totals(c, "Classificacao");
    };
    events()["ppGroupFooterBand1BeforePrint"] = [this](report::BandContext& c) {
        totals(c, "Sexo");
    };
    events()["ppSummaryBand1BeforePrint"] = [this](report::BandContext& c) { totals(c, "Geral"); };
}

void PurchaseStatementV3::totals(report::BandContext& c, const QString& suffix) {
    const double live = c.calc("ppDBCalcVivo" + suffix);
    // The yield is the carcass weight of the live lines over their live weight: dead-weight lines
    // count in the carcass total, but they have no live weight to yield from.
    const double carcass = c.calc("ppDBCalcMortoVivo" + suffix);
    c.setValue("ppVariableCabeca" + suffix, costPerHead(c, suffix));
    // A zero divisor gives 0: a group of dead-weight lines has no yield.
    c.setValue("ppVariableRendimento" + suffix, live != 0 ? currency(carcass / live * 100) : 0.0);
}

}  // namespace reports
