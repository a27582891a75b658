// The version-3 window on the hand-made plant: defaults, the three code fields and their searches,
// the state list, the two switches, the header, the date check, an emptied code field, and the two
// toolbar buttons.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "PurchaseFixtureV3.h"
#include "controls/NumEdit.h"
#include "controls/PesquisaGlobal5.h"
#include "module/ModuleLifecycle.h"
#include "platform/app/LocalClock.h"
#include "platform/app/ModuleApplication.h"
#include "platform/app/ModuleFormats.h"
#include "platform/db/Query.h"
#include "reportframe/Preview.h"
#include "reports/RDemonstrativoCompraV3.h"
#include "reportviewer/ReportViewer.h"
#include "session/DataModuleLibrary.h"
#include "support/ModalDriver.h"
#include "support/ModuleSession.h"
#include "support/RecordingUi.h"

using reports::TF_RDemonstrativo_CompraV3;

using testing::whileModal;

namespace {

// The computer's clock during these tests: the period fields start on its day.
const QDateTime kNow(QDate(2024, 9, 25), QTime(10, 0));

}  // namespace

class TestWindowV3 : public QObject {
    Q_OBJECT

private slots:
    // The clock is replaced before the session starts and before any window opens, so the period
    // fields that showingFillsTheDefaults compares with kNow.date() take their day from kNow and
    // not from the real calendar.
    void initTestCase() {
        app::setLocalClock([] { return kNow; });
        testing::startModuleSession(fixture_, 1);
    }

    // Undoes initTestCase in reverse order: the session ends while the pinned clock is still in
    // place, then an empty callable is handed to setLocalClock.
    void cleanupTestCase() {
        testing::endModuleSession();
        app::setLocalClock({});
    }

    // A new RecordingUi for every test slot means messages, icons and printSetups start empty,
    // which the tests rely on when they compare the whole messages list or expect exactly one
    // print setup.
    void init() {
        ui_ = std::make_unique<testing::RecordingUi>();
        window_ = testing::openWindow<TF_RDemonstrativo_CompraV3>();
    }

    // window_ is a QPointer, so if the window is already gone data() is null and the delete does
    // nothing; the recorder is dropped after the window, the reverse of init.
    void cleanup() {
        delete window_.data();
        ui_.reset();
    }

    void showingFillsTheDefaults() {
        QCOMPARE(window_->windowTitle(), QString("Demonstrativo de Compras"));
        QCOMPARE(window_->DBLookupComboBox1()->count(), 1);  // the inactive line is not offered
        QCOMPARE(window_->DBLookupComboBox1()->currentData().toInt(), 1);
        QCOMPARE(window_->cxDateEdit1()->date(), kNow.date());
        QCOMPARE(window_->cxDateEdit2()->date(), kNow.date());
        QStringList states;
        for (int i = 0; i < window_->DBLookupComboBox2()->count(); ++i)
            states << window_->DBLookupComboBox2()->itemText(i);
        QCOMPARE(states, (QStringList{"<Todos>", "MS", "sp"}));
        QCOMPARE(window_->DBLookupComboBox2()->currentText(), QString("<Todos>"));
        QVERIFY(window_->ChkBxDeduzirICMS()->isChecked());
        QVERIFY(!window_->chkImprimirMediaKGVivo()->isChecked());
        for (controls::TNumEdit* f :
             {window_->NumEdit1(), window_->NumEdit3(), window_->NumEdit2()})
            QCOMPARE(f->text(), QString("0"));
        for (QLabel* l : {window_->lbpessoa(), window_->Label8(), window_->Label7()})
            QCOMPARE(l->text(), QString("< Todas >"));
        QCOMPARE(window_->b_Pessoa()->toolTip(), QString("Pesquisa Pecuaristas"));
    }

    void leavingACodeFieldLooksTheNameUp_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("label");
        QTest::newRow("a supplier") << "NumEdit1"
                                    << "1002"
                                    << "Pecuarista Dois";
        QTest::newRow("all suppliers") << "NumEdit1"
                                       << "0"
                                       << "<Todos>";
        QTest::newRow("no such supplier") << "NumEdit1"
                                          << "9999"
                                          << "";
        QTest::newRow("a species") << "NumEdit3"
                                   << "2"
                                   << "VACA";
        QTest::newRow("all species") << "NumEdit3"
                                     << "0"
                                     << "<Todas>";
        QTest::newRow("a municipality") << "NumEdit2"
                                        << "2"
                                        << "ARAÇATUBA";
        QTest::newRow("all municipalities") << "NumEdit2"
                                            << "0"
                                            << "<Todas>";
        QTest::newRow("no such municipality") << "NumEdit2"
                                              << "77"
                                              << "";
    }

    void leavingACodeFieldLooksTheNameUp() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, label);
        // Finds the field by object name, so each name in the data table must match an object name
        // on the window.
        auto* edit = window_->findChild<controls::TNumEdit*>(field);
        // Pairs each field with the label its lookup writes: NumEdit1 goes with lbpessoa, NumEdit3
        // with Label8, and any other field (here NumEdit2) with Label7.
        QLabel* shown = edit == window_->NumEdit1()   ? window_->lbpessoa()
                        : edit == window_->NumEdit3() ? window_->Label8()
                                                      : window_->Label7();
        edit->setFocus();
        // The lookup runs when focus leaves the field, so focus must really arrive first;
        // QTRY_VERIFY keeps the event loop turning until it does.
        QTRY_VERIFY(edit->hasFocus());
        // Selecting all lets the typed digits replace the "0" instead of being added to it, so
        // typing 1002 gives 1002 and not 01002.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        // Moving focus away to the date field is what starts the lookup.
        window_->cxDateEdit1()->setFocus();
        // QTRY_COMPARE polls until the label changes, because the label is rewritten through
        // events after focus moves.
        QTRY_COMPARE(shown->text(), label);
        // The typed code stays even when nothing matches, so 9999 reads as 9999.0 next to an empty
        // label.
        QCOMPARE(edit->Value(), typed.toDouble());
    }

    void searches() {
        // Cancelled: nothing changes.
        window_->NumEdit2()->setValue(1);
        window_->Label7()->setText("CAMPO GRANDE");
        // The handler is queued before the button is clicked, because the click returns only after
        // the modal search has closed.
        whileModal<controls::TF_PesquisaGlobal5>(
            [](controls::TF_PesquisaGlobal5& d) { d.B_Cancela()->click(); });
        window_->SpeedButton1()->click();
        QCOMPARE(window_->NumEdit2()->Value(), 1.0);
        QCOMPARE(window_->Label7()->text(), QString("CAMPO GRANDE"));
        // The municipality list keeps the database's order and ends with its "<Todas>" row.
        QStringList listed;
        whileModal<controls::TF_PesquisaGlobal5>([&](controls::TF_PesquisaGlobal5& d) {
            // Column 1 of the search query holds the names, read in record order before any filter
            // is applied.
            for (int r = 0; r < d.Query().recordCount(); ++r)
                listed << d.Query().valueAt(r, 1).toString();
            // "ara" matches only ARAÇATUBA, so Localiza picks code 2.
            d.Word_Search()->setText("ara");
            d.B_Localiza()->click();
        });
        window_->SpeedButton1()->click();
        QCOMPARE(listed, (QStringList{"CAMPO GRANDE", "ARAÇATUBA", "<Todas>"}));
        QCOMPARE(window_->NumEdit2()->Value(), 2.0);
        QCOMPARE(window_->Label7()->text(), QString("ARAÇATUBA"));
        // The search dialog took activation away, and the next step needs focus on the window
        // again.
        reactivate();
        // F3 with a modifier searches the species; one match chooses it; one "<Todas>" row.
        int allRows = -1;
        whileModal<controls::TF_PesquisaGlobal5>([&](controls::TF_PesquisaGlobal5& d) {
            allRows = 0;
            for (int r = 0; r < d.Query().recordCount(); ++r)
                allRows += d.Query().valueAt(r, 1).toString() == "<Todas>";
            d.Word_Search()->setText("vac");
            d.B_Localiza()->click();
        });
        window_->NumEdit3()->setFocus();
        QTRY_VERIFY(window_->NumEdit3()->hasFocus());
        // Shift+F3 opens the search for the field that has focus, which here is the species field.
        QTest::keyClick(window_->NumEdit3(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(allRows, 1);
        QCOMPARE(window_->NumEdit3()->Value(), 2.0);
        QCOMPARE(window_->Label8()->text(), QString("VACA"));
        reactivate();
        // The supplier search offers the owners of orders with "<Todos>".
        whileModal<controls::TF_PesquisaGlobal5>([](controls::TF_PesquisaGlobal5& d) {
            // "<tod" matches the all-suppliers row, whose code is 0.
            d.Word_Search()->setText("<tod");
            d.B_Localiza()->click();
        });
        window_->b_Pessoa()->click();
        QCOMPARE(window_->NumEdit1()->Value(), 0.0);
        QCOMPARE(window_->lbpessoa()->text(), QString("<Todos>"));
    }

    void stateChoiceBindsTheState_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("bound");
        QTest::addColumn<int>("rows");
        QTest::newRow("<Todos>") << "<Todos>"
                                 << "E" << 7;
        QTest::newRow("MS") << "MS"
                            << "MS" << 4;
        QTest::newRow("sp") << "sp"
                            << "sp" << 3;
    }

    void stateChoiceBindsTheState() {
        QFETCH(QString, state);
        QFETCH(QString, bound);
        QFETCH(int, rows);
        setPeriod(QDate(2024, 3, 10), QDate(2024, 3, 11));
        window_->DBLookupComboBox2()->setCurrentText(state);
        // Previewing runs the query, so recordCount and the fields below reflect the chosen state.
        const QStringList texts = previewedTexts();
        QCOMPARE(window_->Q_Relatorio().recordCount(), rows);
        // Every returned row carries the bound state in P_UF, so reading the current row is
        // enough.
        QCOMPARE(window_->Q_Relatorio().fieldByName("P_UF").asString(), bound);
        // On the page, a value comes as the text item right after its caption.
        QCOMPARE(texts.at(texts.indexOf("UF:") + 1), state);
    }

    void switchesReachTheQueryAndTheHeader_data() {
        QTest::addColumn<bool>("deduct");
        QTest::addColumn<bool>("liveAverages");
        // QCOMPARE on doubles is fuzzy, so values rounded to cents match the computed floats.
        QTest::addColumn<double>("net");        // first line's VALOR_COMPRA
        QTest::addColumn<double>("perArroba");  // line 5 (live weight)
        QTest::newRow("defaults") << true << false << 3883.26 << 132.53;
        // 8540 over the line's share of its lot's carcass weight: 8540 / (472,5 / 15)
        QTest::newRow("both switched") << false << true << 4412.80 << 271.11;
    }

    void switchesReachTheQueryAndTheHeader() {
        QFETCH(bool, deduct);
        QFETCH(bool, liveAverages);
        QFETCH(double, net);
        QFETCH(double, perArroba);
        setPeriod(QDate(2024, 3, 10), QDate(2024, 3, 11));
        window_->ChkBxDeduzirICMS()->setChecked(deduct);
        window_->chkImprimirMediaKGVivo()->setChecked(liveAverages);
        // Collects the header's check boxes by caption from the items of the first page.
        std::map<QString, bool> boxes;
        whileModal<reportframe::TF_Preview>([&](reportframe::TF_Preview& p) {
            QTRY_VERIFY(p.ppViewer1()->pageCount() > 0);
            for (const report::PageItem& i : p.ppViewer1()->currentPage()->items)
                if (i.kind == report::PageItem::Kind::CheckBox) boxes[i.text] = i.checked;
        });
        // The preview handler above is queued before this click and runs while the preview is
        // open.
        window_->B_Visualiza()->click();
        QCOMPARE(boxes["Deduzir ICMS dos valores de custo"], deduct);
        QCOMPARE(boxes["Imprimir Média KG por Peso Vivo"], liveAverages);
        db::Query& q = window_->Q_Relatorio();
        q.first();
        QCOMPARE(q.fieldByName("VALOR_COMPRA").asFloat(), net);
        // The row read here is the one the perArroba column describes.
        q.moveTo(2);
        QCOMPARE(q.fieldByName("VALOR_ARROBA").asFloat(), perArroba);
    }

    void headerNamesTheChoices() {
        setPeriod(QDate(2024, 3, 11), QDate(2024, 3, 11));
        // setValue alone does not start the lookup, so the exit handler is called directly to
        // write VACA into Label8.
        window_->NumEdit3()->setValue(2);
        window_->NumEdit3Exit(window_->NumEdit3());
        const QStringList texts = previewedTexts();
        // Joining with '|' places each caption next to its value, so one contains() checks both
        // and their order.
        const QString joined = texts.join('|');
        QVERIFY2(joined.contains("Empresa:|1 - Frigorífico Bom Boi"), qPrintable(joined));
        QVERIFY2(joined.contains("Linha de Produção:|ABATE BOVINOS"), qPrintable(joined));
        QVERIFY2(joined.contains("Periodo:|11/03/2024 a 11/03/2024"), qPrintable(joined));
        QVERIFY2(
            joined.contains("Espécie:|2 - VACA|Pecuarista:|Todos|Município:|Todas|UF:|<Todos>"),
            qPrintable(joined));
        // The user name comes from the fixture's secrets, so it is not written into the test.
        QVERIFY2(joined.contains("Usuário:|" + fixture_.secrets().userName), qPrintable(joined));
        QCOMPARE(window_->Q_Relatorio().recordCount(), 1);  // the one VACA line of 11/03
    }

    // An emptied code field means all, as in version 4: it reads 0 and shows it.
    void emptyCodeFieldReadsAsZero() {
        setPeriod(QDate(2024, 3, 10), QDate(2024, 3, 11));
        // Both an empty text and a text of spaces must be read as zero.
        window_->NumEdit2()->setText("");
        window_->NumEdit3()->setText("  ");
        previewedTexts();
        QCOMPARE(window_->NumEdit2()->text(), QString("0"));
        QCOMPARE(window_->NumEdit3()->text(), QString("0"));
        // CIDADE receives 0, the same value as the all-municipalities row, so all 7 lines of the
        // period come back.
        QCOMPARE(window_->Q_Relatorio().param("CIDADE").toDouble(), 0.0);
        QCOMPARE(window_->Q_Relatorio().recordCount(), 7);
        // No message is shown, so an empty field is not treated as an error.
        QVERIFY(ui_->messages.isEmpty());
    }

    // A period without slaughters: both buttons say so, and neither a preview nor the print
    // dialog opens.
    void anEmptyPeriodSaysSoAndShowsNothing() {
        // The fixture has no slaughters in 2030, so the query returns no rows.
        setPeriod(QDate(2030, 1, 1), QDate(2030, 1, 31));
        // The watch records whether a preview opened at any point during the test.
        const testing::ModalWatch<reportframe::TF_Preview> preview;
        window_->B_Visualiza()->click();
        window_->B_Imprime()->click();
        QCOMPARE(window_->Q_Relatorio().recordCount(), 0);
        // Each button shows its own message, so two clicks give two entries.
        QCOMPARE(ui_->messages,
                 QStringList({"Nenhum registro encontrado.", "Nenhum registro encontrado."}));
        QCOMPARE(ui_->icons.first(), ui::Icon::Information);
        // Printing stops before the print dialog, so no print setup is recorded.
        QCOMPARE(ui_->printSetups, 0);
        QVERIFY(!preview.seen());
    }

    void startAfterEndWarnsAfterTheQueryAndShowsNothing() {
        setPeriod(QDate(2024, 3, 11), QDate(2024, 3, 10));
        // The spy counts how often the report query opens during the click.
        QSignalSpy opened(&window_->Q_Relatorio(), &db::Query::opened);
        const testing::ModalWatch<reportframe::TF_Preview> preview;
        window_->B_Visualiza()->click();
        // The query runs once before the date order is checked.
        QCOMPARE(opened.count(), 1);
        // The query stays open after the warning.
        QVERIFY(window_->Q_Relatorio().active());
        QCOMPARE(ui_->messages, QStringList{TF_RDemonstrativo_CompraV3::kDateOrder});
        QCOMPARE(ui_->icons.first(), ui::Icon::Warning);
        QVERIFY(!preview.seen());
    }

    void bothButtonsRunTheQueryAndPrintingNeverPreviews() {
        QTemporaryDir dir;
        // The recorder calls this when the print dialog is shown; it sends the pages to a PDF file
        // in the temporary folder.
        ui_->choosePrinting =
            [&](QPrinter& printer) {  // the user prints to a PDF file in the dialog
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(dir.filePath("printed.pdf"));
            };
        setPeriod(QDate(2024, 3, 10), QDate(2024, 3, 11));
        QSignalSpy opened(&window_->Q_Relatorio(), &db::Query::opened);
        // The preview opens the query once.
        previewedTexts();
        QCOMPARE(opened.count(), 1);
        const testing::ModalWatch<reportframe::TF_Preview> preview;
        window_->B_Imprime()->click();
        // Printing opens the query a second time instead of reusing the earlier result.
        QCOMPARE(opened.count(), 2);
        QVERIFY(!preview.seen());
        QCOMPARE(ui_->printSetups, 1);
        QVERIFY2(ui_->messages.isEmpty(), qPrintable(ui_->messages.join('\n')));
        QVERIFY(!window_->BotaoClicado());
        QProcess text;
        // pdftotext must be on the PATH; the "-" argument sends the extracted text to standard
        // output.
        text.start("pdftotext", {dir.filePath("printed.pdf"), "-"});
        QVERIFY(text.waitForFinished());
        QVERIFY(
            QString::fromUtf8(text.readAllStandardOutput()).contains("Demonstrativo de Compras"));
    }

private:
    // Sets both dates without checking their order, so tests can build reversed periods.
    void setPeriod(const QDate& from, const QDate& to) {
        window_->cxDateEdit1()->setDate(from);
        window_->cxDateEdit2()->setDate(to);
    }

    // Previews the report and returns the texts of its first page.
    QStringList previewedTexts() {
        QStringList texts;
        // The handler waits until the preview has rendered at least one page before it reads the
        // texts, and those texts are copied out while the preview is still open.
        whileModal<reportframe::TF_Preview>([&](reportframe::TF_Preview& p) {
            QTRY_VERIFY(p.ppViewer1()->pageCount() > 0);
            texts = p.ppViewer1()->currentPage()->texts();
        });
        window_->B_Visualiza()->click();
        // After the preview the window must be active again before later steps set focus.
        reactivate();
        return texts;
    }

    // A modal window took the activation away; the user comes back to the report window.
    void reactivate() {
        window_->activateWindow();
        // Waits until the window is active again, since the focus checks in later steps fail on an
        // inactive window.
        QVERIFY(QTest::qWaitForWindowActive(window_));
    }

    // The plant data lives as long as the test object and is handed to the session in
    // initTestCase.
    testing::PurchaseFixtureV3 fixture_;
    std::unique_ptr<testing::RecordingUi> ui_;
    QPointer<TF_RDemonstrativo_CompraV3> window_;
};

QTEST_MAIN(TestWindowV3)
#include "tst_window_v3.moc"
