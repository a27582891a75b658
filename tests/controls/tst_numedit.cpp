// The numeric edit under the Brazilian number format: the reading rule, the four key steps,
// the range check on leaving, and the text painted without the focus.
#include <QSignalSpy>
#include <QStyleOptionFrame>
#include <QTest>

#include "controls/NumEdit.h"
#include "platform/app/ModuleFormats.h"

using controls::TNumEdit;

class TestNumEdit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { app::ModuleFormats::instance().setNumberSeparators(u',', u'.'); }

    void readingRule_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("leading separator") << ",5" << 0.5;
        QTest::newRow("thousands separators dropped") << "1.234,56" << 1234.56;
        QTest::newRow("letters dropped") << "12a3" << 123.0;
        QTest::newRow("trailing minus ignored") << "5-" << 5.0;
        QTest::newRow("lone minus") << "-" << 0.0;
        QTest::newRow("negative") << "-12,5" << -12.5;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("second separator dropped") << "1,2,3" << 1.23;
    }

    void readingRule() {
        QFETCH(QString, text);
        QFETCH(double, value);
        TNumEdit edit;
        edit.setText(text);
        QCOMPARE(edit.Value(), value);
    }

    void keys_data() {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("keys");  // \b Backspace, \r Enter
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedCaret");
        QTest::addColumn<int>("refusals");
        QTest::newRow("digit pushes the last decimal out") << 2 << "1,23" << 3 << false << "4"
                                                           << "1,24" << 4 << 0;
        QTest::newRow("full decimals at the end refuse") << 2 << "1,23" << 4 << false << "5"
                                                         << "1,23" << 4 << 1;
        QTest::newRow("one backspace inside full decimals takes two digits")
            << 2 << "1,23" << 3 << false << "\b"
            << "1," << 2 << 0;
        QTest::newRow("full stop typed as comma") << 2 << "12" << 2 << false << "."
                                                  << "12," << 3 << 0;
        QTest::newRow("separator inside 12345 cuts") << 2 << "12345" << 1 << false << ","
                                                     << "1,23" << 2 << 0;
        QTest::newRow("second separator moves the caret") << 2 << "1,2" << 0 << false << ","
                                                          << "1,2" << 2 << 0;
        QTest::newRow("no separator with 0 decimals") << 0 << "12" << 2 << false << ","
                                                      << "12" << 2 << 1;
        QTest::newRow("minus on a positive value") << 0 << "15" << 1 << false << "-"
                                                   << "-15" << 2 << 0;
        QTest::newRow("minus on a negative value") << 0 << "-15" << 2 << false << "-"
                                                   << "15" << 1 << 0;
        QTest::newRow("minus on zero") << 0 << "0" << 1 << false << "-"
                                       << "0" << 1 << 0;
        QTest::newRow("minus replaces the whole selection") << 0 << "15" << 0 << true << "-"
                                                            << "-" << 1 << 0;
        QTest::newRow("nothing in front of the minus") << 0 << "-15" << 0 << false << "7"
                                                       << "-15" << 0 << 1;
        QTest::newRow("nothing in front of a lone minus") << 0 << "-" << 0 << false << "7"
                                                          << "-" << 0 << 1;
        QTest::newRow("nothing in front of a minus zero") << 2 << "-0,00" << 0 << false << "12"
                                                          << "-0,00" << 0 << 2;
        QTest::newRow("letters refused") << 0 << "12" << 2 << false << "a"
                                         << "12" << 2 << 1;
        QTest::newRow("Enter refused") << 0 << "12" << 2 << false << "\r"
                                       << "12" << 2 << 1;
        QTest::newRow("typing a value") << 2 << "" << 0 << false << "12,5"
                                        << "12,5" << 4 << 0;
        QTest::newRow("typing over a selection") << 2 << "1,23" << 0 << true << "7"
                                                 << "7" << 1 << 0;
    }

    void keys() {
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(bool, selectAll);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QFETCH(int, expectedCaret);
        QFETCH(int, refusals);
        TNumEdit edit;
        edit.setDecimals(decimals);
        edit.setText(text);
        edit.setCursorPosition(caret);
        if (selectAll) edit.selectAll();
        QSignalSpy refused(&edit, &TNumEdit::keyRefused);
        for (const QChar c : keys) {
            if (c == u'\b')
                QTest::keyClick(&edit, Qt::Key_Backspace);
            else if (c == u'\r')
                QTest::keyClick(&edit, Qt::Key_Return);
            else
                QTest::keyClick(&edit, c.toLatin1());
        }
        QCOMPARE(edit.text(), expected);
        QCOMPARE(edit.cursorPosition(), expectedCaret);
        QCOMPARE(refused.count(), refusals);
    }

    void writingTheValue() {
        TNumEdit edit;
        QCOMPARE(edit.text(), QString());
        QCOMPARE(edit.Value(), 0.0);
        edit.setValue(0);
        QCOMPARE(edit.text(), QString("0,00"));
        edit.setValue(-1234.5);
        QCOMPARE(edit.text(), QString("-1234,50"));
        edit.setDecimals(0);
        QCOMPARE(edit.text(), QString("-1235"));
    }

    void paintedTextWithoutFocus() {
        TNumEdit edit;
        edit.setValue(1234567.5);
        QCOMPARE(edit.formattedText(), QString("1.234.567,50"));
        edit.setShowSeparator(false);
        QCOMPARE(edit.formattedText(), QString("1234567,50"));
        edit.setDecimals(0);
        edit.setValue(1000);
        edit.setShowSeparator(true);
        QCOMPARE(edit.formattedText(), QString("1.000"));
        edit.setValue(-999);
        QCOMPARE(edit.formattedText(), QString("-999"));
    }

    // A code wider than its field is drawn whole, smaller, when the field has no focus: its first
    // digit does not vanish under the field's left edge.
    void aLongCodeIsDrawnWhole() {
        QWidget window;
        auto* code = new TNumEdit(&window);
        code->setDecimals(0);
        code->setGeometry(0, 0, 70, 21);
        code->setValue(1234567890);
        auto* other = new TNumEdit(&window);
        other->move(0, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QCOMPARE(code->formattedText(), QString("1.234.567.890"));
        QStyleOptionFrame panel;
        panel.initFrom(code);
        const QRect contents =
            code->style()->subElementRect(QStyle::SE_LineEditContents, &panel, code);
        const QImage image = code->grab().toImage();
        int firstInk = image.width();
        for (int y = contents.top(); y <= contents.bottom(); ++y)
            for (int x = contents.left(); x <= contents.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128) firstInk = std::min(firstInk, x);
        QVERIFY(firstInk < image.width());  // the number is drawn
        // The frame and the text margin take the first 4 pixels; a number cut at the edge has ink
        // right there (seen at 3), a whole one starts further in.
        QVERIFY2(
            firstInk > contents.left() + 5,
            qPrintable(
                QString("ink from x=%1, contents from %2").arg(firstInk).arg(contents.left())));
    }

    void rangeCheckOnLeaving_data() {
        QTest::addColumn<double>("minValue");
        QTest::addColumn<double>("maxValue");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("inRange");
        QTest::newRow("no range") << 0.0 << 0.0 << -3.0 << true;
        QTest::newRow("below 1..10") << 1.0 << 10.0 << 0.0 << false;
        QTest::newRow("upper bound included") << 1.0 << 10.0 << 10.0 << true;
        QTest::newRow("lower bound included") << 1.0 << 10.0 << 1.0 << true;
        QTest::newRow("min 5 max 0: nothing fits") << 5.0 << 0.0 << 7.0 << false;
    }

    void rangeCheckOnLeaving() {
        QFETCH(double, minValue);
        QFETCH(double, maxValue);
        QFETCH(double, value);
        QFETCH(bool, inRange);
        QWidget window;
        auto* edit = new TNumEdit(&window);
        auto* other = new TNumEdit(&window);
        other->move(0, 40);
        edit->setMinValue(minValue);
        edit->setMaxValue(maxValue);
        edit->setValue(value);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QSignalSpy out(edit, &TNumEdit::OnOutOfRange);
        QSignalSpy exited(edit, &TNumEdit::OnExit);
        other->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(out.count(), inRange ? 0 : 1);
        QCOMPARE(exited.count(), inRange ? 1 : 0);
        QTRY_COMPARE(edit->hasFocus(), !inRange);
        if (!inRange) QCOMPARE(edit->selectedText(), edit->text());
    }

    void focusNormalisesAndSelects() {
        QWidget window;
        auto* edit = new TNumEdit(&window);
        auto* other = new TNumEdit(&window);
        other->move(0, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        edit->setText("1.234,5");
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(edit->text(), QString("1234,50"));
        QCOMPARE(edit->selectedText(), edit->text());
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(edit->selectedText(), edit->text());
    }
};

QTEST_MAIN(TestNumEdit)
#include "tst_numedit.moc"
