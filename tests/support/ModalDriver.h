#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>

namespace testing {

// Long enough for a loaded machine and a sanitizer build; only a window that never shows waits it
// out.
inline constexpr std::chrono::milliseconds kModalDeadline{60000};

// Calls `onModal` with the active modal window once one of type W is up, looking every few
// milliseconds. Waits until the deadline at most: then the running test fails and any modal
// window still up is closed, so an exec() waiting on it returns instead of hanging the suite.
template <class W>
void whenModal(std::function<void(W&)> onModal,
               QDeadlineTimer deadline = QDeadlineTimer(kModalDeadline), int delayMs = 0) {
    QTimer::singleShot(delayMs, [onModal = std::move(onModal), deadline] {
        QWidget* active = QApplication::activeModalWidget();
        if (auto* w = qobject_cast<W*>(active)) return onModal(*w);
        if (!deadline.hasExpired()) return whenModal<W>(onModal, deadline, 5);
        if (active) active->close();
        QTest::qFail("the expected modal window did not show before the deadline", __FILE__,
                     __LINE__);
    });
}

}  // namespace testing

namespace testing {

// Runs `whileOpen` on the modal window of type W once it is up, then closes it (unless the test
// closed it already).
template <class W>
void whileModal(std::function<void(W&)> whileOpen) {
    whenModal<W>([whileOpen = std::move(whileOpen)](W& w) {
        whileOpen(w);
        if (QApplication::activeModalWidget() == &w) w.close();
    });
}

}  // namespace testing

namespace testing {

// Watches, every millisecond while it lives, whether a modal window of type W ever came up.
template <class W>
class ModalWatch {
public:
    ModalWatch() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            seen_ |= qobject_cast<W*>(QApplication::activeModalWidget()) != nullptr;
        });
        timer_.start(1);
    }
    bool seen() const { return seen_; }

private:
    QTimer timer_;
    bool seen_ = false;
};

}  // namespace testing
