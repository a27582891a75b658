#pragma once

#include <QStringList>
#include <functional>
#include <map>
#include <memory>

#include "platform/db/Query.h"
#include "report/Report.h"

namespace reports {

// A statement's run: its layout and events, its report query (Q_Relatorio) and the rows the
// report prints from it. The windows and the command line only bind what the user chose, open
// the query and choose the device.
class StatementReport {
public:
    StatementReport(const QString& layoutFile, const QStringList& sql);
    virtual ~StatementReport();
    StatementReport(const StatementReport&) = delete;
    StatementReport& operator=(const StatementReport&) = delete;

    report::Report& report() { return *report_; }
    // How the report query's statement runs when the rows are read (a window's cancellable
    // reading); by default on the calling thread.
    void setStatementRunner(db::Query::StatementRunner runner) { runner_ = std::move(runner); }
    db::Query& query() const { return *query_; }

protected:
    report::ReportEvents& events() { return report_->events(); }
    // A component the statement's events use, found in its layout now (or failing, naming it).
    report::ComponentName component(const QString& name) const { return report_->component(name); }
    // Closes the report query, binds what the user chose (`bind`) and opens it again on one
    // snapshot of the database.
    void openRows(const std::function<void(db::Query&)>& bind);

private:
    std::unique_ptr<report::Report> report_;
    std::unique_ptr<db::Query> query_;
    std::unique_ptr<report::QueryPipeline> rows_;
    std::map<QString, QString> captions_;  // of the layout's columns, by field
    db::Query::StatementRunner runner_;
};

}  // namespace reports
