// The preview window: pages generated once per showing, paging and keyboard scrolling from the
// page-number field, zoom, status text, and the base window's Preview operation.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "controls/NumEdit.h"
#include "platform/app/ModuleApplication.h"
#include "platform/app/ModuleFormats.h"
#include "report/LayoutLoader.h"
#include "report/PagePainter.h"
#include "report/Report.h"
#include "reportframe/Preview.h"
#include "reportframe/Print_Form5.h"
#include "reportframe/ReportProgress.h"
#include "reportviewer/ReportViewer.h"
#include "support/ModalDriver.h"
#include "support/RecordingUi.h"

namespace {

class Lines : public report::DataPipeline {
public:
    // Holds the row count that rowCount reports; the rows are never stored, since value builds
    // each one on demand.
    explicit Lines(int n) : n_(n) {}
    int rowCount() const override { return n_; }
    // The field name is ignored, so every data component reads the same text; the number is
    // one-based, so row 0 gives "Linha 1" and row 44 gives "Linha 45".
    QVariant value(int row, const QString&) const override {
        return QString("Linha %1").arg(row + 1);
    }

private:
    int n_;
};

// Page header, detail and page footer are 10 high each. The beforePrint event "start" is bound in
// init to the counter of generations. The tests rely on 25 detail lines a page: 60 rows give pages
// of 25, 25 and 10 lines, and 2600 rows give 104 pages.
const QByteArray kLayout =
    R"({"orientation": "portrait", "margins": [10, 10, 10, 10], "beforePrint": "start",
  "pageHeader": {"height": 10, "components": [{"kind": "label", "text": "PREVIA", "left": 0, "top": 0, "width": 50, "height": 5}]},
  "detail": {"height": 10, "components": [{"kind": "data", "field": "n", "left": 0, "top": 0, "width": 50, "height": 5}]},
  "pageFooter": {"height": 10, "components": [{"kind": "pageNumber", "left": 150, "top": 0, "width": 20, "height": 5}]}})";

// Runs `whileOpen` once the preview is up, then closes it.
void whileShown(std::function<void(reportframe::TF_Preview&)> whileOpen) {
    // Closing the window ends its showing, which lets Execute return to the test so that values
    // captured inside the callback can be checked afterwards.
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
        // The separators are set on the shared formats before the application object exists.
        // bigPageNumbersShowSeparatorsUnfocused expects "1.000" for a thousand, so the dot is the
        // grouping separator here.
        app::ModuleFormats::instance().setNumberSeparators(u',', u'.');
        application_ = std::make_unique<app::ModuleApplication>();
    }
    void cleanupTestCase() { application_.reset(); }

    // Each test gets a new report and a zeroed counter. The "start" handler runs on every
    // generation of pages, so generations_ counts how many times a showing produced the pages.
    void init() {
        generations_ = 0;
        report_ = std::make_unique<report::Report>(
            report::loadLayout(kLayout),
            report::ReportEvents{{"start", [this](report::BandContext&) { ++generations_; }}});
        report_->setPipeline(&lines_);
        report_->setFormats(app::ModuleFormats::instance().formats());  // as the module does
    }

    // Moving the focus off the page number field and back must not regenerate the report; only a
    // second Execute may.
    void pagesAreGeneratedOncePerShowing() {
        reportframe::TF_Preview preview;
        int pages = 0;
        whileShown([&](reportframe::TF_Preview& p) {
            // QTRY waits because generation can finish after the window is already up.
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
        // The second showing closes at once; it only needs to exist so that Execute returns.
        whileShown([](reportframe::TF_Preview&) {});
        preview.Execute(*report_);  // a new showing generates again
        QCOMPARE(generations_, 2);
    }

    void keysOfThePageField() {
        reportframe::TF_Preview preview;
        whileShown([&](reportframe::TF_Preview& p) {
            QTRY_COMPARE(p.ppViewer1()->pageCount(), 3);
            // At 150% a page is taller than the view, so the vertical scroll bar gets a range.
            // Without that, the tests of "at the top" and "at the bottom" could not tell scrolling
            // from paging.
            p.AdrockComboBox1()->setCurrentText("150%");
            QScrollBar* v = p.ppViewer1()->scrollBox()->verticalScrollBar();
            QTRY_VERIFY(v->maximum() > 0);
            controls::TNumEdit* field = p.NumEdit1();
            QTRY_VERIFY(field->hasFocus());

            v->setValue(v->maximum());
            // PageDown at the bottom moves from page 1 to 2 and starts the new page at its top;
            // the next PageDown has room to scroll, so it stays on page 2.
            QTest::keyClick(field, Qt::Key_PageDown);  // at the bottom: next page, top
            QCOMPARE(p.ppViewer1()->absolutePageNo(), 2);
            QCOMPARE(v->value(), 0);
            QTest::keyClick(field, Qt::Key_PageDown);  // not at the bottom: only scrolls
            QCOMPARE(p.ppViewer1()->absolutePageNo(), 2);
            QVERIFY(v->value() > 0);
            v->setValue(0);
            // PageUp at the top goes back one page and lands at that page's bottom, the mirror of
            // the PageDown case.
            QTest::keyClick(field, Qt::Key_PageUp);  // at the top: prior page, bottom
            QCOMPARE(p.ppViewer1()->absolutePageNo(), 1);
            QCOMPARE(v->value(), v->maximum());

            // Ctrl+End jumps to the last page, and the field follows with the page number 3.
            QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(p.ppViewer1()->absolutePageNo(), 3);
            QCOMPARE(field->Value(), 3.0);
            QTest::keyClick(field, Qt::Key_Home);  // scrolls only
            QCOMPARE(p.ppViewer1()->absolutePageNo(), 3);
            QCOMPARE(v->value(), 0);
            QTest::keyClick(field, Qt::Key_End);
            QCOMPARE(v->value(), v->maximum());
            // With Shift added the key does not count as Ctrl+Home, so it acts like plain Home: it
            // scrolls to the top and keeps page 3.
            QTest::keyClick(field, Qt::Key_Home,
                            Qt::ControlModifier | Qt::ShiftModifier);  // not exactly Ctrl
            QCOMPARE(p.ppViewer1()->absolutePageNo(), 3);
            QCOMPARE(v->value(), 0);
            QTest::keyClick(field, Qt::Key_Home, Qt::ControlModifier);
            QCOMPARE(p.ppViewer1()->absolutePageNo(), 1);

            // Selecting everything first makes the typed "2" replace the current number instead of
            // adding to it.
            field->selectAll();
            QTest::keyClicks(field, "2");
            QTest::keyClick(field, Qt::Key_Return);  // goes to the page typed
            QCOMPARE(p.ppViewer1()->absolutePageNo(), 2);
            QCOMPARE(p.L_Status()->text(), QString("Página 2 de 3"));
        });
        preview.Execute(*report_);
    }

    // The zoom passes through 10% so that choosing 100% is a real change and not a repeat of the
    // current choice.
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
        // "Tamanho Normal" and "100%" must give the same scale, and that scale must be a real one.
        QCOMPARE(normal, hundred);
        QVERIFY(normal > 0);
        // The zoom list is expected to hold exactly nine choices.
        QCOMPARE(preview.AdrockComboBox1()->count(), 9);
    }

    // Ctrl+Z and Ctrl+G are the window's, from whichever field has the focus.
    void menuKeysReachTheirControls_data() {
        // Each row names a child widget by its object name; the test looks it up with findChild.
        QTest::addColumn<QString>("from");
        QTest::newRow("page field") << "NumEdit1";
        QTest::newRow("text search") << "TextSearch";
        QTest::newRow("zoom list") << "AdrockComboBox1";
    }
    void menuKeysReachTheirControls() {
        QFETCH(QString, from);
        reportframe::TF_Preview preview;
        whileShown([&](reportframe::TF_Preview& p) {
            QTRY_COMPARE(p.ppViewer1()->pageCount(), 3);
            auto* start = p.findChild<QWidget*>(from);
            QVERIFY(start);
            start->setFocus();
            QTRY_VERIFY(start->hasFocus());
            // Ctrl+Z must move the focus to the zoom list whichever field sent it.
            QTest::keyClick(start, Qt::Key_Z, Qt::ControlModifier);
            QVERIFY(p.AdrockComboBox1()->hasFocus());

            // Starting from page 3 makes the typed "2" a real move, so the final check shows that
            // Return went to the typed page.
            p.ppViewer1()->gotoPage(3);
            start->setFocus();
            QTest::keyClick(start, Qt::Key_G, Qt::ControlModifier);
            controls::TNumEdit* field = p.NumEdit1();
            QVERIFY(field->hasFocus());
            QCOMPARE(field->selectedText(),
                     field->text());  // what is typed replaces the page number
            QTest::keyClicks(field, "2");
            QTest::keyClick(field, Qt::Key_Return);
            QCOMPARE(p.ppViewer1()->absolutePageNo(), 2);
        });
        preview.Execute(*report_);
    }

    // The search says where it found the text and marks it, or that nothing holds it.
    void textSearchFeedback_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("page");  // 0: not found
        QTest::addColumn<QString>("result");
        QTest::newRow("on a later page") << "linha 45" << 2 << "Encontrado na página 2.";
        QTest::newRow("on the page shown") << "Linha 3" << 1 << "Encontrado na página 1.";
        QTest::newRow("nowhere") << "nada disso" << 0 << "Texto não encontrado.";
    }
    void textSearchFeedback() {
        QFETCH(QString, text);
        QFETCH(int, page);
        QFETCH(QString, result);
        reportframe::TF_Preview preview;
        whileShown([&](reportframe::TF_Preview& p) {
            QTRY_COMPARE(p.ppViewer1()->pageCount(), 3);
            QLineEdit* search = p.ppViewer1()->searchField();
            // The search is started with Return in the viewer's own field, the way a user runs it.
            search->setText(text);
            QTest::keyClick(search, Qt::Key_Return);
            QCOMPARE(p.ppViewer1()->searchResult()->text(), result);
            // When nothing matches, the view stays on page 1 with no mark, and the status line
            // quotes what was sought.
            if (page == 0) {
                QCOMPARE(p.ppViewer1()->absolutePageNo(), 1);
                QVERIFY(p.ppViewer1()->highlightMm().isEmpty());
                QCOMPARE(p.L_Status()->text(), "Texto não encontrado: \"" + text + "\"");
                return;
            }
            QCOMPARE(p.ppViewer1()->absolutePageNo(), page);
            // A match also moves the page number field to the match's page.
            QCOMPARE(p.NumEdit1()->Value(), double(page));
            const QRectF marked = p.ppViewer1()->highlightMm();
            QVERIFY(!marked.isEmpty());
            // The mark must equal the box of some item on the current page whose text holds the
            // sought text, ignoring case.
            bool onAText = false;  // the mark is the box of a text that holds what was sought
            for (const report::PageItem& item : p.ppViewer1()->currentPage()->items)
                onAText |= item.rectMm == marked && item.text.contains(text, Qt::CaseInsensitive);
            QVERIFY(onAText);
            // Away from the match's page, the note about it goes; back on it, it is not new.
            p.ppViewer1()->gotoPage(page == 3 ? 1 : 3);
            QCOMPARE(p.ppViewer1()->searchResult()->text(), QString());
        });
        preview.Execute(*report_);
    }

    void searchGoesOnFromTheLastMatch() {
        reportframe::TF_Preview preview;
        whileShown([&](reportframe::TF_Preview& p) {
            QTRY_COMPARE(p.ppViewer1()->pageCount(), 3);
            report::ReportViewer* viewer = p.ppViewer1();
            QVERIFY(viewer->findText("Linha 5"));  // "Linha 5" on page 1
            const QRectF first = viewer->highlightMm();
            QVERIFY(viewer->findText("Linha 5"));  // then "Linha 50", last of page 2
            QCOMPARE(viewer->absolutePageNo(), 2);
            QVERIFY(viewer->findText("Linha 5"));  // "Linha 51", first of page 3
            QCOMPARE(viewer->absolutePageNo(), 3);
            const QRectF fiftyOne = viewer->highlightMm();
            QVERIFY(viewer->findText("Linha 5"));  // "Linha 52" below it
            QCOMPARE(viewer->absolutePageNo(), 3);
            QVERIFY(viewer->highlightMm().top() > fiftyOne.top());
            for (int i = 0; i < 8; ++i)
                QVERIFY(viewer->findText("Linha 5"));  // 53 to 59, and round
            QCOMPARE(viewer->absolutePageNo(), 1);
            QCOMPARE(viewer->highlightMm(), first);
        });
        preview.Execute(*report_);
    }

    // One click in the page list opens the page; paging moves the lists along.
    void pageListsFollowAndOpenOnOneClick() {
        reportframe::TF_Preview preview;
        whileShown([&](reportframe::TF_Preview& p) {
            QTRY_COMPARE(p.ppViewer1()->pageCount(), 3);
            QTreeWidget* outline = p.ppViewer1()->outline();
            QListView* thumbnails = p.ppViewer1()->thumbnails();
            // The outline holds one top-level item for each page, so item 2 stands for page 3.
            QTreeWidgetItem* third = outline->topLevelItem(2);
            const QRect box = outline->visualItemRect(third);
            // The click lands in the viewport, where the view takes mouse input; a single click
            // must be enough to open the page.
            QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, box.center());
            QCOMPARE(p.ppViewer1()->absolutePageNo(), 3);
            QCOMPARE(p.NumEdit1()->Value(), 3.0);
            QCOMPARE(thumbnails->currentIndex().row(), 2);

            // Paging from the viewer must move the current item of both the outline and the
            // thumbnail list.
            p.ppViewer1()->priorPage();
            QCOMPARE(outline->currentItem(), outline->topLevelItem(1));
            QCOMPARE(thumbnails->currentIndex().row(), 1);
            const QRect first = thumbnails->visualRect(thumbnails->model()->index(0, 0));
            QTest::mouseClick(thumbnails->viewport(), Qt::LeftButton, {}, first.center());
            QCOMPARE(p.ppViewer1()->absolutePageNo(), 1);
            QCOMPARE(outline->currentItem(), outline->topLevelItem(0));
        });
        preview.Execute(*report_);
    }

    // A thumbnail is its page made small: the texts keep their size relative to the page (they
    // once came out over twice too large, clipped to fragments).
    void aThumbnailIsThePageMadeSmall() {
        reportframe::TF_Preview preview;
        QImage thumbnail, page;
        whileShown([&](reportframe::TF_Preview& p) {
            // Thumbnails are drawn after the window shows, so the test waits for at least one
            // before reading it.
            QTRY_VERIFY(p.ppViewer1()->thumbnailsDrawn() > 0);
            QAbstractItemModel* model = p.ppViewer1()->thumbnails()->model();
            thumbnail = model->data(model->index(0, 0), Qt::DecorationRole)
                            .value<QPixmap>()
                            .toImage()
                            .convertToFormat(QImage::Format_Grayscale8);
            const report::Page& first = *p.ppViewer1()->currentPage();
            // The reference image uses 8 pixels a millimetre, and its dots per metre are set to
            // match (8000). That way the painting gets the same physical scale from the image as
            // from the dpm argument.
            const double dpm = 8.0;  // a sharp drawing of the page, made small the same way
            QImage full(int(first.widthMm * dpm), int(first.heightMm * dpm), QImage::Format_RGB32);
            full.fill(Qt::white);
            full.setDotsPerMeterX(int(dpm * 1000));
            full.setDotsPerMeterY(int(dpm * 1000));
            QPainter painter(&full);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
            report::paintPage(first, painter, dpm);
            painter.end();
            // The sharp drawing is shrunk to the thumbnail's exact size with smoothing, so both
            // images hold comparable grey pixels.
            page = full.scaled(thumbnail.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_Grayscale8);
        });
        preview.Execute(*report_);
        QVERIFY(!thumbnail.isNull());
        // Ink of each: the share of the picture that is not white (the thumbnail's frame left out).
        const auto ink = [](const QImage& image) {
            qint64 sum = 0;
            for (int y = 2; y < image.height() - 2; ++y)
                for (int x = 2; x < image.width() - 2; ++x) sum += 255 - qGray(image.pixel(x, y));
            return double(sum) / (255.0 * (image.width() - 4) * (image.height() - 4));
        };
        const double inThumbnail = ink(thumbnail), inPage = ink(page);
        // The thumbnail's ink must lie between half and 1.6 times the ink of the reference page.
        // Text drawn far too large shows up as a ratio outside that range.
        QVERIFY2(inThumbnail > 0.5 * inPage && inThumbnail < 1.6 * inPage,
                 qPrintable(QString("thumbnail %1, page %2").arg(inThumbnail).arg(inPage)));
    }

    // A long report opens without drawing the thumbnails nobody sees yet.
    void thumbnailsAreDrawnWhenShown() {
        // 2600 rows at 25 a page give 104 pages.
        Lines many(2600);  // 25 lines a page: 104 pages
        report_->setPipeline(&many);
        reportframe::TF_Preview preview;
        int drawn = -1;
        int pages = 0;
        whileShown([&](reportframe::TF_Preview& p) {
            QTRY_COMPARE(p.ppViewer1()->pageCount(), 104);
            pages = p.ppViewer1()->pageCount();
            QTRY_VERIFY(p.ppViewer1()->thumbnailsDrawn() > 0);
            drawn = p.ppViewer1()->thumbnailsDrawn();
        });
        preview.Execute(*report_);
        // The local pipeline is destroyed when this test returns, so the report is pointed back at
        // lines_ before that.
        report_->setPipeline(&lines_);
        // At least one thumbnail must be drawn, but fewer than 20 of the 104 pages, so only the
        // thumbnails in view get drawn.
        QVERIFY2(drawn > 0 && drawn < 20, qPrintable(QString::number(drawn)));
        QCOMPARE(pages, 104);
    }

    // Every item of the zoom list fits the list's text area in this platform's font.
    void zoomItemsFitTheList() {
        reportframe::TF_Preview preview;
        QComboBox* zoom = preview.AdrockComboBox1();
        QStyleOptionComboBox option;
        option.initFrom(zoom);
        // The width available for text is the edit field part of the combo box as the current
        // style lays it out. Each item's advance in the list's font must fit in it.
        const QRect textArea = zoom->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                             QStyle::SC_ComboBoxEditField, zoom);
        for (int i = 0; i < zoom->count(); ++i)
            QVERIFY2(zoom->fontMetrics().horizontalAdvance(zoom->itemText(i)) <= textArea.width(),
                     qPrintable(zoom->itemText(i)));
    }

    // A long report from a window counts its pages in a dialog that goes once they are out.
    void progressCountsThePagesAndGoes() {
        Lines many(2600);  // 104 pages
        report_->setPipeline(&many);
        // A zero delay makes the progress dialog appear at once, so even a fast run of generation
        // shows it.
        reportframe::ReportProgress::setShowAfter(std::chrono::milliseconds(0));
        reportframe::TF_Print_Form5 form;
        QString lastLabel;
        int pages = 0;
        bool progressLeft = true;
        QTimer watch;
        // With a zero interval the timer fires on each pass of the event loop while pages are
        // generated. It keeps the label of any visible progress dialog, so lastLabel ends as the
        // last text shown.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<QProgressDialog*>(w);
                    progress && progress->isVisible())
                    lastLabel = progress->labelText();
            auto* preview = form.findChild<reportframe::TF_Preview*>();
            // Nothing is checked until the preview is visible with pages. Then the page count is
            // kept, the test records whether any progress dialog is still visible, and the preview
            // is closed.
            if (!preview || preview->ppViewer1()->pageCount() == 0 || !preview->isVisible()) return;
            pages = preview->ppViewer1()->pageCount();
            progressLeft = false;
            for (QWidget* w : QApplication::topLevelWidgets())
                progressLeft |= qobject_cast<QProgressDialog*>(w) && w->isVisible();
            preview->close();
        });
        watch.start(0);
        // Passing the Visualiza button selects the preview path of the form's operation.
        form.VisualizaOuImprime(form.B_Visualiza(), *report_);
        watch.stop();
        // The delay is set back to 400 ms because other tests in this run expect the dialog to
        // wait before it appears.
        reportframe::ReportProgress::setShowAfter(std::chrono::milliseconds(400));
        report_->setPipeline(&lines_);
        QCOMPARE(pages, 104);
        QCOMPARE(lastLabel, QString("Gerando o relatório: 104 páginas prontas"));
        QVERIFY(!progressLeft);
    }

    // A long report from a window shows its pages so far; Cancelar ends it with nothing shown,
    // printed or written.
    void cancellingALongReport_data() {
        QTest::addColumn<bool>("print");
        QTest::newRow("preview") << false;
        QTest::newRow("print to a PDF file") << true;
    }
    void cancellingALongReport() {
        QFETCH(bool, print);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("relatorio.pdf");
        testing::RecordingUi ui;
        // Printing goes to a PDF in the temporary folder, so the test can check that cancelling
        // leaves no file behind.
        ui.choosePrinting = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        };
        Lines many(2600);
        report_->setPipeline(&many);
        reportframe::ReportProgress::setShowAfter(std::chrono::milliseconds(0));
        reportframe::TF_Print_Form5 form;
        QString label;
        // The only push button in the progress dialog is taken as Cancelar.
        QTimer watch;  // clicks Cancelar as soon as the dialog is up
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            // The wasCanceled check stops the timer from clicking again while the cancel is still
            // being handled.
            if (!progress || progress->wasCanceled()) return;
            label = progress->labelText();
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        });
        watch.start(0);
        // One row goes through Imprime and the other through Visualiza, with the same cancel in
        // both.
        form.VisualizaOuImprime(print ? form.B_Imprime() : form.B_Visualiza(), *report_);
        watch.stop();
        reportframe::ReportProgress::setShowAfter(std::chrono::milliseconds(400));
        report_->setPipeline(&lines_);

        QVERIFY2(label.startsWith("Gerando o relatório: "), qPrintable(label));
        QVERIFY(ui.messages.isEmpty());
        // After the cancel, no preview may remain among the form's children, and no modal window
        // may stay open.
        QTRY_VERIFY(
            form.findChildren<reportframe::TF_Preview*>().isEmpty());  // closed by itself, released
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // The print setup is asked exactly once when printing and never for a preview, even though
        // nothing is printed in the end.
        QCOMPARE(ui.printSetups, print ? 1 : 0);
    }

    void bigPageNumbersShowSeparatorsUnfocused() {
        reportframe::TF_Preview preview;
        // The field shows the grouping separator while it lacks the focus, but its editable text
        // stays plain digits.
        preview.NumEdit1()->setValue(1000);
        QCOMPARE(preview.NumEdit1()->formattedText(), QString("1.000"));
        QCOMPARE(preview.NumEdit1()->text(), QString("1000"));
    }

    void previewOperationReleasesTheWindow() {
        reportframe::TF_Print_Form5 form;
        // A QPointer turns null when the window is deleted, which shows that the window was
        // released.
        QPointer<reportframe::TF_Preview> seen;
        whileShown([&](reportframe::TF_Preview& p) { seen = &p; });
        form.Preview(&form, *report_);
        QVERIFY(seen);
        // Release happens once the event is handled, so QTRY waits for it after Preview returns.
        QTRY_VERIFY(!seen);  // released once the event was handled

        // A report that fails while its pages are generated: the error is shown, the window
        // stays until closed and is released all the same.
        testing::RecordingUi ui;
        // The "start" handler throws during generation. The error text must reach the user as a
        // message, and the window must still be released once closed.
        report::Report failing(report::loadLayout(kLayout),
                               report::ReportEvents{{"start", [](report::BandContext&) {
                                                         throw std::runtime_error("falhou");
                                                     }}});
        failing.setPipeline(&lines_);
        whileShown([&](reportframe::TF_Preview& p) { seen = &p; });
        form.Preview(&form, failing);
        QCOMPARE(ui.messages, QStringList{"falhou"});
        QTRY_VERIFY(!seen);
    }

private:
    std::unique_ptr<app::ModuleApplication> application_;
    // 60 rows at 25 a page give 3 pages, with 10 lines on the last.
    Lines lines_{60};  // 25 lines a page: 3 pages
    std::unique_ptr<report::Report> report_;
    // Counts generations of pages; it is bumped by the "start" handler bound in init.
    int generations_ = 0;
};

// QTEST_MAIN builds the application object and runs every private slot in turn, calling init
// before each test.
QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
