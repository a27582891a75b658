#pragma once

#include <QObject>

class QWidget;

namespace app {

// Puts a window in the middle of the screen it opens on (its parent's screen, else the one under
// the mouse) and never larger than that screen's free area, the first time it is shown.
class ScreenPlacement : public QObject {
    Q_OBJECT
public:
    // Watches `window`'s first show; the watcher belongs to the window.
    static void install(QWidget* window);
    // Places `window` at once.
    static void place(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ScreenPlacement(QWidget* window);
    bool placed_ = false;
};

}  // namespace app
