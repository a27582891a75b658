#pragma once

#include <QLineEdit>

namespace controls {

// A single-line edit for a number. The text is the only store of the value: focused, the user
// edits a plain fixed-point text whose keys are filtered (digits, one decimal separator, at most
// Decimals places, a sign toggled by the minus key); unfocused, the value is painted formatted;
// leaving the field tests the value against [MinValue, MaxValue] (no range when both are 0).
class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    int Decimals() const { return decimals_; }
    void setDecimals(int decimals);
    double MinValue() const { return minValue_; }
    void setMinValue(double v) { minValue_ = v; }
    double MaxValue() const { return maxValue_; }
    void setMaxValue(double v) { maxValue_ = v; }
    bool ShowSeparator() const { return showSeparator_; }
    void setShowSeparator(bool show);
    Qt::Alignment Alignment() const { return alignment(); }
    void setAlignmentMode(Qt::Alignment a);

    double Value() const;  // the text read by readValue()
    void setValue(double value);

    // The text painted while the field has no focus.
    QString formattedText() const;

    // The reading rule: digits and the first decimal separator count, everything else is dropped;
    // a leading minus makes it negative (",5" is 0.5, "1.234,56" is 1234.56, "12a3" is 123).
    static double readValue(const QString& text, QChar decimalSeparator);

signals:
    // The value left the range when the focus tried to leave (the focus stays).
    void OnOutOfRange(controls::TNumEdit* sender);
    // The field took the focus (the old OnEnter).
    void OnEnter(controls::TNumEdit* sender);
    // The focus left with the value in range (the old OnExit).
    void OnExit(controls::TNumEdit* sender);
    // Every key press, before the field handles it (the old OnKeyDown).
    void OnKeyDown(QKeyEvent* event);
    // A key was refused with the system beep (for tests and accessibility).
    void keyRefused();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QChar separator() const;
    QString fixedText(double value) const;
    bool wholeTextSelected() const;
    bool inRange(double value) const;
    void refuse();

    int decimals_ = 2;
    double minValue_ = 0;
    double maxValue_ = 0;
    bool showSeparator_ = true;
    bool selectAllOnPress_ = false;
};

}  // namespace controls
