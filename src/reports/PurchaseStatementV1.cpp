#include "PurchaseStatementV1.h"

#include <cmath>

namespace reports {

PurchaseStatementV1::PurchaseStatementV1()
    : LineStatement(kShape, QStringLiteral("demonstrativo_compra.json")) {
    events()["ppReportBeforePrint"] =
        [this, caption = component("ppLabel46"), column = component("ppDBText31"),
         classification = component("ppDBTextClassificacao"),
         classificationBeside = component("ppDBTextClassificacaoMoeda"),
         groupCurrency = component("ppDBTextMoedaSexo"),
         totalCurrency = component("ppDBTextMoedaGeral")](report::BandContext& c) {
            // Rows in several currencies show theirs, and each total line names its currency
            // (the footers and the summary print one line per currency).
            const bool severalCurrencies = c.field(QStringLiteral("VARIAS_MOEDAS")).toInt() == 1;
            const bool shown = currencyShown_ || severalCurrencies;
            c.setVisible(caption, shown);
            c.setVisible(column, shown);
            // The classification gives the currency its room.
            c.setVisible(classification, !shown);
            c.setVisible(classificationBeside, shown);
            c.setVisible(groupCurrency, severalCurrencies);
            c.setVisible(totalCurrency, severalCurrencies);
        };
    events()["ppGroupFooterBand1BeforePrint"] =
        [cost = costNames("Sexo"), perHead = component("ppVariableCabecaSexo"),
         term = component("ppVariablePrazoSexo"), termSum = component("ppDBCalcPrazoSomaSexo"),
         lines = component("ppDBCalcLinhasSexo")](report::BandContext& c) {
            c.setValue(perHead, costPerHead(c, cost));
            c.setValue(term, averageTerm(c.calc(termSum), c.calc(lines)));
        };
    events()["ppSummaryBand1BeforePrint"] =
        [cost = costNames("Geral"), perHead = component("ppVariableCabecaGeral")](
            report::BandContext& c) { c.setValue(perHead, costPerHead(c, cost)); };
}

qlonglong PurchaseStatementV1::averageTerm(double sum, double lines) {
    // Held as a whole number the way the report's scripts hold one: halves to the even neighbour
    // (the default rounding mode, as PurchaseStatementV4::round2 relies on too).
    return lines == 0 ? 0 : qlonglong(std::nearbyint(sum / lines));
}

}  // namespace reports
