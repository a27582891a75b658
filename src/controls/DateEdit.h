#pragma once

#include <QDateEdit>

namespace controls {

// A date edit that takes typing however it was reached. Clicked into, it selects the section under
// the mouse, so the digits typed replace that day, month or year; with the whole text selected
// (Ctrl+A) the digits typed replace the date from its first section on. A plain QDateEdit ignores
// both: a digit put beside the digits already there makes no valid date. Separators may be typed
// too ("25/12/2023"), whether or not a full section already moved on by itself. Tab and Enter
// leave the date for the next control, as they leave any other field; only typing moves between
// its sections.
class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool movedOnByDigit_ = false;  // the last digit filled its section and moved to the next
};

}  // namespace controls
