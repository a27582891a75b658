#include "ReportOpening.h"

#include "platform/app/LocalClock.h"
#include "platform/app/ModuleFormats.h"
#include "platform/app/Ui.h"
#include "session/ServerLookups.h"

namespace module {

void setLocalClock(std::function<QDateTime()> clock) {
    app::setLocalClock(std::move(clock));
}

void ExibeRelatorio(QWidget* window, bool modal) {
    const double server = session::GetDataHoraServidor();
    const double local = app::toDayNumber(app::localNow());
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
