#pragma once

#include <QDateTime>
#include <functional>

namespace app {

// The computer's clock as the module reads it: the system clock unless a test sets another.
// GUI thread.
[[nodiscard]] QDateTime localNow();
// An empty function puts the system clock back.
void setLocalClock(std::function<QDateTime()> clock);

}  // namespace app
