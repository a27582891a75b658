#pragma once

#include <QObject>

namespace reportframe {

// Enter as the module's windows treat it (the window sees keys before its controls): in a grid
// the current column moves right (from the last back to the first) and the key goes on; in a
// multi-line editor the key goes on; anywhere else the key is swallowed and the focus moves to
// the next field, as Tab would.
class EnterKeyNavigation : public QObject {
    Q_OBJECT
public:
    // Watches every key event that reaches `window` or its children.
    static void install(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit EnterKeyNavigation(QWidget* window);
    QWidget* window_;
};

}  // namespace reportframe
