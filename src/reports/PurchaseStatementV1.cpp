#include "PurchaseStatementV1.h"

#include <cmath>

namespace reports {

PurchaseStatementV1::PurchaseStatementV1()
    : LineStatement(kShape, QStringLiteral("demonstrativo_compra.json")) {
    events()["ppReportBeforePrint"] = [this](report::BandContext& c) {
        c.setVisible("ppLabel46", currencyShown_);
        c.setVisible("ppDBText31", currencyShown_);
        // The classification gives the currency its room.
        c.setVisible("ppDBTextClassificacao", !currencyShown_);
        c.setVisible("ppDBTextClassificacaoMoeda", currencyShown_);
    };
    events()["ppGroupFooterBand1BeforePrint"] = [](report::BandContext& c) {
        c.setValue("ppVariableCabecaSexo", costPerHead(c, "Sexo"));
        c.setValue("ppVariablePrazoSexo",
                   averageTerm(c.calc("ppDBCalcPrazoSomaSexo"), c.calc("ppDBCalcLinhasSexo")));
    };
    events()["ppSummaryBand1BeforePrint"] = [](report::BandContext& c) {
        c.setValue("ppVariableCabecaGeral", costPerHead(c, "Geral"));
    };
}

qlonglong PurchaseStatementV1::averageTerm(double sum, double lines) {
    // Held as a whole number the way the report's scripts hold one: halves to the even neighbour
    // (the default rounding mode, as PurchaseStatementV4::round2 relies on too).
    return lines == 0 ? 0 : qlonglong(std::nearbyint(sum / lines));
}

}  // namespace reports
