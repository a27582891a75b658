#pragma once

#include <QStringList>
#include <functional>
#include <memory>

#include "report/Report.h"

namespace errors {

// The header captions of the inconsistency report: the company and the period.
struct InconsistencyCaptions {
    QString empresa;  // sEmpresaContabil
    QString periodo;  // sPeriodoContabil
};

// The accounting inconsistency report without its window: the statement of its rows, the layout
// (A4 portrait) and the report's before-print event, which fills the header captions.
class InconsistencyReport {
public:
    InconsistencyReport();

    // Q_Inconsistencia: every recorded inconsistency with the first 250 characters of its
    // description, by date and kind.
    static QStringList statement();

    // The captions are asked for when the report starts.
    void setCaptionSource(std::function<InconsistencyCaptions()> source) {
        captions_ = std::move(source);
    }
    report::Report& report() { return *report_; }

private:
    std::unique_ptr<report::Report> report_;
    std::function<InconsistencyCaptions()> captions_;
};

}  // namespace errors
