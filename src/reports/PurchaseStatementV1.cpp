#include "PurchaseStatementV1.h"

#include <cfenv>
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
    if (lines == 0) return 0;
    // Held as a whole number the way the report's scripts hold one: banker's rounding.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double whole = std::nearbyint(sum / lines);
    std::fesetround(mode);
    return qlonglong(whole);
}

}  // namespace reports
