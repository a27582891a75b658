#include "LocalClock.h"

namespace app {

namespace {
std::function<QDateTime()>& clock() {
    static std::function<QDateTime()> current;
    return current;
}
}  // namespace

QDateTime localNow() {
    return clock() ? clock()() : QDateTime::currentDateTime();
}

void setLocalClock(std::function<QDateTime()> c) {
    clock() = std::move(c);
}

}  // namespace app
