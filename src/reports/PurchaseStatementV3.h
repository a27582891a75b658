#pragma once

#include <QStringList>
#include <functional>
#include <memory>

#include "StatementCommon.h"
#include "report/Report.h"

namespace db {
class Query;
}

namespace reports {

// The filters of version 3: those of every version, plus municipality (0: all), state ("E": all),
// ICMS deduction and the weight basis of the averages.
struct PurchaseStatementV3Filter : StatementFilter {
    double municipality = 0;
    QString state = QStringLiteral("E");
    bool deductIcms = true;
    bool liveWeightAverages = false;
};

// The header's filter block; the company comes from the report's rows.
struct PurchaseStatementV3Header {
    QString line;
    QString period;
    QString species;  // "0 - <Todas>"
    QString state;    // the chosen state, or "<Todos>"
    bool deductIcms = true;
    bool liveWeightAverages = false;
};

// The purchase statement, version 3, without its window: the report statement (one row per
// priced weighing line, freight and commission from the current accounts), the layout, and the
// band events (header texts; yield and cost per head of each total).
class PurchaseStatementV3 {
public:
    PurchaseStatementV3();

    static QStringList reportStatement();  // Q_Relatorio
    static void bind(db::Query& query, const PurchaseStatementV3Filter& filter);
    // The state parameter of a choice in the state list: "E" stands for "<Todos>".
    static QString stateParameter(const QString& chosen);
    static constexpr const char* kAllStates = "<Todos>";

    void setHeader(const PurchaseStatementV3Header& header) { header_ = header; }
    // The header's texts are asked for before every page header (the window reads its fields).
    void setHeaderSource(std::function<PurchaseStatementV3Header()> source) {
        headerSource_ = std::move(source);
    }
    report::Report& report() { return *report_; }

    // x held as a currency value: four decimal places, halves away from zero.
    static double currency(double x);

private:
    void bindEvents();
    void totals(report::BandContext& c, const QString& suffix);

    std::unique_ptr<report::Report> report_;
    PurchaseStatementV3Header header_;
    std::function<PurchaseStatementV3Header()> headerSource_;
};

}  // namespace reports
