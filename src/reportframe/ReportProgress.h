#pragma once

#include <chrono>
#include <QElapsedTimer>
#include <QPointer>

class QProgressDialog;
class QWidget;

namespace report {
class Report;
}

namespace reportframe {

// While it lives, a report run from a window shows how many pages are ready in a dialog with a
// "Cancelar" button; the dialog appears only when the run takes a moment, over whatever modal
// window is up (the preview, the print dialog's caller). Cancelling ends the run with
// report::GenerationCancelled.
class ReportProgress {
public:
    ReportProgress(report::Report& report, QWidget* window);
    ~ReportProgress();
    ReportProgress(const ReportProgress&) = delete;
    ReportProgress& operator=(const ReportProgress&) = delete;

    // How long a run goes before the dialog shows (tests set 0).
    static void setShowAfter(std::chrono::milliseconds delay);

private:
    bool pageDone(int pages);

    report::Report& report_;
    QPointer<QWidget> window_;
    QElapsedTimer clock_;
    QPointer<QProgressDialog> dialog_;
};

}  // namespace reportframe
