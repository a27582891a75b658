#include "DateEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace controls {

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent) {
    lineEdit()->installEventFilter(this);
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event) {
    // The click places the caret first; the section it landed in is selected right after.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        !lineEdit()->hasSelectedText())
        QMetaObject::invokeMethod(
            this, [this] { setSelectedSection(currentSection()); }, Qt::QueuedConnection);
    return QDateEdit::eventFilter(watched, event);
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const bool digit = typed.size() == 1 && typed.front().isDigit();
    const bool separator = typed.size() == 1 && typed.front().isPunct();
    // A separator moves on to the next section ("5/2/2023"), unless the digit before it already
    // filled its section and moved on ("15/03/2024"): moving again would put the month in the year.
    if (separator) {
        const int next = currentSectionIndex() + 1;
        if (!movedOnByDigit_ && next < sectionCount()) setSelectedSection(sectionAt(next));
        movedOnByDigit_ = false;
        event->accept();
        return;
    }
    const QLineEdit* edit = lineEdit();
    if (digit && sectionCount() > 0 && edit->hasSelectedText() &&
        edit->selectedText() == edit->text())
        setSelectedSection(sectionAt(0));  // the whole date: typed again from its first section
    const Section before = currentSection();
    QDateEdit::keyPressEvent(event);
    movedOnByDigit_ = digit && currentSection() != before;
}

bool DateEdit::focusNextPrevChild(bool next) {
    // QDateTimeEdit would step through day, month and year first: three presses to pass a date.
    return QWidget::focusNextPrevChild(next);
}

}  // namespace controls
