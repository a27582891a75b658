#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/app/ModuleApplication.h"

namespace module {

inline constexpr const char* kClockMismatch =
    "Data/hora do servidor é muito diferente do computador local.";

// Shows a report window: non-modal at once; modal only when the server's clock is within three
// hours (0.125 day) of the local one, and destroyed afterwards either way.
void ExibeRelatorio(QWidget* window, bool modal);

// The local clock ExibeRelatorio compares with (app::setLocalClock; the report windows' dates too).
void setLocalClock(std::function<QDateTime()> clock);

// A report export: a new window owned by the application object, kept in the export's global
// reference (always the window created last), then ExibeRelatorio.
template <class Window>
void openReport(QPointer<Window>& globalReference, bool modal) {
    auto* window = app::ModuleApplication::instance()->createWindow<Window>();
    globalReference = window;
    ExibeRelatorio(window, modal);
}

}  // namespace module
