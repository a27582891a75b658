// The search dialogs on a small list of breeders: the report windows' call, the single-row rule,
// filters and ordering kept apart, case modes, ROWID, the older dialog's ordering, and texts that
// try to change the statement.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "controls/PesquisaGlobal.h"
#include "controls/PesquisaGlobal2.h"
#include "controls/PesquisaGlobal5.h"
#include "platform/app/ModuleApplication.h"
#include "platform/app/SilentAbort.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "support/ErpFixture.h"
#include "support/ModalDriver.h"
#include "support/RecordingUi.h"

using controls::TF_PesquisaGlobal5;

namespace {

// Row i is inserted with id i + 1 and code 101 + i, so the codes run from 101 to 109 in this
// order: the apostrophe name is 104, the double-quote one 105, "a;b" 106, "x -- y" 107, the
// comment-marker one 108 and the "OR 1=1" one 109. The trailing nullptr ends every loop over the
// list.
const char* kBreeders[] = {"Ana Maria",     "ANTONIO PEREIRA",
                           "antonio silva", "O'Brien",
                           "Say \"Hi\"",    "a;b",
                           "x -- y",        "/* Clausula WHERE */ marcador",
                           "Zé OR 1=1",     nullptr};

const QString kReportList =
    "select codigo_entidade \"Código\", nome \"Nome\" from korva_ven.entidade e "
    "union all select 0, '<Todos>' from dual";

// Runs `whileOpen` once the dialog is shown; cancels it afterwards if it is still open. A dialog
// that never shows fails the test at the deadline.
class DialogDriver {
public:
    // The timer fires inside the event loop that the dialog's Open runs, so `whileOpen` runs while
    // the dialog is modal and the test body resumes only after the dialog has closed.
    explicit DialogDriver(std::function<void()> whileOpen) : deadline_(testing::kModalDeadline) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this, whileOpen] {
            // Until Open has shown the dialog there is no active modal widget, so the timer polls
            // every 5 ms until one appears or the deadline passes.
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog && !deadline_.hasExpired()) return timer_.start(5);
            if (!dialog)
                return QTest::qFail("the dialog did not show before the deadline", __FILE__,
                                    __LINE__);
            // The checks inside `whileOpen` only record values; the test compares them after Open
            // returns, because a failing QCOMPARE here would return from the lambda and leave the
            // dialog open.
            whileOpen();
            // A search with a single match closes the dialog on its own, and rejecting it a second
            // time would act on a window that is gone, so the dialog is rejected only if it is
            // still the active modal widget.
            if (QApplication::activeModalWidget() == dialog)
                static_cast<QDialog*>(dialog)->reject();
        });
        timer_.start(0);
    }

private:
    // The deadline starts when the driver is built, so each test constructs its driver just before
    // the call to Open.
    QDeadlineTimer deadline_;
    QTimer timer_;
};

// The entries of a list wider than its text area in this platform's font.
QStringList entriesCut(QComboBox* list) {
    // The option is built from the combo box's own state, so the edit-field rectangle matches the
    // size and style it is drawn with.
    QStyleOptionComboBox option;
    option.initFrom(list);
    const QRect textArea = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxEditField, list);
    QStringList cut;
    // An entry counts as cut when its advance in the combo box's font is wider than the edit
    // field; an empty result means every entry shows whole.
    for (int i = 0; i < list->count(); ++i)
        if (list->fontMetrics().horizontalAdvance(list->itemText(i)) > textArea.width())
            cut << list->itemText(i);
    return cut;
}

}  // namespace

class TestSearchDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The application has to exist before the database and before the dialog window is
        // created.
        application_ = std::make_unique<app::ModuleApplication>();
        database_ = std::make_unique<db::Database>("Data_Base");
        database_->setParams({"SERVER NAME=" + fixture_.path(),
                              "USER NAME=" + fixture_.secrets().userName,
                              "PASSWORD=" + fixture_.secrets().password});
        // One prepared statement is reused for all nine rows, with the parameters rebound on each
        // pass.
        db::Query insert;
        insert.editSql() << "insert into korva_ven.entidade (id_entidade, codigo_entidade, nome) "
                            "values (:id, :codigo, :nome)";
        for (int i = 0; kBreeders[i]; ++i) {
            insert.setParamInteger("id", i + 1);
            insert.setParamInteger("codigo", 101 + i);
            insert.setParamString("nome", QString::fromUtf8(kBreeders[i]));
            insert.execSql();
        }
        // The same TF_PesquisaGlobal5 instance serves every test, so init resets its search text
        // and case mode before each one.
        dialog_ = application_->createWindow<TF_PesquisaGlobal5>();
    }

    void cleanup() {
        // Every test except olderDialogOrdersAlternately must end without a message box; that test
        // expects exactly one, "Erro no filtro!", and checks it itself.
        QVERIFY2(ui_->messages.isEmpty() ||
                     QString(QTest::currentTestFunction()) == "olderDialogOrdersAlternately",
                 qPrintable(ui_->messages.join('\n')));
        // A fresh RecordingUi is built in init, so messages never carry over from one test to the
        // next.
        ui_.reset();
    }

    void cleanupTestCase() {
        database_.reset();
        application_.reset();
    }

    void init() {
        ui_ = std::make_unique<testing::RecordingUi>();  // no box may block a test
        dialog_->Word_Search()->clear();
        // Maiúsculas is the default case mode the filter-line checks depend on:
        // textsAreSearchedLiterally expects the filter to read Upper("Nome").
        dialog_->RadioMaiuscula()->setChecked(true);
    }

    void reportCallOpensOnAllRowsAndOneMatchChoosesIt() {
        // -1 marks that the lambda never ran; the QCOMPARE after Open would then fail on 10.
        int listed = -1;
        QString column, op;
        DialogDriver driver([&] {
            listed = dialog_->Query().recordCount();
            column = dialog_->ComboBox1()->currentText();
            op = dialog_->ComboBox2()->currentText();
            // With the default column Nome and the operator Iniciado, "o'b" matches only the
            // apostrophe name, code 104. That single match closes the dialog and Open returns it
            // without a click on the grid.
            dialog_->Word_Search()->setText("o'b");
            QTest::keyClick(dialog_->Word_Search(), Qt::Key_Return);
        });
        const QVariant chosen =
            dialog_->Open(kReportList, 1, 2, 1, controls::pgWordSearch, QString());
        QCOMPARE(listed, 10);
        QCOMPARE(column, QString("Nome"));
        QCOMPARE(op, QString("Iniciado"));
        QCOMPARE(chosen.toInt(), 104);
        // After Open has returned, the dialog no longer keeps its query open.
        QVERIFY(!dialog_->Query().active());
    }

    void severalMatchesLeaveTheListOpen() {
        int rows = -1;
        bool stillOpen = false;
        DialogDriver driver([&] {
            dialog_->Word_Search()->setText("ant");
            // "ant" with Iniciado matches the two names that begin with ANTONIO in capitals.
            dialog_->B_Localiza()->click();  // two rows: ends silently, the list stays
            rows = dialog_->Query().recordCount();
            stillOpen = dialog_->isVisible();
        });
        // The driver rejects the dialog that stayed open, so Open returns a null QVariant.
        QVERIFY(dialog_->Open(kReportList, 1, 2, 1, controls::pgWordSearch, QString()).isNull());
        QCOMPARE(rows, 2);
        QVERIFY(stillOpen);
    }

    // After a search with several rows the list has the focus on its first row: the arrows move
    // in it and Enter chooses, whichever way the search was started.
    void severalMatchesGiveTheListTheFocus_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter in the search field") << "enter";
        QTest::newRow("Localizar button") << "button";
        QTest::newRow("F3") << "f3";
    }
    void severalMatchesGiveTheListTheFocus() {
        QFETCH(QString, how);
        QWidget* focused = nullptr;
        int currentRow = -1;
        bool rowSelected = false;
        DialogDriver driver([&] {
            dialog_->Word_Search()->setFocus();
            dialog_->Word_Search()->setText("ant");
            // All three ways of starting the search must leave the same focus and selection, which
            // is why the test runs once per data row.
            if (how == "enter")
                QTest::keyClick(dialog_->Word_Search(), Qt::Key_Return);
            else if (how == "button")
                dialog_->B_Localiza()->click();
            else
                QTest::keyClick(dialog_->Word_Search(), Qt::Key_F3);
            focused = dialog_->focusWidget();
            currentRow = dialog_->DBGrid1()->currentIndex().row();
            rowSelected = dialog_->DBGrid1()->selectionModel()->isRowSelected(0);
            // Down moves from row 0 to row 1 and Return chooses it; since the rows are ordered by
            // Nome, row 1 is code 103.
            QTest::keyClick(dialog_->DBGrid1(), Qt::Key_Down);
            QTest::keyClick(dialog_->DBGrid1(), Qt::Key_Return);
        });
        // Passing "Nome" as the last argument orders the list by that column, which fixes which of
        // the two matching rows comes first.
        const QVariant chosen = dialog_->Open(kReportList, 1, 2, 1, controls::pgWordSearch, "Nome");
        QCOMPARE(focused, dialog_->DBGrid1());
        QCOMPARE(currentRow, 0);
        QVERIFY(rowSelected);
        QCOMPARE(chosen.toInt(), 103);  // "ANTONIO PEREIRA", then "antonio silva"
    }

    // The columns show their texts on one line and together fill the grid; the lists show
    // their entries whole; a disabled Localizar is drawn unlike an enabled one.
    void columnsAndListsFitTheirTexts() {
        // Every measurement is taken inside the driver because the dialog's widgets are only laid
        // out while it is shown.
        int used = 0, viewport = 0, nameWidth = 0, longestName = 0, codeWidth = 0;
        int nameWidthAfterNoMatch = 0, codeWidthAfterNoMatch = 0;
        bool wraps = true;
        QImage disabled, enabled;
        DialogDriver driver([&] {
            QTableView* grid = dialog_->DBGrid1();
            viewport = grid->viewport()->width();
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (!grid->isColumnHidden(c)) used += grid->columnWidth(c);
            nameWidth = grid->columnWidth(1);
            codeWidth = grid->columnWidth(0);
            // The longest name is measured in the grid's own font; the Nome column has to be wider
            // than it for every breeder to show on one line.
            for (int i = 0; kBreeders[i]; ++i)
                longestName = std::max(longestName, grid->fontMetrics().horizontalAdvance(
                                                        QString::fromUtf8(kBreeders[i])));
            wraps = grid->wordWrap();
            dialog_->Word_Search()->clear();
            // With the search field empty Localizar is disabled; one letter enables it, and the
            // two grabs must differ as images.
            disabled = dialog_->B_Localiza()->grab().toImage();
            dialog_->Word_Search()->setText("x");
            enabled = dialog_->B_Localiza()->grab().toImage();
            // A search that finds nothing leaves the columns as they were.
            dialog_->Word_Search()->setText("nenhum criador tem este nome");
            dialog_->B_Localiza()->click();
            // This QCOMPARE runs inside the driver; if it failed it would return early and leave
            // the widths unset, so the later comparisons would then fail as well.
            QCOMPARE(grid->model()->rowCount(), 0);
            nameWidthAfterNoMatch = grid->columnWidth(1);
            codeWidthAfterNoMatch = grid->columnWidth(0);
        });
        (void)dialog_->Open(kReportList, 1, 2, 1, controls::pgWordSearch, QString());
        QCOMPARE(used, viewport);
        QVERIFY2(nameWidth > longestName,
                 qPrintable(QString("%1 <= %2").arg(nameWidth).arg(longestName)));
        QVERIFY(!wraps);
        // After a search with no rows the name column may grow but not shrink, and the code column
        // keeps its width exactly.
        QVERIFY2(nameWidthAfterNoMatch >= nameWidth,
                 qPrintable(QString("%1 < %2").arg(nameWidthAfterNoMatch).arg(nameWidth)));
        QCOMPARE(codeWidthAfterNoMatch, codeWidth);
        QVERIFY(disabled != enabled);
        for (QComboBox* list : {dialog_->ComboBox1(), dialog_->ComboBox2()})
            QCOMPARE(entriesCut(list), QStringList());
        // The search field follows the lists and still ends where it did.
        QCOMPARE(dialog_->Word_Search()->x(), dialog_->ComboBox2()->geometry().right() + 5);
        QCOMPARE(dialog_->Word_Search()->geometry().right(), 432);
    }

    void secondDialogListsFitTheirTexts() {
        // TF_PesquisaGlobal2 is built locally, so its layout and state stay apart from the shared
        // dialog_.
        controls::TF_PesquisaGlobal2 dialog;
        int used = 0, viewport = 0;
        DialogDriver driver([&] {
            viewport = dialog.DBGrid1()->viewport()->width();
            for (int c = 0; c < dialog.DBGrid1()->model()->columnCount(); ++c)
                used += dialog.DBGrid1()->columnWidth(c);
        });
        (void)dialog.Open(kReportList, 1, 2, 1, controls::pgWordSearch);
        QCOMPARE(used, viewport);
        for (QComboBox* list : {dialog.ComboBox1(), dialog.ComboBox2()})
            QCOMPARE(entriesCut(list), QStringList());
        // This dialog only needs the search field to start somewhere after the operator list, not
        // at a fixed offset.
        QVERIFY(dialog.Word_Search()->x() > dialog.ComboBox2()->geometry().right());
    }

    void searchesThroughTheToolbarKeepOneFilterAndOrdering() {
        QStringList afterTwo, afterTitle;
        int rowsNone = -1, rowsTwo = -1;
        bool openAfterNone = false;
        DialogDriver driver([&] {
            // A search that finds nothing leaves the dialog open with zero rows instead of closing
            // it.
            dialog_->Word_Search()->setText("nobody");
            dialog_->B_Localiza()->click();
            rowsNone = dialog_->Query().recordCount();
            openAfterNone = dialog_->isVisible();
            dialog_->Word_Search()->setText("ant");
            dialog_->B_Localiza()->click();
            rowsTwo = dialog_->Query().recordCount();
            // The SQL is read as a list of lines; after two searches exactly one line starts with
            // "WHERE ", so the second filter replaced the first.
            afterTwo = dialog_->Query().sql();
            // The signal is emitted directly, just as a click on the first header section would
            // emit it; the ordering then moves to "Código" while the WHERE line stays as it was.
            dialog_->DBGrid1()->horizontalHeader()->sectionClicked(0);
            afterTitle = dialog_->Query().sql();
        });
        (void)dialog_->Open(kReportList, 1, 2, 1, controls::pgWordSearch, "Nome");
        QCOMPARE(rowsNone, 0);
        QVERIFY(openAfterNone);
        QCOMPARE(rowsTwo, 2);
        QCOMPARE(afterTwo.filter(QRegularExpression("^WHERE ")).size(), 1);
        QCOMPARE(afterTwo.last(), QString("ORDER BY \"Nome\""));
        QCOMPARE(afterTitle.filter(QRegularExpression("^WHERE ")),
                 afterTwo.filter(QRegularExpression("^WHERE ")));
        QCOMPARE(afterTitle.last(), QString("ORDER BY \"Código\""));
        // One ORDER BY line remains after the click, so the new ordering replaced the old one and
        // was not appended.
        QCOMPARE(afterTitle.filter("ORDER BY \"").size(), 1);
    }

    void caseModes_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("rows");
        // "antonio" under Maiúsculas and Minúsculas matches both spellings; Idêntico compares the
        // text as typed and finds only the lower-case name.
        QTest::newRow("Maiúsculas finds both") << "upper" << 2;
        QTest::newRow("Idêntico finds the lower-case one") << "same" << 1;
        QTest::newRow("Minúsculas finds both") << "lower" << 2;
    }

    void caseModes() {
        QFETCH(QString, mode);
        QFETCH(int, rows);
        int found = -1;
        // The case mode is chosen while the dialog is open, as a user would choose it before
        // searching.
        DialogDriver driver([&] {
            (mode == "upper"   ? dialog_->RadioMaiuscula()
             : mode == "lower" ? dialog_->RadioMinuscula()
                               : dialog_->RadioIdentico())
                ->setChecked(true);
            dialog_->Word_Search()->setText("antonio");
            dialog_->B_Localiza()->click();
            found = dialog_->Query().recordCount();
        });
        (void)dialog_->Open(kReportList, 1, 2, 1, controls::pgWordSearch, QString());
        QCOMPARE(found, rows);
    }

    // Each text is searched with Contendo and must match only the one breeder whose name contains
    // it literally, so it cannot change the statement; code 0 means no row may match.
    void textsAreSearchedLiterally_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("single quote") << "'b" << 104;
        QTest::newRow("double quote") << "\"Hi" << 105;
        QTest::newRow("semicolon") << ";" << 106;
        QTest::newRow("comment marker") << "--" << 107;
        QTest::newRow("filter marker") << "/* Clausula WHERE */" << 108;
        QTest::newRow("OR 1=1") << "OR 1=1" << 109;
        // No name contains this whole string, so the search finds no row, where an executed OR 1=1
        // would have matched them all.
        QTest::newRow("quote then OR 1=1") << "' OR 1=1 --" << 0;
    }

    void textsAreSearchedLiterally() {
        QFETCH(QString, text);
        QFETCH(int, code);
        QStringList before, after;
        int rows = -1;
        QVariant chosen;
        DialogDriver driver([&] {
            // Contendo makes the filter match the text anywhere in the name, so the marker texts
            // are found in the middle of the names.
            dialog_->ComboBox2()->setCurrentText("Contendo");
            before = dialog_->Query().sql();
            dialog_->Word_Search()->setText(text);
            dialog_->B_Localiza()->click();
            rows = dialog_->Query().recordCount();
            after = dialog_->Query().sql();
        });
        chosen = dialog_->Open(kReportList, 1, 2, 1, controls::pgWordSearch, QString());
        QCOMPARE(rows, code ? 1 : 0);
        // With exactly one match the dialog closes on its own, and Open returns that row's code.
        if (code) QCOMPARE(chosen.toInt(), code);
        // The statement has exactly the same lines, but for the one filter line.
        QCOMPARE(after.size(), before.size() + 1);
        QCOMPARE(after.mid(0, 4), before.mid(0, 4));
        QCOMPARE(after.at(4), QString("WHERE Upper(\"Nome\") LIKE :pesquisa "));
        QCOMPARE(after.mid(5), before.mid(4));
    }

    void quotedColumnNamesStayNames() {
        QString column;
        DialogDriver driver([&] {
            column = dialog_->ComboBox1()->currentText();
            dialog_->Word_Search()->setText("ana");
            dialog_->B_Localiza()->click();
        });
        // Inside a quoted alias a doubled quote stands for one quote, so the aliases are Có"digo
        // and Nome "x"; --, and the semicolon and dashes stay part of the name.
        const QVariant v = dialog_->Open(
            "select codigo_entidade \"Có\"\"digo\", nome \"Nome \"\"x\"\"; --\" from "
            "korva_ven.entidade",
            1, 2, 1, controls::pgWordSearch, QString());
        // The column list shows the name without its quoting, and the search on "ana" still finds
        // the single matching row, code 101.
        QCOMPARE(column, QString("Nome \"x\"; --"));
        QCOMPARE(v.toInt(), 101);
    }

    void rowidIsHiddenButCounts() {
        QStringList columns;
        bool hidden = false;
        DialogDriver driver([&] {
            for (int i = 0; i < dialog_->ComboBox1()->count(); ++i)
                columns << dialog_->ComboBox1()->itemText(i);
            hidden = dialog_->DBGrid1()->isColumnHidden(0);
            dialog_->Word_Search()->setText("say");
            dialog_->B_Localiza()->click();
        });
        // Because rowid comes first, the code and name are columns 2 and 3 here, against 1 and 2
        // in the report list.
        const QVariant v = dialog_->Open(
            "select rowid, codigo_entidade \"Código\", nome \"Nome\" from korva_ven.entidade", 2, 3,
            1, controls::pgWordSearch, QString());
        // The rowid column is not offered as a search column, yet it keeps its place in the column
        // numbering.
        QCOMPARE(columns, (QStringList{"Código", "Nome"}));
        QVERIFY(hidden);
        QCOMPARE(v.toInt(), 105);
    }

    void cancelGivesNull() {
        // The driver does nothing, so the dialog is cancelled as soon as it shows.
        DialogDriver driver([] {});
        QVERIFY(dialog_->Open(kReportList, 1, 2, 1, controls::pgSingle, QString()).isNull());
        QVERIFY(!dialog_->Panel1()->isVisible());
    }

    void secondDialogSearchesWithoutChoosing() {
        controls::TF_PesquisaGlobal2 dialog;
        int rows = -1;
        QString op;
        DialogDriver driver([&] {
            // This dialog starts on Contendo instead of the Iniciado of TF_PesquisaGlobal5.
            op = dialog.ComboBox2()->currentText();
            dialog.Word_Search()->setText("o'b");
            dialog.B_Pesquisa()->click();
            rows = dialog.Query().recordCount();
        });
        // One row is found, yet the dialog stays open until the driver rejects it, so Open returns
        // null.
        QVERIFY(dialog.Open(kReportList, 1, 2, 1, controls::pgWordSearch).isNull());
        QCOMPARE(op, QString("Contendo"));
        QCOMPARE(rows, 1);  // one row, but no choosing on its own
    }

    void olderDialogOrdersAlternately() {
        // The ui is checked directly here, because cleanup lets this test end with a message.
        testing::RecordingUi& ui = *ui_;
        db::Query q;
        q.editSql() << "select codigo_entidade \"Código\", nome \"Nome\" from korva_ven.entidade"
                    << "where upper(nome) like :WordSearch";
        q.setParamString("WordSearch", "%");
        controls::TF_PesquisaGlobal::OrdenaGridPorColuna(q, "Nome");
        // The first ordering on a column is ascending; the comment marker after it names the
        // direction the next call reads.
        QVERIFY(q.text().endsWith("order by \"Nome\" ASC /* ORDER ASC */"));
        QVERIFY(q.text().contains("where upper(nome) like :WordSearch"));
        // A second call on the same column switches to DESC and reopens the query: the first row
        // becomes "x -- y", the largest name in this byte-wise order.
        controls::TF_PesquisaGlobal::OrdenaGridPorColuna(q, "Nome");
        QVERIFY(q.text().endsWith("order by \"Nome\" DESC /* ORDER DESC */"));
        QCOMPARE(q.fieldByName("Nome").asString(), QString("x -- y"));
        // Another column starts again at ASC, so the first row is code 101. Only one ORDER BY is
        // ever kept in the text.
        controls::TF_PesquisaGlobal::OrdenaGridPorColuna(q, "Código");
        QVERIFY(q.text().endsWith("order by \"Código\" ASC /* ORDER ASC */"));
        QCOMPARE(q.fieldByName("Código").asInteger(), 101);
        QCOMPARE(q.text().count("order by"), 1);
        QVERIFY(ui.messages.isEmpty());

        // The text is saved so the check after the failure can show that it was put back
        // unchanged.
        const QString good = q.text();
        bool aborted = false;
        try {
            // An unknown column throws app::SilentAbort after the "Erro no filtro!" box and leaves
            // the query with its last good text, still open.
            controls::TF_PesquisaGlobal::OrdenaGridPorColuna(q, "Sem Coluna");
        } catch (const app::SilentAbort&) {
            aborted = true;
        }
        QVERIFY(aborted);
        QCOMPARE(ui.messages, QStringList{"Erro no filtro!"});
        QCOMPARE(q.text(), good);
        QVERIFY(q.active());
    }

    void olderDialogSearchesThroughItsParameter() {
        controls::TF_PesquisaGlobal dialog;
        dialog.Query().editSql()
            << "select codigo_entidade \"Código\", nome \"Nome\" from korva_ven.entidade"
            << "where upper(nome) like :WordSearch";
        // WordSearch turns on the search through the :WordSearch parameter, and ResultField 2
        // makes Open return the name column.
        dialog.WordSearch = true;
        dialog.ResultField = 2;
        DialogDriver driver([&] {
            // The search text is padded with blanks, and the search still narrows the table to
            // exactly one row.
            dialog.Edit_Search()->setText("  silva ");
            dialog.B_PesquisaClick();
            QCOMPARE(dialog.Query().recordCount(), 1);
            dialog.B_OK()->click();
        });
        QCOMPARE(dialog.Open().toString(), QString("antonio silva"));
        QCOMPARE(dialog.GetResults(1).toInt(), 103);
        // GetResults is 1-based over the query's columns; with only two columns, field 3 gives a
        // null QVariant.
        QVERIFY(dialog.GetResults(3).isNull());
    }

private:
    // The fixture is declared first, so it is built before every other member and destroyed after
    // them.
    testing::ErpFixture fixture_;
    std::unique_ptr<testing::RecordingUi> ui_;
    std::unique_ptr<app::ModuleApplication> application_;
    std::unique_ptr<db::Database> database_;
    // A raw pointer to the window made by createWindow in initTestCase, shared by every test.
    TF_PesquisaGlobal5* dialog_ = nullptr;
};

QTEST_MAIN(TestSearchDialogs)
#include "tst_searchdialogs.moc"
