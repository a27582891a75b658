/*
 * Builds the fixed 37-pixel white strip that sits at the top of a window. Its children are laid
 * out by hand: a 5-pixel spacer, ToolBar1 from y 5 to 35, and a sunken line at y 34. Each child is
 * 2000 pixels wide, so only the strip itself needs to follow the window's width. Callers place
 * their buttons and dividers on ToolBar1 at x positions they choose, and every button gets the
 * same style.
 */
#include "ToolbarStrip.h"

#include <QEvent>
#include <QFrame>
#include <QLayout>
#include <QToolButton>

namespace controls {

ToolbarStrip::ToolbarStrip(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("Panel_ToolBar"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setGeometry(0, 0, window->width(), 37);
    setFixedHeight(37);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel_TopToolBar"));
    top->setGeometry(0, 0, 2000, 5);
    toolBar_ = new QWidget(this);
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setGeometry(0, 5, 2000, 30);
    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel_Panel"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(0, 34, 2000, 3);
    // This filter keeps the strip's width in step with the window. Because the children are wider
    // than any window, they are never resized themselves.
    window->installEventFilter(this);  // the strip spans the window at any width
}

bool ToolbarStrip::eventFilter(QObject* watched, QEvent* event) {
    // When the window has a layout, the layout sets the strip's geometry, so the strip only
    // resizes itself for windows without a layout.
    if (event->type() == QEvent::Resize && watched == parent() && !parentWidget()->layout())
        setGeometry(0, 0, parentWidget()->width(), 37);
    // The event is passed on, not consumed, so the window still gets its own resize handling.
    return QWidget::eventFilter(watched, event);
}

QToolButton* ToolbarStrip::addButton(const QString& objectName, const QString& caption,
                                     const QString& hint, int x, int width) {
    auto* b = new QToolButton(toolBar_);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    // A button that cannot take focus leaves the focus in the field being edited when it is
    // clicked.
    b->setFocusPolicy(Qt::NoFocus);
    // A y of 2 and a height of 26 centre the button in the 30-pixel-high ToolBar1.
    b->setGeometry(x, 2, width, 26);
    b->setStyleSheet(buttonStyle());
    return b;
}

QString ToolbarStrip::buttonStyle() {
    return QStringLiteral(
        "QToolButton { color: navy; font-weight: bold; } "
        "QToolButton:disabled { color: #a0a0a0; }");
}

void ToolbarStrip::addDivider(const QString& objectName, int x, int width) {
    auto* d = new QFrame(toolBar_);
    d->setObjectName(objectName);
    d->setFrameShape(QFrame::VLine);
    d->setGeometry(x, 2, width, 26);
}

}  // namespace controls
