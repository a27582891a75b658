#pragma once

#include <QImage>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "HeaderSource.h"
#include "StatementCommon.h"
#include "StatementReport.h"

namespace db {
class Query;
}

namespace reports {

// What the user chose, and the texts of the header's filter block: those of every version.
using PurchaseStatementV4Filter = StatementFilter;
using PurchaseStatementV4Header = StatementHeader;

// The purchase statement, version 4, without its window: the report statement, the layout and
// the band events (header texts, logo, and the yield and cost per kilogram of each total).
class PurchaseStatementV4 : public StatementReport, public HeaderSource<PurchaseStatementV4Header> {
public:
    using LogoSource = std::function<std::optional<QImage>()>;

    PurchaseStatementV4();

    static QStringList reportStatement();  // Q_Relatorio
    static void bind(db::Query& query, const PurchaseStatementV4Filter& filter);
    // Closes the report query, binds the filter and opens it again.
    void open(const PurchaseStatementV4Filter& filter);

    void setLogoSource(LogoSource source) { logoSource_ = std::move(source); }

    // x rounded to cents with halves to the even neighbour, as the totals round.
    static double round2(double x);

private:
    void bindEvents();
    // What a group's totals event reads and fills (suffix "DataAbate", "Especie", "Geral").
    struct TotalsNames {
        report::ComponentName live, carcass, cost, yield, perKg;
    };
    TotalsNames totalsNames(const QString& suffix) const;
    static void totals(report::BandContext& c, const TotalsNames& names);

    LogoSource logoSource_;
};

}  // namespace reports
