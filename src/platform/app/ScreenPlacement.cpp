#include "ScreenPlacement.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace app {

ScreenPlacement::ScreenPlacement(QWidget* window) : QObject(window) {}

void ScreenPlacement::install(QWidget* window) {
    window->installEventFilter(new ScreenPlacement(window));  // owned by the window
}

void ScreenPlacement::place(QWidget& window) {
    QScreen* screen = nullptr;
    if (const QWidget* parent = window.parentWidget()) screen = parent->window()->screen();
    if (!screen) screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The frame is not known before the first show: the title bar's height is kept free.
    const int frame = window.style() ? window.style()->pixelMetric(QStyle::PM_TitleBarHeight) : 0;
    const QSize room(area.width(), std::max(1, area.height() - frame));
    window.setMinimumSize(window.minimumSize().boundedTo(room));
    window.resize(window.size().boundedTo(room));
    QRect placed(QPoint(), window.size() + QSize(0, frame));
    placed.moveCenter(area.center());
    window.move(placed.topLeft());
}

bool ScreenPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (!placed_ && event->type() == QEvent::Show && watched == parent()) {
        placed_ = true;
        place(*static_cast<QWidget*>(watched));
    }
    return false;
}

}  // namespace app
