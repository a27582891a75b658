// The version-4 window on the hand-made plant: defaults, the code fields and their searches, the
// header's filter lines, the date check, and the two toolbar buttons.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "PurchaseFixture.h"
#include "controls/NumEdit.h"
#include "controls/PesquisaGlobal5.h"
#include "module/ModuleLifecycle.h"
#include "platform/app/LocalClock.h"
#include "platform/app/ModuleApplication.h"
#include "platform/app/ModuleFormats.h"
#include "reportframe/Preview.h"
#include "reportframe/RelatorioExportar.h"
#include "reports/RDemonstrativoCompraV4.h"
#include "reportviewer/ReportViewer.h"
#include "session/DataModuleLibrary.h"
#include "support/ModalDriver.h"
#include "support/ModuleSession.h"
#include "support/RecordingUi.h"
#include "support/XlsxReader.h"

using reports::TF_RDemonstrativo_CompraV4;

using testing::whileModal;

namespace {

// The computer's clock during these tests: the period fields start on its day.
const QDateTime kNow(QDate(2024, 9, 25), QTime(10, 0));

}  // namespace

class TestWindowV4 : public QObject {
    Q_OBJECT

private slots:
    // Pinning the clock before the session starts means any window opened later takes kNow as its
    // day.
    void initTestCase() {
        app::setLocalClock([] { return kNow; });
        testing::startModuleSession(fixture_, 1);
    }

    // Undoes initTestCase in reverse order: the session ends first, then an empty callable is
    // handed to setLocalClock.
    void cleanupTestCase() {
        testing::endModuleSession();
        app::setLocalClock({});
    }

    // A fresh recorder for each slot keeps messages, icons and printSetups from leaking between
    // tests.
    void init() {
        ui_ = std::make_unique<testing::RecordingUi>();
        window_ = testing::openWindow<TF_RDemonstrativo_CompraV4>();
    }

    // A null QPointer turns the delete into a no-op; the recorder goes after the window.
    void cleanup() {
        delete window_.data();
        ui_.reset();
    }

    void showingFillsTheDefaults() {
        // Version 4 offers two slaughter lines where version 3 offers one, and the first line
        // (code 1) is chosen.
        QCOMPARE(window_->DBLookupComboBox1()->count(), 2);  // active slaughter lines only
        QCOMPARE(window_->DBLookupComboBox1()->currentText(), QString("ABATE BOVINOS"));
        QCOMPARE(window_->DBLookupComboBox1()->currentData().toInt(), 1);
        QCOMPARE(window_->cxDateEdit1()->date(), kNow.date());
        QCOMPARE(window_->cxDateEdit2()->date(), kNow.date());
        // Only the supplier field is checked here; its label still holds the untouched default "<
        // Todas >".
        QCOMPARE(window_->NumEditFornecedor()->text(), QString("0"));
        QCOMPARE(window_->lbpessoa()->text(), QString("< Todas >"));
        QCOMPARE(window_->Label8()->text(), QString("< Todas >"));
    }

    void windowKeepsItsOwnTitleInEveryLanguage() {
        auto& dispatcher = session::DataModule_Library->siLangDispatcher_Main();
        const int previous = dispatcher.activeLanguage();
        QStringList titles;
        // Every language in the loop must leave the title in Portuguese.
        for (int language : {1, 2, 3}) {
            dispatcher.setActiveLanguage(language);
            titles << window_->windowTitle();
        }
        // This is read while the last language of the loop is still active, before the dispatcher
        // is switched back.
        const QString buttonInEnglish = window_->B_Sair()->text();
        // The previous language is restored before any comparison, because a failing QCOMPARE
        // returns at once and would otherwise leave the dispatcher switched for later tests.
        dispatcher.setActiveLanguage(previous);
        QCOMPARE(titles, QStringList(3, "Demonstrativo de Compras"));
        QCOMPARE(buttonInEnglish,
                 QString("E&xit"));  // the rest of the window still follows the language
    }

    void pageFooterNamesTheDatabaseUser() {
        // This period has lines in the fixture, so the preview has a page to read.
        setPeriod(QDate(2024, 3, 10), QDate(2024, 3, 12));
        QStringList texts;
        whileModal<reportframe::TF_Preview>([&](reportframe::TF_Preview& p) {
            QTRY_VERIFY(p.ppViewer1()->pageCount() > 0);
            texts = p.ppViewer1()->currentPage()->texts();
        });
        window_->B_Visualiza()->click();
        // The footer carries both a fixed maker's text and the database user name.
        QVERIFY(texts.contains("QUIVANTA Software"));
        QVERIFY(texts.contains(fixture_.secrets().userName));
    }

    // "Exportar" in the preview's toolbar opens the export dialog on the statement's rows.
    void thePreviewExportsTheStatementsRows_data() {
        // format is the text chosen in the export dialog's combo, and file gives the extension the
        // export writes.
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("file");
        QTest::newRow("CSV") << "CSV"
                             << "linhas.csv";
        QTest::newRow("spreadsheet") << "Excel"
                                     << "linhas.xlsx";
    }

    void thePreviewExportsTheStatementsRows() {
        QFETCH(QString, format);
        QFETCH(QString, file);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        setPeriod(QDate(2024, 3, 10), QDate(2024, 3, 12));
        bool offered = false;
        // The export handler is queued inside the preview handler before Exportar is clicked,
        // because each modal click returns only after its dialog closes.
        whileModal<reportframe::TF_Preview>([&](reportframe::TF_Preview& p) {
            // Visibility is read while the preview is showing, since a closed preview would report
            // the button as hidden.
            offered = p.B_Exportar()->isVisible();
            whileModal<reportframe::TF_RelatorioExportar>(
                [&](reportframe::TF_RelatorioExportar& d) {
                    d.cxComboFormaExportar()->setCurrentText(format);
                    d.caminho()->setText(path);
                    d.B_Localiza()->click();
                });
            p.B_Exportar()->click();
        });
        window_->B_Visualiza()->click();
        reactivate();
        QVERIFY(offered);
        // The query is still open after the preview, so its row count is the number of rows
        // exported.
        const int rows = window_->Q_Relatorio().recordCount();
        QVERIFY(rows > 0);
        if (format == "CSV") {
            QFile csv(path);
            QVERIFY(csv.open(QIODevice::ReadOnly));
            const QStringList lines =
                QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), rows + 1);
            // The CSV header uses field names, while the spreadsheet uses the report's captions.
            QVERIFY2(lines.first().startsWith("DATA_ABATE,"), qPrintable(lines.first()));
        } else {
            const testing::XlsxContents book = testing::readXlsx(path);
            QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
            // value(0) yields an empty sheet when the book has no sheets, so the row check fails
            // instead of crashing.
            const testing::XlsxSheet sheet = book.sheets.value(0);
            QCOMPARE(sheet.rows.size(), rows + 1);
            // Headed as the report heads its columns, each column as wide as its caption and
            // its first values.
            const QVariantList header = sheet.rows.first();
            QCOMPARE(header.mid(0, 2), (QVariantList{"Data Abate", "O.C."}));
            // indexOf returns -1 when the caption is missing, and the check below catches that.
            const qsizetype supplier = header.indexOf(QVariant("Fornecedor"));
            QVERIFY2(supplier >= 0 && header.contains(QVariant("Custo (Kg)")),
                     qPrintable(QVariant(header).toStringList().join('|')));
            QCOMPARE(sheet.widths.size(), header.size());
            // Each column must be at least as wide, in characters, as its caption.
            for (qsizetype c = 0; c < header.size(); ++c)
                QVERIFY2(sheet.widths[c] >= header[c].toString().size(),
                         qPrintable(header[c].toString()));
            // Every supplier value must also fit its column.
            for (const QVariantList& row : sheet.rows.mid(1))
                QVERIFY2(sheet.widths[supplier] >= row[supplier].toString().size(),
                         qPrintable(row[supplier].toString()));
        }
    }

    void leavingACodeFieldLooksTheNameUp_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("label");
        QTest::newRow("a supplier") << "1002"
                                    << "Pecuarista Dois";
        QTest::newRow("all") << "0"
                             << "<Todos>";
        QTest::newRow("no such supplier") << "9999"
                                          << "";
    }

    // Only the supplier field is tried here; its name goes to lbpessoa.
    void leavingACodeFieldLooksTheNameUp() {
        QFETCH(QString, typed);
        QFETCH(QString, label);
        controls::TNumEdit* field = window_->NumEditFornecedor();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->selectAll();
        QTest::keyClicks(field, typed);
        // Moving focus to the species field is what starts the supplier lookup.
        window_->NumEditEspecie()->setFocus();
        QTRY_COMPARE(window_->lbpessoa()->text(), label);
        QCOMPARE(field->Value(), typed.toDouble());
    }

    void headerSupplierLineBeforeAndAfterTheFieldIsLeft() {
        setPeriod(QDate(2024, 3, 10), QDate(2024, 3, 12));
        // Before the field is left, the header repeats the label's default text after the code.
        QCOMPARE(previewedText(), QString("0 - < Todas >"));
        window_->NumEditFornecedor()->setFocus();
        QTRY_VERIFY(window_->NumEditFornecedor()->hasFocus());
        window_->NumEditEspecie()->setFocus();
        // Entering and leaving the field without typing still runs the lookup, which rewrites the
        // label for code 0.
        QTRY_COMPARE(window_->lbpessoa()->text(), QString("<Todos>"));
        // The header takes the label's text at preview time, so it now follows the lookup.
        QCOMPARE(previewedText(), QString("0 - <Todos>"));
    }

    void emptyFieldBecomesZeroWhenTheReportIsMade() {
        setPeriod(QDate(2024, 3, 10), QDate(2024, 3, 12));
        // A field of spaces is read as zero when the report is made.
        window_->NumEditFornecedor()->setText("  ");
        previewedText();
        QCOMPARE(window_->NumEditFornecedor()->text(), QString("0"));
        // With the supplier read as 0, no supplier filter applies and all 4 lines of the period
        // come back.
        QCOMPARE(window_->Q_Relatorio().recordCount(), 4);
    }

    void searches() {
        // Cancelled: nothing changes.
        window_->NumEditFornecedor()->setValue(1001);
        window_->lbpessoa()->setText("Pecuarista Um");
        // The handler is queued before the click, because the click returns only after the search
        // dialog closes.
        whileModal<controls::TF_PesquisaGlobal5>(
            [](controls::TF_PesquisaGlobal5& d) { d.B_Cancela()->click(); });
        window_->b_Pessoa()->click();
        QCOMPARE(window_->NumEditFornecedor()->Value(), 1001.0);
        QCOMPARE(window_->lbpessoa()->text(), QString("Pecuarista Um"));
        // Choosing "<Todos>" writes 0 and its label.
        whileModal<controls::TF_PesquisaGlobal5>([](controls::TF_PesquisaGlobal5& d) {
            // "<tod" matches the all-suppliers row, whose code is 0.
            d.Word_Search()->setText("<tod");
            d.B_Localiza()->click();
        });
        window_->b_Pessoa()->click();
        QCOMPARE(window_->NumEditFornecedor()->Value(), 0.0);
        QCOMPARE(window_->lbpessoa()->text(), QString("<Todos>"));
        // The search dialog took activation, and the next step needs focus on the window again.
        reactivate();
        // F3 with a modifier searches the species; one match chooses it.
        whileModal<controls::TF_PesquisaGlobal5>([](controls::TF_PesquisaGlobal5& d) {
            d.Word_Search()->setText("vac");
            d.B_Localiza()->click();
        });
        window_->NumEditEspecie()->setFocus();
        QTRY_VERIFY(window_->NumEditEspecie()->hasFocus());
        // Shift+F3 opens the search of the focused field; "vac" leaves one match, code 2.
        QTest::keyClick(window_->NumEditEspecie(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(window_->NumEditEspecie()->Value(), 2.0);
        QCOMPARE(window_->Label8()->text(), QString("VACA"));
    }

    // A period without slaughters: both buttons say so, and neither a preview nor the print
    // dialog opens.
    void anEmptyPeriodSaysSoAndShowsNothing() {
        // No slaughters exist in 2030 in the fixture.
        setPeriod(QDate(2030, 1, 1), QDate(2030, 1, 31));
        const testing::ModalWatch<reportframe::TF_Preview> preview;
        window_->B_Visualiza()->click();
        window_->B_Imprime()->click();
        QCOMPARE(window_->Q_Relatorio().recordCount(), 0);
        // Each of the two buttons adds its own message.
        QCOMPARE(ui_->messages,
                 QStringList({"Nenhum registro encontrado.", "Nenhum registro encontrado."}));
        QCOMPARE(ui_->icons.first(), ui::Icon::Information);
        // Printing stops before the print dialog, so no setup is recorded.
        QCOMPARE(ui_->printSetups, 0);
        QVERIFY(!preview.seen());
    }

    void startAfterEndWarnsAfterTheQueryAndShowsNothing() {
        setPeriod(QDate(2024, 3, 12), QDate(2024, 3, 10));
        // The spy shows that the query opens once even though the dates are reversed.
        QSignalSpy opened(&window_->Q_Relatorio(), &db::Query::opened);
        const testing::ModalWatch<reportframe::TF_Preview> preview;
        window_->B_Visualiza()->click();
        QCOMPARE(opened.count(), 1);
        QVERIFY(window_->Q_Relatorio().active());
        // The text is the constant the window class exposes, so a change to its wording does not
        // break the test.
        QCOMPARE(ui_->messages, QStringList{TF_RDemonstrativo_CompraV4::kDateOrder});
        QCOMPARE(ui_->icons.first(), ui::Icon::Warning);
        QVERIFY(!preview.seen());
    }

    void bothButtonsRunTheQueryAndPrintingNeverPreviews_data() {
        // accept decides whether the print dialog is confirmed. outputFile is relative to the
        // temporary folder, and a folder that does not exist makes printing fail. message is the
        // expected start of the error text, with empty meaning no message.
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("outputFile");  // where the print dialog sends the pages
        QTest::addColumn<QString>("message");
        QTest::newRow("dialog cancelled: nothing printed") << false << ""
                                                           << "";
        QTest::newRow("printed to a PDF file") << true << "printed.pdf"
                                               << "";
        QTest::newRow("printer fails: said in Portuguese") << true << "no/such/folder/printed.pdf"
                                                           << "Não foi possível imprimir";
    }

    void bothButtonsRunTheQueryAndPrintingNeverPreviews() {
        QFETCH(bool, accept);
        QFETCH(QString, outputFile);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // A cancelled dialog still counts as one print setup, which the check below relies on.
        ui_->acceptPrintDialog = accept;
        // The callback runs when the dialog is shown, whether or not the dialog is then accepted.
        ui_->choosePrinting = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(outputFile));
        };
        setPeriod(QDate(2024, 3, 10), QDate(2024, 3, 12));
        QSignalSpy opened(&window_->Q_Relatorio(), &db::Query::opened);
        previewedText();
        QCOMPARE(opened.count(), 1);
        const testing::ModalWatch<reportframe::TF_Preview> preview;
        window_->B_Imprime()->click();
        // Printing opens the query again instead of reusing the preview's result.
        QCOMPARE(opened.count(), 2);
        QVERIFY(!preview.seen());
        QCOMPARE(ui_->printSetups, 1);
        QVERIFY(!window_->BotaoClicado());
        if (message.isEmpty()) {
            QVERIFY2(ui_->messages.isEmpty(), qPrintable(ui_->messages.join('\n')));
        } else {
            // Only one message is expected, and it is matched by its start so that any detail
            // after the start may vary.
            QCOMPARE(ui_->messages.size(), 1);
            QVERIFY2(ui_->messages.first().startsWith(message), qPrintable(ui_->messages.first()));
        }
        // A PDF exists only when the dialog was accepted and printing did not fail; the failing
        // row writes into a subfolder, so nothing appears at the top-level path.
        const bool printed = accept && message.isEmpty();
        QCOMPARE(QFile::exists(dir.filePath("printed.pdf")), printed);
        if (!printed) return;
        QProcess text;
        text.start("pdftotext", {dir.filePath("printed.pdf"), "-"});
        QVERIFY(text.waitForFinished());
        // The printed page title is longer than the window title checked elsewhere.
        QVERIFY(QString::fromUtf8(text.readAllStandardOutput())
                    .contains("Demonstrativo de Compra de Matéria-Prima"));
    }

private:
    // Sets both dates without checking their order, so tests can build reversed periods.
    void setPeriod(const QDate& from, const QDate& to) {
        window_->cxDateEdit1()->setDate(from);
        window_->cxDateEdit2()->setDate(to);
    }

    // Previews the report and returns the header's supplier line of its first page.
    QString previewedText() {
        QString supplier;
        whileModal<reportframe::TF_Preview>([&](reportframe::TF_Preview& p) {
            QTRY_VERIFY(p.ppViewer1()->pageCount() > 0);
            const QStringList texts = p.ppViewer1()->currentPage()->texts();
            // The supplier value is the text item right after its caption on the page.
            supplier = texts.at(texts.indexOf("Fornecedor:") + 1);
        });
        window_->B_Visualiza()->click();
        // The preview took activation, and later steps set focus on the window.
        reactivate();
        return supplier;
    }

    // A modal window took the activation away; the user comes back to the report window.
    void reactivate() {
        window_->activateWindow();
        // Waits until the window is active again, because the focus checks in later steps fail on
        // an inactive window.
        QVERIFY(QTest::qWaitForWindowActive(window_));
    }

    testing::PurchaseFixture fixture_;
    std::unique_ptr<testing::RecordingUi> ui_;
    QPointer<TF_RDemonstrativo_CompraV4> window_;
};

QTEST_MAIN(TestWindowV4)
#include "tst_window_v4.moc"
