#include "PurchaseStatementV3.h"

namespace reports {

PurchaseStatementV3::PurchaseStatementV3()
    : LineStatement(kShape, QStringLiteral("demonstrativo_compra_v3.json")) {
    for (const auto& [event, suffix] : {std::pair{"ppGroupFooterBand3BeforePrint", "Classificacao"},
                                        std::pair{"ppGroupFooterBand1BeforePrint", "Sexo"},
                                        std::pair{"ppSummaryBand1BeforePrint", "Geral"}})
        events()[event] = [names = totalsNames(suffix)](report::BandContext& c) {
            totals(c, names);
        };
}

PurchaseStatementV3::TotalsNames PurchaseStatementV3::totalsNames(const QString& suffix) const {
    return {costNames(suffix), component("ppDBCalcVivo" + suffix),
            component("ppDBCalcMortoVivo" + suffix), component("ppVariableCabeca" + suffix),
            component("ppVariableRendimento" + suffix)};
}

void PurchaseStatementV3::totals(report::BandContext& c, const TotalsNames& names) {
    const double live = c.calc(names.live);
    // The yield is the carcass weight of the live lines over their live weight: dead-weight lines
    // count in the carcass total, but they have no live weight to yield from.
    const double carcass = c.calc(names.carcass);
    c.setValue(names.perHead, costPerHead(c, names.cost));
    // A zero divisor gives 0: a group of dead-weight lines has no yield.
    c.setValue(names.yield, live != 0 ? currency(carcass / live * 100) : 0.0);
}

}  // namespace reports
