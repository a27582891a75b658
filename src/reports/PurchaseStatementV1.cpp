#include "PurchaseStatementV1.h"

#include <cmath>

namespace reports {

PurchaseStatementV1::PurchaseStatementV1()
    : LineStatement(kShape, QStringLiteral("demonstrativo_compra.json")) {
    events()["ppReportBeforePrint"] = [this](report::BandContext& c) {
        // Rows in several currencies show theirs, and each total line names its currency (the
        // footers and the summary print one line per currency).
        const bool severalCurrencies = c.field(QStringLiteral("VARIAS_MOEDAS")).toInt() == 1;
        const bool shown = currencyShown_ || severalCurrencies;
        c.setVisible("ppLabel46", shown);
        c.setVisible("ppDBText31", shown);
        // The classification gives the currency its room.
        c.setVisible("ppDBTextClassificacao", !shown);
        c.setVisible("ppDBTextClassificacaoMoeda", shown);
        c.setVisible("ppDBTextMoedaSexo", severalCurrencies);
        c.setVisible("ppDBTextMoedaGeral", severalCurrencies);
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
