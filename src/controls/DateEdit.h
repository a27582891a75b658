#pragma once

#include <QDateEdit>

namespace controls {

// A date edit that takes typing however it was reached. Clicked into, it selects the section under
// the mouse, so the digits typed replace that day, month or year; with the whole text selected
// (Ctrl+A) the digits typed replace the date from its first section on. A plain QDateEdit ignores
// both: a digit put beside the digits already there makes no valid date.
class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace controls
