#include "ReportOpening.h"

#include "platform/app/ModuleFormats.h"
#include "platform/app/Ui.h"
#include "session/ServerLookups.h"

namespace module {

namespace {
std::function<QDateTime()>& localClock() {
    static std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    return clock;
}
}  // namespace

void setLocalClock(std::function<QDateTime()> clock) {
    localClock() = clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); };
}

void ExibeRelatorio(QWidget* window, bool modal) {
    const double server = session::GetDataHoraServidor();
    const double local = app::toDayNumber(localClock()());
    if (!modal) {
        window->show();
        return;
    }
    QPointer<QWidget> guard(window);
    if (server - 0.125 > local || server + 0.125 < local)
        ui::warning(QString::fromUtf8(kClockMismatch));
    else
        app::ModuleApplication::instance()->showModal(window);
    delete guard.data();
}

}  // namespace module
