#pragma once

#include <QStringList>
#include <functional>
#include <memory>

#include "HeaderSource.h"
#include "LineStatementSql.h"
#include "StatementCommon.h"
#include "StatementReport.h"

namespace db {
class Query;
}

namespace reports {

// The filters of the per-line statements: those of every version, plus municipality (0: all),
// state ("E": all), ICMS deduction, the weight basis of the averages and, where the statement
// has it, the currency index (0: all).
struct LineStatementFilter : StatementFilter {
    double municipality = 0;
    QString state = QStringLiteral("E");
    bool deductIcms = true;
    bool liveWeightAverages = false;
    double currency = 0;
};

// The header's filter block; the company comes from the report's rows.
struct LineStatementHeader {
    QString line;
    QString period;
    QString species;  // "0 - <Todas>"
    QString state;    // the chosen state, or "<Todos>"
    bool deductIcms = true;
    bool liveWeightAverages = false;
    // The header takes the company and the user from the report's rows; these stand in on a page
    // without rows (an empty period).
    QString company = {};  // "1 - FRIGORÍFICO ..."
    QString user = {};
};

// What the per-line statements (version 3, first version) share without their windows: the
// report statement of their shape and its parameters, the layout, and the page header's event.
// Each statement binds the events of its own totals.
class LineStatement : public StatementReport, public HeaderSource<LineStatementHeader> {
public:
    LineStatement(const LineStatementShape& shape, const QString& layoutFile);

    const LineStatementShape& shape() const { return shape_; }
    QStringList sql() const { return lineStatementSql(shape_); }
    static void bind(db::Query& query, const LineStatementFilter& filter,
                     const LineStatementShape& shape);
    void bind(db::Query& query, const LineStatementFilter& filter) const {
        bind(query, filter, shape_);
    }
    // Closes the report query, binds the filter and opens it again.
    void open(const LineStatementFilter& filter);

    // The state parameter of a choice in the state list: "E" stands for "<Todos>".
    static QString stateParameter(const QString& chosen);
    static constexpr const char* kAllStates = "<Todos>";

    // x held as a currency value: four decimal places, halves away from zero.
    static double currency(double x);

protected:
    // Cost per head of a total band: sum of TOTAL / sum of heads, 0 without heads.
    // The head count and total cost of a group's totals (suffix "Sexo", "Geral", ...).
    struct CostNames {
        report::ComponentName heads, cost;
    };
    CostNames costNames(const QString& suffix) const;
    static double costPerHead(const report::BandContext& c, const CostNames& names);

private:
    LineStatementShape shape_;
};

}  // namespace reports
