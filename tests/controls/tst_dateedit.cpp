// The period's date edits take typing however they were reached: a click selects the section
// under the mouse, so the digits typed replace it; after Ctrl+A the digits typed replace the date.
#include <QLineEdit>
#include <QtTest>

#include "controls/DateEdit.h"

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
};

QTEST_MAIN(TestDateEdit)
#include "tst_dateedit.moc"
