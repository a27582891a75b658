#include "StatementReport.h"

#include "StatementCommon.h"
#include "platform/app/ModuleFormats.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "report/ColumnCaptions.h"

namespace reports {

StatementReport::StatementReport(const QString& layoutFile, const QStringList& sql)
    : report_(std::make_unique<report::Report>(loadStatementLayout(layoutFile),
                                               report::ReportEvents{})),
      query_(std::make_unique<db::Query>(QStringLiteral("Data_Base"))),
      rows_(std::make_unique<report::QueryPipeline>(*query_)),
      captions_(report::columnCaptions(report_->model())) {
    report_->setFormats(app::ModuleFormats::instance().formats());
    query_->setSql(sql);
    report_->setPipeline(rows_.get());
}

StatementReport::~StatementReport() = default;

void StatementReport::openRows(const std::function<void(db::Query&)>& bind) {
    query_->close();
    bind(*query_);
    {
        const db::ReadSnapshot snapshot(query_->database().connection());
        query_->open(runner_);
    }
    // A spreadsheet of the rows heads its columns as the report does.
    for (int c = 0; c < query_->fieldCount(); ++c)
        if (const auto caption = captions_.find(query_->column(c).name); caption != captions_.end())
            query_->setDisplayLabel(c, caption->second);
}

}  // namespace reports
