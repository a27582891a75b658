#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <QDate>
#include <QImage>
#include <QStringList>

#include "report/Report.h"

namespace db {
class Query;
}

namespace reports {

// What the user chose: slaughter dates, production line, supplier and species (0: all).
struct PurchaseStatementV4Filter {
    QDate from;
    QDate to;
    double line = 0;
    double supplier = 0;
    double species = 0;
};

// The texts of the header's filter block, as the window (or the command line) words them.
struct PurchaseStatementV4Header {
    QString company;   // "1 - FRIGORÍFICO ..."
    QString line;      // the line's description
    QString period;    // "01/03/2024 a 31/03/2024"
    QString supplier;  // "0 - <Todos>"
    QString species;   // "0 - <Todas>"
    QString user;      // the database user, in the page footer
};

// The purchase statement, version 4, without its window: the report statement, the layout and
// the band events (header texts, logo, and the yield and cost per kilogram of each total).
class PurchaseStatementV4 {
public:
    using LogoSource = std::function<std::optional<QImage>()>;

    PurchaseStatementV4();

    static QStringList reportStatement();        // Q_Relatorio
    static QStringList productionLineStatement();  // Q_LinhaProducao
    static void bind(db::Query& query, const PurchaseStatementV4Filter& filter);

    void setHeader(const PurchaseStatementV4Header& header) { header_ = header; }
    // The header's texts are asked for before every page header (the window reads its fields).
    void setHeaderSource(std::function<PurchaseStatementV4Header()> source) { headerSource_ = std::move(source); }
    void setLogoSource(LogoSource source) { logoSource_ = std::move(source); }
    report::Report& report() { return *report_; }

    // x rounded to cents with halves to the even neighbour, as the totals round.
    static double round2(double x);

private:
    void bindEvents();
    void totals(report::BandContext& c, const QString& suffix);

    std::unique_ptr<report::Report> report_;
    PurchaseStatementV4Header header_;
    std::function<PurchaseStatementV4Header()> headerSource_;
    LogoSource logoSource_;
};

}  // namespace reports
