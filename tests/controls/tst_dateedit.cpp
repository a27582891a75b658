// The period's date edits take typing however they were reached: a click selects the section
// under the mouse, so the digits typed replace it; after Ctrl+A the digits typed replace the date.
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "controls/DateEdit.h"
#include "reportframe/EnterKeyNavigation.h"

class TestDateEdit : public QObject {
    Q_OBJECT

private slots:
    void typingAfterAClick_data() {
        QTest::addColumn<int>("clickAt");  // caret position the mouse lands on, in "15/03/2024"
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("day") << 1 << false << "07" << QDate(2024, 3, 7);
        QTest::newRow("day, then on to the month") << 0 << false << "2811" << QDate(2024, 11, 28);
        QTest::newRow("month") << 4 << false << "11" << QDate(2024, 11, 15);
        QTest::newRow("year") << 8 << false << "2023" << QDate(2023, 3, 15);
        QTest::newRow("Ctrl+A, the whole date") << 8 << true << "25122023" << QDate(2023, 12, 25);
        QTest::newRow("Ctrl+A, the whole date with slashes")
            << 8 << true << "25/12/2023" << QDate(2023, 12, 25);
        QTest::newRow("day on, with slashes") << 1 << false << "05/02/2023" << QDate(2023, 2, 5);
        QTest::newRow("one-digit day and month") << 1 << false << "5/2/2023" << QDate(2023, 2, 5);
    }
    void typingAfterAClick() {
        QFETCH(int, clickAt);
        QFETCH(bool, selectAll);
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        QWidget window;
        QLineEdit before(
            &window);  // the focus starts elsewhere: the date edit is reached by the mouse
        controls::DateEdit edit(&window);
        edit.setDisplayFormat("dd/MM/yyyy");
        edit.setDate(QDate(2024, 3, 15));
        edit.setGeometry(0, 30, 106, 21);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before.setFocus();

        QLineEdit* text = edit.findChild<QLineEdit*>();
        QVERIFY(text);
        text->setCursorPosition(clickAt);  // only to learn where that position is drawn
        const QPoint spot = text->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        text->setCursorPosition(0);
        QTest::mouseClick(text, Qt::LeftButton, {}, spot);
        QCoreApplication::processEvents();
        QVERIFY(edit.hasFocus());
        if (selectAll) QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.date(), expected);
    }

    // Tab, Shift+Tab and Enter leave the date for the next (or previous) control at once, from
    // any of its sections and also after typing; only typing steps from day to month to year.
    void keysThatLeaveTheDate_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("reaches");
        QTest::addColumn<QDate>("expected");
        const QDate untouched(2024, 3, 15);
        QTest::newRow("Tab, untouched") << "" << int(Qt::Key_Tab) << "after" << untouched;
        QTest::newRow("Enter, untouched") << "" << int(Qt::Key_Return) << "after" << untouched;
        QTest::newRow("keypad Enter, untouched")
            << "" << int(Qt::Key_Enter) << "after" << untouched;
        QTest::newRow("Shift+Tab, untouched")
            << "" << int(Qt::Key_Backtab) << "before" << untouched;
        QTest::newRow("Tab after the day")
            << "07" << int(Qt::Key_Tab) << "after" << QDate(2024, 3, 7);
        QTest::newRow("Enter after day and month")
            << "0711" << int(Qt::Key_Return) << "after" << QDate(2024, 11, 7);
    }
    void keysThatLeaveTheDate() {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, reaches);
        QFETCH(QDate, expected);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* before = new QLineEdit(&window);
        before->setObjectName("before");
        auto* edit = new controls::DateEdit(&window);
        edit->setDisplayFormat("dd/MM/yyyy");
        edit->setDate(QDate(2024, 3, 15));
        auto* after = new QLineEdit(&window);
        after->setObjectName("after");
        for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(edit),
                           static_cast<QWidget*>(after)})
            layout->addWidget(w);
        reportframe::EnterKeyNavigation::install(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus(Qt::TabFocusReason);  // selects the day, as a Tab into it does
        QVERIFY(edit->hasFocus());
        QTest::keyClicks(edit, typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        key == Qt::Key_Backtab ? Qt::ShiftModifier
                        : key == Qt::Key_Enter ? Qt::KeypadModifier
                                               : Qt::NoModifier);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), reaches);
        QCOMPARE(edit->date(), expected);
    }
};

QTEST_MAIN(TestDateEdit)
#include "tst_dateedit.moc"
