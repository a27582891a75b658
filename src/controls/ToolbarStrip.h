#pragma once

#include <QString>
#include <QWidget>

class QToolButton;

namespace controls {

// The white toolbar strip at the top of every module window: Panel_ToolBar with its bottom line
// (Bevel_Panel), the top spacer (Panel_TopToolBar) and ToolBar1 holding flat 65 x 26 buttons with
// navy bold captions.
class ToolbarStrip : public QWidget {
    Q_OBJECT
public:
    explicit ToolbarStrip(QWidget* window);

    QToolButton* addButton(const QString& objectName, const QString& caption, const QString& hint,
                           int x, int width = 65);
    void addDivider(const QString& objectName, int x, int width = 8);
    QWidget* toolBar() const { return toolBar_; }
    // Navy bold captions; grey when disabled, so a button that cannot be used looks it.
    static QString buttonStyle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* toolBar_;
};

}  // namespace controls
