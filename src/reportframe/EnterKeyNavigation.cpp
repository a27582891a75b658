#include "EnterKeyNavigation.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace reportframe {

EnterKeyNavigation::EnterKeyNavigation(QWidget* window) : QObject(window), window_(window) {}

void EnterKeyNavigation::install(QWidget* window) {
    auto* filter = new EnterKeyNavigation(window);  // owned by the window
    qApp->installEventFilter(filter);
}

bool EnterKeyNavigation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        key->modifiers() & ~Qt::KeypadModifier)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != window_ || target != QApplication::focusWidget())
        return false;
    if (qobject_cast<QPlainTextEdit*>(target) || qobject_cast<QTextEdit*>(target)) return false;
    if (auto* grid = qobject_cast<QAbstractItemView*>(target)) {
        const QModelIndex current = grid->currentIndex();
        if (current.isValid() && grid->model()) {
            const int columns = grid->model()->columnCount(current.parent());
            const int next = current.column() + 1 < columns ? current.column() + 1 : 0;
            grid->setCurrentIndex(current.sibling(current.row(), next));
        }
        return false;
    }
    // As Tab would: the focus chain of the window decides the next field.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(target, &tab);
    return true;
}

}  // namespace reportframe
