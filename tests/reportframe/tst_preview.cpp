// The preview window: pages generated once per showing, paging and keyboard scrolling from the
// page-number field, zoom, status text, and the base window's Preview operation.
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include "controls/NumEdit.h"
#include "platform/app/ModuleApplication.h"
#include "platform/app/ModuleFormats.h"
#include "report/LayoutLoader.h"
#include "report/Report.h"
#include "report/ReportViewer.h"
#include "reportframe/Preview.h"
#include "reportframe/Print_Form5.h"
#include "support/ModalDriver.h"
#include "support/RecordingUi.h"

namespace {

class Lines : public report::DataPipeline {
public:
    explicit Lines(int n) : n_(n) {}
    int rowCount() const override { return n_; }
    QVariant value(int row, const QString&) const override { return QString("Linha %1").arg(row + 1); }

private:
    int n_;
};

const QByteArray kLayout = R"({"orientation": "portrait", "margins": [10, 10, 10, 10], "beforePrint": "start",
  "pageHeader": {"height": 10, "components": [{"kind": "label", "text": "PREVIA", "left": 0, "top": 0, "width": 50, "height": 5}]},
  "detail": {"height": 10, "components": [{"kind": "data", "field": "n", "left": 0, "top": 0, "width": 50, "height": 5}]},
  "pageFooter": {"height": 10, "components": [{"kind": "pageNumber", "left": 150, "top": 0, "width": 20, "height": 5}]}})";

// Runs `whileOpen` once the preview is up, then closes it.
void whileShown(std::function<void(reportframe::TF_Preview&)> whileOpen) {
    testing::whenModal<reportframe::TF_Preview>([whileOpen](reportframe::TF_Preview& preview) {
        whileOpen(preview);
        preview.close();
    });
}

}  // namespace

class TestPreview : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        app::ModuleFormats::instance().setNumberSeparators(u',', u'.');
        application_ = std::make_unique<app::ModuleApplication>();
    }
    void cleanupTestCase() { application_.reset(); }

    void init() {
        generations_ = 0;
        report_ = std::make_unique<report::Report>(report::loadLayout(kLayout),
                                                   report::ReportEvents{{"start", [this](report::BandContext&) { ++generations_; }}});
        report_->setPipeline(&lines_);
    }

    void pagesAreGeneratedOncePerShowing() {
        reportframe::TF_Preview preview;
        int pages = 0;
        whileShown([&](reportframe::TF_Preview& p) {
            QTRY_COMPARE(generations_, 1);
            pages = p.ppViewer1()->pageCount();
            for (int i = 0; i < 3; ++i) {  // leave the field and come back
                p.AdrockComboBox1()->setFocus();
                p.NumEdit1()->setFocus();
                QCoreApplication::processEvents();
            }
            QCOMPARE(generations_, 1);
            QCOMPARE(p.L_Status()->text(), QString("Página 1 de 3"));
        });
        preview.Execute(*report_);
        QCOMPARE(pages, 3);
        whileShown([](reportframe::TF_Preview&) {});
        preview.Execute(*report_);  // a new showing generates again
        QCOMPARE(generations_, 2);
    }

    void keysOfThePageField() {
        reportframe::TF_Preview preview;
        whileShown([&](reportframe::TF_Preview& p) {
            QTRY_COMPARE(p.ppViewer1()->pageCount(), 3);
            p.AdrockComboBox1()->setCurrentText("150%");
            QScrollBar* v = p.ppViewer1()->scrollBox()->verticalScrollBar();
            QTRY_VERIFY(v->maximum() > 0);
            controls::TNumEdit* field = p.NumEdit1();
            QTRY_VERIFY(field->hasFocus());

            v->setValue(v->maximum());
            QTest::keyClick(field, Qt::Key_PageDown);  // at the bottom: next page, top
            QCOMPARE(p.ppViewer1()->absolutePageNo(), 2);
            QCOMPARE(v->value(), 0);
            QTest::keyClick(field, Qt::Key_PageDown);  // not at the bottom: only scrolls
            QCOMPARE(p.ppViewer1()->absolutePageNo(), 2);
            QVERIFY(v->value() > 0);
            v->setValue(0);
            QTest::keyClick(field, Qt::Key_PageUp);  // at the top: prior page, bottom
            QCOMPARE(p.ppViewer1()->absolutePageNo(), 1);
            QCOMPARE(v->value(), v->maximum());

            QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(p.ppViewer1()->absolutePageNo(), 3);
            QCOMPARE(field->Value(), 3.0);
            QTest::keyClick(field, Qt::Key_Home);  // scrolls only
            QCOMPARE(p.ppViewer1()->absolutePageNo(), 3);
            QCOMPARE(v->value(), 0);
            QTest::keyClick(field, Qt::Key_End);
            QCOMPARE(v->value(), v->maximum());
            QTest::keyClick(field, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);  // not exactly Ctrl
            QCOMPARE(p.ppViewer1()->absolutePageNo(), 3);
            QCOMPARE(v->value(), 0);
            QTest::keyClick(field, Qt::Key_Home, Qt::ControlModifier);
            QCOMPARE(p.ppViewer1()->absolutePageNo(), 1);

            field->selectAll();
            QTest::keyClicks(field, "2");
            QTest::keyClick(field, Qt::Key_Return);  // goes to the page typed
            QCOMPARE(p.ppViewer1()->absolutePageNo(), 2);
            QCOMPARE(p.L_Status()->text(), QString("Página 2 de 3"));
        });
        preview.Execute(*report_);
    }

    void tamanhoNormalIs100Percent() {
        reportframe::TF_Preview preview;
        double normal = 0, hundred = 0, width = 0;
        whileShown([&](reportframe::TF_Preview& p) {
            QTRY_COMPARE(p.ppViewer1()->pageCount(), 3);
            width = p.ppViewer1()->pixelsPerMm();
            p.AdrockComboBox1()->setCurrentText("Tamanho Normal");
            normal = p.ppViewer1()->pixelsPerMm();
            p.AdrockComboBox1()->setCurrentText("10%");
            p.AdrockComboBox1()->setCurrentText("100%");
            hundred = p.ppViewer1()->pixelsPerMm();
            QTRY_VERIFY(p.NumEdit1()->hasFocus());  // the focus goes back to the page field
        });
        preview.Execute(*report_);
        QCOMPARE(normal, hundred);
        QVERIFY(normal > 0);
        QCOMPARE(preview.AdrockComboBox1()->count(), 9);
    }

    void bigPageNumbersShowSeparatorsUnfocused() {
        reportframe::TF_Preview preview;
        preview.NumEdit1()->setValue(1000);
        QCOMPARE(preview.NumEdit1()->formattedText(), QString("1.000"));
        QCOMPARE(preview.NumEdit1()->text(), QString("1000"));
    }

    void previewOperationReleasesTheWindow() {
        reportframe::TF_Print_Form5 form;
        QPointer<reportframe::TF_Preview> seen;
        whileShown([&](reportframe::TF_Preview& p) { seen = &p; });
        form.Preview(&form, *report_);
        QVERIFY(seen);
        QTRY_VERIFY(!seen);  // released once the event was handled

        // A report that fails while its pages are generated: the error is shown, the window
        // stays until closed and is released all the same.
        testing::RecordingUi ui;
        report::Report failing(report::loadLayout(kLayout),
                               report::ReportEvents{{"start", [](report::BandContext&) { throw std::runtime_error("falhou"); }}});
        failing.setPipeline(&lines_);
        whileShown([&](reportframe::TF_Preview& p) { seen = &p; });
        form.Preview(&form, failing);
        QCOMPARE(ui.messages, QStringList{"falhou"});
        QTRY_VERIFY(!seen);
    }

private:
    std::unique_ptr<app::ModuleApplication> application_;
    Lines lines_{60};  // 26 lines a page: 3 pages
    std::unique_ptr<report::Report> report_;
    int generations_ = 0;
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
